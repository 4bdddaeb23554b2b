/*
 * Lets voucher lines be typed in separate debit and credit columns while each line keeps one
 * signed amount, positive for debit, and a red-ink flag. Stored lines get the two columns as
 * calculated fields; in the edit buffer they are real fields, which TypeAmount and PlaceLineAmount
 * write together with the signed amount, the flag and the running totals. The line tools and the
 * control-item dialogs enter amounts as text into one of the columns instead of setting the signed
 * amount.
 */
#include "vouchers/VoucherDebitCreditController.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/VoucherSave.h"

#include <cmath>

namespace qw {

namespace {

// The column value of a line: the magnitude on its side, negative for red ink.
double columnValue(double amount, bool red, bool debitColumn)
{
    // An amount of 500 gives 500 in the debit column and 0 in the credit column; -500 in red ink
    // gives 0 and -500. Zero yields 0 in both.
    if ((amount > 0) != debitColumn)
        return 0;
    const double a = std::fabs(amount);
    return red ? -a : a;
}

// The buffer of this window carries the two amount columns whatever the
// user's setting says.
struct DebitCreditColumns {
    // Keeps the user's setting while the flag is forced on; the destructor puts it back on every
    // way out of the scope, exceptions included.
    bool old;
    DebitCreditColumns() : old(UseDebitCreditEntry) { UseDebitCreditEntry = true; }
    ~DebitCreditColumns() { UseDebitCreditEntry = old; }
};

} // namespace

VoucherDebitCreditController::VoucherDebitCreditController(bool modal, QObject* parent)
    : VoucherEntryController(modal, parent)
{
    DetailSetTextFieldList =
        QStringList{acjrm::kSbjNo, acjrm::kDepNo, acjrm::kPrjNo, kDebit, acjrm::kRate, acjrm::kForAmt, kCredit}.join(
            QLatin1Char(';'));
    Table& stored = StoredLines();
    // These two are worked out from the signed amount and the flag whenever read, so stored lines
    // need no debit or credit column of their own.
    stored.addCalcField({kShownDebit, FieldType::Float, 0, 2}, [](Table& r) {
        return columnValue(r.field(acjrm::kJramt).asFloat(), r.field(acjrm::kForceDc).asBoolean(), true);
    });
    stored.addCalcField({kShownCredit, FieldType::Float, 0, 2}, [](Table& r) {
        return columnValue(r.field(acjrm::kJramt).asFloat(), r.field(acjrm::kForceDc).asBoolean(), false);
    });
    stored.afterOpen.add([this](Table& t) { setColumnDisplay(t, kShownDebit, kShownCredit); });
    // The buffer may be opened without the two amount columns, and looking up a missing field must
    // be avoided.
    LineBuffer().afterOpen.add([this](Table& t) {
        if (t.hasField(kDebit))
            setColumnDisplay(t, kDebit, kCredit);
    });
}

// Takes the column names as arguments because the buffer and the stored lines use different names
// for the same pair.
void VoucherDebitCreditController::setColumnDisplay(Table& t, const QString& debit, const QString& credit)
{
    t.field(debit).props().displayLabel = QStringLiteral("借方金额");
    t.field(credit).props().displayLabel = QStringLiteral("贷方金额");
    SetAmountFieldFormat(t.field(debit), AmountDecimals);
    SetAmountFieldFormat(t.field(credit), AmountDecimals);
    // The magnitude; a zero line shows 0 on its account's natural side only.
    auto text = [this](bool debitColumn) {
        // Captures the side by value, since the callback stays with the field after this method
        // has returned.
        return [this, debitColumn](const Field& f) -> QString {
            Table& r = *f.table();
            const double v = f.asFloat();
            // A red-ink amount is negative in its column but is shown without the sign.
            if (v != 0)
                return FormatAmount(AmountDecimals, true, false, std::fabs(v));
            // The callback serves both tables, so it looks for the buffer's column name first and
            // falls back to the calculated one.
            const double other = r.field(debitColumn ? (r.hasField(kCredit) ? kCredit : kShownCredit)
                                                     : (r.hasField(kDebit) ? kDebit : kShownDebit))
                                     .asFloat();
            // With 300 on the credit side the debit cell stays blank instead of showing a 0.
            if (other != 0)
                return QString();
            if (AccountInfo(r.field(acjrm::kSbjNo).asString()).debitSide != debitColumn)
                return QString();
            return FormatAmount(AmountDecimals, true, false, 0);
        };
    };
    t.field(debit).props().getText = text(true);
    t.field(credit).props().getText = text(false);
    t.field(acjrm::kSbjNo).props().getText = [this](const Field& f) {
        Table& r = *f.table();
        // While a line is typed the cell shows the bare number.
        if (r.isEditing())
            return f.asString().trimmed();
        return AccountCellText(r);
    };
}

void VoucherDebitCreditController::PrepareNew()
{
    // Must live until the base call returns, because the setting has to be on while the base
    // prepares the buffer.
    DebitCreditColumns columns;
    VoucherEntryController::PrepareNew();
}

void VoucherDebitCreditController::PrepareEdit()
{
    DebitCreditColumns columns;
    VoucherEntryController::PrepareEdit();
}

// ---------------------------------------------------------------- display

QString VoucherDebitCreditController::ControlSummaryText(Table& line)
{
    // The role and asset lookups below depend on the parameter accounts, which are loaded on first
    // need.
    if (!ParamAccountsLoaded())
        LoadParamAccounts();
    const QString account = line.field(acjrm::kSbjNo).asString().trimmed();
    const QString d = line.field(acjrm::kDspName).asString();
    const double amount = line.field(acjrm::kJramt).asFloat();
    // The text opens with a dash and the department, so AccountCellText can append it straight
    // after the account name.
    QString s = QLatin1Char('-') + line.field(acjrm::kDepNo).asString().trimmed();
    const QString prj = line.field(acjrm::kPrjNo).asString().trimmed();
    if (!prj.isEmpty())
        s += QLatin1Char('-') + prj;
    if (account.isEmpty())
        return s;
    // Asset accounts show the first 13 positions of the description, with no dash before them.
    if (AssetClassAccounts().contains(account))
        return (s + DbcsMid(d, 1, 13)).trimmed();
    const LineRole role = ParamAccountKind(account, false);
    // The account's role decides how the description is cut up. Only ordinary accounts are looked
    // up in the control table, so the special roles cost no query.
    if (role == RoleOrdinary) {
        const ResultSet c12 = Query(Headers().databasePtr(), acc12::kTable)
                                  .select({acc12::kId1No, acc12::kId2No, acc12::kSbjType})
                                  .where(Cond::eq(acc12::kSbjNo, account))
                                  .exec();
        if (!c12.isEmpty()) {
            const int w1 = c12.value(0, acc12::kId1No).toInt();
            const int w2 = c12.value(0, acc12::kId2No).toInt();
            // Types below 2 split the description by the widths set for the account: with widths 6
            // and 10, positions 1 to 6 and 7 to 16. Other types have a fixed first part of 8
            // positions and take the second from position 9.
            if (c12.value(0, acc12::kSbjType).toInt() < 2)
                return s + QLatin1Char('-') + DbcsMid(d, 1, w1).trimmed() + QLatin1Char(' ')
                     + DbcsMid(d, w1 + 1, w2).trimmed();
            return s + QLatin1Char('-') + DbcsMid(d, 1, 8).trimmed() + QLatin1Char(' ') + DbcsMid(d, 9, w2).trimmed();
        }
    }
    switch (role) {
    case RoleReceivables:
    case RolePayables:
        s += QLatin1Char('-') + DbcsMid(d, 1, 8).trimmed() + QLatin1Char(' ') + DbcsMid(d, 9, 9);
        break;
    case RoleInputTax:
    case RoleOutputTax:
        // Input tax on the debit side and output tax on the credit side show 10 positions; the
        // reverse direction shows 18. Input tax of 500 is cut at 10, of -500 at 18. Zero counts as
        // the normal direction for both.
        if ((role == RoleInputTax && amount >= 0) || (role == RoleOutputTax && amount <= 0))
            s += QLatin1Char('-') + DbcsMid(d, 1, 10);
        else
            s += QLatin1Char('-') + DbcsMid(d, 1, 18).trimmed();
        break;
    case RoleNotesReceivable:
    case RoleNotesPayable:
        s += QLatin1Char('-') + DbcsMid(d, 1, 8).trimmed() + QLatin1Char('-') + DbcsMid(d, 9, 10);
        break;
    // Also reached by ordinary accounts that have no row in the control table.
    default:
        s += QLatin1Char('-') + DbcsMid(d, 1, 18).trimmed();
        break;
    }
    return s.trimmed();
}

QString VoucherDebitCreditController::AccountCellText(Table& line)
{
    const QString account = line.field(acjrm::kSbjNo).asString().trimmed();
    if (account.isEmpty())
        return QString();
    return FormatAccountNo(account) + QLatin1Char(' ') + AccountInfo(account).name.trimmed()
         + ControlSummaryText(line);
}

void VoucherDebitCreditController::ShowVoucherTotals()
{
    // The base runs first, so the rounded totals set here are the ones that stand.
    VoucherEntryController::ShowVoucherTotals();
    SetTotals(RoundAmount(AmountDecimals, DebitTotal()), RoundAmount(AmountDecimals, CreditTotal()));
}

// ---------------------------------------------------------------- guards

// A warning here, and the debit column takes the focus.
void VoucherDebitCreditController::RefuseUnbalanced()
{
    ShowMsg(UnbalancedText(), 2);
    // The focus is requested before Abort, which ends the operation.
    RequestFocus(kDebit);
    Abort();
}

bool VoucherDebitCreditController::LineUntouched(Table& l)
{
    // Only account and remark count; a department or an amount on the line does not make it
    // touched.
    return l.field(acjrm::kSbjNo).asString().trimmed().isEmpty() && l.field(acjrm::kRemark).asString().trimmed().isEmpty();
}

void VoucherDebitCreditController::CheckLineBeforePost(Table& l)
{
    // A line with neither account nor remark is dropped (by the caller), never stored.
    if (l.state() == Table::State::Insert && LineUntouched(l))
        Abort();
    if (l.field(acjrm::kSbjNo).asString().trimmed().isEmpty()) {
        RequestFocus(acjrm::kSbjNo);
        ShowMsg(QStringLiteral("会计科目不得为空"), 1);
    }
    if (l.field(acjrm::kDepNo).asString().trimmed().isEmpty())
        ShowMsg(QStringLiteral("部门代号不得为空"), 1);
    // An empty text means the account may be used; otherwise the text is the message to show.
    const QString refusal = AccountRefusal(l.field(acjrm::kSbjNo).asString());
    if (!refusal.isEmpty()) {
        RequestFocus(acjrm::kSbjNo);
        ShowMsg(refusal, 1);
    }
    // A result of zero or more makes the control description mandatory. The check comes last, once
    // account and department have been accepted.
    if (SetOpenItemKeys(l, true) >= 0 && l.field(acjrm::kDspName).asString().trimmed().isEmpty())
        ShowMsg(QStringLiteral("管制科目输入不完整"), 1);
}

// ---------------------------------------------------------------- typing

void VoucherDebitCreditController::TypeAccount(Field& field, const QString& text)
{
    // Kept before TakeTypedAccount, which may change the field, because both the fallback and the
    // refusal below need the former account.
    const QString old = field.asString();
    if (!TakeTypedAccount(field, text)) {
        // Not unique and not picked: the old account, or nothing when nothing was typed.
        SetLineAccount(field, AccountNoFromText(text).isEmpty() ? QString() : old);
        RequestFocus(acjrm::kSbjNo);
        Abort();
    }
    RefuseUnusableAccount(field, old);
    // The account decides whether the line carries a foreign amount, so that amount is worked out
    // again before the columns are shown.
    recalcForeignAmount();
    if (AccountInfo(field.asString()).foreign)
        ShowForeignColumns(true);
    // Every account entry is followed by the line's control items.
    Q_EMIT lineItemsRequested();
}

void VoucherDebitCreditController::TypeAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    const QString column = field.fieldName().toUpper();
    // Only the two amount columns are handled here; any other amount field goes to the base.
    if (column != kDebit && column != kCredit) {
        VoucherEntryController::TypeAmount(field, text);
        return;
    }
    const QString other = column == kDebit ? kCredit : kDebit;
    const double b = TypedNumber(field, text);
    const double oldColumn = field.asFloat();
    const double oldOther = l.field(other).asFloat();
    // Typing 0 into an empty column changes nothing, so passing through it does not wipe the
    // amount on the other side.
    if (b == 0 && oldColumn == 0)
        return;
    // The totals are read before the fields change and then adjusted by the difference. With
    // totals of 1000 and 400 and this line holding the 400 credit, typing 300 as debit gives 1300
    // and 0.
    double d = DebitTotal(), c = CreditTotal();
    (column == kDebit ? d : c) += b - oldColumn;
    if (oldOther != 0)
        (other == kDebit ? d : c) -= oldOther;
    field.setValue(b);
    // A line has an amount on one side only, so filling one column empties the other.
    if (b != 0)
        l.setValue(other, 0.0);
    // A negative entry means red ink, and the side still comes from the column. Typing -200 as
    // debit keeps -200 in the column, sets the flag and makes the signed amount 200; as credit the
    // signed amount is -200.
    l.setValue(acjrm::kForceDc, b < 0);
    l.setValue(acjrm::kJramt, column == kDebit ? std::fabs(b) : -std::fabs(b));
    recalcForeignAmount();
    // When the limit check objects, the typed amount is taken out of the totals again and the line
    // is left at zero rather than at its former amount. The totals are set before Abort so that
    // they agree with the emptied line.
    if (CheckAmountLimits(l)) {
        (column == kDebit ? d : c) -= b;
        field.setValue(0.0);
        l.setValue(acjrm::kJramt, 0.0);
        l.setValue(acjrm::kForceDc, false);
        SetTotals(RoundAmount(AmountDecimals, d), RoundAmount(AmountDecimals, c));
        Abort();
    }
    SetTotals(RoundAmount(AmountDecimals, d), RoundAmount(AmountDecimals, c));
}

// The amount as it would be typed into the debit (positive) or credit column.
void VoucherDebitCreditController::PlaceLineAmount(double amount)
{
    Table& l = Lines();
    double d = DebitTotal(), c = CreditTotal();
    // The line's former amounts leave the totals first, so placing an amount twice does not count
    // it twice.
    d -= l.field(kDebit).asFloat();
    c -= l.field(kCredit).asFloat();
    // An amount of -250 goes to credit as 250 with -250 as signed amount. Zero takes the else
    // branch and leaves both columns at 0.
    if (amount > 0) {
        l.setValue(kDebit, amount);
        l.setValue(kCredit, 0.0);
        d += amount;
    } else {
        l.setValue(kCredit, std::fabs(amount));
        l.setValue(kDebit, 0.0);
        c += std::fabs(amount);
    }
    // The side alone expresses the sign here, so a placed amount is never red ink.
    l.setValue(acjrm::kForceDc, false);
    l.setValue(acjrm::kJramt, amount);
    SetTotals(RoundAmount(AmountDecimals, d), RoundAmount(AmountDecimals, c));
}

void VoucherDebitCreditController::recalcForeignAmount()
{
    // Works from the signed amount, so debit and credit lines share one calculation.
    SetForeignFromAmount(Lines(), Lines().field(acjrm::kJramt).asFloat());
}

// ---------------------------------------------------------------- line tools

void VoucherDebitCreditController::ChangeSign()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    EditLine();
    const double debit = l.field(kDebit).asFloat();
    // The amount is entered unchanged into the opposite column, so a red-ink -100 remains -100
    // there. Only the receiving column is written here; emptying the other one is part of
    // TypeAmount's handling of a typed amount.
    if (debit != 0)
        l.field(kCredit).setText(FormatAmount(AmountDecimals, false, false, debit));
    else
        l.field(kDebit).setText(FormatAmount(AmountDecimals, false, false, l.field(kCredit).asFloat()));
}

void VoucherDebitCreditController::ToggleRedInk()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    EditLine();
    const double debit = l.field(kDebit).asFloat();
    const double credit = l.field(kCredit).asFloat();
    // Reversing the sign within the column changes the red ink and not the side. A line without an
    // amount is left alone.
    if (debit != 0)
        l.field(kDebit).setText(FormatAmount(AmountDecimals, false, false, -debit));
    else if (credit != 0)
        l.field(kCredit).setText(FormatAmount(AmountDecimals, false, false, -credit));
}

void VoucherDebitCreditController::AutoBalance()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    EditLine();
    // Only a line still without an amount is filled, so an amount already typed is not
    // overwritten.
    if (l.field(kDebit).asFloat() != 0 || l.field(kCredit).asFloat() != 0)
        return;
    // Rounding keeps tiny floating-point remainders from counting as a difference. Debits of 1000
    // against credits of 750 give 250, which goes to the credit column; a negative difference goes
    // to the debit column as a positive number.
    const double d = RoundAmount(AmountDecimals, DebitTotal() - CreditTotal());
    if (d > 0)
        l.field(kCredit).setText(FormatAmount(AmountDecimals, false, false, d));
    else if (d < 0)
        l.field(kDebit).setText(FormatAmount(AmountDecimals, false, false, -d));
}

bool VoucherDebitCreditController::PickLineField(const QString& fieldName, const std::optional<QString>& typed)
{
    // Returning false tells the caller that nothing was picked for the description.
    if (fieldName.compare(acjrm::kDspName, Qt::CaseInsensitive) == 0)
        return false;
    return VoucherEntryController::PickLineField(fieldName, typed);
}

// ---------------------------------------------------------------- control items

void VoucherDebitCreditController::EditLineItems()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    Table& items = ItemsBuffer();
    // Items take part only if the account uses them and their buffer is open; the row is opened
    // before the dialog gets to see the table.
    const bool hasItems = AccountInfo(l.field(acjrm::kSbjNo).asString()).userItems && items.isOpen();
    if (hasItems)
        OpenLineItemsRow();
    EditLine();
    ControlItemsRequest r;
    r.line = &l;
    r.header = &Buffer();
    r.items = hasItems ? &items : nullptr;
    r.hasItems = hasItems;
    r.editable = true;
    // Lets the dialog append further lines to the voucher while it is still open.
    r.addLine = [this](Table& chosen, int append, int mode) { AddControlLine(chosen, append, mode); };
    bool confirmed = false;
    if (controlItemsDialog)
        confirmed = controlItemsDialog(r);
    else
        confirmed = hasItems && showLineItems ? showLineItems(items, true) : true;
    if (!confirmed) {
        // Cancelling discards the item edits only and asks for no advance.
        if (hasItems)
            items.cancel();
        return;
    }
    // The dialog can add lines and so end this line's edit state; it is reopened before anything
    // is written to it.
    if (!l.isEditing())
        l.edit();
    if (l.field(acjrm::kItem).asFloat() != 0)
        l.setValue(kRowState, 2);
    // The dialog's amount only fills a line that has none. An amount of -80 is entered as 80 in
    // the credit column.
    if (r.amount && *r.amount != 0 && l.field(acjrm::kJramt).asFloat() == 0) {
        const double a = *r.amount;
        if (a > 0)
            l.field(kDebit).setText(FormatAmount(AmountDecimals, false, false, a));
        else
            l.field(kCredit).setText(FormatAmount(AmountDecimals, false, false, std::fabs(a)));
    }
    if (hasItems && items.isEditing())
        items.post();
    Q_EMIT advanceRequested();
}

void VoucherDebitCreditController::ShowControlItems()
{
    // While composing, this asks for the items by the same signal that follows an account entry;
    // the rest of the method is a read-only view of a stored line.
    if (IsEditing()) {
        Q_EMIT lineItemsRequested();
        return;
    }
    Table& stored = StoredLines();
    if (!stored.isOpen() || !stored.hasRecord())
        return;
    ControlItemsRequest r;
    r.line = &stored;
    r.header = &Headers();
    r.editable = false;
    if (AccountInfo(stored.field(acjrm::kSbjNo).asString()).userItems) {
        // A table of its own, positioned by voucher number and line item. It lives only until this
        // block ends, so the dialog must not keep the pointer.
        Table stItems(Headers().databasePtr(), acjrma::kTable);
        stItems.open();
        if (stItems.findKey({stored.value(acjrm::kJrnNo), stored.value(acjrm::kItem)})) {
            r.items = &stItems;
            r.hasItems = true;
            if (controlItemsDialog)
                controlItemsDialog(r);
            else if (showLineItems)
                showLineItems(stItems, false);
            return;
        }
    }
    // Reached when the account uses no items or none are stored for the line; the dialog then gets
    // the request without an item table.
    if (controlItemsDialog)
        controlItemsDialog(r);
}

void VoucherDebitCreditController::AddControlLine(Table& chosen, int append, int descriptionMode)
{
    EditLine();
    // The offsetting amount is typed into its column: positive the debit,
    // otherwise the credit.
    qw::AddControlLine(Lines(), chosen, append, descriptionMode, [](Table& l, double amount, bool) {
        if (amount > 0)
            l.field(kDebit).setText(FormatAmount(AmountDecimals, false, false, amount));
        else
            l.field(kCredit).setText(FormatAmount(AmountDecimals, false, false, std::fabs(amount)));
    });
}

} // namespace qw
