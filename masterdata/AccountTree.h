#pragma once
// The classes of accounts as the account windows show them (one tab each),
// the class of an account through its category, and the account tree: each
// account under the longest other number that is a prefix of it.
#include "frame/data/Table.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qw {

class Database;

// The nine tabs: "全部" (index 0, all classes) and the classes 1 to 8.
const QStringList& AccountClassTabCaptions();
const QStringList& AccountClassTabHints();
// The side a new account of a class takes: true debit. Classes outside 1-8: debit.
bool DefaultSideByClass(const QString& classNo);

// Category to class (MID_NO to BIG_NO) of ACMID of a year database.
QHash<QString, QString> ReadCategoryClasses(const std::shared_ptr<Database>& db);
// The lookup field of an account's class.
inline const QString kAccountClassField = QStringLiteral("Big_no");
// Adds the one-character lookup field "Big_no" (the class of the row's
// MID_NO) to a closed table of accounts; the categories are read again on
// every open.
void AddAccountClassField(Table& accounts);

struct AccountTreeNode {
    QString number;
    QString name;
    QString text;          // "%-11s%s": number, name
    int parent = -1;       // index of the parent node; -1 top level
    int imageIndex = 2;    // 1 has children, 2 has none
    int selectedIndex = 0;
};

// "%-11s%s" of a number and a name.
QString AccountNodeText(const QString& number, const QString& name);
// The number of a node text: its first ten columns, trimmed.
QString AccountNoOfNodeText(const QString& text);

struct AccountTreeRow {
    QString number;
    QString name;
    QString classNo;
};

// Builds the tree of rows given in key order, keeping those of the class tab
// ("0": every class). startNumber is a previous number no account begins with.
std::vector<AccountTreeNode> BuildAccountTree(const std::vector<AccountTreeRow>& rows, const QString& classTab,
                                              const QString& startNumber);
// Reads the rows of an open table of accounts (SBJ_NO, SBJ_NAME and the
// class field "Big_no") in its order; the table keeps its position.
std::vector<AccountTreeRow> ReadAccountTreeRows(Table& accounts);
// The first node whose text begins with `text` (the whole of it); -1.
int FindAccountNode(const std::vector<AccountTreeNode>& nodes, const QString& text);

} // namespace qw
