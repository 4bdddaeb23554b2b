/*
 * Turns a flat chart of accounts into a tree and finds the class of an account through its
 * category. AddAccountClassField gives a table the class column, ReadAccountTreeRows copies the
 * rows out in table order, and BuildAccountTree links them in one pass that relies on that order.
 * The node text holds the number in a fixed-width front part, from which AccountNoOfNodeText reads
 * it back, so the padding and the cut length belong together.
 */
#include "masterdata/AccountTree.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"

namespace qw {

const QStringList& AccountClassTabCaptions()
{
    static const QStringList l = {QStringLiteral("全部"), QStringLiteral("资产"), QStringLiteral("负债"),
                                  QStringLiteral("权益"), QStringLiteral("收入"), QStringLiteral("成本"),
                                  QStringLiteral("费用"), QStringLiteral("其它收入"), QStringLiteral("其它费用")};
    return l;
}

const QStringList& AccountClassTabHints()
{
    // Runs parallel to the captions, index for index; an empty entry is a tab without a hint.
    static const QStringList l = {QStringLiteral("全部会计科目"), QString(), QString(), QStringLiteral("业主权益"),
                                  QString(), QString(), QString(), QStringLiteral("其它营业外收入"),
                                  QStringLiteral("其它营业外费用")};
    return l;
}

bool DefaultSideByClass(const QString& classNo)
{
    const QString c = classNo.trimmed();
    return !(c == QLatin1String("2") || c == QLatin1String("3") || c == QLatin1String("4")
             || c == QLatin1String("7"));
}

QHash<QString, QString> ReadCategoryClasses(const std::shared_ptr<Database>& db)
{
    QHash<QString, QString> m;
    const ResultSet rs = Query(db, acmid::kTable).select({acmid::kMidNo, acmid::kBigNo}).exec();
    // Both sides are trimmed so that padded keys still match the trimmed lookup in
    // AddAccountClassField.
    for (int i = 0; i < rs.size(); ++i)
        m.insert(rs.text(i, acmid::kMidNo).trimmed(), rs.text(i, acmid::kBigNo).trimmed());
    return m;
}

void AddAccountClassField(Table& accounts)
{
    // The two lambdas share this map, which therefore outlives the function: the open handler
    // refills it and the field's getter reads it. A category not in the map gives an empty class.
    auto classes = std::make_shared<QHash<QString, QString>>();
    accounts.afterOpen.add([classes](Table& t) { *classes = ReadCategoryClasses(t.databasePtr()); });
    FieldDef def;
    def.name = kAccountClassField;
    def.type = FieldType::String;
    def.size = 1;
    accounts.addCalcField(def, [classes](Table& t) -> QVariant {
        return classes->value(t.field(acsbj::kMidNo).asString().trimmed());
    });
}

QString AccountNodeText(const QString& number, const QString& name)
{
    // Eleven columns leave at least one blank after a ten-column number, so number and name never
    // run together.
    return DbcsPadRight(number, 11) + name;
}

QString AccountNoOfNodeText(const QString& text) { return DbcsLeft(text, kAccountNoLength).trimmed(); }

// Nodes refer to each other by index because the vector may move its elements as it grows; a
// parent's index is always lower than its child's. For 1101, 110101, 11010101, 110102 the first
// three nest one in another; 110102 then climbs past 110101 and lands under 1101.
std::vector<AccountTreeNode> BuildAccountTree(const std::vector<AccountTreeRow>& rows, const QString& classTab,
                                              const QString& startNumber)
{
    std::vector<AccountTreeNode> nodes;
    const bool all = classTab.trimmed() == QLatin1String("0") || classTab.trimmed().isEmpty();
    QString prevNo = startNumber;
    int prev = -1;
    for (const AccountTreeRow& r : rows) {
        // A skipped row leaves prev untouched, so an account whose parent belongs to another class
        // goes under a nearer shown ancestor or stays at the top level.
        if (!all && r.classNo.trimmed() != classTab.trimmed())
            continue;
        AccountTreeNode n;
        n.number = r.number.trimmed();
        n.name = r.name.trimmed();
        n.text = AccountNodeText(n.number, n.name);
        bool child = false;
        if (prev >= 0 && StartsWith(prevNo, n.number)) {
            n.parent = prev;
            child = true;
        } else if (prev >= 0) {
            // Up from the previous node's parent to the first ancestor whose
            // number is a prefix of this one.
            for (int a = nodes[size_t(prev)].parent; a >= 0; a = nodes[size_t(a)].parent) {
                if (StartsWith(AccountNoOfNodeText(nodes[size_t(a)].text), n.number)) {
                    n.parent = a;
                    break;
                }
            }
        }
        if (prev >= 0) {
            // Only now is it known whether the previous node has children, since in key order a
            // first child directly follows its parent.
            nodes[size_t(prev)].imageIndex = child ? 1 : 2;
            nodes[size_t(prev)].selectedIndex = 0;
        }
        nodes.push_back(n);
        prev = int(nodes.size()) - 1;
        prevNo = n.number;
    }
    // The last node has no successor to settle its image, and nothing can follow as its child.
    if (prev >= 0) {
        nodes[size_t(prev)].imageIndex = 2;
        nodes[size_t(prev)].selectedIndex = 0;
    }
    return nodes;
}

std::vector<AccountTreeRow> ReadAccountTreeRows(Table& accounts)
{
    std::vector<AccountTreeRow> rows;
    const auto mark = accounts.bookmark();
    // Controls stay disabled during the scan so they don't follow each row; both ways out enable
    // them again.
    accounts.disableControls();
    try {
        const bool hasClass = accounts.hasField(kAccountClassField);
        for (accounts.first(); !accounts.eof() && accounts.hasRecord(); accounts.next())
            rows.push_back({accounts.field(acsbj::kSbjNo).asString(),
                            accounts.field(acsbj::kSbjName).asString(),
                            hasClass ? accounts.field(kAccountClassField).asString() : QString()});
        if (mark.valid())
            accounts.gotoBookmark(mark);
    } catch (...) {
        accounts.enableControls();
        throw;
    }
    accounts.enableControls();
    return rows;
}

int FindAccountNode(const std::vector<AccountTreeNode>& nodes, const QString& text)
{
    // Every text begins with an empty string, so without this test an empty search would pick the
    // first node.
    if (text.isEmpty())
        return -1;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].text.startsWith(text))
            return int(i);
    return -1;
}

} // namespace qw
