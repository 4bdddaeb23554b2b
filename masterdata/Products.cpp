#include "masterdata/Products.h"

#include "frame/rules/Amounts.h"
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

const QString kAcprd = QStringLiteral("ACPRD");
const QString kAprdm = QStringLiteral("APRDM");
const QString kPrdNo = QStringLiteral("PRD_NO");
const QString kAsmPrd = QStringLiteral("ASM_PRD");
const QString kIsAsm = QStringLiteral("IS_ASM");

bool productExists(const std::shared_ptr<Database>& db, const QString& no)
{
    return Query(db, kAcprd).where(Cond::eq(kPrdNo, no)).exists();
}

struct ProductFacts {
    bool assembled = false;
    bool hasOpening = false;
};

} // namespace

QStringList ProductVoucherPrefixes(const std::shared_ptr<Database>& db)
{
    QStringList prefixes = RoleAccountsOf(db, {QStringLiteral("SBJ4_5201"), QStringLiteral("SBJ4_5203"),
                                               QStringLiteral("SBJ4_5204"), QStringLiteral("SBJ4_4101"),
                                               QStringLiteral("SBJ4_4102"), QStringLiteral("SBJ4_4104")});
    const QStringList stock = RoleAccountsOf(db, {QStringLiteral("SBJ_1200")});
    if (!stock.isEmpty())
        prefixes << TopAccountPrefix(db, stock.first());
    return prefixes;
}

void RenameProductKey(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo)
{
    if (!productExists(db, oldNo))
        ShowMsg(QStringLiteral("期初单品档查无此 %1 单品").arg(oldNo), 1);
    if (productExists(db, newNo))
        ShowMsg(QStringLiteral("期初单品档已有此 %1 单品").arg(newNo), 1);
    Table products(db, kAcprd);
    Table members(db, kAprdm);
    Transaction tx(db);
    ReplaceKeyValue(products, kPrdNo, {oldNo}, {newNo}, false);
    ReplaceKeyValue(members, kPrdNo, {oldNo}, {newNo}, false);
    // Assembled products listing it as a member follow it, so none points
    // at a number that no longer exists.
    ReplaceKeyValue(members, kAsmPrd, {oldNo}, {newNo}, false);
    // A project's finished product follows too, or its goods drop out of the
    // cost-of-sales statement and the project reports.
    Table projects(db, QStringLiteral("ACPRJ"));
    ReplaceKeyValue(projects, kPrdNo, {oldNo}, {newNo}, false);
    tx.commit();
}

int RenameProductInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo)
{
    return RenameItemInVouchers(db, oldNo, newNo, ProductVoucherPrefixes(db));
}

int RenameProduct(const QString& oldNo, const QString& newNo)
{
    const auto db = DataDatabase().get();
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
    auto fault = [&errors](const QString& message) {
        LogError(message);
        ++errors;
    };

    QHash<QString, ProductFacts> products;
    const ResultSet prd = Query(db, kAcprd)
                              .select({kPrdNo, kIsAsm, QStringLiteral("BEG_QTY"), QStringLiteral("BEG_AMT")})
                              .orderBy(kPrdNo)
                              .exec();
    for (int i = 0; i < prd.size(); ++i)
        products.insert(prd.text(i, kPrdNo),
                        {prd.value(i, kIsAsm).toBool(),
                         prd.number(i, QStringLiteral("BEG_QTY")) != 0 || prd.number(i, QStringLiteral("BEG_AMT")) != 0});

    // Member rows: their product must be assembled, each member a plain product.
    QSet<QString> withMembers;
    const ResultSet mem = Query(db, kAprdm).select({kPrdNo, kAsmPrd}).orderBy(kPrdNo).orderBy(kAsmPrd).exec();
    QString group;
    for (int i = 0; i < mem.size(); ++i) {
        const QString no = mem.text(i, kPrdNo);
        const QString member = mem.text(i, kAsmPrd);
        if (i == 0 || no != group) {
            group = no;
            withMembers.insert(no);
            if (!products.value(no).assembled)
                fault(QStringLiteral("错误：%1 非组合商品").arg(no));
        }
        const auto it = products.constFind(member);
        if (it == products.constEnd())
            fault(QStringLiteral("错误：%1 成员 %2 不存在单品档").arg(no, member));
        else if (it->assembled)
            fault(QStringLiteral("错误：%1 成员 %2 为组合商品").arg(no, member));
    }

    for (int i = 0; i < prd.size(); ++i) {
        const QString no = prd.text(i, kPrdNo);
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
    const QStringList purchases = RoleAccountsOf(
        db, {QStringLiteral("SBJ4_5201"), QStringLiteral("SBJ4_5203"), QStringLiteral("SBJ4_5204")});
    for (const QString& prefix : purchases) {
        const ResultSet lines = Query(db, QStringLiteral("ACJRM"))
                                    .select({QStringLiteral("JRN_NO"), QStringLiteral("DSP_NAME")})
                                    .where(Cond::startsWith(QStringLiteral("SBJ_NO"), prefix))
                                    .orderBy(QStringLiteral("JRN_NO"))
                                    .orderBy(QStringLiteral("ITEM"))
                                    .exec();
        for (int i = 0; i < lines.size(); ++i) {
            const QString no = ItemNoOfDescription(lines.text(i, QStringLiteral("DSP_NAME")));
            if (products.value(no).assembled)
                fault(QStringLiteral("错误：凭证编号 %1 有组合商品 %2 进货").arg(lines.text(i, QStringLiteral("JRN_NO")), no));
        }
    }
    return errors;
}

bool AssemblyCopyTargetValid(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    const QString t = target.trimmed();
    if (t.isEmpty() || t == source.trimmed())
        return false;
    return Query(db, kAcprd).where(Cond::eq(kPrdNo, t) && Cond::eq(kIsAsm, true)).exists();
}

int CopyAssemblyStructure(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    const QStringList copied = {QStringLiteral("ASM_QTY"), QStringLiteral("INPRC"), QStringLiteral("ASM_AMT"), kIsAsm,
                                QStringLiteral("REMARK")};
    BatchProgress progress(QStringLiteral("拷贝中..., 请稍待"));
    Transaction tx(db);
    const ResultSet rs = Query(db, kAprdm).where(Cond::eq(kPrdNo, source)).orderBy(kAsmPrd).exec();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < rs.size(); ++i) {
        const QString member = rs.text(i, kAsmPrd);
        StepProgress(QStringLiteral("%1 拷贝中...").arg(source + QLatin1Char(' ') + member));
        const Cond row = Cond::eq(kPrdNo, target) && Cond::eq(kAsmPrd, member);
        if (Query(db, kAprdm).where(row).exists()) {
            Update u(db, kAprdm);
            for (const QString& f : copied)
                u.set(f, rs.value(i, f));
            u.set(QStringLiteral("CRE_DA"), today).where(row).exec();
        } else {
            QVariantMap v{{kPrdNo, target},
                          {kAsmPrd, member},
                          {QStringLiteral("USERNAME"), QStringLiteral("拷贝结构")},
                          {QStringLiteral("CRE_DA"), today}};
            for (const QString& f : copied)
                v.insert(f, rs.value(i, f));
            InsertRow(db, kAprdm, v);
        }
    }
    tx.commit();
    return rs.size();
}

int FetchProductsFromVouchers(const std::shared_ptr<Database>& db)
{
    QStringList mains;
    for (const QString& a : RoleAccountsOf(db, {QStringLiteral("SBJ4_5201"), QStringLiteral("SBJ4_4101")}))
        mains << a.left(4).trimmed();
    const QStringList stock = RoleAccountsOf(db, {QStringLiteral("SBJ_1200")});
    const QString stockAccount = stock.isEmpty() ? QString() : stock.first();

    // Number and price text, distinct and in order: the first price of a number wins.
    std::set<std::pair<QString, QString>> found;
    for (const QString& main : mains) {
        const Cond onMain = Cond::eq(QStringLiteral("SBJ4_NO"), main).noCase() && Cond::eq(QStringLiteral("SBJ4_NO"), main);
        const ResultSet rs = Query(db, QStringLiteral("ACJRM")).select({QStringLiteral("DSP_NAME")}).where(onMain).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString dsp = rs.text(i, QStringLiteral("DSP_NAME"));
            const QString no = ItemNoOfDescription(dsp);
            if (!no.isEmpty())
                found.emplace(no, DbcsMid(dsp, 29, 12).trimmed());
        }
    }
    QSet<QString> known;
    const ResultSet have = Query(db, kAcprd).select({kPrdNo}).exec();
    for (int i = 0; i < have.size(); ++i)
        known.insert(have.text(i, kPrdNo));

    Transaction tx(db);
    int count = 0;
    for (const auto& [no, price] : found) {
        if (known.contains(no))
            continue;
        known.insert(no);
        InsertRow(db, kAcprd,
                  {{kPrdNo, no},
                   {QStringLiteral("DESP1"), no},
                   {QStringLiteral("UNIT"), QStringLiteral("PCS")},
                   {QStringLiteral("BEG_QTY"), 0.0},
                   {QStringLiteral("BEG_AMT"), 0.0},
                   {QStringLiteral("INPRC"), StrToFloatDef(price, 0)},
                   {QStringLiteral("SBJ_NO"), stockAccount},
                   {QStringLiteral("USERNAME"), QStringLiteral("从凭证获取")}});
        ++count;
    }
    tx.commit();
    return count;
}

} // namespace qw
