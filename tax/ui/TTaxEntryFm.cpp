/*
 * Builds the entry windows for output and input tax on one shared base. TTaxEntryFm lays out the
 * fields and adds the toolbar actions, asking the controller's IsOutput() wherever the two kinds
 * differ; TTAXOUFm and TTAXINFm pass in the controller, and the output window adds the zero-rate
 * action. Work such as finding an invoice, choosing a partner and transferring is left to the
 * controller. The state it reports decides which actions are enabled.
 */
#include "tax/ui/TTaxEntryFm.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "tax/TaxCodes.h"
#include "tax/ui/TTAX00Fm.h"
#include "tax/ui/TTransBFrm.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace qw {

// The controller must not be null, since its caption is read for the base class call. The derived
// classes create one when they are given none.
TTaxEntryFm::TTaxEntryFm(TaxEntryController* controller, bool modal, QWidget* parent)
    : TPickingEntryFm(controller, controller->BaseCaption(), modal, parent), m_tax(controller)
{
    const bool out = controller->IsOutput();
    setGridColumns({taxou::kTaxNo, taxou::kStot, taxou::kTax},
                   out ? QStringList{QStringLiteral("销项发票"), QStringLiteral("销售金额"), QStringLiteral("销售税额")}
                       : QStringList{QStringLiteral("发票号码"), QStringLiteral("销售金额"), QStringLiteral("营业税额")});
    // The second control of a line advances the row, so the left one has to be added before it.
    int row = 0;
    addEdit(QStringLiteral("发票日期"), taxou::kTaxDa, row, 0)->setRequired(true);
    addList(QStringLiteral("格式代码"), taxou::kFormat, out ? OutputFormatTexts() : InputFormatTexts(), row++, 1);
    addBox(QStringLiteral("汇加注记"), taxou::kAddFlag, row, 0);
    addEdit(QStringLiteral("发票号码"), taxou::kTaxNo, row++, 1)->setRequired(true);
    addEdit(QStringLiteral("发票讫号"), taxou::kTaxEnd, row, 0);
    addEdit(QStringLiteral("汇总张数"), taxou::kTaxNum, row++, 1);
    {
        // The edit and its button share one grid place by way of this box. The box is what gets
        // placed, but the edit inside it is what gets bound to the field.
        auto* box = new QWidget(EditPanel);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        auto* e = new QwDBEdit(box);
        e->setObjectName(taxou::kSbjNo);
        bindControl(e, taxou::kSbjNo);
        PartnerBtn = new QPushButton(QStringLiteral("..."), box);
        PartnerBtn->setObjectName(QStringLiteral("PartnerBtn"));
        PartnerBtn->setFixedWidth(28);
        h->addWidget(e, 1);
        h->addWidget(PartnerBtn);
        placeControl(out ? QStringLiteral("客户代号") : QStringLiteral("厂商代号"), box, row, 0);
        connect(PartnerBtn, &QPushButton::clicked, this, [this] { runAction([this] { m_tax->PickPartner(); }); });
    }
    addEdit(out ? QStringLiteral("客户简称") : QStringLiteral("厂商简称"), taxou::kSbjAb, row++, 1);
    addEdit(QStringLiteral("统一编号"), taxou::kUnicode, row, 0);
    addList(QStringLiteral("课 税 别"), taxou::kTaxtype, TaxKindTexts(), row++, 1);
    addEdit(QStringLiteral("销售金额"), taxou::kStot, row, 0);
    addEdit(QStringLiteral("营业税额"), taxou::kTax, row++, 1);
    // From here the two kinds part. Each branch counts its own rows, and row ends on the first
    // free one, which then takes the spare height.
    if (out) {
        addEdit(QStringLiteral("二收免税"), taxou::kVoidAmt, row, 0);
        addList(QStringLiteral("通关方式"), taxou::kBySeaN, CustomsWayTexts(), row++, 1);
        addEdit(QStringLiteral("备    注"), taxou::kRemark, row++, 0, false, 2);
        addEdit(QStringLiteral("收银机号"), taxou::kMachNo, row, 0);
        addEdit(QStringLiteral("作废发票"), taxou::kCanNo, row++, 1);
        addEdit(QStringLiteral("对应凭证"), taxou::kJrnNo, row, 0);
        addEdit(QStringLiteral("原建档者"), taxou::kUsername, row++, 1, true);
        addEdit(QStringLiteral("申报年月"), taxou::kYymm, row++, 0);
        addBox(QStringLiteral("洋烟酒销售否"), taxou::kWineFlag, row, 0);
        addBox(QStringLiteral("固定资产销售"), taxou::kIsFix, row++, 1);
    } else {
        addBox(QStringLiteral("洋烟酒否"), taxou::kWineFlag, row, 0);
        addBox(QStringLiteral("税外加否"), taxin::kTaxWh, row++, 1);
        addList(QStringLiteral("抵税代号"), taxin::kDiscNo, DeductionTexts(), row, 0);
        addEdit(QStringLiteral("部门代号"), taxin::kDepNo, row++, 1);
        addEdit(QStringLiteral("备    注"), taxou::kRemark, row++, 0, false, 2);
        addEdit(QStringLiteral("对应凭证"), taxou::kJrnNo, row, 0);
        addEdit(QStringLiteral("申报年月"), taxou::kYymm, row++, 1);
        // Grid column 3 holds the controls of col 1, so the hint stands right under the edit it
        // explains.
        m_edits->addWidget(new QLabel(QStringLiteral("(申报年月空白表示当期申报)"), EditPanel), row++, 3);
        addEdit(QStringLiteral("缴纳证号"), taxin::kFmt8No, row, 0);
        addEdit(QStringLiteral("原建档者"), taxou::kUsername, row++, 1, true);
    }
    m_edits->setRowStretch(row, 1);

    PreviewAc->setVisible(false);
    TransferAc = makeAction(QStringLiteral("传输"), QKeySequence(Qt::Key_F7), [this] { m_tax->Transfer(); });
    TransferAc->setToolTip(QStringLiteral("传输"));
    // Only the output window has a shortcut, Ctrl+F7; the input window gets an empty key sequence,
    // which means none.
    TranBAc = makeAction(QStringLiteral("传B"), out ? QKeySequence(Qt::CTRL | Qt::Key_F7) : QKeySequence(), [this] {
        Table* t = m_tax->MasterDataSet();
        // The dialog needs a current record, so nothing happens while the table is closed or
        // empty.
        if (!t || !t->isOpen() || t->isEmpty())
            return;
        // Only output invoices hand over their number; for input tax the dialog gets an empty
        // text.
        const QString no = m_tax->IsOutput() ? t->field(taxou::kTaxNo).asString().trimmed() : QString();
        ShowTaxCopyDialog(m_tax->IsOutput(), no, this);
    });
    for (QAction* a : {TransferAc, TranBAc})
        ToolBar1->addAction(a);
    // Lets the controller open the detail window without knowing any window class. The function
    // holds this window's pointer, so it must not be called once the window is gone.
    if (out)
        m_tax->OpenZeroRate = [this](const QString& format, const QString& number) {
            EditZeroRateRecord(format, number, false, this);
        };
}

QwDBComboBox* TTaxEntryFm::addList(const QString& label, const QString& field, const QStringList& texts, int row,
                                   int col)
{
    auto* c = new QwDBComboBox(EditPanel);
    c->setObjectName(field);
    c->addItems(texts);
    placeControl(label, c, row, col);
    bindControl(c, field);
    return c;
}

// The check box carries its own text, so it goes straight into the control column, 1 for col 0 and
// 3 for col 1, and the label column stays empty.
QwDBCheckBox* TTaxEntryFm::addBox(const QString& text, const QString& field, int row, int col)
{
    auto* c = new QwDBCheckBox(text, EditPanel);
    c->setObjectName(field);
    m_edits->addWidget(c, row, col * 2 + 1);
    bindControl(c, field);
    return c;
}

bool TTaxEntryFm::FindAcExecute() { return m_tax->FindInvoice(); }

// Transfer is possible only while browsing, the partner button only while editing or adding.
// During StDelete both keep the state they had.
void TTaxEntryFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (state == StDelete)
        return;
    const bool browse = state == StBrowse;
    if (TransferAc)
        TransferAc->setEnabled(browse);
    if (PartnerBtn)
        PartnerBtn->setEnabled(state == StEdit || state == StNew);
}

// A controller passed in should be one for output tax, because its IsOutput() and not the window
// class decides which fields appear.
TTAXOUFm::TTAXOUFm(QWidget* parent, TaxEntryController* controller, bool modal)
    : TTaxEntryFm(controller ? controller : new TaxEntryController(true), modal, parent)
{
    setObjectName(QStringLiteral("TAXOUFm"));
    Tax00Ac = makeAction(QStringLiteral("零税"), QKeySequence(Qt::Key_F8), [this] {
        // The right to the zero-rate function is checked at each click, not when the window is
        // made.
        if (m_tax->CanRunAction(ActTaxZeroRate))
            EditZeroRateMonth(this);
    });
    Tax00Ac->setToolTip(QStringLiteral("零税率"));
    // The base constructor has already put 传B on the toolbar, so the new action lands between 传输
    // and 传B.
    ToolBar1->insertAction(TranBAc, Tax00Ac);
    // Called here and not in the base constructor, where the call would not reach this class's
    // override and Tax00Ac would not exist yet.
    OnStateChanged(m_tax->State());
    resize(900, 560);
}

// Follows the same rule as the transfer action: enabled while browsing, left alone during
// StDelete.
void TTAXOUFm::OnStateChanged(int state)
{
    TTaxEntryFm::OnStateChanged(state);
    if (Tax00Ac && state != StDelete)
        Tax00Ac->setEnabled(state == StBrowse);
}

// Counterpart for input tax: a controller made here gets false, which selects the deduction and
// department fields and leaves OpenZeroRate unset by this window.
TTAXINFm::TTAXINFm(QWidget* parent, TaxEntryController* controller, bool modal)
    : TTaxEntryFm(controller ? controller : new TaxEntryController(false), modal, parent)
{
    setObjectName(QStringLiteral("TAXINFm"));
    OnStateChanged(m_tax->State());
    resize(900, 560);
}

} // namespace qw
