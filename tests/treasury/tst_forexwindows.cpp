// The foreign-currency windows: the menu commands open them on their data,
// the currency's 24 rates survive a save and a rename, the chart's "外币帐号"
// edits or starts the account's row, the voucher window of a row without
// lines starts a new line, and the detail report's PDF and .xlsx hold the
// work table's figures.
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/TACSBJFm.h"
#include "support/CommandWindows.h"
#include "support_forexfixture.h"
#include "support_windowchecks.h"
#include "treasury/ui/TACDOLFm.h"
#include "treasury/ui/TACFIOFm.h"
#include "treasury/ui/TACFIORDFm.h"
#include "treasury/ui/TACFORFm.h"
#include "treasury/ui/TForexVoucherFm.h"
#include "treasury/ui/TreasuryCommands.h"

#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace forextest;
using namespace treasurytest;

namespace {

// Returns one value per row in row order, so for the month grid index 0 is month 1. The walk moves
// the table's own cursor to the end, so code that edits rows afterwards has to call first() again.
// A table without records gives an empty list.
QList<double> monthRates(Table& months, const char* field)
{
    QList<double> out;
    for (months.first(); !months.eof() && months.hasRecord(); months.next())
        out << months.field(QString::fromLatin1(field)).asFloat();
    return out;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of a
// data-driven one, so every row starts from books opened by openForexBooks(). Counts and rates a
// test does not set up itself, such as USD at 30, come from those books.
class TstForexWindows : public ForexCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openForexBooks(); }
    void cleanup() { closeBooks(); }

    // The register's 2 rows are the two movements the test itself adds. The 2 currencies and the 1
    // bank account are already in the books that init() opens.
    void commandsOpenTheirWindowsOnTheirData_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("rows");
        QTest::newRow("currencies") << "AcdolAc" << "币别建档" << 2;
        QTest::newRow("bank accounts") << "AcforAc" << "外币期初建档" << 1;
        QTest::newRow("register") << "AcfioAc" << "外币收支建档" << 2;
    }
    void commandsOpenTheirWindowsOnTheirData()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(int, rows);
        // The figures after the date are the amount paid out, the amount paid in and the rate.
        // This is 1000 in at 32; the next movement is 100 out and carries no rate.
        addMovement({QDate(2026, 1, 5), 0, 1000, 32});
        addMovement({QDate(2026, 1, 6), 100, 0, 0});
        const auto w = qwtest::openCommandWindow(qwtest::registeredCommands(registerTreasuryCommands), command);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption + "[浏览中]");
        auto* grid = w->findChild<QTableView*>("DBGrid1");
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), rows);
        QVERIFY(AccountWindows.showForexOpening);
    }

    void theRatesSurviveSaveRenameAndReopen()
    {
        TACDOLFm w;
        CurrencyEntryController* e = w.entry();
        // The reference is taken before New() and used until after Save(), so the controller must
        // refill this same table and not put another one in its place.
        Table& months = *e->Months();
        QVERIFY(e->New());
        // A new currency starts with all twelve month rows present at 0, so the user only edits
        // rows and never inserts them.
        QCOMPARE(monthRates(months, "RATE"), QList<double>(12, 0.0));
        QCOMPARE(w.MonthGrid->currentIndex().row(), 0);
        Field code = e->Buffer().field("DOL_NO");
        code.setText("JPY");
        Field name = e->Buffer().field("DOL_NAME");
        name.setText(QStringLiteral("日圆"));
        QList<double> open, close;
        for (int m = 1; m <= 12; ++m) {
            // The extra 0.00004 lies beyond the fourth decimal: month 1 is entered as 0.20104 and
            // must be stored as 0.2010. The closing rates have three decimals only, 0.211 for
            // month 1, and must come back as entered.
            open << 0.2 + m / 1000.0 + 0.00004;
            close << 0.21 + m / 1000.0;
        }
        months.first();
        for (int m = 0; m < 12; ++m, months.next()) {
            // Each row is put into edit and posted before next() moves on.
            months.edit();
            months.setValue("RATE", open[m]);
            months.setValue("ERATE", close[m]);
            months.post();
        }
        QVERIFY(e->Save());
        // Reads the saved ACDOL record and not the buffer. The twelve grid rows with two rates
        // each lie in one record as 24 columns, and RateField() gives the column for a month and
        // for opening or closing.
        const auto stored = [&](bool closing) {
            QList<double> out;
            const ResultSet rs = Query(db, "ACDOL").where(Cond::eq("DOL_NO", "JPY")).exec();
            for (int m = 1; m <= 12; ++m)
                out << rs.number(0, CurrencyEntryController::RateField(closing, m));
            return out;
        };
        QList<double> rounded;
        for (double r : open)
            rounded << RoundAmount(4, r);
        QCOMPARE(stored(false), rounded);
        QCOMPARE(stored(true), close);

        // Only the name changes; the month grid goes back unchanged.
        QVERIFY(e->Edit());
        // The field is fetched anew for the second edit instead of using the one from before the
        // save.
        name = e->Buffer().field("DOL_NAME");
        name.setText(QStringLiteral("日元"));
        // Save() writes the months together with the record, so a grid left empty or not loaded by
        // Edit() would show up here as lost rates.
        QVERIFY(e->Save());
        QCOMPARE(stored(false), rounded);
        QCOMPARE(stored(true), close);

        // Reopened, the grid shows the record's rates on the current month.
        TACDOLFm again;
        // Moving the master record is all the test does; the month table has to follow it by
        // itself.
        again.entry()->MasterDataSet()->locate("DOL_NO", "JPY");
        QCOMPARE(monthRates(*again.entry()->Months(), "ERATE"), close);
        // Grid rows count from 0, so in March the cursor is on row 2. This differs from New(),
        // which puts it on the first month.
        QCOMPARE(again.MonthGrid->currentIndex().row(), QDate::currentDate().month() - 1);
    }

    // The month grid opens with all twelve months in sight, whatever month
    // its cursor is on (today's): month 1 is never scrolled out, in part.
    void everyMonthOfTheRateGridInSight()
    {
        const auto opened = qwtest::openCommandWindow(qwtest::registeredCommands(registerTreasuryCommands), "AcdolAc");
        auto* w = qobject_cast<TACDOLFm*>(opened.get());
        QVERIFY(w);
        w->show();
        // The viewport has its real height only once the window is laid out on screen, so the
        // measuring waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTableView* grid = w->MonthGrid;
        const int height = grid->viewport()->height();
        // Setting the current index makes the view scroll to it if it has to. Going through all
        // months from 12 down to 1 therefore tries every cursor position that could push a row
        // out.
        for (int month = 12; month >= 1; --month) {
            grid->setCurrentIndex(grid->model()->index(month - 1, 1));
            QCoreApplication::processEvents();
            // Rows lie one below the other, so when the first and the last are in sight those
            // between them are too.
            for (int row : {0, 11}) {
                const QRect r = grid->visualRect(grid->model()->index(row, 1));
                // A row scrolled out at the top has a negative top. QRect::bottom() is the last
                // pixel inside the row, so it must be less than the height: in a viewport of 300
                // the lowest allowed is 299.
                QVERIFY2(r.top() >= 0 && r.bottom() < height,
                         qPrintable(QStringLiteral("month %1 at %2..%3 of %4 with the cursor on month %5")
                                        .arg(row + 1).arg(r.top()).arg(r.bottom()).arg(height).arg(month)));
            }
        }
    }

    void aNameOfAnotherCurrencyIsRefused()
    {
        TACDOLFm w;
        CurrencyEntryController* e = w.entry();
        QVERIFY(e->MasterDataSet()->locate("DOL_NO", "USD"));
        QVERIFY(e->Edit());
        Field name = e->Buffer().field("DOL_NAME");
        // The check runs as soon as the name is typed, before any Save(). refusal() hands back the
        // message the input was refused with.
        QCOMPARE(refusal([&] { name.setText(QStringLiteral("新台币")); }),
                 QStringLiteral("币别名称 新台币 已经存在, 不能重复! "));
    }

    void theChartsButtonEditsTheAccountsRowOrStartsOne_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("state");
        QTest::newRow("account with a row") << "110203" << int(StEdit);
        QTest::newRow("account without one") << "110202" << int(StNew);
    }
    void theChartsButtonEditsTheAccountsRowOrStartsOne()
    {
        QFETCH(QString, account);
        QFETCH(int, state);
        TACFORFm w(true);
        // The account is handed over before Show(), and the state is looked at after it: StEdit
        // when a row of this account exists, StNew when there is none.
        w.entry()->StartForAccount(account);
        w.entry()->Show();
        QCOMPARE(w.entry()->State(), state);
        // Holds in both cases: an existing row carries the account already, and a new one must
        // have it filled in.
        QCOMPARE(w.entry()->Buffer().field("SBJ_1102").asString().trimmed(), account);
        if (state == StEdit)
            QCOMPARE(w.entry()->Buffer().field("FOR_NO").asString().trimmed(), QStringLiteral("USD-01"));
    }

    void choosingACurrencyFillsTheOpeningRate()
    {
        TACFORFm w;
        ForexAccountEntryController* e = w.entry();
        // Takes the place of the picker window. It answers only a lookup in ACDOL; a lookup in
        // another table gets no value, as if the user had left without choosing.
        e->Picker = [](const LookupRequest& r) -> std::optional<QString> {
            return r.tableName == "ACDOL" ? std::optional<QString>("USD") : std::nullopt;
        };
        QVERIFY(e->New());
        QVERIFY(e->PickCurrency());
        QCOMPARE(e->Buffer().field("DOL_NO").asString().trimmed(), QStringLiteral("USD"));
        // The rate is not set by the test: it comes with the picked currency from the books.
        QCOMPARE(e->Buffer().field("RATE").asFloat(), 30.0);
        // A code typed by hand that is no currency opens the picker; leaving it abandons.
        e->Picker = [](const LookupRequest&) -> std::optional<QString> { return std::nullopt; };
        Field dol = e->Buffer().field("DOL_NO");
        // "(silent)" is what refusal() gives for an input that was broken off without a message.
        QCOMPARE(refusal([&] { dol.setText("XXX"); }), QStringLiteral("(silent)"));
    }

    void theBankChargesWindowComposesItsDescriptionsAndCloses()
    {
        addMovement({QDate(2026, 2, 10), 0, 1000, 30.5});
        const ForexRegisterRow row = ForexRegisterRow::read("USD-01", QDate(2026, 2, 10), 1);
        TAcfioEFm missing;
        // There is no movement on the 11th, so StartOn() returns false and the window has nothing
        // to edit.
        QVERIFY(!missing.entry()->StartOn("USD-01", QDate(2026, 2, 11), 1));
        TAcfioEFm w;
        ForexChargesEntryController* e = w.entry();
        QVERIFY(e->StartOn(row.account, row.date, row.item));
        int result = MrNone;
        // Connected before the edit begins, because the result is signalled while Save() runs.
        connect(e, &EntryController::modalResultChanged, this, [&](int r) { result = r; });
        QVERIFY(e->Edit());
        Field dsc = e->Buffer().field("DSC_AMT");
        dsc.setText("30");
        Field nt = e->Buffer().field("NT_AMT");
        nt.setText("150");
        // The text is built from the amount just typed and the movement's rate of 30.5. Both have
        // fixed widths: 30 gives "30.00" with five blanks before it, and the rate gives "30.5000"
        // with one.
        QCOMPARE(e->Buffer().field("DSCREASON").asString(),
                 QStringLiteral("手续费  ") + QString::asprintf("%10.2f", 30.0) + " *" + QString::asprintf("%8.4f", 30.5));
        QCOMPARE(e->Buffer().field("NTREASON").asString(), QStringLiteral("手续费"));
        QVERIFY(e->Save());
        // A successful save also closes the window with MrOk; no separate OK is needed.
        QCOMPARE(result, int(MrOk));
        // The row is read again from the books: DSC_AMT has become the allowance and NT_AMT the
        // charge.
        const ForexRegisterRow saved = ForexRegisterRow::read(row.account, row.date, row.item);
        QCOMPARE(saved.allowance, 30.0);
        QCOMPARE(saved.charge, 150.0);
    }

    void theTransferAccountsWindowEditsItsOneRow()
    {
        TQe7parFm w;
        TransferAccountsController* e = w.entry();
        e->Show();
        // The window has a single row to work on, so Show() goes straight into editing without a
        // call of Edit().
        QCOMPARE(e->State(), int(StEdit));
        Field gain = e->Buffer().field("SBJ_7102");
        gain.setText("7302");
        QVERIFY(e->Save());
        // Read through the class that serves the vouchers, which shows that the saved account
        // reaches them.
        QCOMPARE(ForexVoucherAccounts::read("USD-01").gain, QStringLiteral("7302"));
    }

    void aVoucherWindowOfARowWithoutLinesStartsANewLine()
    {
        addMovement({QDate(2026, 2, 10), 0, 1000, 30.5});
        const ResultSet rs = Query(db, "ACFIO").exec();
        // The item number is taken from the stored movement and not assumed, since the key of a
        // register row is account, date and item.
        const ForexRegisterRow row = ForexRegisterRow::read("USD-01", QDate(2026, 2, 10), rs.number(0, "ITEM"));
        TAcfiiFm w(row);
        w.entry()->Show();
        QCOMPARE(w.entry()->State(), int(StNew));
        QVERIFY(w.windowTitle().contains(QStringLiteral("外币收入凭证作业")));
        QVERIFY2(w.windowTitle().startsWith(QStringLiteral("USD-01 2026/02/10")), qPrintable(w.windowTitle()));
        Table& b = w.entry()->Buffer();
        b.setValue("SBJ_NO", "1144");
        b.setValue("SBJ_AB", QStringLiteral("大同"));
        b.setValue("US_AMT", 1000.0);
        Field rate = b.field("RATE");
        // The rate goes in last and as typed text, which works out JRAMT from the US_AMT already
        // there: 1000 times 30 is 30000. The typed rate counts here, not the movement's 30.5.
        rate.setText("30");
        QCOMPARE(b.field("JRAMT").asFloat(), 30000.0);
        // The test never sets DSP_NAME, so a text in it was composed by the window.
        QVERIFY(!b.field("DSP_NAME").asString().trimmed().isEmpty());
        QVERIFY(w.entry()->Save());
        // R1_NO ties the voucher line to its register row.
        QCOMPARE(Query(db, "ACFII").where(Cond::eq("R1_NO", row.r1No)).count().scalar().toInt(), 1);
        // The answer is laid ready before Generate() is called, which needs a saved line to work
        // from.
        port->answer(1);
        QVERIFY(!w.entry()->Generate().isEmpty());
    }

    void theDetailReportsPdfAndSheetHoldItsFigures()
    {
        addMovement({QDate(2026, 1, 5), 0, 1000, 32}, {{"REMARK", QStringLiteral("一月存入")}});
        // The balance is kept at the average rate. The opening 30000 and 1000 at 32 make 62000 for
        // 2000 units, which is 31 each; 700 out therefore cost 21700 and leave 40300.
        addMovement({QDate(2026, 2, 1), 700, 0, 0});
        TACFIORFm fm;
        fm.build("USD-01", QDate(2026, 1, 1), QDate(2026, 12, 31), "USD");
        QTemporaryDir out;
        const QString pdf = out.filePath("forex.pdf");
        QVERIFY(fm.exportPdf(pdf));
        // The text is read back out of the finished PDF, so the figures are checked as printed and
        // not as held in the work table.
        const QString text = qwtest::PdfText(pdf);
        for (const char* s : {"外币明细表", "期初金额:", "30000.00", "62000.00", "21700.00", "40300.00", "USD-01"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        const QString xlsx = out.filePath("forex.xlsx");
        QVERIFY(fm.exportXlsx(xlsx));
        const QString sheet = sheetText(xlsx);
        for (const char* s : {"结存台币", "62000.00", "40300.00", "一月存入"})
            QVERIFY2(sheet.contains(QString::fromUtf8(s)), s);
    }

    void theConditionDialogHandsItsChoiceOn()
    {
        TACFIORDFm dlg;
        QString account, currency;
        QDate from, to;
        // Takes the place of the report itself and only notes what the dialog hands over.
        dlg.onReport = [&](const QString& a, const QDate& f, const QDate& t, const QString& c) {
            account = a;
            from = f;
            to = t;
            currency = c;
        };
        // An unknown account is refused by the return value; the known one after it sets the dates
        // and the currency.
        QVERIFY(!dlg.setAccount("NOPE"));
        QVERIFY(dlg.setAccount("USD-01"));
        QCOMPARE(dlg.DTPicker1->date(), QDate(2026, 1, 1));
        QCOMPARE(dlg.DTPicker2->date(), QDate(2026, 12, 31));
        // click() runs the handlers before it returns, so the noted values can be compared at
        // once.
        dlg.bbtnOK->click();
        QCOMPARE(account, QStringLiteral("USD-01"));
        QCOMPARE(currency, QStringLiteral("USD"));
        QCOMPARE(to, QDate(2026, 12, 31));
    }
};

// The tests open real widgets, so they need the QApplication that QTEST_MAIN sets up. The .moc is
// included because the Q_OBJECT class stands in a .cpp.
QTEST_MAIN(TstForexWindows)
#include "tst_forexwindows.moc"
