#include "masterdata/AccountCodeChange.h"

#include "frame/rules/Accounts.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/AccountEntry.h"

#include <algorithm>

namespace qw {

namespace {

// The account fields as every table names them.
const QString kAnyAccountNo = QStringLiteral("SBJ_NO");
const QString kAnyMainAccountNo = QStringLiteral("SBJ4_NO");

bool isChangeLog(const QString& table) { return table.startsWith(QLatin1String("L_"), Qt::CaseInsensitive); }

bool inList(const QStringList& list, const QString& table) { return list.contains(table, Qt::CaseInsensitive); }

// SBJ_NO (and SBJ4_NO with it) of every row holding the old number.
void renameInTable(Database& db, const QString& table, const QString& oldNo, const QString& newNo)
{
    const TableDef& def = db.tableDef(table);
    const FieldDef* f = def.field(kAnyAccountNo);
    // A field too narrow for the old number cannot hold it (a comparison
    // would cut the number to the field's width).
    if (!f || f->size < DbcsWidth(oldNo))
        return;
    const Cond holding = Cond::eq(kAnyAccountNo, oldNo);
    // A voucher whose lines or items change is no longer the voucher as read.
    if (inList({acjrm::kTable, acjrma::kTable}, table)) {
        QStringList vouchers;
        Query(db.shared_from_this(), table)
            .select({acjrm::kJrnNo})
            .distinct()
            .where(holding)
            .forEach([&](const QVariantList& r) { vouchers << r.value(0).toString(); });
        RaiseRevisions(db.shared_from_this(), acjrn::kTable, acjrn::kJrnNo, vouchers, acjrn::kRevNo);
    }
    Update u(db.shared_from_this(), table);
    u.set(kAnyAccountNo, newNo);
    if (def.hasField(kAnyMainAccountNo))
        u.set(kAnyMainAccountNo, newNo.left(kMainAccountLength));
    u.where(holding).exec();
}

// Every account field of width 4 or 10 that holds the old number.
void renameInSbjFields(Database& db, const QString& table, const QString& oldNo, const QString& newNo)
{
    const TableDef& def = db.tableDef(table);
    for (const FieldDef& f : def.fields) {
        if (!f.name.startsWith(QLatin1String("SBJ"), Qt::CaseInsensitive) || !isTextType(f.type))
            continue;
        if (f.size != kMainAccountLength && f.size != kAccountNoLength)
            continue;
        // A main-account field never holds a longer number.
        if (f.size < DbcsWidth(oldNo))
            continue;
        // A main-account field takes the main account of the new number.
        const QString value = f.size == kMainAccountLength ? newNo.left(kMainAccountLength) : newNo;
        Update(db.shared_from_this(), table).set(f.name, value).where(Cond::eq(f.name, oldNo)).exec();
    }
}

} // namespace

// Named as text: the lists also name tables the catalogue does not declare,
// and a folder may lack any of them.
const QStringList& AccountNoTables()
{
    static const QStringList l = {
        QStringLiteral("ACJRM"), QStringLiteral("TACJRM"), QStringLiteral("ACSBJ"),   QStringLiteral("ACSBJR"),
        QStringLiteral("ACBGR"), QStringLiteral("ACBGM"),  QStringLiteral("ACC12"),   QStringLiteral("LYC12"),
        QStringLiteral("FXFIX"), QStringLiteral("CKREC"),  QStringLiteral("CKPAY"),   QStringLiteral("ACFIM"),
        QStringLiteral("ACFII"), QStringLiteral("ACPR2"),  QStringLiteral("CKRET"),   QStringLiteral("APREM"),
        QStringLiteral("APRJM"), QStringLiteral("TTICKET"), QStringLiteral("ACJRMA"),
    };
    return l;
}

const QStringList& AccountNoFieldTables()
{
    static const QStringList l = {QStringLiteral("QE7PAR"), QStringLiteral("ACFOR"), QStringLiteral("ACFIO"),
                                  QStringLiteral("ACPR1"),  QStringLiteral("ACCPAR"), QStringLiteral("UNICST"),
                                  QStringLiteral("FXCLA")};
    return l;
}

QStringList AccountCodeTablesOf(Database& db)
{
    QStringList out;
    for (const QString& t : AccountNoTables())
        if (db.hasTable(t) && db.tableDef(t).hasField(kAnyAccountNo))
            out << t;
    for (const QString& t : AccountNoFieldTables())
        if (db.hasTable(t))
            out << t;
    QStringList extra;
    for (const QString& t : db.tableNames()) {
        if (isChangeLog(t) || inList(AccountNoTables(), t) || inList(AccountNoFieldTables(), t))
            continue;
        if (db.tableDef(t).hasField(kAnyAccountNo))
            extra << db.tableDef(t).name;
    }
    std::sort(extra.begin(), extra.end());
    return out + extra;
}

void RenameAccountCode(const QString& oldNo, const QString& newNo)
{
    auto db = DataDatabase().get();
    ShowProgress(QStringLiteral("资料处理中... 请稍候."));
    try {
        Transaction tx(db);
        for (const QString& t : AccountCodeTablesOf(*db)) {
            StepProgress(t);
            if (inList(AccountNoFieldTables(), t))
                renameInSbjFields(*db, t, oldNo, newNo);
            else
                renameInTable(*db, t, oldNo, newNo);
        }
        tx.commit();
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
    // Cached role accounts may name the old number.
    DiscardParamAccounts();
}

bool AccountCodeChange::Confirm(const QString& newNoText)
{
    const QString cur = m_currentNo.trimmed();
    const QString nw = newNoText.trimmed();
    if (nw.size() < kMainAccountLength || nw == cur)
        return false;
    if (!IsValidAccountNo(nw)) {
        ShowMsg(QStringLiteral("改后科目代号输入错误!"), 2);
        return false;
    }
    auto db = DataDatabase().get();
    const bool newExists = Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, nw)).exists();
    if (HasChildAccounts(cur)) {
        ShowMsg(cur + QStringLiteral(" 有子科目代号存在"), 2);
        return false;
    }
    if (newExists) {
        ShowMsg(QStringLiteral("新科目代号已存在 ") + nw, 2);
        return false;
    }
    // Only leaf accounts hold figures: the account may become neither the
    // parent of others nor a sub-account of one that holds figures.
    if (HasChildAccounts(nw)) {
        ShowMsg(QStringLiteral("新科目代号 %1 是其他科目的上级代号, 不能更改! 只有末级科目可以记帐.").arg(nw), 2);
        return false;
    }
    const QString posted = PostedAccountAbove(nw);
    if (!posted.isEmpty() && posted != cur) {
        ShowMsg(QStringLiteral("%1 已有金额或凭证分录, 不能在其下建立子科目! 只有末级科目可以记帐.").arg(posted), 2);
        return false;
    }
    if (ShowMsg(QStringLiteral("是否确定更改此会计科目?"), 3) != 1)
        return false;
    RenameAccountCode(cur, nw);
    m_currentNo = nw;
    return true;
}

void OpenAccountCodeChange(const QString& currentNo, const QString& currentName,
                           const std::function<void(AccountCodeChange&)>& showDialog)
{
    RunExclusive(true, [&] {
        AccountCodeChange change(currentNo, currentName);
        showDialog(change);
    });
}

} // namespace qw
