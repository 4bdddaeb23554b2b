// The formula language: each input is a statement (first byte) and a formula.
// Neither the editors' check nor the evaluator may crash, the evaluator
// never gives a NaN or an infinity, and a formula the check accepts is read
// by the evaluator of that statement without an error text.
#include "frame/data/Database.h"
#include "reports/general/formula/FormulaChecker.h"
#include "reports/general/formula/FormulaEvaluator.h"
#include "tests/reports/general/formula/support_formulabooks.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace qw;

namespace {

constexpr int kRows = 10;
QCoreApplication* app = nullptr;
std::unique_ptr<formulabooks::Books> books;

// The books go, and then the application, whose end closes the cached
// connections, while the statics made with the books still stand: a static
// application outlived the database cache it clears at its end.
void closeBooks()
{
    books.reset();
    delete app;
    app = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    app = new QCoreApplication(appArgc, appArgv);
    books = formulabooks::MakeBooks();
    formulabooks::WriteNumberedRows(QStringLiteral("ZCFZSD"), QStringLiteral("ZC_NO"), QStringLiteral("DSbj_name"), kRows);
    formulabooks::WriteNumberedRows(QStringLiteral("SYSD"), QStringLiteral("SY_NO"), QStringLiteral("Sbj_name"), kRows);
    formulabooks::WriteNumberedRows(QStringLiteral("CFLTBLN"), QStringLiteral("CFL_NO"), QStringLiteral("CFL_NAME1"), kRows);
    formulabooks::WriteNumberedRows(QStringLiteral("CWBLSZ"), QStringLiteral("SY_NO"), QStringLiteral("SBJ_NAME"), kRows);
    std::atexit(closeBooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 400)
        return 0;
    const auto statement = FormulaStatement(data[0] % 4);
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const FormulaCheck check = FormulaChecker(statement).CheckExpress(formula);

    FormulaEvaluator ev(statement == FormulaStatement::BalanceSheet ? FormulaEvaluator::BalanceSheet
                                                                    : FormulaEvaluator::IncomeStatement);
    if (statement == FormulaStatement::Ratios)
        ev.limitColumns(QStringLiteral("A"));
    ev.setStatementDate(QDate(2026, 3, 31));
    ev.sizeColumns(kRows);
    for (int c = 0; c < ev.columns().size(); ++c)
        for (int r = 1; r <= kRows; ++r)
            ev.storeColumnValue(c, r, r * 10.0 + c);
    const double v = ev.CalcExpress(formula, 1);
    if (!std::isfinite(v)) {
        std::fprintf(stderr, "not finite: %s\n", qPrintable(formula));
        std::abort();
    }
    if (check.code == 0 && !ev.errorText().isEmpty()) {
        std::fprintf(stderr, "accepted by the check, %s in the evaluator: %s\n", qPrintable(ev.errorText()),
                     qPrintable(formula));
        std::abort();
    }
    return 0;
}
