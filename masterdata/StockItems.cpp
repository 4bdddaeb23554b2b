/*
 * Recognises an item number in the first 18 columns of a voucher line's description and replaces
 * it there when the item is renamed. The rename takes account prefixes, such as those read from
 * the accounting parameters, fetches candidate lines under each, lets the description helpers
 * confirm and rewrite them, and then raises the revisions of the touched vouchers. No state is
 * kept between calls.
 */
#include "masterdata/StockItems.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/shell/UiPort.h"

namespace qw {

QString BuiltInItemNo() { return QStringLiteral("YEAR-CLOSED"); }
QString BuiltInItemRefusal() { return QStringLiteral("系统内建单品，不得更改  "); }
bool IsBuiltInItem(const QString& itemNo) { return TrimRight(itemNo) == BuiltInItemNo(); }

QString ItemNoOfDescription(const QString& description)
{
    return DbcsLeft(description, ItemNoColumns).trimmed();
}

bool DescriptionNamesItem(const QString& description, const QString& itemNo)
{
    const QString head = DbcsLeft(description, ItemNoColumns);
    // A head narrower than 18 columns although more text follows means that a wide character
    // straddles the limit. With 17 narrow characters and then a wide one, the head would otherwise
    // be padded to 18 and equal a 17-column number.
    if (DbcsWidth(head) < ItemNoColumns && head.size() < description.size())
        return false;
    return DbcsPadRight(head, ItemNoColumns) == DbcsFit(itemNo, ItemNoColumns);
}

QString ReplaceDescriptionItemNo(const QString& description, const QString& newNo)
{
    const QString head = DbcsLeft(description, ItemNoColumns);
    // The rest starts after the characters taken, not at index 18, because a wide character fills
    // two columns; a description shorter than 18 columns leaves nothing to append.
    return DbcsFit(newNo, ItemNoColumns) + description.mid(head.size());
}

QStringList RoleAccountsOf(const std::shared_ptr<Database>& db, const QStringList& fields)
{
    QStringList out;
    const ResultSet rs = Query(db, accpar::kTable).select(fields).limit(1).exec();
    // Without a parameter row the list is empty, and a rename given no prefixes changes no line.
    if (rs.isEmpty())
        return out;
    for (const QString& f : fields) {
        const QString a = rs.text(0, f).trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

QString TopAccountPrefix(const std::shared_ptr<Database>& db, const QString& account)
{
    QString top = account;
    QString at = account;
    for (;;) {
        const QVariant prior = Query(db, acsbj::kTable)
                                   .max(acsbj::kSbjNo, QStringLiteral("M"))
                                   .where(Cond::lt(acsbj::kSbjNo, at))
                                   .scalar();
        const QString p = prior.toString();
        if (p.isEmpty() || !StartsWith(p, account))
            return top;
        top = p;
        at = p;
    }
}

int RenameItemInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo,
                         const QStringList& prefixes)
{
    const QString newKey = DbcsFit(newNo, ItemNoColumns);
    // Only lines that begin with the number can name it; the account index
    // does the seeking, the description test runs on the range it gives.
    const QString oldHead = TrimRight(DbcsLeft(oldNo, ItemNoColumns));
    int count = 0;
    QStringList vouchers;   // whose lines changed
    for (const QString& prefix : prefixes) {
        StepProgress(QStringLiteral("凭证科目 ") + prefix + QStringLiteral(" 更新中..."));
        const ResultSet rs = Query(db, acjrm::kTable)
                                 .select({acjrm::kJrnNo, acjrm::kItem, acjrm::kDspName})
                                 .where(Cond::startsWith(acjrm::kSbjNo, prefix)
                                        && Cond::startsWith(acjrm::kDspName, oldHead))
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString dsp = rs.text(i, acjrm::kDspName);
            // The query for A1 also returns lines of A10; this full-width comparison drops them. A
            // line met again under an overlapping prefix names the new number by then, so it is
            // not counted twice unless both numbers agree in 18 columns.
            if (!DescriptionNamesItem(dsp, oldNo))
                continue;
            Update(db, acjrm::kTable)
                .set(acjrm::kDspName, ReplaceDescriptionItemNo(dsp, newNo))
                .set(acjrm::kKeyPrd, newKey)
                .where(Cond::eq(acjrm::kJrnNo, rs.value(i, acjrm::kJrnNo))
                       && Cond::eq(acjrm::kItem, rs.value(i, acjrm::kItem)))
                .exec();
            ++count;
            vouchers << rs.text(i, acjrm::kJrnNo);
        }
    }
    // Three changed lines of one voucher add 3 to the count, but the voucher is passed on once.
    vouchers.removeDuplicates();
    RaiseRevisions(db, acjrn::kTable, acjrn::kJrnNo, vouchers, acjrn::kRevNo);
    return count;
}

} // namespace qw
