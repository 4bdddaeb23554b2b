// The formula editors' check of one long formula, beside the evaluator's
// reading of the same text, over a chart of 300 accounts and a balance-sheet
// table of 60 rows. Prints the milliseconds of each, elapsed and of the
// processor (the machine may be shared: its load is printed too), for
//  (a) 50,000 balance terms "(110101).B+(110102).E-..." (about 450 KB);
//  (b) 50,000 row references "A1+A2-..." and SUM ranges;
//  (c) the same in an income-statement formula with "*" and "/".
//   bench_general_formula_check [terms]
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "reports/general/formula/FormulaChecker.h"
#include "reports/general/formula/FormulaEvaluator.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

using namespace qw;
using namespace benchbooks;

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
// Processor time is that of the whole process, so a gap between it and the elapsed time shows
// waiting or a busy machine, not work on the formula.
double cpuMs(std::clock_t since) { return double(std::clock() - since) * 1000.0 / CLOCKS_PER_SEC; }

// The step of 37 shares no factor with 300, so on a chart of that size every account is named once
// before one repeats. Accounts and relations cycle separately: k = 0 gives account 0 with B, k = 1
// "+" account 37 with E, k = 3 "-" account 111 with CE.
QString balanceTerms(int terms)
{
    static const char* relations[] = {"B", "E", "DB", "CE", "B@3", "E@12"};
    QString f;
    for (int k = 0; k < terms; ++k) {
        if (k)
            f += QLatin1Char(k % 3 ? '+' : '-');
        f += QStringLiteral("(%1).%2").arg(accountNo((k * 37) % kAccounts), QLatin1String(relations[k % 6]));
    }
    return f;
}

// Every fourth term is a five-row SUM, the others single rows. The moduli keep the references
// inside the 60 rows: singles end at A58 and no range passes A54. With products the text begins
// SUM(A1:A5)+A2+A3-A4+SUM(A5:A9)*A6.
QString rowTerms(int terms, bool products)
{
    QString f;
    for (int k = 0; k < terms; ++k) {
        // The product test comes first, so k = 15, a multiple of both 5 and 3, gets "*" when
        // products are on and "-" when they are off.
        if (k)
            f += QLatin1Char(products && k % 5 == 0 ? '*' : k % 3 ? '+' : '-');
        f += k % 4 == 0 ? QStringLiteral("SUM(A%1:A%2)").arg(k % 50 + 1).arg(k % 50 + 5)
                        : QStringLiteral("A%1").arg(k % 58 + 1);
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int terms = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    QTemporaryDir dir;
    makeRoot(dir.path() + QLatin1Char('/'));
    const auto db = DataDatabase().get();
    makeChart(db);
    for (const char* table : {"ZCFZSD", "SYSD"}) {
        const QString key = QLatin1String(table) == QLatin1String("ZCFZSD") ? QStringLiteral("ZC_NO") : QStringLiteral("SY_NO");
        // Only the key is filled, padded with blanks to three places ("  1", " 60").
        for (int r = 1; r <= 60; ++r)
            InsertRow(db, QString::fromLatin1(table), {{key, QStringLiteral("%1").arg(r, 3)}});
    }
    out << "Formulas of " << terms << " terms; check and evaluation in ms (load " << machineLoad() << ")\n";
    out << "                               chars     check  (cpu)  evaluate  (cpu)\n";
    QElapsedTimer t;
    // The formulas are built here, before a clock starts, so their cost is in neither figure.
    const struct {
        const char* what;
        FormulaStatement statement;
        QString formula;
    } cases[] = {{"(a) balance terms", FormulaStatement::BalanceSheet, balanceTerms(terms)},
                 {"(b) rows and ranges", FormulaStatement::BalanceSheet, rowTerms(terms, false)},
                 {"(c) income statement rows", FormulaStatement::IncomeStatement, rowTerms(terms, true)}};
    for (const auto& c : cases) {
        t.start();
        std::clock_t cpu = std::clock();
        // Constructing the checker counts towards the check's time.
        const FormulaCheck check = FormulaChecker(c.statement).CheckExpress(c.formula);
        const double checked = ms(t);
        const double checkedCpu = cpuMs(cpu);
        FormulaEvaluator ev(c.statement == FormulaStatement::BalanceSheet ? FormulaEvaluator::BalanceSheet
                                                                          : FormulaEvaluator::IncomeStatement);
        // The evaluator's date and columns are set before the clocks restart, so its figure covers
        // CalcExpress alone.
        ev.setStatementDate(QDate(kYear, 6, 30));
        ev.sizeColumns(60);
        t.restart();
        cpu = std::clock();
        ev.CalcExpress(c.formula, 1);
        const double evaluated = ms(t);
        const double evaluatedCpu = cpuMs(cpu);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(QLatin1String(c.what), -28).arg(c.formula.size(), 8)
                   .arg(checked, 9, 'f', 1).arg(checkedCpu, 6, 'f', 0).arg(evaluated, 9, 'f', 1).arg(evaluatedCpu, 6, 'f', 0);
        // A refused formula is still evaluated and timed; the reason is only added to its line,
        // and the exit code stays 0.
        if (check.code)
            out << "  refused: " << FormulaChecker::message(check);
        if (!ev.errorText().isEmpty())
            out << "  " << ev.errorText();
        out << "\n";
        out.flush();
    }
    return 0;
}
