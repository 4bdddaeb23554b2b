// The fixed-position layouts of a line's control description: every layout
// composed and read back by column, with Chinese and ASCII parts.
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "vouchers/LineDspLayouts.h"

#include <QtTest>

using namespace qw;

// Checks the functions that pack the parts of a description into fixed columns and take them out
// again. Widths count display columns, two for a Chinese character and one for an ASCII one, so a
// part that would end in the middle of a character loses it whole and is filled with a blank. The
// data rows hold the expected text column by column, and the test bodies compose it, measure it
// and parse it back. Partner, stock and tax texts have a fixed total width, while the coded ones
// follow the list of widths they are given. The number of decimals comes from globals that init
// sets again before each row.
class TstLineDspLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row, so the QuantityDecimals that stock or stockFiguresTooWide changes
    // does not reach the next one.
    void init()
    {
        AmountDecimals = 2;
        PriceDecimals = 2;
        QuantityDecimals = 0;
    }

    // The parts read back have columns of their own, because a part that was cut does not return
    // as it was given. Partner takes columns 1 to 8, bill 9 to 17 and remark 18 to 40, all
    // left-aligned.
    void partner_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("composed");
        QTest::addColumn<QString>("partnerBack");
        QTest::addColumn<QString>("billBack");
        QTest::addColumn<QString>("remarkBack");

        QTest::newRow("ascii, full bill") << "ABC" << "123456789" << "2026/03/15"
                                          << "ABC" + QString(5, ' ') + "1234567892026/03/15" + QString(13, ' ')
                                          << "ABC" << "123456789" << "2026/03/15";
        // Four Chinese characters fill the 8 columns exactly, so the bill follows without a blank
        // and only its position tells where it begins.
        QTest::newRow("chinese full width") << "华新电子" << "S0001" << "支票"
                                            << "华新电子S0001" + QString(4, ' ') + "支票" + QString(19, ' ')
                                            << "华新电子" << "S0001" << "支票";
        // 9 columns cut to 8 would split the fourth character: it goes whole.
        QTest::newRow("cut inside a chinese character") << "A华新电子" << "B1" << ""
                                                       << "A华新电 B1" + QString(30, ' ')
                                                       << "A华新电" << "B1" << "";
        // 10, 10 and 30 characters are cut to 8, 9 and 23 without an error, which together make
        // the 40 columns.
        QTest::newRow("too long parts") << "ABCDEFGHIJ" << "1234567890" << QString(30, 'R')
                                        << "ABCDEFGH123456789" + QString(23, 'R')
                                        << "ABCDEFGH" << "123456789" << QString(23, 'R');
        QTest::newRow("empty parts") << "" << "" << "" << QString(40, ' ') << "" << "" << "";
        // Twelve characters need 24 columns and the remark has 23: eleven go in, and the column
        // left over becomes a blank.
        QTest::newRow("chinese remark to the end") << "ABC" << "B9" << "华新华新华新华新华新华新"
                                                   << "ABC" + QString(5, ' ') + "B9" + QString(7, ' ') + "华新华新华新华新华新华 "
                                                   << "ABC" << "B9" << "华新华新华新华新华新华";
    }
    void partner()
    {
        QFETCH(QString, partner);
        QFETCH(QString, bill);
        QFETCH(QString, remark);
        QFETCH(QString, composed);
        const QString dsp = ComposePartnerDsp(partner, bill, remark);
        QCOMPARE(dsp, composed);
        // The width is measured in columns; the number of characters in the string is smaller as
        // soon as there is Chinese in it.
        QCOMPARE(DbcsWidth(dsp), 40);
        const PartnerDsp back = ParsePartnerDsp(dsp);
        QTEST(back.partner, "partnerBack");
        QTEST(back.bill, "billBack");
        QTEST(back.remark, "remarkBack");
        // Composing what was read gives the same 40 columns.
        QCOMPARE(ComposePartnerDsp(back), dsp);
    }

    // Item takes 18 columns from the left, quantity 10 and unit price 12, both set to the right.
    // In the first row "P-100", 22 blanks and "3" make 28, then 7 blanks and "33.33" make 40.
    void stock_data()
    {
        QTest::addColumn<int>("qtyDecimals");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("composed");

        QTest::newRow("plain") << 0 << "P-100" << 3.0 << 33.333 << "P-100" + QString(22, ' ') + "3" + QString(7, ' ') + "33.33";
        // The quantity keeps its minus sign, which uses one of its ten columns; the price is
        // written without one.
        QTest::newRow("negative quantity, price as magnitude")
            << 0 << "P-100" << -3.0 << -12.5 << "P-100" + QString(21, ' ') + "-3" + QString(7, ' ') + "12.50";
        QTest::newRow("quantity decimals") << 2 << "M-7" << 1.5 << 0.0 << "M-7" + QString(21, ' ') + "1.50" + QString(8, ' ') + "0.00";
        QTest::newRow("chinese item number, full") << 0 << "螺丝钉九号规格甲乙" << 12.0 << 4.0
                                                   << "螺丝钉九号规格甲乙" + QString(8, ' ') + "12" + QString(8, ' ') + "4.00";
        // "A" and nine characters need 19 columns. The ninth is dropped, leaving 17, so the ten
        // blanks are one to fill the item and nine in front of the quantity.
        QTest::newRow("chinese item cut whole") << 0 << "A螺丝钉九号规格甲乙" << 1.0 << 1.0
                                                << "A螺丝钉九号规格甲" + QString(10, ' ') + "1" + QString(8, ' ') + "1.00";
        QTest::newRow("empty item") << 0 << "" << 0.0 << 0.0 << QString(27, ' ') + "0" + QString(8, ' ') + "0.00";
    }
    void stock()
    {
        QFETCH(int, qtyDecimals);
        QFETCH(QString, item);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QString, composed);
        // Has to be set before composing, since the quantity is formatted with it: 1.5 becomes
        // "1.50" with two decimals.
        QuantityDecimals = qtyDecimals;
        const QString dsp = ComposeStockDsp(item, quantity, price);
        QCOMPARE(dsp, composed);
        QCOMPARE(DbcsWidth(dsp), 40);
        const StockDsp back = ParseStockDsp(dsp);
        // The item can only come back as far as its 18 columns go, so it is compared with the cut
        // text and not with the input.
        QCOMPARE(back.item, DbcsLeft(item, 18));
        QCOMPARE(back.quantity, FormatQuantityText(quantity));
        QCOMPARE(back.unitPrice, FormatUnitPriceText(price));
        // The quantity goes in as the text that was read, and the price as a number that is
        // formatted again; both must land in the same columns.
        QCOMPARE(ComposeStockDspText(back.item, back.quantity, back.unitPrice.toDouble()), dsp);
    }

    // A figure that does not fit is refused, where a name would be cut, since a shortened number
    // would read as another one. With two decimals, 12345678.00 has 11 characters for 10 columns,
    // and 1234567890.00 has 13 for 12.
    void stockFiguresTooWide()
    {
        QuantityDecimals = 2;
        QVERIFY_THROWS_EXCEPTION(EAppErr, ComposeStockDsp("P", 12345678.0, 1));   // 11.00 digits
        QVERIFY_THROWS_EXCEPTION(EAppErr, ComposeStockDsp("P", 1, 1234567890.0));
    }

    void unitPrice_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::newRow("thirds") << 100.0 << 3.0 << 33.33;
        // The sign of a credit is dropped: -1000 / 4 gives 250.
        QTest::newRow("credit amount") << -1000.0 << 4.0 << 250.0;
        // A quantity of zero gives a price of zero instead of a division.
        QTest::newRow("no quantity") << 100.0 << 0.0 << 0.0;
        // 1 / 8 is exactly 0.125 in binary too, so this is a true half, and it goes up to 0.13.
        QTest::newRow("half away from zero") << 1.0 << 8.0 << 0.13;
    }
    void unitPrice()
    {
        QFETCH(double, amount);
        QFETCH(double, quantity);
        QTEST(UnitPriceOf(amount, quantity), "price");
    }

    // The composed text is as long as the widths together: 20 columns for the first row, 40 for
    // the other two. A part of width 0 is left out, whatever was given for it, and reads back
    // empty.
    void codes_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("composed");
        QTest::addColumn<QStringList>("back");
        QTest::newRow("two codes") << QList<int>{8, 12, 0} << QStringList{"ABC", "K-2026-01", "ignored"}
                                   << "ABC" + QString(5, ' ') + "K-2026-01" + QString(3, ' ') << QStringList{"ABC", "K-2026-01", ""};
        QTest::newRow("three codes, chinese") << QList<int>{8, 12, 20}
                                              << QStringList{"华新电子", "合约甲", "年度维护"}
                                              << "华新电子合约甲" + QString(6, ' ') + "年度维护" + QString(12, ' ')
                                              << QStringList{"华新电子", "合约甲", "年度维护"};
        // Three characters need 6 columns and have 5: two go in with a blank after them, so that
        // the second code still starts at column 6.
        QTest::newRow("odd width cut") << QList<int>{5, 5, 30} << QStringList{"华新电", "ABCDEFG", ""}
                                       << "华新 ABCDE" + QString(30, ' ') << QStringList{"华新", "ABCDE", ""};
    }
    void codes()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QStringList, parts);
        const QString dsp = ComposeDsp(parts, widths);
        QTEST(dsp, "composed");
        QTEST(SplitDsp(dsp, widths), "back");
    }

    // A character across the edge of two parts belongs to neither: the
    // parts keep their columns.
    void splitNeverCutsACharacter()
    {
        // The Chinese character lies on columns 8 and 9, while the first part ends at 8 and the
        // second begins at 9. Both drop their half, and B stays at column 10.
        const QStringList parts = SplitDsp("1234567华BCDEFGH", {8, 9});
        QCOMPARE(parts, (QStringList{"1234567", "BCDEFGH"}));
    }

    // Invoice in 10 columns, kind in 2, format in 1, partner in 8, business number in 8 and
    // deduction in 1. Invoice, partner and business number are set to the right, unlike the
    // partner layout: "123" comes after seven blanks.
    void tax_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("businessNo");
        QTest::addColumn<QString>("deduction");
        QTest::addColumn<QString>("composed");
        QTest::newRow("output invoice") << "AB12345678" << 0 << "1" << "ABC" << "12345678" << "Y"
                                        << "AB12345678应1" + QString(5, ' ') + "ABC12345678Y";
        QTest::newRow("chinese partner, short invoice") << "123" << 1 << "2" << "华新电子" << "" << "N"
                                                        << QString(7, ' ') + "123零2华新电子" + QString(8, ' ') + "N";
        // The name needs 9 columns and has 8. Its last character goes, and the blank stands in
        // front because the partner is set to the right.
        QTest::newRow("partner cut whole") << "9" << 4 << "5" << "A华新电子" << "1" << "F"
                                           << QString(9, ' ') + "9空5 A华新电" + QString(7, ' ') + "1F";
    }
    void tax()
    {
        QFETCH(QString, invoice);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, partner);
        QFETCH(QString, businessNo);
        QFETCH(QString, deduction);
        QFETCH(QString, composed);
        TaxDsp t{invoice, TaxKindChars(kind), format, partner, businessNo, deduction};
        const QString dsp = ComposeTaxDsp(t);
        QCOMPARE(dsp, composed);
        QCOMPARE(DbcsWidth(dsp), 30);
        const TaxDsp back = ParseTaxDsp(dsp);
        QCOMPARE(back.invoiceNo, invoice);
        // The kind is taken from the composed text and must lead back to the index it was made
        // from.
        QCOMPARE(TaxKindIndexOf(TaxKindCharsOf(dsp)), kind);
        QCOMPARE(back.format, format);
        QCOMPARE(back.partner, DbcsLeft(partner, 8));
        QCOMPARE(back.businessNo, businessNo);
        QCOMPARE(back.deduction, deduction);
    }

    void taxKind_data()
    {
        QTest::addColumn<QString>("chars");
        QTest::addColumn<int>("kind");
        QTest::newRow("first character of a name") << "免" << 2;
        QTest::newRow("in no kind text") << "XY" << -1;
        // Two stored blanks count as kind 4, the same index that tax_data composes as 空, while an
        // empty text counts as no kind at all.
        QTest::newRow("two blanks: the last of four") << "  " << 4;
        QTest::newRow("nothing stored") << "" << -1;
    }
    void taxKind()
    {
        QFETCH(QString, chars);
        QTEST(TaxKindIndexOf(chars), "kind");
    }

    void notesAndAssets()
    {
        // Partner in columns 1 to 8 and note number in 9 to 18; what follows must not show up in
        // either.
        const QString note = "ABC     TK00012345" + QString("20260415") + "  R-77";
        QCOMPARE(NotePartnerOf(note), QString("ABC"));
        QCOMPARE(NoteNumberOf(note), QString("TK00012345"));
        const AssetKey a = ParseAssetKey("FX-00000001");
        QCOMPARE(a.fixNo, QString("FX-00000001"));
        // The number fills all 11 columns and nothing follows, so the second part falls back to
        // "00". In the next key "FX-1" is filled to 11 and "03" is read from columns 12 and 13.
        QCOMPARE(a.fixEno, QString("00"));
        QCOMPARE(ParseAssetKey("FX-1       03").fixEno, QString("03"));
        // Here the invoice is filled on the right to 10 columns before the format, whereas the tax
        // description puts its blanks on the left.
        QCOMPARE(TaxRecordKey("123", "2"), QString("123       2"));
    }
};

// The layouts are plain text functions, so no widgets and no display are needed.
QTEST_GUILESS_MAIN(TstLineDspLayouts)
#include "tst_linedsplayouts.moc"
