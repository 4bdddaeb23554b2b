/*
 * Reads classes, categories and accounts with one query each and hangs the accounts under their
 * categories in memory, so that a statement can walk the chart without further queries.
 * CategoryAccountRows then turns a category's accounts into the rows of a level, and the functions
 * below it settle on which side an amount counts. The order of the queries carries the logic:
 * callers find the end of a class by comparing neighbours, and the grouping of accounts needs them
 * in number order.
 */
#include "reports/general/CategoryChart.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/TextLists.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "vouchers/ledger/LedgerSources.h"

#include <cmath>

namespace qw {

CategoryChart CategoryChart::load(const QString& firstClass, const QString& lastClass, int accountsYear)
{
    const auto db = DataDatabase().get();
    CategoryChart chart;
    const ResultSet classes =
        Query(db, acbig::kTable)
            .select({acbig::kBigNo, acbig::kBigName, acbig::kBigEname})
            .exec();
    // Every class is kept, whatever range was asked for, under its trimmed number; className trims
    // its argument to match.
    for (int i = 0; i < classes.size(); ++i)
        chart.m_classNames.insert(classes.value(i, 0).toString().trimmed(),
                                  {TrimBlanks(classes.value(i, 1).toString()), TrimBlanks(classes.value(i, 2).toString())});

    const ResultSet cats = Query(db, acmid::kTable)
                               .select({acmid::kMidNo, acmid::kMidName,
                                        acmid::kMidEname, acmid::kBigNo})
                               .where(Cond::between(acmid::kBigNo, firstClass, lastClass))
                               .orderBy(acmid::kBigNo)
                               .orderBy(acmid::kMidNo)
                               .exec();
    // Holds positions, not pointers, since the vector may move its elements while it grows.
    QHash<QString, size_t> byNo;
    QVariantList codes;
    for (int i = 0; i < cats.size(); ++i) {
        ChartCategory c;
        // Left untrimmed, unlike the class number: it is the key the accounts' MID_NO is looked up
        // by, and that is not trimmed either.
        c.no = cats.value(i, 0).toString();
        // Names keep a full-width indent: the statements show them as typed.
        c.name = TrimBlanks(cats.value(i, 1).toString());
        c.englishName = TrimBlanks(cats.value(i, 2).toString());
        c.classNo = cats.value(i, 3).toString().trimmed();
        byNo.insert(c.no, chart.m_categories.size());
        codes << c.no;
        chart.m_categories.push_back(std::move(c));
    }
    // Without categories there is nothing to look up accounts for, so the second list query is
    // skipped.
    if (codes.isEmpty())
        return chart;
    const ResultSet accounts = Query(accountsYear == 0 ? db : ledger::YearDbOf(accountsYear), acsbj::kTable)
                                   .select({acsbj::kSbjNo, acsbj::kSbjName,
                                            acsbj::kSbjEname, acsbj::kIsDebit,
                                            acsbj::kMidNo})
                                   .where(Cond::in(acsbj::kMidNo, codes))
                                   .orderBy(acsbj::kMidNo)
                                   .orderBy(acsbj::kSbjNo)
                                   .exec();
    for (int i = 0; i < accounts.size(); ++i) {
        const auto it = byNo.constFind(accounts.value(i, 4).toString());
        if (it == byNo.cend())
            continue;
        chart.m_categories[*it].accounts.push_back(
            {accounts.value(i, 0).toString().trimmed(), TrimBlanks(accounts.value(i, 1).toString()),
             TrimBlanks(accounts.value(i, 2).toString()), accounts.value(i, 3).toBool()});
    }
    return chart;
}

QString CategoryChart::className(const QString& classNo, bool english) const
{
    const auto it = m_classNames.constFind(classNo.trimmed());
    if (it == m_classNames.cend())
        return {};
    return english ? it->second : it->first;
}

std::vector<AccountRow> CategoryAccountRows(const ChartCategory& category, bool detail, bool english)
{
    std::vector<AccountRow> rows;
    for (const ChartAccount& a : category.accounts) {
        // Only the last row is compared, which is enough because the accounts come in number
        // order. On the general level 1101, 110101 and 1102 give two rows: 1101 with two accounts,
        // and 1102. Name and side are those of the first account.
        const QString head = a.no.left(kMainAccountLength);
        if (!detail && !rows.empty() && rows.back().shownNo == head) {
            rows.back().accounts << a.no;
            continue;
        }
        rows.push_back({detail ? FormatAccountNo(a.no) : head, english ? a.englishName : a.name, a.debit, {a.no}});
    }
    return rows;
}

std::optional<bool> ClassIsDebit(const QString& classNo)
{
    // One digit from 1 to 9 after trimming; "10" or an empty text has no side.
    const QString c = classNo.trimmed();
    if (c.size() != 1 || c < QLatin1String("1") || c > QLatin1String("9"))
        return std::nullopt;
    return !(c == QLatin1String("2") || c == QLatin1String("3") || c == QLatin1String("4") || c == QLatin1String("7"));
}

double OnClassSide(double debitMinusCredit, bool accountDebit, const QString& classNo)
{
    // In class 4, a credit class, 50 debit minus credit counts as -50, even for an account kept on
    // the debit side.
    return OnAccountSide(debitMinusCredit, ClassIsDebit(classNo).value_or(accountDebit));
}

// Takes amounts of either sign; 0.1 + 0.2 - 0.3 leaves about 5.6e-17 and counts as zero.
bool IsNonZero(double amount) { return std::fabs(amount) > 1e-9; }

// Pads on the left with blanks, "11" in width 4 becoming two blanks and 11; a longer text is not
// cut.
QString RightAligned(const QString& text, int width) { return QStringLiteral("%1").arg(text, width); }

} // namespace qw
