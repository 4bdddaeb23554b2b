/*
 * Builds one entry window for two kinds of partner, with PartnerKind supplying the field names and
 * captions that differ. The constructor creates the controls, binds them to fields and connects
 * the controller's order signal and payment-term callback. After that the state drives the window:
 * OnStateChanged sets the term button and SetActionsForEditing the order action. The label action
 * opens a range dialog preset to the current partner.
 */
#include "masterdata/ui/TIvcusFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "masterdata/ui/TIVCUSRDFm.h"
#include "masterdata/ui/TPickPayFm.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace qw {

// Vendors are laid out as customers under a prefix of their own: the fields
// both have go by the customers' names.
TIvcusFm::TIvcusFm(const PartnerKind& kind, QWidget* parent)
    : TPickingEntryFm(new PartnerEntryController(kind), kind.caption, false, parent),
      m_entry(static_cast<PartnerEntryController*>(pickingController()))
{
    // Chooses between the customer and vendor variant wherever PartnerKind has no member for the
    // difference.
    const bool c = kind.customers;
    setObjectName(c ? QStringLiteral("IvcusFm") : QStringLiteral("IvvdrFm"));
    setGridColumns({kind.noField, kind.abField}, {QStringLiteral("代  号"), kind.abCaption});

    addEdit(kind.noLabel, kind.noField, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("简  称"), kind.abField, 0, 1)->setRequired(true);
    addEdit(c ? QStringLiteral("客户全衔") : QStringLiteral("厂商全衔"), kind.nameField, 1, 0, false, 2);
    addEdit(QStringLiteral("英文全衔"), ivcus::kEngName, 2, 0, false, 2);
    addEdit(c ? QStringLiteral("联 络 人") : QStringLiteral("连 络 人"), ivcus::kContract, 3, 0);
    addEdit(QStringLiteral("统一编号"), ivcus::kUnicode, 3, 1);
    addEdit(QStringLiteral("电话一"), ivcus::kTel1, 4, 0);
    addEdit(QStringLiteral("电话二"), ivcus::kTel2, 4, 1);
    addEdit(QStringLiteral("传  真"), ivcus::kFax, 5, 0);
    addEdit(QStringLiteral("员工人数"), ivcus::kEmpNum, 5, 1);
    addEdit(QStringLiteral("发票地址"), ivcus::kAddr1, 6, 0, false, 2);
    addEdit(QStringLiteral("通讯地址"), ivcus::kAddr2, 7, 0, false, 2);
    addEdit(QStringLiteral("送货地址"), ivcus::kAddr3, 8, 0, false, 2);
    {
        // Terms come only from the button: the edit looks editable but takes no typing.
        auto* row = new QWidget(EditPanel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* pay = new QwDBEdit(row);
        pay->setObjectName(ivcus::kPay);
        pay->setReadOnly(true);
        pay->setRequired(true);
        BitBtn1 = new QPushButton(QStringLiteral("..."), row);
        BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
        BitBtn1->setFixedWidth(32);
        l->addWidget(pay, 1);
        l->addWidget(BitBtn1);
        placeControl(QStringLiteral("付款方式"), row, 9, 0, 2);
        // The edit sits inside a row widget together with its button, so it is placed and bound by
        // hand instead of through addEdit.
        bindControl(pay, ivcus::kPay);
        connect(BitBtn1, &QPushButton::clicked, this, [this] {
            runAction([this] {
                // Focus moves to the next widget in the tab order only when a term was picked;
                // otherwise it is left where it is.
                if (m_entry->PickPaymentTerms())
                    BitBtn1->nextInFocusChain()->setFocus();
            });
        });
    }
    addEdit(QStringLiteral("负责业务"), ivcus::kEmpNo, 10, 0);
    addEdit(QStringLiteral("信用额度"), c ? ivcus::kCusRate : ivvdr::kVdrRate, 10, 1);
    addEdit(c ? QStringLiteral("客户性质") : QStringLiteral("厂商性质"), c ? ivcus::kCusType : ivvdr::kVdrType, 11, 0);
    addEdit(QStringLiteral("建档日期"), c ? ivcus::kFaxDa : ivvdr::kCreDa, 11, 1);

    // 交易情况: what the trading has been; shown, never typed.
    auto* stats = new QGroupBox(QStringLiteral("交易情况"), EditPanel);
    auto* sl = new QGridLayout(stats);
    // Pairs of caption and field name, in display order; a further entry needs no layout change
    // until the rows below are reached.
    const QList<std::pair<QString, QString>> figures{
        {QStringLiteral("交易次数"), c ? ivcus::kCusCnt : ivvdr::kVdrCnt},
        {QStringLiteral("交易金额"), kind.totField},
        {QStringLiteral("补换金额"), c ? ivcus::kCusBad : ivvdr::kVdrBad},
        {QStringLiteral("初交易日"), ivcus::kFirstDa},
        {QStringLiteral("近交易日"), ivcus::kLastDa},
        {c ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款"), kind.accField},
        {c ? QStringLiteral("预收货款") : QStringLiteral("预付货款"), ivcus::kAccPre},
        {QStringLiteral("原建档者"), ivcus::kUsername},
    };
    for (int i = 0; i < figures.size(); ++i) {
        auto* e = new QwDBEdit(stats);
        e->setObjectName(figures[i].second);
        // Set on the control itself, so these figures stay locked in new and edit states too.
        e->alwaysReadOnly = true;
        // Two figures share a row, each taking a caption and an edit column. For i = 5 the row is
        // 2, the caption goes in column 2 and the edit in column 3; the eight entries fill rows 0
        // to 3.
        sl->addWidget(new QLabel(figures[i].first, stats), i / 2, (i % 2) * 2);
        sl->addWidget(e, i / 2, (i % 2) * 2 + 1);
        bindControl(e, figures[i].second);
    }
    m_edits->addWidget(stats, 12, 0, 1, 4);
    Label27 = new QLabel(QStringLiteral("目前索引"), EditPanel);
    Label28 = new QLabel(EditPanel);
    // Both labels stay hidden until the first orderChanged signal brings a text to show.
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
    // With this context the key works while focus is in the widget that holds the action or in one
    // of its children. Adding the action to the window itself, not just to the tool bar, therefore
    // makes F8 work from the edits and the grid.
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
    // The controller asks for a term through this callback, so it needs no dialog of its own. The
    // term goes in and out by reference, and the empty QDate passes no date.
    m_entry->PaymentTermPicker = [this](QString& term) { return PickPaymentTerm(term, QDate(), this); };
    // Virtual calls made while the base class is being constructed do not reach the overrides
    // here, so the state is applied again once the controls exist.
    OnStateChanged(m_entry->State());
    resize(820, 560);
}

// Returns false when the controller refuses the labels, and true once the dialog was shown, even
// if the user cancelled it.
bool TIvcusFm::PreviewAcExecute()
{
    if (!m_entry->Labels())
        return false;
    Table& t = *m_entry->MasterDataSet();
    // With no current record, number and name are both empty and the dialog opens with a blank
    // range.
    const QString no = t.hasRecord() ? t.field(m_entry->Kind().noField).asString() : QString();
    const QString ab = t.hasRecord() ? t.field(m_entry->Kind().abField).asString() : QString();
    TIVCUSRDFm dlg(m_entry->Kind().customers, this);
    // Start and end are the same partner: standing on number A01, the range opens as A01 to A01,
    // which is one label.
    dlg.SetRange(no, ab, no, ab);
    dlg.exec();
    return true;
}

void TIvcusFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // In the delete state the button keeps what it had. The null check covers a call that comes
    // before the constructor has made the button.
    if (BitBtn1 && state != StDelete)
        BitBtn1->setEnabled(state == StNew || state == StEdit);
}

void TIvcusFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    // The order can be changed only while no record is being edited.
    if (ChgIdxAc)
        ChgIdxAc->setEnabled(!editing);
}

} // namespace qw
