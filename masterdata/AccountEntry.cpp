/*
 * Controls the entry of accounts: it checks and completes fields as they are typed, checks them
 * again before saving, and announces what was written. SetFieldText is the shared path for typing
 * and for the save in CanDoAction, with m_checkingSave telling the two apart. WriteRecord notes
 * the account and the kind of write, and StateChanged emits the matching signal once the
 * controller is back in browse state. The free functions find accounts that already hold figures,
 * so that no sub-account is opened below them. Opening balances can also be compared or cleared
 * for the whole chart.
 */
#include "masterdata/AccountEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/AccountTree.h"

namespace qw {

namespace {

const QString kNumberLabel = QStringLiteral("科目代号");

// Debit and credit field names of the opening (0) and the twelve months, 26 in all. Queries, the
// delete check and the excluded fields share this list.
QStringList totalFields()
{
    QStringList l;
    for (int m = 0; m <= 12; ++m)
        l << acsbj::kNdAmt[m] << acsbj::kNcAmt[m];
    return l;
}

// Holds a flag true for one scope and resets it even when a check inside leaves by an exception.
struct Flag {
    bool& f;
    explicit Flag(bool& flag) : f(flag) { f = true; }
    ~Flag() { f = false; }
};

} // namespace

// Handed out by reference, so the value outlives a window and callers can set it. This controller
// writes it only when Modal, after an addition or a deletion.
QString& RememberedAccountNo()
{
    static QString s;
    return s;
}

// True when a voucher line carries exactly this number or one of its totals is not zero.
// Sub-accounts are not counted. Each total is tested by itself, so a debit and a credit of the
// same size still count as figures.
bool AccountHoldsFigures(const QString& account)
{
    auto db = DataDatabase().get();
    const QString no = account.trimmed();
    if (db->hasTable(acjrm::kTable) && Query(db, acjrm::kTable).where(Cond::eq(acjrm::kSbjNo, no)).exists())
        return true;
    const ResultSet rs = Query(db, acsbj::kTable).select(totalFields()).where(Cond::eq(acsbj::kSbjNo, no)).exec();
    for (int i = 0; i < rs.size(); ++i)
        for (const QString& f : totalFields())
            if (rs.number(i, f) != 0)
                return true;
    return false;
}

QString PostedAccountAbove(const QString& account)
{
    const QString no = account.trimmed();
    auto db = DataDatabase().get();
    // Tries the shorter prefixes from the longest down to the main account and returns the nearest
    // that exists and holds figures. With a main account of 4 characters, 1002010 tries 100201,
    // 10020 and 1002. The number itself is not tested, and a main account gives an empty result
    // without a query.
    for (int n = int(no.size()) - 1; n >= kMainAccountLength; --n) {
        const QString above = no.left(n);
        if (Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, above)).exists() && AccountHoldsFigures(above))
            return above;
    }
    return QString();
}

QString AccountEntryController::TotalFieldList() { return totalFields().join(QLatin1Char(';')); }

AccountEntryController::AccountEntryController(QObject* parent) : EntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), acsbj::kTable);
    AddAccountClassField(*t);
    // Labels, the read-only mark and the number mask belong to the fields of the open table, so
    // they are set in a handler that runs after opening.
    t->afterOpen.add([](Table& tbl) {
        const struct {
            const QString& field;
            const char* label;
        } labels[] = {{acsbj::kSbjNo, "科目代号"},    {acsbj::kSbjName, "科目名称"}, {acsbj::kSbjEname, "英文名称"},
                      {acsbj::kUsername, "原建档者"}, {acsbj::kMidNo, "科目类别"},   {acsbj::kIsDebit, "余额方向"},
                      {acsbj::kIsCash, "日记帐科目"}, {acsbj::kIsFor, "核算外币"},   {acsbj::kIsAdj, "期末调汇"},
                      {acsbj::kIsC12, "管制科目"},    {acsbj::kDolNo, "币别"}};
        for (const auto& l : labels)
            tbl.field(l.field).props().displayLabel = QString::fromUtf8(l.label);
        tbl.field(acsbj::kUsername).props().readOnly = true;
        SetAccountFieldMask(tbl.field(acsbj::kSbjNo));
    });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("会计科目建档"));
    RightCode = QStringLiteral("014");
    SetTextFieldList = QStringList{acsbj::kSbjNo, acsbj::kMidNo, acsbj::kDolNo}.join(QLatin1Char(';'));
    // The totals are kept out of the entry fields; this form does not edit them.
    SetExcludedFields(TotalFieldList());
    StateRights[ActNew] = 36;
    StateRights[ActEdit] = 37;
    StateRights[ActDelete] = 38;
    StateRights[ActFind] = 39;
    StateRights[ActVerifyOpenings] = 40;
    StateRights[ActClearOpenings] = 41;
    StateRights[ActChangeAccountNo] = 42;
    StateRights[ActItemDefinitions] = 304;
    StateRights[ActAccountItems] = 305;
    StateRights[ActOpeningImport] = 306;
    StateRights[ActAccountLimits] = 307;
    StateRights[ActDeptOpeningImport] = 322;
}

// Empty when the table is missing, closed or without a record. After a deletion it gives the
// account the cursor has come to rest on.
QString AccountEntryController::CurrentAccountNo()
{
    Table* m = MasterDataSet();
    if (!m || !m->isOpen() || !m->hasRecord())
        return {};
    return m->field(acsbj::kSbjNo).asString().trimmed();
}

void AccountEntryController::setCategoryEditable(bool on)
{
    // The signal goes out only on a real change, so callers may set the same state repeatedly.
    if (m_categoryEditable == on)
        return;
    m_categoryEditable = on;
    Q_EMIT categoryEditableChanged(on);
}

// Callers have no return after this call and go on as if the value were good, so stopping the
// entry rests on ShowMsg with kind 1 not coming back. The focus is therefore moved before the
// message.
void AccountEntryController::errorFocus(const QString& field, const QString& message)
{
    if (view())
        view()->focusDataEdit(field);
    ShowMsg(message, 1);
}

void AccountEntryController::abortFocus(const QString& field)
{
    if (view())
        view()->focusDataEdit(field);
    Abort();
}

void AccountEntryController::ForeignCurrencyClicked(bool ticked)
{
    // Revaluation makes sense only with foreign currency, so unticking the currency box clears it
    // too. Ticking sets nothing by itself.
    if (!IsEditing() || ticked)
        return;
    Table& b = Buffer();
    if (b.isEditing() && b.field(acsbj::kIsAdj).asBoolean())
        b.setValue(acsbj::kIsAdj, false);
}

void AccountEntryController::setSideFromClass(const QString& category)
{
    const ResultSet rs = Query(DataDatabase().get(), acmid::kTable)
                             .select({acmid::kBigNo})
                             .where(Cond::eq(acmid::kMidNo, category))
                             .exec();
    // An unknown category leaves the side as it was.
    if (rs.isEmpty())
        return;
    Table* t = DS().table();
    if (t && t->isEditing())
        t->setValue(acsbj::kIsDebit, DefaultSideByClass(rs.text(0, acmid::kBigNo)));
}

// Each branch reduces the text to a bare code, checks it and passes it to the base class, which
// stores it. Fields without a rule of their own go straight to the base class at the end.
void AccountEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    auto db = DataDatabase().get();
    if (name == acsbj::kSbjNo) {
        const QString no = AccountNoFromText(text);
        if (!IsValidAccountNo(no))
            errorFocus(acsbj::kSbjNo, QStringLiteral("%1输入错误!").arg(kNumberLabel));
        if (!IsKeyFree(*MasterDataSet(), acsbj::kSbjNo, {no}, State() == StEdit))
            errorFocus(acsbj::kSbjNo, QStringLiteral("%1 已经存在, 不能重复! ").arg(kNumberLabel + QLatin1Char(' ') + no));
        // Only a new account can put a parent above figures here: an account with postings must
        // stay a leaf, as only leaf accounts are posted to.
        if (State() == StNew) {
            const QString posted = PostedAccountAbove(no);
            if (!posted.isEmpty())
                errorFocus(acsbj::kSbjNo,
                           QStringLiteral("%1 已有金额或凭证分录, 不能在其下建立子科目! 只有末级科目可以记帐.").arg(posted));
        }
        EntryController::SetFieldText(field, no);
        // For an existing account the category, side and names stay as they are; the defaults
        // below are for new records.
        if (State() != StNew)
            return;
        Table& rec = *field.table();
        const ResultSet main = Query(db, acsbj::kTable)
                                   .where(Cond::eq(acsbj::kSbjNo, no.left(kMainAccountLength)))
                                   .exec();
        // For 100201 the main account is 1002. A number of main-account length, or one whose main
        // account does not exist, takes the other branch and chooses its own category.
        if (!main.isEmpty() && no.size() > kMainAccountLength) {
            // A sub-account belongs to its main account's category and side.
            rec.setValue(acsbj::kMidNo, main.value(0, acsbj::kMidNo));
            rec.setValue(acsbj::kIsDebit, main.value(0, acsbj::kIsDebit));
            setCategoryEditable(false);
            for (const QString& f : {acsbj::kSbjName, acsbj::kSbjEname})
                if (rec.field(f).asString().trimmed().isEmpty())
                    rec.setValue(f, main.value(0, f));
        } else {
            setCategoryEditable(true);
        }
        return;
    }
    if (name == acsbj::kMidNo) {
        const QString mid = CodeOfComboText(text);
        if (!mid.isEmpty() && KeyExistsInTable({mid}, acmid::kTable, acmid::kMidNo, db)) {
            EntryController::SetFieldText(field, mid);
            // Choosing a category sets its usual side. During the save check this is skipped, or
            // it would overwrite a side the user had changed by hand.
            if (!m_checkingSave)
                setSideFromClass(mid);
            return;
        }
        // The refused code is stored first, so the field shows it when the focus returns there.
        EntryController::SetFieldText(field, mid);
        abortFocus(acsbj::kMidNo);
    }
    if (name == acsbj::kDolNo) {
        const QString dol = CodeOfComboText(text);
        // A year without the currency table accepts no currency code.
        if (!dol.isEmpty() && db->hasTable(acdol::kTable)
            && KeyExistsInTable({dol}, acdol::kTable, acdol::kDolNo, db)) {
            EntryController::SetFieldText(field, dol);
            return;
        }
        EntryController::SetFieldText(field, dol);
        abortFocus(acsbj::kDolNo);
    }
    EntryController::SetFieldText(field, text);
}

bool AccountEntryController::canDelete()
{
    if (!CheckStateRight(ActDelete))
        return false;
    // Its refusals are shown as questions: the delete is refused, not aborted.
    const auto rule = [this]() -> QString {
        Table& m = *MasterDataSet();
        const QString no = m.field(acsbj::kSbjNo).asString().trimmed();
        // Totals are tested one by one, so a debit and credit that cancel out still block the
        // deletion. Sub-accounts are looked up only when all totals are zero.
        for (const QString& f : totalFields())
            if (m.field(f).asFloat() != 0)
                return no + QStringLiteral(" 已有交易,无法删除");
        return HasChildAccounts(no) ? no + QStringLiteral(" 有下级科目,无法删除") : QString();
    };
    return ConfirmDelete(rule, 4);
}

bool AccountEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        return canDelete();
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        // Saving runs the field checks again, since a value may have reached the buffer without
        // passing them. The revaluation flag is settled first, and the number comes before the
        // category because a new sub-account takes its category from the main account.
        Table& b = Buffer();
        // Revaluation only for a foreign-currency account.
        if (!b.field(acsbj::kIsAdj).asBoolean() || !b.field(acsbj::kIsFor).asBoolean())
            b.setValue(acsbj::kIsAdj, false);
        Field no = b.field(acsbj::kSbjNo);
        SetFieldText(no, no.asString().trimmed());
        {
            // Keeps the side already in the record while the category is checked.
            Flag f(m_checkingSave);
            Field mid = b.field(acsbj::kMidNo);
            SetFieldText(mid, mid.asString().trimmed());
        }
        // The currency is checked only for a foreign-currency account; others may leave it blank.
        if (b.field(acsbj::kIsFor).asBoolean()) {
            Field dol = b.field(acsbj::kDolNo);
            SetFieldText(dol, dol.asString().trimmed());
        }
        return true;
    }
    default:
        return CheckStateRight(action);
    }
}

void AccountEntryController::StateChanged(int state)
{
    if (state == StNew || state == StBrowse)
        setCategoryEditable(true);
    EntryController::StateChanged(state);
    // Returning to browse without a finished write, as after a cancel, announces nothing.
    if (state != StBrowse || m_pendingKind == 0)
        return;
    const int kind = m_pendingKind;
    // Cleared before the signals go out, so a receiver that causes another state change does not
    // get the same write announced twice.
    m_pendingKind = 0;
    if (kind == WkAppend) {
        if (Modal)
            RememberedAccountNo() = m_pendingNo;
        Q_EMIT accountAdded(m_pendingNo);
    } else if (kind == WkDelete) {
        // The deleted number is in m_pendingNo; the cursor already stands on another record, which
        // becomes the one to select.
        const QString current = CurrentAccountNo();
        if (Modal)
            RememberedAccountNo() = current;
        Q_EMIT accountDeleted(m_pendingNo, current);
    } else {
        Q_EMIT accountChanged(m_pendingNo, m_pendingName);
    }
}

void AccountEntryController::WriteRecord(int kind)
{
    // A deletion concerns the current master record, other writes the edit buffer. Number and name
    // are read before the write, since afterwards a deleted record can no longer supply them.
    Table& src = kind == WkDelete ? *MasterDataSet() : Buffer();
    m_pendingNo = src.field(acsbj::kSbjNo).asString().trimmed();
    m_pendingName = src.field(acsbj::kSbjName).asString().trimmed();
    m_pendingKind = 0;
    EntryController::WriteRecord(kind);
    // Set only after the base class has written; an exception leaves it 0 and StateChanged stays
    // silent.
    m_pendingKind = kind;
}

void AccountEntryController::WriteFailed(int, const std::exception_ptr&) { m_pendingKind = 0; }

// The first call gets true, later ones false, so one request is acted on once.
bool AccountEntryController::TakeDeleteRequest()
{
    if (m_deleteRequested)
        return false;
    m_deleteRequested = true;
    return true;
}

bool AccountEntryController::VerifyOpenings()
{
    if (ShowMsg(QStringLiteral("是否确定核算期初金额?"), 3) != 1)
        return false;
    double debit = 0, credit = 0;
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kIsDebit, acsbj::kNdAmt[0], acsbj::kNcAmt[0]})
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        const double d = rs.number(i, acsbj::kNdAmt[0]);
        const double c = rs.number(i, acsbj::kNcAmt[0]);
        // Each account counts on its own side. A debit account opening with 500 debit and a credit
        // account with 500 credit give 500 on both sides.
        if (rs.value(i, acsbj::kIsDebit).toBool())
            debit += d - c;
        else
            credit += c - d;
    }
    const QString dt = FormatAmount(AmountDecimals, true, false, debit);
    const QString ct = FormatAmount(AmountDecimals, true, false, credit);
    // Compares the formatted amounts rather than the doubles, so tiny remainders of the addition
    // below the shown decimals do not count as a difference. The result true means the check ran,
    // not that the sides balance.
    ShowMsg(QStringLiteral("期初余额 借方：%1  贷方：%2  借贷%3")
                .arg(dt, ct, dt == ct ? QStringLiteral("平衡") : QStringLiteral("不平衡")),
            2);
    return true;
}

// Returns -1 when the user declines, otherwise the number of accounts changed, which may be 0.
int AccountEntryController::ClearOpenings()
{
    if (ShowMsg(QStringLiteral("是否确定清除期初资料?"), 3) != 1)
        return -1;
    int count = 0;
    RunExclusive(true, [&count] {
        ShowProgress(QStringLiteral("清除中..., 请稍待"));
        TablePtr t;
        try {
            t = OpenTable(acsbj::kTable);
            for (t->first(); !t->eof() && t->hasRecord(); t->next()) {
                StepProgress(QStringLiteral("%1 清除中...").arg(t->field(acsbj::kSbjName).asString()));
                // Accounts with no opening are neither locked nor counted.
                if (t->field(acsbj::kNdAmt[0]).asFloat() == 0 && t->field(acsbj::kNcAmt[0]).asFloat() == 0)
                    continue;
                EditWithRetry(*t);
                t->setValue(acsbj::kNdAmt[0], 0.0);
                t->setValue(acsbj::kNcAmt[0], 0.0);
                t->post();
                ++count;
            }
            // The opening items go with the balances they break down, even when no account had an
            // opening balance.
            ClearOpeningItems();
        } catch (...) {
            // The open edit is cancelled before the table is closed, and the progress window is
            // taken down before the error passes on.
            if (t && t->isEditing())
                t->cancel();
            CloseTable(t);
            HideProgress();
            throw;
        }
        CloseTable(t);
        HideProgress();
    });
    ShowMsg(count > 0 ? QStringLiteral("共计清除期初余额共 %1 笔").arg(count)
                      : QStringLiteral("期初无任何资料可供清除"),
            2);
    // The rows were changed through another table object, so the form's own table must reread
    // them.
    if (MasterDataSet()->isOpen())
        MasterDataSet()->refresh();
    return count;
}

} // namespace qw
