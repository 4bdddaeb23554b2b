// The invoice windows without their widgets: the field rules, the tax
// descriptions, the registers behind voucher tax lines, the duplicate input
// invoice, the zero-rate rows that follow their invoice and the update of
// a voucher line's description.
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "masterdata/PartnerEntry.h"
#include "support_taxbooks.h"
#include "tax/TaxCodes.h"
#include "tax/TaxLineRecords.h"
#include "tax/ZeroRate.h"

#include <QtTest>

using namespace qw;
using namespace taxtest;

using Steps = QList<QPair<QString, QString>>;

// Checks the controllers behind the tax invoice windows on test books that are opened and closed
// around every test. Tests of voucher lines go through RunLineRecord: the handler set up by
// install() receives a controller, creates and shows it, notes its state and hands it to the
// script of the running test, which types and saves in place of a user. The other tests build a
// controller themselves and call Create first and Destroy last. Questions raised on the way are
// answered in advance through port, so an answer has to be given before the call that asks.
// Results are read back from the tables, the returned descriptions and the recorded messages.
class TstTaxEntry : public TaxCase {
    Q_OBJECT

    std::function<void(TaxEntryController&)> script;
    // The state of each window the handler opened, noted before the script runs, so it shows what
    // the register decided and not what the script did afterwards.
    QList<int> states;

    // Connects voucher lines with the controllers under test. The script is looked up when a
    // window opens, not when the handler is installed, so a test may set it at any point before
    // RunLineRecord.
    void install()
    {
        InstallTaxLineRecords([this](TaxEntryController* c) {
            // The handler receives a bare pointer and owns it from here on; the unique_ptr frees
            // the controller when the lambda ends, after Destroy.
            std::unique_ptr<TaxEntryController> own(c);
            c->Create();
            c->Show();
            states.append(c->State());
            if (script)
                script(*c);
            // A failing check inside the script returns from the script alone, so the window is
            // still taken down here.
            c->Destroy();
        });
    }
    // Enters text through the field's setText, the way typed input arrives, so that the field
    // rules run and may refuse it. A refusal leaves this helper as it was raised; callers that
    // expect one wrap the call in refusal().
    static void type(TaxEntryController& c, const QString& field, const QString& text)
    {
        Field f = c.Buffer().field(field);
        f.setText(text);
    }
    // Builds the request a voucher tax line makes for its invoice. The voucher number is fixed, so
    // tests that look at JRN_NO can expect 260310001; the sign of amount is that of the line,
    // negative for an output credit.
    static LineRecordRequest ensure(LineRecordKind kind, const QString& dsp, double amount, const QDate& date,
                                    int mode = 0)
    {
        LineRecordRequest r;
        r.kind = kind;
        r.op = LineRecordOp::Ensure;
        r.voucherNo = "260310001";
        r.voucherDate = date;
        r.description = dsp;
        r.amount = amount;
        r.mode = mode;
        return r;
    }
    // Lays out a line description up to its format: ten columns of number, two blanks where the
    // kind character of a finished description stands, then the format in column 13. AB12345678
    // and 1 give "AB12345678  1".
    static QString dspOf(const QString& no, const QString& format) { return DbcsFit(no, 10) + "  " + format; }

    // A partner numbered with a leading blank, through its window.
    void enterPartner(bool customers, const QString& no, const QString& ab)
    {
        // Customers and vendors share one controller, and their fields differ in the prefix alone:
        // CUS_NO and CUS_AB against VDR_NO and VDR_AB.
        PartnerEntryController e(customers ? PartnerKind::Customers() : PartnerKind::Vendors());
        const QString p = customers ? "CUS" : "VDR";
        e.Create();
        QVERIFY(e.New());
        e.Buffer().field(p + "_NO").setText(no);
        e.Buffer().field(p + "_AB").setText(ab);
        e.Buffer().field("UNICODE").setText("22099131");
        e.Buffer().field("PAY").setText(QStringLiteral("A:预收现金再出货"));
        // Given before Save, because the question would otherwise come up with no reply waiting.
        // The checks in this helper end the helper only, not the test that called it.
        port->answer(1);
        QVERIFY(e.Save());
        e.Destroy();
    }

private Q_SLOTS:
    // Qt runs this before every data row, not just once for each test function, so rows can reuse
    // the same invoice numbers without meeting each other's records.
    void init()
    {
        openBooks();
        states.clear();
        // Scripts capture locals of their test by reference, so one left over from an earlier test
        // must not be called again.
        script = {};
        install();
    }
    // Takes the handlers out before the books close, because they hold a pointer to this object
    // and open windows on those books.
    void cleanup()
    {
        SetLineRecordHandler(LineRecordKind::OutputTax, {});
        SetLineRecordHandler(LineRecordKind::InputTax, {});
        closeBooks();
    }

    // Each row is a list of field entries made in order, the field to look at afterwards, its
    // expected value and the expected refusal. In rows that expect a refusal the value is compared
    // for TAX_NUM alone, so the blank values of the others are not checked.
    void fieldRules_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        // Number and format come first because the rows build on an invoice that already has both;
        // the entries of a row are appended and so run after them.
        const Steps base{{"TAX_NO", "AB00000011"}, {"FORMAT", "1"}};
        QTest::newRow("output: typing STOT sets 5 %") << true << (base + Steps{{"STOT", "1000"}}) << "TAX" << "50" << "";
        QTest::newRow("input: typing STOT sets 5 %") << false << (base + Steps{{"STOT", "1000"}}) << "TAX" << "50" << "";
        // 5 % of 1000 is 50. A typed tax of 52 is 2 away and is kept when the kind is chosen,
        // while 53 in the next row is 3 away and is put back to 50.
        QTest::newRow("output: 52 within the tolerance stays")
            << true << (base + Steps{{"UNICODE", "04595257"}, {"STOT", "1000"}, {"TAX", "52"}, {"TAXTYPE", "1"}})
            << "TAX" << "52" << "";
        QTest::newRow("output: 53 beyond the tolerance becomes 50")
            << true << (base + Steps{{"UNICODE", "04595257"}, {"STOT", "1000"}, {"TAX", "53"}, {"TAXTYPE", "1"}})
            << "TAX" << "50" << "";
        // The same 53 as above, but with no UNICODE entered: the correction to 50 does not take
        // place.
        QTest::newRow("output: without unified number 53 stays")
            << true << (base + Steps{{"STOT", "1000"}, {"TAX", "53"}, {"TAXTYPE", "1 :应  税"}}) << "TAX" << "53" << "";
        // Input invoices have no such tolerance: 52, which an output invoice would keep, becomes
        // 50 once kind 1 is chosen.
        QTest::newRow("input: kind 1 always 5 %")
            << false << (base + Steps{{"UNICODE", "04595257"}, {"STOT", "1000"}, {"TAX", "52"}, {"TAXTYPE", "1"}})
            << "TAX" << "50" << "";
        QTest::newRow("exempt kind clears the tax")
            << true << (base + Steps{{"STOT", "1000"}, {"TAXTYPE", "3 :免  税"}}) << "TAX" << "0" << "";
        QTest::newRow("empty kind is refused") << true << (base + Steps{{"TAXTYPE", ""}}) << "TAX" << ""
                                               << "课 税 别 必须输入!";
        // The count includes both ends: numbers 00000011 to 00000020 are 20 - 11 + 1 = 10
        // invoices. The first number comes from the digits of TAX_NO, which is why that is typed
        // before TAX_END.
        QTest::newRow("TAX_NUM from TAX_END")
            << true << Steps{{"TAX_NO", "AB00000011"}, {"ADD_FLAG", "T"}, {"TAX_END", "00000020"}} << "TAX_NUM" << "10"
            << "";
        // A refused TAX_END must also leave the count at 0, so this row and the next check the
        // value as well as the message.
        QTest::newRow("TAX_END not a number")
            << true << Steps{{"TAX_NO", "AB00000011"}, {"ADD_FLAG", "T"}, {"TAX_END", "0000002X"}} << "TAX_NUM" << "0"
            << "错误: 发票讫号 0000002X 须为不小于起号 00000011 之数字!";
        QTest::newRow("TAX_END below the first number")
            << true << Steps{{"TAX_NO", "AB00000011"}, {"ADD_FLAG", "T"}, {"TAX_END", "00000005"}} << "TAX_NUM" << "0"
            << "错误: 发票讫号 00000005 须为不小于起号 00000011 之数字!";
        QTest::newRow("input: format 2 ticks TAX_WH")
            << false << Steps{{"FORMAT", "2"}} << "TAX_WH" << "true" << "";
        // The tick set by the first format 2 is taken away by hand, and choosing format 2 a second
        // time in the same edit must not bring it back.
        QTest::newRow("input: TAX_WH only once per edit")
            << false << Steps{{"FORMAT", "2"}, {"TAX_WH", "F"}, {"FORMAT", "1"}, {"FORMAT", "2"}} << "TAX_WH" << "false"
            << "";
        QTest::newRow("input: a format sets deduction Y") << false << Steps{{"FORMAT", "1"}} << "DISC_NO" << "Y" << "";
        QTest::newRow("unknown format is refused") << true << Steps{{"FORMAT", "9"}} << "FORMAT" << ""
                                                   << "格式代码 必须输入!";
    }
    void fieldRules()
    {
        QFETCH(bool, output);
        QFETCH(Steps, steps);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        TaxEntryController c(output);
        c.Create();
        QVERIFY(c.New());
        QString refused;
        for (const auto& [f, text] : steps) {
            // The two check boxes are set as values, with T meaning true; the other fields are
            // typed as text.
            if (f == "ADD_FLAG" || f == "TAX_WH") {
                c.Buffer().setValue(f, text == "T");
                continue;
            }
            // An empty string means the entry was accepted. The remaining steps run even after a
            // refusal, and the last message is the one compared.
            const QString r = refusal([&] { type(c, f, text); });
            if (!r.isEmpty())
                refused = r;
        }
        QCOMPARE(refused, error);
        if (error.isEmpty() || field == "TAX_NUM") {
            const Field f = c.Buffer().field(field);
            // Brings the kinds of field to one text form: booleans as true or false, codes as they
            // stand, and the rest as numbers, so that a tax of 50.0 compares equal to "50".
            const QString got = f.dataType() == FieldType::Boolean ? (f.asBoolean() ? "true" : "false")
                              : field == "DISC_NO" || field == "FORMAT"
                                  ? f.asString()
                                  : QString::number(f.asFloat());
            QCOMPARE(got, expected);
        }
        c.Destroy();
    }

    // The expected texts fix the column layout: number in 1 to 10, kind in 11 and 12, format in
    // 13, short name in 14 to 21, then eight columns for the unified number or the total, and Y in
    // column 30. A transfer description has one more column, 31.
    void descriptions_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QVariantMap>("inv");
        QTest::addColumn<QString>("expected");
        const QVariantMap f1{{"TAX_NO", "AB12345678"}, {"TAXTYPE", "1"}, {"FORMAT", "1"}, {"SBJ_AB", QStringLiteral("大同")},
                             {"UNICODE", "04595257"}, {"STOT", 1000.0}, {"TAX", 50.0}, {"DISC_NO", "N"}};
        QVariantMap f2 = f1;
        f2["FORMAT"] = "2";
        QVariantMap big = f2;
        // The total is 123456739 + 50 = 123456789, which does not fit in eight columns; the
        // description then shows eight asterisks instead of a shortened and therefore wrong
        // amount.
        big["STOT"] = 123456739.0;
        QVariantMap f7 = f1;
        f7["FORMAT"] = "7";
        QVariantMap noNumber = f1;
        noNumber["UNICODE"] = "";
        QVariantMap zero = f1;
        zero["TAXTYPE"] = "2";
        // Six characters of two columns each make 12 columns, so only the first four fit the eight
        // reserved for the name.
        zero["SBJ_AB"] = QStringLiteral("大同电子股份");
        QTest::newRow("output format 1") << true << false << f1 << QStringLiteral("AB12345678应1大同    04595257Y");
        QTest::newRow("output format 2 total") << true << false << f2 << QStringLiteral("AB12345678应2大同     1050.00Y");
        QTest::newRow("output total overflows") << true << false << big << QStringLiteral("AB12345678应2大同    ********Y");
        // The same invoice as in the output row, where the total reads 1050.00; the input
        // description writes it without decimals.
        QTest::newRow("input format 2 whole units") << false << false << f2 << QStringLiteral("AB12345678应2大同        1050Y");
        QTest::newRow("input format 7") << false << false << f7 << QStringLiteral("AB12345678应7大同        1050Y");
        QTest::newRow("input format 1 number") << false << false << f1 << QStringLiteral("AB12345678应1大同    04595257Y");
        QTest::newRow("short name cut at 8 columns")
            << true << false << zero << QStringLiteral("AB12345678零1大同电子04595257Y");
        // Column 31 is Y for an output invoice although this one carries deduction code N. Only
        // the input row further down takes its last character from DISC_NO.
        QTest::newRow("transfer output format 1") << true << true << f1 << QStringLiteral("AB12345678应1大同    04595257YY");
        QTest::newRow("transfer keeps position 30 without number")
            << true << true << noNumber << QStringLiteral("AB12345678应1大同            YY");
        // In a transfer the input total does have its decimals, unlike the plain input description
        // of the same invoice above.
        QTest::newRow("transfer input format 2 with deduction code")
            << false << true << f2 << QStringLiteral("AB12345678应2大同     1050.00YN");
    }
    // Besides the text itself, checks width and the Y in column 30, counted from 1 in display
    // columns where a Chinese character takes two. Code that cuts by column relies on these
    // positions.
    void descriptions()
    {
        QFETCH(bool, output);
        QFETCH(bool, transfer);
        QFETCH(QVariantMap, inv);
        QFETCH(QString, expected);
        const QString got = transfer ? TaxTransferDescription(inv, output) : TaxDescription(inv, output);
        QCOMPARE(got, expected);
        QCOMPARE(DbcsWidth(got), transfer ? 31 : 30);
        QCOMPARE(DbcsMid(got, 30, 1), QString("Y"));
    }

    // A line's register opens a new invoice with the line's presets and
    // gives the saved invoice's description back.
    void lineRegistersANewInvoice_data()
    {
        // Kind and mode travel as plain integers and are cast back in the test. An output line
        // carries its tax as a credit, hence -50; a sales return, mode 1, has the opposite sign
        // and presets format 3.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("format");
        QTest::newRow("output-tax line") << int(LineRecordKind::OutputTax) << 0 << -50.0 << "";
        QTest::newRow("sales return line") << int(LineRecordKind::OutputTax) << 1 << 50.0 << "3";
        QTest::newRow("input-tax line") << int(LineRecordKind::InputTax) << 0 << 50.0 << "";
    }
    void lineRegistersANewInvoice()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(double, amount);
        QFETCH(QString, format);
        const bool output = kind == int(LineRecordKind::OutputTax);
        // Runs inside RunLineRecord, while the locals it captures by reference are still alive.
        // Its first half checks the presets before anything is typed; its second half completes
        // the invoice and saves it.
        script = [&](TaxEntryController& c) {
            QCOMPARE(c.State(), int(StNew));
            Table& b = c.Buffer();
            QCOMPARE(b.field("TAX_NO").asString(), QString("AB12345678"));
            QCOMPARE(b.field("TAX").asFloat(), 50.0);
            // The net amount is worked back from the tax at 5 %: 50 / 0.05 = 1000. Tax and amount
            // are positive here whatever the sign of the line.
            QCOMPARE(b.field("STOT").asFloat(), 1000.0);
            QCOMPARE(b.field("FORMAT").asString(), format);
            QCOMPARE(b.field("JRN_NO").asString(), QString("260310001"));
            QCOMPARE(b.field("TAX_DA").asDate(), QDate(2026, 3, 10));
            // Without a preset the format starts blank, even though the line's description ends in
            // 1, so it has to be chosen before the save.
            if (format.isEmpty())
                type(c, "FORMAT", "1");
            b.setValue("SBJ_NO", "C00001");
            b.setValue("SBJ_AB", QStringLiteral("大同"));
            b.setValue("UNICODE", "04595257");
            port->answer(1);
            QVERIFY(c.Save());
        };
        const LineRecordResult r = RunLineRecord(
            ensure(LineRecordKind(kind), dspOf("AB12345678", "1"), amount, QDate(2026, 3, 10), mode));
        QVERIFY(r.saved);
        const QString fmt = format.isEmpty() ? "1" : format;
        // The description handed back must be the one built from the stored row, not the text the
        // line came with.
        QCOMPARE(r.description, TaxDescription(invoice(output, "AB12345678", fmt), output));
        QCOMPARE(DbcsMid(r.description, 1, 13), QStringLiteral("AB12345678应") + fmt);
        // These messages announce that registering output or input invoices is not available and
        // the description stays as typed; with both handlers installed neither may appear.
        QVERIFY(!port->saw(QStringLiteral("本版本尚未提供销项发票登记, 摘要保持输入内容")));
        QVERIFY(!port->saw(QStringLiteral("本版本尚未提供进项发票登记, 摘要保持输入内容")));
    }

    // The output register looks for the voucher date; the input one finds
    // an invoice whatever its date.
    void anotherDateIsFoundOnlyByInput_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<int>("state");
        QTest::newRow("output") << true << int(StNew);
        QTest::newRow("input") << false << int(StEdit);
    }
    void anotherDateIsFoundOnlyByInput()
    {
        QFETCH(bool, output);
        QFETCH(int, state);
        addInvoice(output, "AB12345678", "1", QDate(2026, 3, 1), 1000);
        // Leaving without a save must report saved as false and return the line's description
        // unchanged, whichever state the window opened in.
        script = [](TaxEntryController& c) {
            c.Cancel();
        };
        port->answer(1);
        const LineRecordResult r =
            RunLineRecord(ensure(output ? LineRecordKind::OutputTax : LineRecordKind::InputTax,
                                 dspOf("AB12345678", "1"), 50, QDate(2026, 3, 10)));
        QCOMPARE(states.value(0), state);
        QVERIFY(!r.saved);
        QCOMPARE(r.description, dspOf("AB12345678", "1"));
    }

    // Edit from the control-items dialog gives the tax as the line takes it.
    void editGivesTheSignedTax_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<double>("amount");
        QTest::newRow("output credit") << true << -50.0;
        QTest::newRow("input debit") << false << 50.0;
    }
    void editGivesTheSignedTax()
    {
        QFETCH(bool, output);
        QFETCH(double, amount);
        addInvoice(output, "AB12345678", "1", QDate(2026, 3, 10), 1000);
        script = [this](TaxEntryController& c) {
            QCOMPARE(c.State(), int(StEdit));
            port->answer(1);
            QVERIFY(c.Save());
        };
        LineRecordRequest r;
        r.kind = output ? LineRecordKind::OutputTax : LineRecordKind::InputTax;
        r.op = LineRecordOp::Edit;
        r.voucherNo = "260310001";
        r.voucherDate = QDate(2026, 3, 10);
        // An edit names its invoice by a key of number and format, the number padded to ten
        // columns so that the format is always the eleventh.
        r.number = DbcsFit("AB12345678", 10) + "1";
        const LineRecordResult res = RunLineRecord(r);
        QVERIFY(res.saved);
        QCOMPARE(res.amount, amount);
        QCOMPARE(DbcsLeft(res.description, 10), QString("AB12345678"));
    }

    // The same input invoice saved twice is refused and the first stays.
    void inputDuplicateIsRefused()
    {
        addInvoice(false, "AB12345678", "1", QDate(2026, 3, 10), 1000);
        TaxEntryController c(false);
        c.Create();
        QVERIFY(c.New());
        type(c, "TAX_DA", "2026/03/10");
        type(c, "TAX_NO", "AB12345678");   // no format chosen yet: not taken
        type(c, "FORMAT", "1");
        type(c, "STOT", "2000");
        port->answer(1);
        // The duplicate is caught at the save, on number and format together. The message carries
        // the number so the user can tell which invoice already exists.
        QCOMPARE(refusal([&] { c.Save(); }), QStringLiteral("发票号码 AB12345678 已经存在, 不能重复! "));
        QCOMPARE(count("TAXIN"), 1);
        // The second entry had 2000, so 1000 shows that the first invoice was neither replaced nor
        // changed.
        QCOMPARE(invoice(false, "AB12345678", "1").value("STOT").toDouble(), 1000.0);
        c.Destroy();
    }

    // A zero-rate invoice's row follows a change of format and goes with
    // the invoice; the detail window opens after the save.
    void zeroRateRowFollowsItsInvoice()
    {
        addInvoice(true, "ZR00000001", "1", QDate(2026, 3, 10), 1000, {{"TAXTYPE", "2"}, {"TAX", 0}});
        // The detail row is put in by hand under format 1. It is tied to the invoice by format and
        // number, so a change of format has to move it too or it would belong to no invoice.
        InsertRow(db, "TAX00", {{"FORMAT", "1"}, {"TAX_NO", "ZR00000001"}, {"OU_TYPE", "1"}});
        TaxEntryController c(true);
        QStringList opened;
        // Takes the place of the detail window and records what it was asked to open: format
        // followed by number.
        c.OpenZeroRate = [&](const QString& f, const QString& n) { opened << f + n; };
        c.Create();
        QVERIFY(c.Edit());
        type(c, "FORMAT", "5");
        port->answer(1);
        QVERIFY(c.Save());
        // Exactly one opening, and already under the new format 5, since the window must look for
        // the row where the save has just put it.
        QCOMPARE(opened, QStringList{"5ZR00000001"});
        QCOMPARE(count("TAX00", Cond::eq("FORMAT", "1")), 0);
        QCOMPARE(count("TAX00", Cond::eq("FORMAT", "5") && Cond::eq("TAX_NO", "ZR00000001")), 1);
        // Each answer serves one question, so the deletion needs its own.
        port->answer(1);
        QVERIFY(c.Delete());
        QCOMPARE(count("TAXOU"), 0);
        QCOMPARE(count("TAX00"), 0);
        c.Destroy();
    }

    // 传输 rewrites the description of the voucher's line naming the invoice.
    void transferRewritesTheVoucherLine_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<QString>("lineNo");
        QTest::addColumn<bool>("changed");
        QTest::newRow("output line") << true << "AB12345678" << true;
        QTest::newRow("input line") << false << "AB12345678" << true;
        // The voucher exists and the invoice points to it, but its line starts with another
        // number: Transfer must return false and leave that line alone.
        QTest::newRow("no line names the invoice") << true << "CD00000001" << false;
    }
    void transferRewritesTheVoucherLine()
    {
        QFETCH(bool, output);
        QFETCH(QString, lineNo);
        QFETCH(bool, changed);
        const QString account = output ? "2264" : "1273";
        const QString before = DbcsFit(lineNo, 10) + QStringLiteral("应1");
        // The voucher comes first because its number is needed for the invoice's JRN_NO, the link
        // Transfer follows.
        const QString voucher = addVoucher(QDate(2026, 3, 10), account, 50, before);
        addInvoice(output, "AB12345678", "1", QDate(2026, 3, 10), 1000, {{"JRN_NO", voucher}});
        TaxEntryController c(output);
        c.Create();
        port->answer(1);
        QCOMPARE(c.Transfer(), changed);
        const QString now = lineDescription(voucher, account);
        if (changed)
            QCOMPARE(now, TaxTransferDescription(invoice(output, "AB12345678", "1"), output));
        else
            QCOMPARE(now.trimmed(), before.trimmed());
        // The controller is taken down before cleanup closes the books.
        c.Destroy();
    }

    // Find offers the invoice's voucher first, else the list of the file.
    void findOffersTheVoucherFirst_data()
    {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("current");
        // Three paths: an opened voucher ends the search on the current invoice, a declined one
        // goes on to the list, and an invoice without voucher goes to the list with no question.
        // An answer of 0 stands for no answer given.
        QTest::newRow("voucher opened") << "260310001" << 1 << "260310001" << "AB00000002";
        QTest::newRow("voucher declined") << "260310001" << 2 << "" << "AB00000001";
        QTest::newRow("no voucher") << "" << 0 << "" << "AB00000001";
    }
    void findOffersTheVoucherFirst()
    {
        QFETCH(QString, voucher);
        QFETCH(int, answer);
        QFETCH(QString, opened);
        QFETCH(QString, current);
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 100);
        addInvoice(true, "AB00000002", "1", QDate(2026, 3, 2), 100, {{"JRN_NO", voucher}});
        QString seen;
        SetVoucherEntryOpeners([&](const QString& no) { seen = no; }, {});
        TaxEntryController c(true);
        QStringList asked;
        // Replaces the selection list: notes its title and captions and picks AB00000001, an
        // invoice other than the one Find starts on, so a pick shows as a move.
        c.Picker = [&](const LookupRequest& r) -> std::optional<QString> {
            asked << r.title + ":" + r.captions;
            return QString("AB00000001");
        };
        c.Create();
        if (answer)
            port->answer(answer);
        QVERIFY(c.FindInvoice());
        QCOMPARE(seen, opened);
        // The two ways exclude each other: the list is asked exactly when no voucher was opened.
        QCOMPARE(asked.isEmpty(), !opened.isEmpty());
        if (!asked.isEmpty())
            QCOMPARE(asked.first(), QStringLiteral("挑选销项税:发票号码;发票日期;客户简称"));
        QCOMPARE(port->saw(QStringLiteral("是否浏览对应凭证？")), !voucher.isEmpty());
        QCOMPARE(c.MasterDataSet()->field("TAX_NO").asString(), current);
        c.Destroy();
        // The opener writes into a local of this test and must not outlive it.
        SetVoucherEntryOpeners({}, {});
    }

    // An invoice's or a zero-rate record's partner, typed as stored or
    // picked from the list the typing opens: the record keeps the number as
    // the partner stores it, with the partner's abbreviation.
    void aPartnerIsNamedAsStored_data()
    {
        QTest::addColumn<QString>("window");   // output, input, zero rate
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("stored");
        // An empty pick means the list returns nothing, so the typed text has to match by itself.
        // The leading blank is part of the number: " C1" is found as typed, while "C1" opens the
        // list.
        QTest::newRow("output invoice, customer typed") << "output" << " C1" << "" << " C1";
        QTest::newRow("output invoice, customer picked") << "output" << "C1" << " C1" << " C1";
        QTest::newRow("input invoice, vendor picked") << "input" << "V" << " V1" << " V1";
        // Here the typed text also ends in a blank; the stored number keeps the leading one and
        // loses the trailing one.
        QTest::newRow("zero rate, customer typed") << "zero rate" << " C1 " << "" << " C1";
        QTest::newRow("zero rate, customer picked") << "zero rate" << "C1" << " C1" << " C1";
    }
    void aPartnerIsNamedAsStored()
    {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(QString, stored);
        enterPartner(true, " C1", QStringLiteral("甲方"));
        enterPartner(false, " V1", QStringLiteral("乙方"));
        const KeyPicker picker = [pick](const LookupRequest&) {
            return pick.isEmpty() ? std::nullopt : std::optional<QString>(pick);
        };
        if (window == "zero rate") {
            ZeroRateController z("A", "KEY0000009");
            z.Picker = picker;
            z.Create();
            z.Show();
            // Typing and saving run inside refusal(), so a refusal anywhere shows its message in
            // the comparison instead of ending the test without one.
            QCOMPARE(refusal([&] {
                         z.Buffer().field("TAX_DA").setText("2026/03/09");
                         z.Buffer().field("SBJ_NO").setText(typed);
                         port->answer(1);
                         QVERIFY(z.Save());
                     }),
                     QString());
            z.Destroy();
            const ResultSet r = Query(db, "TAX00").where(Cond::eq("TAX_NO", "KEY0000009")).exec();
            QCOMPARE(r.size(), 1);
            QCOMPARE(r.text(0, "SBJ_NO"), stored);
            // For a zero-rate record the abbreviation is expected after a pick from the list;
            // after a typed number SBJ_AB is expected to be blank.
            QCOMPARE(r.text(0, "SBJ_AB"), pick.isEmpty() ? QString() : QStringLiteral("甲方"));
            return;
        }
        const bool output = window == "output";
        install();
        script = [&](TaxEntryController& c) {
            c.Picker = picker;
            if (c.Buffer().field("FORMAT").asString().isEmpty())
                type(c, "FORMAT", "1");
            QCOMPARE(refusal([&] {
                         type(c, "SBJ_NO", typed);
                         port->answer(1);
                         QVERIFY(c.Save());
                     }),
                     QString());
        };
        const LineRecordResult r = RunLineRecord(ensure(output ? LineRecordKind::OutputTax : LineRecordKind::InputTax,
                                                        dspOf("AB12345678", "1"), output ? -50 : 50,
                                                        QDate(2026, 3, 10)));
        QVERIFY(r.saved);
        const ResultSet row = Query(db, output ? "TAXOU" : "TAXIN").where(Cond::eq("TAX_NO", "AB12345678")).exec();
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.text(0, "SBJ_NO"), stored);
        if (!pick.isEmpty())
            QCOMPARE(row.text(0, "SBJ_AB"), output ? QStringLiteral("甲方") : QStringLiteral("乙方"));
    }

    // Without the item right the action does not run.
    void itemRightsGuardTheActions_data()
    {
        // Position is the place of the right in the user's rights string, counted from 1. New,
        // edit, find, transfer and zero rate each have their own, and input uses other positions
        // than output.
        QTest::addColumn<bool>("output");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("action");
        QTest::newRow("output new 104") << true << 104 << int(ActNew);
        QTest::newRow("output transfer 108") << true << 108 << int(ActTaxTransfer);
        QTest::newRow("output zero rate 109") << true << 109 << int(ActTaxZeroRate);
        QTest::newRow("input edit 111") << false << 111 << int(ActEdit);
        QTest::newRow("input find 113") << false << 113 << int(ActFind);
    }
    void itemRightsGuardTheActions()
    {
        QFETCH(bool, output);
        QFETCH(int, position);
        QFETCH(int, action);
        addInvoice(output, "AB00000001", "1", QDate(2026, 3, 1), 100);
        // All 750 rights are granted and a single one taken away, so a refusal can come from that
        // position only. The string is stored in three columns of 250, and position 104 is index
        // 103.
        QString rights(750, QLatin1Char('1'));
        rights[position - 1] = QLatin1Char('0');
        Update(root->companyDb(), "VGPASS")
            .set("RIGHTS1", rights.mid(0, 250))
            .set("RIGHTS2", rights.mid(250, 250))
            .set("RIGHTS3", rights.mid(500, 250))
            .where(Cond::eq("USER_NAME", "CLERK"))
            .exec();
        TaxEntryController c(output);
        c.Create();
        // CanRunAction answers false and shows a message; it must not raise a refusal of its own,
        // hence the empty string.
        QCOMPARE(refusal([&] { QVERIFY(!c.CanRunAction(action)); }), QString());
        QVERIFY(port->saw(QStringLiteral("错误: 权限不足")));
        c.Destroy();
    }

    // A return invoice or one without its voucher is not updated.
    void transferNeedsAVoucher()
    {
        // JRN_NO is filled in, so a blank voucher number cannot be the cause of the refusal. No
        // answer is given either, as the call is expected to stop with its message and ask
        // nothing.
        addInvoice(true, "AB12345678", "3", QDate(2026, 3, 10), 1000, {{"JRN_NO", "260310001"}});
        TaxEntryController c(true);
        c.Create();
        QVERIFY(!c.Transfer());
        QCOMPARE(port->lastMessage(), QStringLiteral("条件不符, 无法执行."));
        c.Destroy();
    }
};

// The controllers need no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstTaxEntry)
#include "tst_taxentry.moc"
