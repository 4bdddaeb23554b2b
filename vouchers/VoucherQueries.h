#pragma once
// The voucher query ("凭证查询") and the user-defined item query ("凭证自定义
// 项目查询"): up to six condition rows (field, relation, value, conjunction)
// and the approval filter, turned into one query over the voucher lines of
// the open year with every value bound, never spliced into the statement.
// The matching lines go to the work table "_QRJRN" the result window shows.
//
//   QueryCondition c;
//   c.rows[0] = {1, RelGe, "2026-03-01"};          // 凭证日期 >= ...
//   c.rows[1] = {6, RelStartsWith, "1101", AndRow}; // 科目代号 开始于 1101
//   const QueryBuild b = BuildVoucherQuery(VoucherQueryFields(), c);
//   if (b.badDateRow >= 0) ... "日期格式不正确!" ...
//   RunVoucherQuery(work, b, false);
//
// The query schemes of the voucher query are kept in QRJRN (QuerySchemes).
#include "frame/data/Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace qw {

class Table;

enum class QueryKind { None, Date, Text, Amount, Logical };

struct QueryField {
    QString text;     // shown in the field list
    QString column;   // "TABLE.FIELD"; empty for "(无)"
    QueryKind kind = QueryKind::None;
};

// The 15 fields of the voucher query, "(无)" first.
const QList<QueryField>& VoucherQueryFields();
// "(无)", "科目代号", then each named user item of A_DEF (rows 1 to 10, in
// order, blank names left out) on its ACJRMA column; an item's kind follows
// its column (I_NAME04 an amount, I_NAME05 and I_NAME06 dates).
QList<QueryField> UserItemQueryFields();

// Relations by their position in the text relation list; the date, amount
// and logical lists are its first entries.
enum QueryRelation { RelEq, RelLt, RelLe, RelGt, RelGe, RelNe, RelIsNull, RelNotNull, RelStartsWith,
                     RelEndsWith, RelContains };
QStringList RelationTexts(QueryKind kind);
inline const QStringList ConjunctionTexts = {QStringLiteral("并且"), QStringLiteral("或者")};
inline const QStringList ApprovalTexts = {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("全部")};

enum QueryConjunction { AndRow = 0, OrRow = 1 };
enum QueryApproval { OnlyUnapproved = 0, OnlyApproved = 1, AnyApproval = 2 };

struct QueryRow {
    int field = 0;       // position in the field list; 0 "(无)", -1 row not in use
    int relation = 0;    // position in the relation list of the field's kind
    QString value;       // as typed
    int conjunction = AndRow;   // with the row before (rows 2 to 6)
};

struct QueryCondition {
    std::array<QueryRow, 6> rows{};
    int approval = AnyApproval;
};

struct QueryBuild {
    Cond where;             // the rows, bracketed, and the approval filter
    int badDateRow = -1;    // a date value that cannot be read (0-based row)
    bool invalid = false;   // a value that cannot stand for its field (an amount that is no number)
    bool userItems = false;
};

// The rows in order until the first row of "(无)", or with an empty value
// and a relation that needs one; AND binds before OR among them; the
// approval filter holds for all of them.
QueryBuild BuildVoucherQuery(const QList<QueryField>& fields, const QueryCondition& condition,
                             bool userItems = false);

// The work table of the result window.
inline const QString VoucherQueryWorkTable = QStringLiteral("_QRJRN");
// Its columns, for the query that fills it and the window that shows it.
namespace voucherqueryrows {
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kMonNo = QStringLiteral("MON_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kDepNo = QStringLiteral("DEP_NO");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kPrjName = QStringLiteral("PRJ_NAME");
inline const QString kForceDc = QStringLiteral("FORCE_DC");
} // namespace voucherqueryrows
// Fills the work table with the matching lines in voucher and line order and
// opens it on its first row; gives the number of rows. The user-item query
// finds only lines that have an item row for their number, line and account.
int RunVoucherQuery(Table& work, const QueryBuild& build);

// ---- query schemes (QRJRN)

class QuerySchemes {
public:
    // The scheme names in table order.
    QStringList names() const;
    // Position of the scheme marked last used; -1 when none is.
    int activeIndex() const;
    // The stored rows of the scheme; marks it as the one last used.
    QueryCondition load(const QString& name);
    // Stores the condition under the name (a new scheme when no scheme has
    // that name) and marks it as last used.
    void saveAs(const QString& name, const QueryCondition& condition);
    // False when the scheme is built in (DEF) and so kept, or missing.
    bool remove(const QString& name);
};

} // namespace qw
