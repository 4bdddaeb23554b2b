#include "masterdata/ui/TIvcusFm.h"

#include "masterdata/ui/TIVCUSRDFm.h"
#include "masterdata/ui/TPickPayFm.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace qw {

TIvcusFm::TIvcusFm(const PartnerKind& kind, QWidget* parent)
    : TPickingEntryFm(new PartnerEntryController(kind), kind.caption, false, parent),
      m_entry(static_cast<PartnerEntryController*>(pickingController()))
{
    const bool c = kind.customers;
    const QString p = c ? QStringLiteral("CUS") : QStringLiteral("VDR");
    setObjectName(c ? QStringLiteral("IvcusFm") : QStringLiteral("IvvdrFm"));
    setGridColumns({kind.noField, kind.abField}, {QStringLiteral("代  号"), kind.abCaption});

    addEdit(kind.noLabel, kind.noField, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("简  称"), kind.abField, 0, 1)->setRequired(true);
    addEdit(c ? QStringLiteral("客户全衔") : QStringLiteral("厂商全衔"), kind.nameField, 1, 0, false, 2);
    addEdit(QStringLiteral("英文全衔"), QStringLiteral("ENG_NAME"), 2, 0, false, 2);
    addEdit(c ? QStringLiteral("联 络 人") : QStringLiteral("连 络 人"), QStringLiteral("CONTRACT"), 3, 0);
    addEdit(QStringLiteral("统一编号"), QStringLiteral("UNICODE"), 3, 1);
    addEdit(QStringLiteral("电话一"), QStringLiteral("TEL1"), 4, 0);
    addEdit(QStringLiteral("电话二"), QStringLiteral("TEL2"), 4, 1);
    addEdit(QStringLiteral("传  真"), QStringLiteral("FAX"), 5, 0);
    addEdit(QStringLiteral("员工人数"), QStringLiteral("EMP_NUM"), 5, 1);
    addEdit(QStringLiteral("发票地址"), QStringLiteral("ADDR_1"), 6, 0, false, 2);
    addEdit(QStringLiteral("通讯地址"), QStringLiteral("ADDR_2"), 7, 0, false, 2);
    addEdit(QStringLiteral("送货地址"), QStringLiteral("ADDR_3"), 8, 0, false, 2);
    {
        // Terms come only from the button: the edit looks editable but takes no typing.
        auto* row = new QWidget(EditPanel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* pay = new QwDBEdit(row);
        pay->setObjectName(QStringLiteral("PAY"));
        pay->setReadOnly(true);
        pay->setRequired(true);
        BitBtn1 = new QPushButton(QStringLiteral("..."), row);
        BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
        BitBtn1->setFixedWidth(32);
        l->addWidget(pay, 1);
        l->addWidget(BitBtn1);
        placeControl(QStringLiteral("付款方式"), row, 9, 0, 2);
        bindControl(pay, QStringLiteral("PAY"));
        connect(BitBtn1, &QPushButton::clicked, this, [this] {
            runAction([this] {
                if (m_entry->PickPaymentTerms())
                    BitBtn1->nextInFocusChain()->setFocus();
            });
        });
    }
    addEdit(QStringLiteral("负责业务"), QStringLiteral("EMP_NO"), 10, 0);
    addEdit(QStringLiteral("信用额度"), p + QStringLiteral("_RATE"), 10, 1);
    addEdit(c ? QStringLiteral("客户性质") : QStringLiteral("厂商性质"), p + QStringLiteral("_TYPE"), 11, 0);
    addEdit(QStringLiteral("建档日期"), c ? QStringLiteral("FAX_DA") : QStringLiteral("CRE_DA"), 11, 1);

    // 交易情况: what the trading has been; shown, never typed.
    auto* stats = new QGroupBox(QStringLiteral("交易情况"), EditPanel);
    auto* sl = new QGridLayout(stats);
    const QList<std::pair<QString, QString>> figures{
        {QStringLiteral("交易次数"), p + QStringLiteral("_CNT")},
        {QStringLiteral("交易金额"), kind.totField},
        {QStringLiteral("补换金额"), p + QStringLiteral("_BAD")},
        {QStringLiteral("初交易日"), QStringLiteral("FIRST_DA")},
        {QStringLiteral("近交易日"), QStringLiteral("LAST_DA")},
        {c ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款"), kind.accField},
        {c ? QStringLiteral("预收货款") : QStringLiteral("预付货款"), QStringLiteral("ACC_PRE")},
        {QStringLiteral("原建档者"), QStringLiteral("USERNAME")},
    };
    for (int i = 0; i < figures.size(); ++i) {
        auto* e = new QwDBEdit(stats);
        e->setObjectName(figures[i].second);
        e->alwaysReadOnly = true;
        sl->addWidget(new QLabel(figures[i].first, stats), i / 2, (i % 2) * 2);
        sl->addWidget(e, i / 2, (i % 2) * 2 + 1);
        bindControl(e, figures[i].second);
    }
    m_edits->addWidget(stats, 12, 0, 1, 4);
    Label27 = new QLabel(QStringLiteral("目前索引"), EditPanel);
    Label28 = new QLabel(EditPanel);
    Label27->setVisible(false);
    Label28->setVisible(false);
    m_edits->addWidget(Label27, 13, 0);
    m_edits->addWidget(Label28, 13, 1);
    m_edits->setRowStretch(14, 1);
    setNewOnlyField(kind.noField);

    PreviewAc->setText(QStringLiteral("标签"));
    PreviewAc->setToolTip(QStringLiteral("标签"));
    ChgIdxAc = new QAction(QStringLiteral("改序"), this);
    ChgIdxAc->setShortcut(QKeySequence(Qt::Key_F8));
    ChgIdxAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(ChgIdxAc);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ChgIdxAc);
    connect(ChgIdxAc, &QAction::triggered, this, [this] { runAction([this] { m_entry->ChangeOrder(); }); });
    connect(m_entry, &PartnerEntryController::orderChanged, this, [this](const QString& label) {
        Label28->setText(label);
        Label27->setVisible(true);
        Label28->setVisible(true);
    });
    m_entry->PaymentTermPicker = [this](QString& term) { return PickPaymentTerm(term, QDate(), this); };
    OnStateChanged(m_entry->State());
    resize(820, 560);
}

bool TIvcusFm::PreviewAcExecute()
{
    if (!m_entry->Labels())
        return false;
    Table& t = *m_entry->MasterDataSet();
    const QString no = t.hasRecord() ? t.field(m_entry->Kind().noField).asString() : QString();
    const QString ab = t.hasRecord() ? t.field(m_entry->Kind().abField).asString() : QString();
    TIVCUSRDFm dlg(m_entry->Kind().customers, this);
    dlg.SetRange(no, ab, no, ab);
    dlg.exec();
    return true;
}

void TIvcusFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (BitBtn1 && state != StDelete)
        BitBtn1->setEnabled(state == StNew || state == StEdit);
}

void TIvcusFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    if (ChgIdxAc)
        ChgIdxAc->setEnabled(!editing);
}

} // namespace qw
