/*
 * Voucher entry window that splits a line's amount into debit and credit columns painted in digit
 * cells, on top of what TACJRNFm provides. The constructor hands a VoucherDebitCreditController to
 * the base, answers its requests for the control-items dialog and then runs init(). Grid resets
 * and state changes lead to applyGridColumns(), which matches the columns to the shown table and
 * attaches the digit delegate. Totals and the current line's summary go to labels added to the
 * base status panel; these are null until buildStatusPanel() has made them.
 */
#include "vouchers/ui/TAcjrxFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/AmountCellDelegate.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TccDollarLabel.h"
#include "vouchers/ui/TAcjrmAFm.h"
#include "vouchers/ui/TAcjrmBFm.h"

#include <cmath>
#include <limits>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

namespace qw {

namespace {

using DcEntry = VoucherDebitCreditController;

// Takes both the shown and the stored pair of fields, since the grid may carry either. The foreign
// amount is left out and keeps the view's ordinary delegate.
bool isAmountColumn(const QString& f)
{
    return f == DcEntry::kDebit || f == DcEntry::kCredit || f == DcEntry::kShownDebit || f == DcEntry::kShownCredit;
}

// Digit cells for the amount columns; red-ink amounts underlined in red.
class DigitCellDelegate : public AmountCellDelegate {
public:
    DigitCellDelegate(TAcjrxFm* window, QAbstractItemView* view) : AmountCellDelegate(view), m_w(window)
    {
        columnEdit().setDecimalNumber(AmountDecimals);
        columnEdit().setCurrencySymbol(QString());
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* e = qobject_cast<TccCustomDollarEdit*>(editor);
        // The value comes from the table's current record, not from `index`, so the row being
        // edited has to be the current record. Reading the field also avoids parsing the display
        // text back.
        Table* t = m_w->entry()->ShownLines();
        const QString f = m_w->gridModel()->fieldAt(index.column());
        if (e && t && t->isOpen() && t->hasField(f))
            e->SetValue(t->field(f).asFloat());
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        const double v = ParseAmountText(text, -1);
        DrawAmountCells(*p, o.rect, columnEdit(), v);
        // The flag's column is looked up by field because its position shifts with the fields the
        // shown table has. Hiding it in the view leaves it in the model, so its text can still be
        // read; without the column, `force` stays -1 and no underline is drawn.
        int force = -1;
        for (int c = 0; c < m_w->gridModel()->columnCount(); ++c)
            if (m_w->gridModel()->fieldAt(c) == acjrm::kForceDc)
                force = c;
        // A zero amount gets no underline, so on a flagged line the empty side of the debit and
        // credit pair stays plain.
        if (v != 0 && force >= 0 && index.siblingAtColumn(force).data().toString() == QLatin1String("True")) {
            p->save();
            p->setPen(QPen(Qt::red, 2));
            p->drawLine(o.rect.left() + 2, o.rect.bottom() - 2, o.rect.right() - 2, o.rect.bottom() - 2);
            p->restore();
        }
        // Painted last and at alpha 70 of 255, so the digits and the red line show through the
        // selection colour.
        if (o.state & QStyle::State_Selected) {
            QColor h = o.palette.color(QPalette::Highlight);
            h.setAlpha(70);
            p->fillRect(o.rect, h);
        }
    }

private:
    TAcjrxFm* m_w;
};

} // namespace

TAcjrxFm::TAcjrxFm(bool modal, QWidget* parent)
    : TACJRNFm(new VoucherDebitCreditController(modal), modal, parent)
{
    // The cast relies on the controller created for the base in the initialiser above; passing
    // another type there would break it.
    m_dc = static_cast<VoucherDebitCreditController*>(entry());
    setObjectName(QStringLiteral("AcjrxFm"));
    m_dc->controlItemsDialog = [this](ControlItemsRequest& r) {
        // NaN stands for "the dialog gave no amount". An amount of 0 is not NaN and is therefore
        // copied to the request, while an untouched value leaves `r.amount` as it was.
        double amount = std::numeric_limits<double>::quiet_NaN();
        const bool ok = BuildControlItemsDlg(r.items, *r.line, r.hasItems, r.addLine, r.editable, amount, this);
        if (ok && !std::isnan(amount))
            r.amount = amount;
        return ok;
    };
    connect(m_dc, &VoucherDebitCreditController::advanceRequested, this, [this] {
        wwDBGrid1->setFocus();
        wwDBGrid1->whenSettled([this] { wwDBGrid1->moveToNextCell(); });
    });
    // Runs here and not in a base constructor, because virtual calls reach this class's overrides
    // only once the base part is complete. The controller pointer and dialog callback are already
    // set by then.
    init();
    CtrlF8 = new QAction(QStringLiteral("管制项"), this);
    CtrlF8->setObjectName(QStringLiteral("CtrlF8"));
    CtrlF8->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    // The shortcut works while the focus is in this window or one of its children, which requires
    // the action to be added to the window as well.
    CtrlF8->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(CtrlF8);
    connect(CtrlF8, &QAction::triggered, this, [this] { runAction([this] { RzBitBtn1Click(); }); });
    RzBitBtn1->setText(QStringLiteral("管制项"));
}

// The base must build its panel first: its captions are found by their text and its DebitLabel
// marks where the new labels go. A caption reworded in the base would no longer match here and
// would keep its base text.
void TAcjrxFm::buildStatusPanel()
{
    TACJRNFm::buildStatusPanel();
    // Totals in digit cells; the captions of the counts as this window names them.
    for (QLabel* l : m_status->findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("凭证共"))
            l->setText(QStringLiteral("凭证总张数"));
        else if (l->text() == QStringLiteral("分录共"))
            l->setText(QStringLiteral("凭证分录数"));
        else if (l->text() == QStringLiteral("借方金额"))
            l->setText(QStringLiteral("合计"));
        else if (l->text() == QStringLiteral("贷方金额"))
            l->hide();
    }
    QHBoxLayout* h = m_statusTop;
    DebitTotalLabel = new TccDollarLabel(m_status);
    CreditTotalLabel = new TccDollarLabel(m_status);
    DebitTotalLabel->setObjectName(QStringLiteral("DebitTotalLabel"));
    CreditTotalLabel->setObjectName(QStringLiteral("CreditTotalLabel"));
    for (TccDollarLabel* l : {DebitTotalLabel, CreditTotalLabel}) {
        l->setDecimalNumber(AmountDecimals);
        l->setMinimumWidth(127);
        l->setFixedHeight(22);
    }
    // Hidden widgets keep their place in the layout, so DebitLabel can still serve as the anchor.
    // With it at index 3, the four new widgets land at 4 to 7 and whatever followed moves right by
    // four.
    DebitLabel->hide();
    CreditLabel->hide();
    const int at = h->indexOf(DebitLabel);
    h->insertWidget(at + 1, DebitTotalLabel);
    h->insertWidget(at + 2, CreditTotalLabel);
    DspNameLabel = new QLabel(m_status);
    DspNameLabel->setObjectName(QStringLiteral("DspNameLabel"));
    DspNameLabel->setFrameShape(QFrame::Panel);
    DspNameLabel->setFrameShadow(QFrame::Sunken);
    DspNameLabel->setMinimumWidth(220);
    h->insertWidget(at + 3, statusCaption(QStringLiteral("管制摘要")));
    h->insertWidget(at + 4, DspNameLabel);
}

void TAcjrxFm::showTotals(double debit, double credit)
{
    TACJRNFm::showTotals(debit, credit);
    // Totals may be shown before the panel exists. Testing one label is enough, as both are
    // created together.
    if (DebitTotalLabel) {
        DebitTotalLabel->SetValue(RoundAmount(AmountDecimals, debit));
        CreditTotalLabel->SetValue(RoundAmount(AmountDecimals, credit));
    }
    lineMoved();
}

void TAcjrxFm::lineMoved()
{
    if (!DspNameLabel)
        return;
    Table* t = entry()->ShownLines();
    // A line being edited counts even when the table has no record yet; otherwise the text is
    // cleared so that the previous line's summary doesn't linger.
    DspNameLabel->setText(t && t->isOpen() && (t->hasRecord() || t->isEditing())
                              ? t->field(acjrm::kDspName).asString()
                              : QString());
}

void TAcjrxFm::applyGridColumns()
{
    const bool foreign = entry()->ForeignLayout();
    const QStringList fields{acjrm::kSbjNo,         acjrm::kRemark,  acjrm::kRate,
                             acjrm::kForAmt,        DcEntry::kShownDebit, DcEntry::kDebit,
                             DcEntry::kShownCredit, DcEntry::kCredit, acjrm::kForceDc};
    bool same = true;
    {
        // The model keeps only the fields the shown table has.
        QStringList shown;
        for (int c = 0; c < gridModel()->columnCount(); ++c)
            shown << gridModel()->fieldAt(c);
        Table* t = entry()->ShownLines();
        QStringList want;
        // Compares like with like: if the table lacks two of the nine fields, seven are wanted.
        // Comparing against all nine would find a difference on each reset and rebuild the columns
        // for nothing.
        for (const QString& f : fields)
            if (!t || !t->isOpen() || t->hasField(f))
                want << f;
        same = shown == want;
    }
    if (!same) {
        // Setting the columns resets the model, which would call this method again from inside
        // itself. The connection is dropped for that step and made anew afterwards.
        disconnect(gridModel(), &QAbstractItemModel::modelReset, this, nullptr);
        setGridColumns(fields);
        connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    }
    // Made once and kept, not searched for by type: the class has no type
    // information of its own to tell it from the grid's other delegates.
    if (!m_digitCells)
        m_digitCells = new DigitCellDelegate(this, wwDBGrid1);
    // Delegates belong to column positions, not fields. Passing null clears one left on a position
    // that now holds another field.
    for (int c = 0; c < gridModel()->columnCount(); ++c)
        wwDBGrid1->setItemDelegateForColumn(c, isAmountColumn(gridModel()->fieldAt(c)) ? m_digitCells : nullptr);
    Table* t = entry()->ShownLines();
    if (t && t->isOpen() && t->hasField(acjrm::kRemark))
        t->field(acjrm::kRemark).props().displayLabel = QStringLiteral("凭证管制^一般摘要");
    // Without the foreign layout the account column takes 14 more units of width.
    setColumnWidth(acjrm::kSbjNo, foreign ? 20 : 34);
    setColumnWidth(acjrm::kRemark, 20);
    setColumnWidth(acjrm::kRate, 14);
    setColumnWidth(acjrm::kForAmt, 12);
    for (const QString& f : {DcEntry::kShownDebit, DcEntry::kDebit, DcEntry::kShownCredit, DcEntry::kCredit})
        setColumnWidth(f, 15);
    const int force = columnOf(acjrm::kForceDc);
    // Hidden but kept among the columns, because DigitCellDelegate reads the flag from it to draw
    // the red underline.
    if (force >= 0)
        wwDBGrid1->setColumnHidden(force, true);
    showForeignColumns(foreign);
}

void TAcjrxFm::OnStateChanged(int state)
{
    TACJRNFm::OnStateChanged(state);
    // JRN_DAEdit is null until the header is built, so earlier state changes leave the grid alone.
    if (state != StDelete && JRN_DAEdit)
        applyGridColumns();
}

void TAcjrxFm::RzBitBtn1Click() { m_dc->ShowControlItems(); }

void TAcjrxFm::FastCpAcExecute() { m_dc->CopyLineDsp(CurrentField()); }

void ShowVoucherEntryDC(const QString& number)
{
    auto* w = new TAcjrxFm(true);
    // The window lives as long as this function: it is destroyed after the modal run, or unshown
    // when the voucher can't be located.
    std::unique_ptr<TAcjrxFm> owner(w);
    if (!w->entry()->LocateVoucher(number)) {
        ShowMsg(QStringLiteral("错误: %1 非当年度凭证").arg(number), 2);
        return;
    }
    w->execModal();
}

} // namespace qw
