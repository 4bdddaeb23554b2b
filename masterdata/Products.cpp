/*
 * Renames products, checks and copies the structure of assembled products, and creates products
 * from voucher descriptions. The key rename, the copy and the fetch write inside a Transaction and
 * commit as the last step, so an exception on the way leaves nothing half done. RenameProduct
 * wraps the key rename and the voucher rename in one outer transaction. The structure check
 * changes no product or voucher: it loads the facts of the products once and holds the member rows
 * and purchase lines against them.
 */
#include "masterdata/Products.h"

#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/BatchProgress.h"
#include "masterdata/StockItems.h"

#include <QDate>
#include <QHash>
#include <map>
#include <set>

namespace qw {

namespace {

bool productExists(const std::shared_ptr<Database>& db, const QString& no)
{
    return Query(db, acprd::kTable).where(Cond::eq(acprd::kPrdNo, no)).exists();
}

// What the structure check needs of one product. hasOpening is true when either figure is not
// zero, so quantity 0 with amount 50 counts as an opening. The defaults matter: a lookup of an
// unknown number gives them, and so reads as not assembled.
struct ProductFacts {
    bool assembled = false;
    bool hasOpening = false;
};

} // namespace

QStringList ProductVoucherPrefixes(const std::shared_ptr<Database>& db)
{
    QStringList prefixes = RoleAccountsOf(db, {accpar::kSbj45201, accpar::kSbj45203, accpar::kSbj45204,
                                               accpar::kSbj44101, accpar::kSbj44102, accpar::kSbj44104});
    // Only the first inventory account is widened to its top prefix; without one the list holds
    // just the purchase and sales accounts.
    const QStringList stock = RoleAccountsOf(db, {accpar::kSbj1200});
    if (!stock.isEmpty())
        prefixes << TopAccountPrefix(db, stock.first());
    return prefixes;
}

void RenameProductKey(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo)
{
    Table products(db, acprd::kTable);
    Table members(db, aprdm::kTable);
    Transaction tx(db);
    // Decided under the lock; a refusal is thrown, so that its box comes
    // once the rename (and a caller's transaction) is undone.
    if (!productExists(db, oldNo))
        throw EAppErr(QStringLiteral("期初单品档查无此 %1 单品").arg(oldNo));
    // The key change below relies on the new number being free. A rename to the same number is
    // refused here too.
    if (productExists(db, newNo))
        throw EAppErr(QStringLiteral("期初单品档已有此 %1 单品").arg(newNo));
    ReplaceKeyValue(products, acprd::kPrdNo, {oldNo}, {newNo}, false);
    // With A001 becoming B001, this turns the row A001/M1 into B001/M1; the next replacement turns
    // K9/A001 into K9/B001.
    ReplaceKeyValue(members, aprdm::kPrdNo, {oldNo}, {newNo}, false);
    // Assembled products listing it as a member follow it, so none points
    // at a number that no longer exists.
    ReplaceKeyValue(members, aprdm::kAsmPrd, {oldNo}, {newNo}, false);
    // A project's finished product follows too, or its goods drop out of the
    // cost-of-sales statement and the project reports.
    Table projects(db, acprj::kTable);
    ReplaceKeyValue(projects, acprj::kPrdNo, {oldNo}, {newNo}, false);
    tx.commit();
}

int RenameProductInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo)
{
    return RenameItemInVouchers(db, oldNo, newNo, ProductVoucherPrefixes(db));
}

int RenameProduct(const QString& oldNo, const QString& newNo)
{
    const auto db = DataDatabase().get();
    // Holds both steps together: when the voucher lines fail, the final commit is not reached and
    // the key rename is undone too.
    Transaction tx(db);
    RenameProductKey(db, oldNo, newNo);
    BatchProgress progress(QStringLiteral("修改相关凭证中..., 请稍待"));
    const int count = RenameProductInVouchers(db, oldNo, newNo);
    tx.commit();
    return count;
}

int CheckAssemblyStructure(const std::shared_ptr<Database>& db)
{
    BatchProgress progress(QStringLiteral("检查中..., 请稍待"));
    int errors = 0;
    // Logging and counting sit together, so the number given back equals the error rows written.
    auto fault = [&errors](const QString& message) {
        LogError(message);
        ++errors;
    };

    QHash<QString, ProductFacts> products;
    const ResultSet prd = Query(db, acprd::kTable)
                              .select({acprd::kPrdNo, acprd::kIsAsm, acprd::kBegQty, acprd::kBegAmt})
                              .orderBy(acprd::kPrdNo)
                              .exec();
    for (int i = 0; i < prd.size(); ++i)
        products.insert(prd.text(i, acprd::kPrdNo),
                        {prd.value(i, acprd::kIsAsm).toBool(),
                         prd.number(i, acprd::kBegQty) != 0 || prd.number(i, acprd::kBegAmt) != 0});

    // Member rows: their product must be assembled, each member a plain product.
    QSet<QString> withMembers;
    const ResultSet mem = Query(db, aprdm::kTable)
                              .select({aprdm::kPrdNo, aprdm::kAsmPrd})
                              .orderBy(aprdm::kPrdNo)
                              .orderBy(aprdm::kAsmPrd)
                              .exec();
    QString group;
    for (int i = 0; i < mem.size(); ++i) {
        const QString no = mem.text(i, aprdm::kPrdNo);
        const QString member = mem.text(i, aprdm::kAsmPrd);
        // Rows come sorted by product, so a fault of the product itself is reported once, on its
        // first row. The test for i == 0 is needed because group starts empty and a blank product
        // number would otherwise not open a group.
        if (i == 0 || no != group) {
            group = no;
            withMembers.insert(no);
            // A product missing from the file gets default facts here and is reported as not
            // assembled.
            if (!products.value(no).assembled)
                fault(QStringLiteral("错误：%1 非组合商品").arg(no));
        }
        // constFind rather than value(): a missing member and a plain one must be told apart, and
        // both would read as not assembled.
        const auto it = products.constFind(member);
        if (it == products.constEnd())
            fault(QStringLiteral("错误：%1 成员 %2 不存在单品档").arg(no, member));
        else if (it->assembled)
            fault(QStringLiteral("错误：%1 成员 %2 为组合商品").arg(no, member));
    }

    for (int i = 0; i < prd.size(); ++i) {
        const QString no = prd.text(i, acprd::kPrdNo);
        StepProgress(QStringLiteral("%1 反推中...").arg(no));
        const ProductFacts f = products.value(no);
        if (!f.assembled)
            continue;
        if (f.hasOpening)
            fault(QStringLiteral("错误：%1 为组合商品却有期初金额").arg(no));
        if (!withMembers.contains(no))
            fault(QStringLiteral("错误：%1 为组合商品却无结构存在").arg(no));
    }

    // Assembled products are sold, never bought.
    const QStringList purchases = RoleAccountsOf(db, {accpar::kSbj45201, accpar::kSbj45203, accpar::kSbj45204});
    for (const QString& prefix : purchases) {
        const ResultSet lines = Query(db, acjrm::kTable)
                                    .select({acjrm::kJrnNo, acjrm::kDspName})
                                    .where(Cond::startsWith(acjrm::kSbjNo, prefix))
                                    .orderBy(acjrm::kJrnNo)
                                    .orderBy(acjrm::kItem)
                                    .exec();
        for (int i = 0; i < lines.size(); ++i) {
            // A description without a known product number gets default facts and raises no fault.
            const QString no = ItemNoOfDescription(lines.text(i, acjrm::kDspName));
            if (products.value(no).assembled)
                fault(QStringLiteral("错误：凭证编号 %1 有组合商品 %2 进货").arg(lines.text(i, acjrm::kJrnNo), no));
        }
    }
    return errors;
}

bool AssemblyCopyTargetValid(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    // The typed target is first turned into its stored key and then compared with source, so
    // source must itself be given as stored.
    const QString t = StoredKeyOf(target, acprd::kTable, acprd::kPrdNo, db);
    if (t.isEmpty() || t == source)
        return false;
    return Query(db, acprd::kTable).where(Cond::eq(acprd::kPrdNo, t) && Cond::eq(acprd::kIsAsm, true)).exists();
}

StoredRecord StoredProduct(const QString& product)
{
    return {acprd::kTable, {{acprd::kPrdNo, product}}, QStringLiteral("单品 %1").arg(product.trimmed())};
}

int CopyAssemblyStructure(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    const QStringList copied = {aprdm::kAsmQty, aprdm::kInprc, aprdm::kAsmAmt, aprdm::kIsAsm, aprdm::kRemark};
    BatchProgress progress(QStringLiteral("拷贝中..., 请稍待"));
    Transaction tx(db);
    // As the dialog accepted them: no members under a product gone meanwhile.
    RequireStored(db, StoredProduct(source));
    RequireAsShown(db, StoredProduct(target), {{acprd::kIsAsm, true, QStringLiteral("组合商品")}});
    // Worked case: source has M1 and M2, target has M2 and M3. M1 is added, M2 overwritten, M3
    // left alone, and the result is 2.
    const ResultSet rs = Query(db, aprdm::kTable).where(Cond::eq(aprdm::kPrdNo, source)).orderBy(aprdm::kAsmPrd).exec();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < rs.size(); ++i) {
        const QString member = rs.text(i, aprdm::kAsmPrd);
        StepProgress(QStringLiteral("%1 拷贝中...").arg(source + QLatin1Char(' ') + member));
        const Cond row = Cond::eq(aprdm::kPrdNo, target) && Cond::eq(aprdm::kAsmPrd, member);
        if (Query(db, aprdm::kTable).where(row).exists()) {
            Update u(db, aprdm::kTable);
            for (const QString& f : copied)
                u.set(f, rs.value(i, f));
            // An overwritten member gets today's date but keeps its username; only an added one is
            // marked as copied.
            u.set(aprdm::kCreDa, today).where(row).exec();
        } else {
            QVariantMap v{{aprdm::kPrdNo, target},
                          {aprdm::kAsmPrd, member},
                          {aprdm::kUsername, QStringLiteral("拷贝结构")},
                          {aprdm::kCreDa, today}};
            for (const QString& f : copied)
                v.insert(f, rs.value(i, f));
            InsertRow(db, aprdm::kTable, v);
        }
    }
    tx.commit();
    return rs.size();
}

int FetchProductsFromVouchers(const std::shared_ptr<Database>& db)
{
    QStringList mains;
    // Lines are searched by four-character main account, so an account 110201 gives 1102. Two
    // roles under one main read the same lines twice, which the set absorbs.
    for (const QString& a : RoleAccountsOf(db, {accpar::kSbj45201, accpar::kSbj44101}))
        mains << a.left(4).trimmed();
    const QStringList stock = RoleAccountsOf(db, {accpar::kSbj1200});
    const QString stockAccount = stock.isEmpty() ? QString() : stock.first();

    // Number and price text, distinct and in order: the first price of a number wins.
    std::set<std::pair<QString, QString>> found;
    for (const QString& main : mains) {
        const Cond onMain = Cond::eq(acjrm::kSbj4No, main).noCase() && Cond::eq(acjrm::kSbj4No, main);
        const ResultSet rs = Query(db, acjrm::kTable).select({acjrm::kDspName}).where(onMain).exec();
        for (int i = 0; i < rs.size(); ++i) {
            // The price is cut from a fixed place in the description, 12 wide from position 29,
            // with its padding removed.
            const QString dsp = rs.text(i, acjrm::kDspName);
            const QString no = ItemNoOfDescription(dsp);
            if (!no.isEmpty())
                found.emplace(no, DbcsMid(dsp, 29, 12).trimmed());
        }
    }
    QSet<QString> known;
    const ResultSet have = Query(db, acprd::kTable).select({acprd::kPrdNo}).exec();
    for (int i = 0; i < have.size(); ++i)
        known.insert(have.text(i, acprd::kPrdNo));

    Transaction tx(db);
    int count = 0;
    // Pairs come sorted by number, then by price as text: for A1 with 9 and 10.5, the 10.5 comes
    // first and is the one stored.
    for (const auto& [no, price] : found) {
        if (known.contains(no))
            continue;
        // Makes later prices of this number skip at the test above, so no number is inserted
        // twice.
        known.insert(no);
        // The number doubles as description, openings start at zero, and a price that cannot be
        // read becomes 0. The inventory account stays empty when its role has none.
        InsertRow(db, acprd::kTable,
                  {{acprd::kPrdNo, no},
                   {acprd::kDesp1, no},
                   {acprd::kUnit, QStringLiteral("PCS")},
                   {acprd::kBegQty, 0.0},
                   {acprd::kBegAmt, 0.0},
                   {acprd::kInprc, StrToFloatDef(price, 0)},
                   {acprd::kSbjNo, stockAccount},
                   {acprd::kUsername, QStringLiteral("从凭证获取")}});
        ++count;
    }
    tx.commit();
    return count;
}

} // namespace qw
