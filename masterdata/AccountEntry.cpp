#include "masterdata/AccountEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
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

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kMidNo = QStringLiteral("MID_NO");
const QString kDolNo = QStringLiteral("DOL_NO");
const QString kNumberLabel = QStringLiteral("科目代号");

QStringList totalFields()
{
    QStringList l;
    for (int m = 0; m <= 12; ++m)
        l << QStringLiteral("ND_AMT%1").arg(m, 2, 10, QLatin1Char('0'))
          << QStringLiteral("NC_AMT%1").arg(m, 2, 10, QLatin1Char('0'));
    return l;
}

struct Flag {
    bool& f;
    explicit Flag(bool& flag) : f(flag) { f = true; }
    ~Flag() { f = false; }
};

} // namespace

QString& RememberedAccountNo()
{
    static QString s;
    return s;
}

bool AccountHoldsFigures(const QString& account)
{
    auto db = DataDatabase().get();
    const QString no = account.trimmed();
    if (db->hasTable(QStringLiteral("ACJRM")) && Query(db, QStringLiteral("ACJRM")).where(Cond::eq(kSbjNo, no)).exists())
        return true;
    const ResultSet rs = Query(db, QStringLiteral("ACSBJ")).select(totalFields()).where(Cond::eq(kSbjNo, no)).exec();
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
    for (int n = int(no.size()) - 1; n >= kMainAccountLength; --n) {
        const QString above = no.left(n);
        if (Query(db, QStringLiteral("ACSBJ")).where(Cond::eq(kSbjNo, above)).exists() && AccountHoldsFigures(above))
            return above;
    }
    return QString();
}

QString AccountEntryController::TotalFieldList() { return totalFields().join(QLatin1Char(';')); }

AccountEntryController::AccountEntryController(QObject* parent) : EntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("ACSBJ"));
    AddAccountClassField(*t);
    t->afterOpen.add([](Table& tbl) {
        const struct {
            const char* field;
            const char* label;
        } labels[] = {{"SBJ_NO", "科目代号"},   {"SBJ_NAME", "科目名称"}, {"SBJ_ENAME", "英文名称"},
                      {"USERNAME", "原建档者"}, {"MID_NO", "科目类别"},   {"IS_DEBIT", "余额方向"},
                      {"IS_CASH", "日记帐科目"}, {"IS_FOR", "核算外币"},  {"IS_ADJ", "期末调汇"},
                      {"IS_C12", "管制科目"},   {"DOL_NO", "币别"}};
        for (const auto& l : labels)
            tbl.field(QString::fromLatin1(l.field)).props().displayLabel = QString::fromUtf8(l.label);
        tbl.field(QStringLiteral("USERNAME")).props().readOnly = true;
        SetAccountFieldMask(tbl.field(kSbjNo));
    });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("会计科目建档"));
    RightCode = QStringLiteral("014");
    SetTextFieldList = QStringLiteral("SBJ_NO;MID_NO;DOL_NO");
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

QString AccountEntryController::CurrentAccountNo()
{
    Table* m = MasterDataSet();
    if (!m || !m->isOpen() || !m->hasRecord())
        return {};
    return m->field(kSbjNo).asString().trimmed();
}

void AccountEntryController::setCategoryEditable(bool on)
{
    if (m_categoryEditable == on)
        return;
    m_categoryEditable = on;
    Q_EMIT categoryEditableChanged(on);
}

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
    if (!IsEditing() || ticked)
        return;
    Table& b = Buffer();
    if (b.isEditing() && b.field(QStringLiteral("IS_ADJ")).asBoolean())
        b.setValue(QStringLiteral("IS_ADJ"), false);
}

void AccountEntryController::setSideFromClass(const QString& category)
{
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("ACMID"))
                             .select({QStringLiteral("BIG_NO")})
                             .where(Cond::eq(kMidNo, category))
                             .exec();
    if (rs.isEmpty())
        return;
    Table* t = DS().table();
    if (t && t->isEditing())
        t->setValue(QStringLiteral("IS_DEBIT"), DefaultSideByClass(rs.text(0, QStringLiteral("BIG_NO"))));
}

void AccountEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    auto db = DataDatabase().get();
    if (name == kSbjNo) {
        const QString no = AccountNoFromText(text);
        if (!IsValidAccountNo(no))
            errorFocus(kSbjNo, QStringLiteral("%1输入错误!").arg(kNumberLabel));
        if (!IsKeyFree(*MasterDataSet(), kSbjNo, {no}, State() == StEdit))
            errorFocus(kSbjNo, QStringLiteral("%1 已经存在, 不能重复! ").arg(kNumberLabel + QLatin1Char(' ') + no));
        if (State() == StNew) {
            const QString posted = PostedAccountAbove(no);
            if (!posted.isEmpty())
                errorFocus(kSbjNo, QStringLiteral("%1 已有金额或凭证分录, 不能在其下建立子科目! 只有末级科目可以记帐.")
                                       .arg(posted));
        }
        EntryController::SetFieldText(field, no);
        if (State() != StNew)
            return;
        Table& rec = *field.table();
        const ResultSet main = Query(db, QStringLiteral("ACSBJ"))
                                   .where(Cond::eq(kSbjNo, no.left(kMainAccountLength)))
                                   .exec();
        if (!main.isEmpty() && no.size() > kMainAccountLength) {
            // A sub-account belongs to its main account's category and side.
            rec.setValue(kMidNo, main.value(0, kMidNo));
            rec.setValue(QStringLiteral("IS_DEBIT"), main.value(0, QStringLiteral("IS_DEBIT")));
            setCategoryEditable(false);
            for (const QString& f : {QStringLiteral("SBJ_NAME"), QStringLiteral("SBJ_ENAME")})
                if (rec.field(f).asString().trimmed().isEmpty())
                    rec.setValue(f, main.value(0, f));
        } else {
            setCategoryEditable(true);
        }
        return;
    }
    if (name == kMidNo) {
        const QString mid = CodeOfComboText(text);
        if (!mid.isEmpty() && KeyExistsInTable({mid}, QStringLiteral("ACMID"), kMidNo, db)) {
            EntryController::SetFieldText(field, mid);
            if (!m_checkingSave)
                setSideFromClass(mid);
            return;
        }
        EntryController::SetFieldText(field, mid);
        abortFocus(kMidNo);
    }
    if (name == kDolNo) {
        const QString dol = CodeOfComboText(text);
        if (!dol.isEmpty() && db->hasTable(QStringLiteral("ACDOL"))
            && KeyExistsInTable({dol}, QStringLiteral("ACDOL"), kDolNo, db)) {
            EntryController::SetFieldText(field, dol);
            return;
        }
        EntryController::SetFieldText(field, dol);
        abortFocus(kDolNo);
    }
    EntryController::SetFieldText(field, text);
}

bool AccountEntryController::canDelete()
{
    if (!CheckStateRight(ActDelete))
        return false;
    Table& m = *MasterDataSet();
    if (m.isEmpty()) {
        ShowMsg(QStringLiteral("尚无纪录可删除  "), 4);
        return false;
    }
    const QString no = m.field(kSbjNo).asString().trimmed();
    for (const QString& f : totalFields()) {
        if (m.field(f).asFloat() != 0) {
            ShowMsg(no + QStringLiteral(" 已有交易,无法删除"), 4);
            return false;
        }
    }
    if (HasChildAccounts(no)) {
        ShowMsg(no + QStringLiteral(" 有下级科目,无法删除"), 4);
        return false;
    }
    return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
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
        Table& b = Buffer();
        // Revaluation only for a foreign-currency account.
        if (!b.field(QStringLiteral("IS_ADJ")).asBoolean() || !b.field(QStringLiteral("IS_FOR")).asBoolean())
            b.setValue(QStringLiteral("IS_ADJ"), false);
        Field no = b.field(kSbjNo);
        SetFieldText(no, no.asString().trimmed());
        {
            Flag f(m_checkingSave);
            Field mid = b.field(kMidNo);
            SetFieldText(mid, mid.asString().trimmed());
        }
        if (b.field(QStringLiteral("IS_FOR")).asBoolean()) {
            Field dol = b.field(kDolNo);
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
    if (state != StBrowse || m_pendingKind == 0)
        return;
    const int kind = m_pendingKind;
    m_pendingKind = 0;
    if (kind == WkAppend) {
        if (Modal)
            RememberedAccountNo() = m_pendingNo;
        Q_EMIT accountAdded(m_pendingNo);
    } else if (kind == WkDelete) {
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
    Table& src = kind == WkDelete ? *MasterDataSet() : Buffer();
    m_pendingNo = src.field(kSbjNo).asString().trimmed();
    m_pendingName = src.field(QStringLiteral("SBJ_NAME")).asString().trimmed();
    m_pendingKind = 0;
    EntryController::WriteRecord(kind);
    m_pendingKind = kind;
}

void AccountEntryController::WriteFailed(int, const std::exception_ptr&) { m_pendingKind = 0; }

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
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("ACSBJ"))
                             .select({QStringLiteral("IS_DEBIT"), QStringLiteral("ND_AMT00"),
                                      QStringLiteral("NC_AMT00")})
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        const double d = rs.number(i, QStringLiteral("ND_AMT00"));
        const double c = rs.number(i, QStringLiteral("NC_AMT00"));
        if (rs.value(i, QStringLiteral("IS_DEBIT")).toBool())
            debit += d - c;
        else
            credit += c - d;
    }
    const QString dt = FormatAmount(AmountDecimals, true, false, debit);
    const QString ct = FormatAmount(AmountDecimals, true, false, credit);
    ShowMsg(QStringLiteral("期初余额 借方：%1  贷方：%2  借贷%3")
                .arg(dt, ct, dt == ct ? QStringLiteral("平衡") : QStringLiteral("不平衡")),
            2);
    return true;
}

int AccountEntryController::ClearOpenings()
{
    if (ShowMsg(QStringLiteral("是否确定清除期初资料?"), 3) != 1)
        return -1;
    int count = 0;
    RunExclusive(true, [&count] {
        ShowProgress(QStringLiteral("清除中..., 请稍待"));
        TablePtr t;
        try {
            t = OpenTable(QStringLiteral("ACSBJ"));
            for (t->first(); !t->eof() && t->hasRecord(); t->next()) {
                StepProgress(QStringLiteral("%1 清除中...").arg(t->field(QStringLiteral("SBJ_NAME")).asString()));
                if (t->field(QStringLiteral("ND_AMT00")).asFloat() == 0
                    && t->field(QStringLiteral("NC_AMT00")).asFloat() == 0)
                    continue;
                EditWithRetry(*t);
                t->setValue(QStringLiteral("ND_AMT00"), 0.0);
                t->setValue(QStringLiteral("NC_AMT00"), 0.0);
                t->post();
                ++count;
            }
            ClearOpeningItems();
        } catch (...) {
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
    if (MasterDataSet()->isOpen())
        MasterDataSet()->refresh();
    return count;
}

} // namespace qw
