/*
 * Builds a consolidated balance sheet or income statement by running the open company's formulas
 * over each ticked company's books of the year and adding the amounts up cell by cell. The
 * evaluator's kind decides which statement, and with it the formula table, the columns and the
 * messages. The company list is prepared first: read() lists the companies with January rates,
 * fillMonthRates() puts in those of the statement's month, CheckCompanyCurrency() refuses a ticked
 * company without currency or folder, and build() relies on the result. The data database is
 * pointed at one folder after another, so the open company's rates and formulas are read before
 * that starts.
 */
#include "reports/general/formula/FormulaConsolidation.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueGeneralReports.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/formula/FormulaBalanceSheet.h"
#include "reports/general/formula/FormulaIncomeStatement.h"
#include "reports/general/formula/FormulaStatementRun.h"
#include "reports/general/formula/FormulaTables.h"

#include <QDir>
#include <QHash>

namespace qw {

namespace {

// build() calculates with this text, so a rate counts to four decimals only: 7.12346 becomes
// "7.1235", and a positive rate under 0.00005 becomes "0.0000" and is warned of as zero.
QString rateText(double rate) { return QString::asprintf("%.4f", rate); }

bool isOpenCompany(const ConsolidationCompany& c) { return c.no.trimmed() == CurrentCompanyNo.trimmed(); }

// yearFolder() returns an empty text on failure, so that is ruled out before the folder is looked
// into.
bool hasYearFolder(const QString& folder) { return !folder.isEmpty() && Database::folderHasDatabase(folder); }

// The currency whose rate of January is 1 (the last such row wins).
QString baseCurrency(const std::shared_ptr<Database>& db)
{
    const ResultSet rs = Query(db, acdol::kTable).select({acdol::kDolNo, acdol::kErate}).orderBy(acdol::kDolNo).exec();
    // Stays empty when no rate is exactly 1; the callers then leave the company's currency and
    // rate as they were.
    QString base;
    for (int i = 0; i < rs.size(); ++i)
        if (rs.value(i, 1).toDouble() == 1.0)
            base = rs.text(i, acdol::kDolNo).trimmed();
    return base;
}

// The open company's rates of a field, by currency.
QHash<QString, double> openRates(const QString& field)
{
    QHash<QString, double> rates;
    const ResultSet rs = Query(DataDatabase().get(), acdol::kTable).select({acdol::kDolNo, field}).exec();
    // Keys are trimmed as in baseCurrency(), so that its result finds its rate here. A currency
    // missing from the table later reads as 0.
    for (int i = 0; i < rs.size(); ++i)
        rates.insert(rs.text(i, acdol::kDolNo).trimmed(), rs.value(i, 1).toDouble());
    return rates;
}

} // namespace

namespace ConsolidationCompanies {

QString yearFolder(const QString& dir)
{
    try {
        return YearDataDir(dir.trimmed(), CurrentYear);
    } catch (const QwError&) {
        return {};
    }
}

QString rateField(const QDate& date)
{
    // January has its own column, the one baseCurrency() tests for 1; a date in March reads
    // kErateN[3].
    return date.month() == 1 ? acdol::kErate : acdol::kErateN[date.month()];
}

QList<ConsolidationCompany> read()
{
    QList<ConsolidationCompany> out;
    const ResultSet rs = Query(Database::open(DataRootDir), company::kTable)
                             .select({company::kCmpNo, company::kCmpAb, company::kDbDir})
                             .exec();
    // Must come before the guard points the data database elsewhere: each company's base currency
    // is valued at the open company's rates, not at its own.
    const QHash<QString, double> rates = openRates(acdol::kErate);
    DatabaseDirGuard guard(DataDatabase());
    for (int i = 0; i < rs.size(); ++i) {
        ConsolidationCompany c;
        c.no = rs.text(i, company::kCmpNo).trimmed();
        c.abbr = rs.text(i, company::kCmpAb).trimmed();
        c.dir = rs.text(i, company::kDbDir).trimmed();
        c.ticked = isOpenCompany(c);
        const QString folder = yearFolder(c.dir);
        // A company without a folder for the year stays in the list, with the currency and rate it
        // was created with.
        if (hasYearFolder(folder)) {
            guard.pointAt(folder);
            c.currency = baseCurrency(DataDatabase().get());
            if (!c.currency.isEmpty())
                c.rate = isOpenCompany(c) ? QStringLiteral("1.00") : rateText(rates.value(c.currency));
        }
        out << c;
    }
    return out;
}

void fillMonthRates(QList<ConsolidationCompany>& companies, const QDate& date)
{
    const QHash<QString, double> rates = openRates(rateField(date));
    DatabaseDirGuard guard(DataDatabase());
    for (ConsolidationCompany& c : companies) {
        // Companies skipped here or below keep their earlier currency and rate, so a company
        // ticked later needs another call.
        if (!c.ticked)
            continue;
        const QString folder = yearFolder(c.dir);
        if (!hasYearFolder(folder))
            continue;
        guard.pointAt(folder);
        // The base currency is found by the January rates whatever the month; only its rate
        // follows the date. With 7.12 in the March column the text is "7.1200".
        const QString currency = baseCurrency(DataDatabase().get());
        if (currency.isEmpty())
            continue;
        c.currency = currency;
        c.rate = isOpenCompany(c) ? QStringLiteral("1.00") : rateText(rates.value(currency));
    }
}

bool CheckCompanyCurrency(const QList<ConsolidationCompany>& companies, FormulaEvaluator::Kind kind)
{
    const bool sheet = kind == FormulaEvaluator::BalanceSheet;
    // Stops at the first ticked company that fails, so one message is shown at a time. build()
    // does not repeat these checks.
    for (const ConsolidationCompany& c : companies) {
        if (!c.ticked)
            continue;
        if (c.currency.trimmed().isEmpty()) {
            ShowMsg((sheet ? QStringLiteral("【%1】本位币不存在!") : QStringLiteral("【%1】 本位币不存在!")).arg(c.abbr), 2);
            return false;
        }
        const QString folder = yearFolder(c.dir);
        if (!hasYearFolder(folder)) {
            ShowMsg((sheet ? QStringLiteral("目录【%1】不存在!") : QStringLiteral("目录 【%1】 不存在!"))
                        .arg(folder.isEmpty() ? c.dir : folder),
                    2);
            return false;
        }
    }
    return true;
}

QString openCompanyAbbr(const QList<ConsolidationCompany>& companies)
{
    for (const ConsolidationCompany& c : companies)
        if (isOpenCompany(c))
            return c.abbr;
    return {};
}

} // namespace ConsolidationCompanies

FormulaConsolidationBuilder::FormulaConsolidationBuilder(Table& work, FormulaEvaluator& evaluator)
    : m_work(work), m_ev(evaluator)
{
}

QList<FieldDef> FormulaConsolidationBuilder::fields(FormulaEvaluator::Kind kind)
{
    // build() fills its rows by position, ten values for the balance sheet and seven for the
    // income statement, so a change of order here must be made there too.
    if (kind == FormulaEvaluator::BalanceSheet) {
        using namespace formulabalancerows;
        return {TextField(kZcNo, 3),       TextField(kDsbjName, 40), TextField(kDsbjNo, 4),   TextField(kDsbjAmt1, 20),
                TextField(kDsbjAmt2, 20),  TextField(kCsbjName, 40), TextField(kCsbjNo, 4),   TextField(kCsbjAmt1, 20),
                TextField(kCsbjAmt2, 20),  TextField(kFlag, 10)};
    }
    using namespace consolidatedincomerows;
    return {TextField(kSbjNo, 3),     TextField(kDsbjName, 60), TextField(kDsbjNo, 3), TextField(kDsbjAmt1, 20),
            TextField(kDsbjAmt2, 20), TextField(kKsmark, 1),    TextField(kFlag, 10)};
}

bool FormulaConsolidationBuilder::build(const QDate& date, const QList<ConsolidationCompany>& companies)
{
    CheckStatementDate(date);
    const bool sheet = m_ev.kind() == FormulaEvaluator::BalanceSheet;
    const QString workName = sheet ? kConsolidatedBalanceSheetWorkTable : kConsolidatedIncomeWorkTable;
    // The open company's formulas serve every company.
    const auto formulas = DataDatabase().get();
    const FormulaStatement statement = sheet ? FormulaStatement::BalanceSheet : FormulaStatement::IncomeStatement;
    const FormulaTableInfo& info = FormulaTableOf(statement);
    // These follow the key at index 0 and are read by index below, so their order matters. Four
    // names put the first formula at index 5, five put it at 6.
    const QStringList names = sheet ? QStringList{zcfzsd::kDsbjName, zcfzsd::kDsort,
                                                  zcfzsd::kCsbjName, zcfzsd::kCsort}
                                    : QStringList{sysd::kSbjName, sysd::kIsort,
                                                  sysd::kSlmark, sysd::kSymark,
                                                  sysd::kKsmark};
    const ResultSet rs = ReadFormulaTable(formulas, statement, QStringList{info.keyField} + names + info.formulas);
    const int firstFormula = 1 + int(names.size());
    m_work.clearFilter();
    // Also runs for an empty formula table, leaving the work table without rows. Income rows with
    // KSMark "1" are calculated and stored, then hidden by the filter.
    const auto finish = [this, sheet, &workName](const std::vector<QVariantList>& rows) {
        FillWorkTable(m_work, workName, fields(m_ev.kind()), rows);
        if (!sheet)
            m_work.setFilter(!Cond::eq(QStringLiteral("KSMark"), QStringLiteral("1")));
    };
    if (rs.isEmpty()) {
        finish({});
        ShowMsg(sheet ? kNoBalanceSheetFormulas : kNoIncomeStatementFormulas, 2);
        return false;
    }
    const int columns = int(info.formulas.size());
    std::vector<FormulaTableRow> rows;
    rows.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        FormulaTableRow r;
        r.number = rs.value(i, 0).toString();
        for (int c = 0; c < columns; ++c) {
            // A column marked "说明" writes nothing here.
            const bool formula = sheet || rs.value(i, 3 + c).toString().trimmed() == QLatin1String("0");
            r.formulas << (formula ? rs.value(i, firstFormula + c).toString() : QString());
        }
        rows.push_back(std::move(r));
    }

    std::vector<std::vector<double>> totals(rows.size(), std::vector<double>(size_t(columns), 0.0));
    // Tells a cell no company gave an amount from one whose amounts cancel: 100 and -100 are still
    // formatted as a total, while zeros alone leave the cell empty.
    std::vector<std::vector<bool>> given(rows.size(), std::vector<bool>(size_t(columns), false));
    std::vector<std::vector<QString>> errors(rows.size(), std::vector<QString>(size_t(columns)));
    const QString openAbbr = ConsolidationCompanies::openCompanyAbbr(companies);
    m_ev.setStatementDate(date);
    {
        // Nothing kept of the last company outlives the run, also on failure.
        struct Forget {
            FormulaEvaluator& ev;
            ~Forget() { ev.clearKeptTerms(); }
        } forget{m_ev};
        DatabaseDirGuard guard(DataDatabase());
        for (const ConsolidationCompany& company : companies) {
            if (!company.ticked)
                continue;
            guard.pointAt(ConsolidationCompanies::yearFolder(company.dir));
            // The optional callback runs once per ticked company, before its evaluation.
            if (onCompany)
                onCompany(company);
            bool ok = false;
            double rate = company.rate.trimmed().toDouble(&ok);
            // A blank or unreadable rate counts as zero: the user is warned, but the company is
            // still evaluated.
            if (!ok)
                rate = 0;
            if (rate == 0)
                ShowMsg(QStringLiteral("注意: %1 %2月的 %3 汇率为零!").arg(openAbbr).arg(date.month()).arg(company.currency), 2);
            // The terms kept so far were another company's.
            m_ev.clearKeptTerms();
            // The rate goes into the run, so the amounts are added below without further
            // conversion.
            const auto cells = FormulaStatementRun(m_ev, 2, rate).run(rows);
            for (size_t i = 0; i < rows.size(); ++i)
                for (size_t c = 0; c < size_t(columns); ++c) {
                    const FormulaCell& cell = cells[i][c];
                    if (!cell.evaluated)
                        continue;
                    if (!cell.error.isEmpty()) {
                        // A later company's error replaces an earlier one, and cellText() shows it
                        // in place of the total, even if other companies gave amounts.
                        errors[i][c] = cell.error;
                        continue;
                    }
                    totals[i][c] += cell.amount;
                    if (cell.amount != 0)
                        given[i][c] = true;
                }
        }
    }

    const auto cellText = [&](size_t i, size_t c) {
        if (!errors[i][c].isEmpty())
            return errors[i][c];
        return given[i][c] ? FormatAmount(AmountDecimals, true, false, totals[i][c]) : QString();
    };
    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (int i = 0; i < rs.size(); ++i) {
        const size_t r = size_t(i);
        // Row i of the result set and rows[i] are the same formula row, since none was dropped
        // above. Names come from the former, amounts from the totals.
        if (sheet)
            out.push_back({rows[r].number, rs.value(i, 1), rs.value(i, 2), cellText(r, 0), cellText(r, 1),
                           rs.value(i, 3), rs.value(i, 4), cellText(r, 2), cellText(r, 3), QString()});
        else
            out.push_back({rows[r].number, rs.value(i, 1), rs.value(i, 2).toString().trimmed(), cellText(r, 0),
                           cellText(r, 1), rs.value(i, 5).toString().trimmed(), QString()});
    }
    finish(out);
    return true;
}

} // namespace qw
