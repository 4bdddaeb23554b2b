// Layout files (".REP") and the layout designer: names, the written form,
// reading back (also damaged files), design mode, the element editor, keys
// and column sizing.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/ui/print/IniFile.h"
#include "frame/ui/print/RpDesigner.h"
#include "frame/ui/print/RpLayoutFile.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/print/TRpEditFm.h"
#include "support_printfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

using namespace qw;

namespace {

// The list layout with a few band elements of every kind.
class TTstFormRFm : public TTstListRFm {
    Q_OBJECT
public:
    // The built-in places matter to later tests: lbComp at 10,40 and lbRemark at x 300 are the
    // values expected when a layout file gives no usable position. The order in which the header
    // elements are made is also the order in which the arrow keys walk through them.
    explicit TTstFormRFm(QWidget* parent = nullptr) : TTstListRFm(parent)
    {
        lbComp = AddLabel(PageHeader, QStringLiteral("lbComp"), 10, 40, QStringLiteral("栖梧公司"));
        lbRemark = AddLabel(PageHeader, QStringLiteral("lbRemark"), 300, 40, QStringLiteral("备注"));
        mmNote = new QPlainTextEdit(PageFooter);
        // Object names are more than labels here: they become the section names of the layout
        // file, and the editor test finds its elements by them.
        mmNote->setObjectName(QStringLiteral("mmNote"));
        mmNote->setGeometry(300, 2, 200, 24);
        mmNote->setPlainText(QStringLiteral("第一行\n第二行"));
        shBox = new TRpShape(PageHeader);
        shBox->setObjectName(QStringLiteral("shBox"));
        shBox->setGeometry(5, 5, 60, 30);
    }
    QLabel* lbComp;
    QLabel* lbRemark;
    // The memo and the shape belong to their bands through the Qt parent, so these pointers are
    // plain access and must not be deleted here.
    QPlainTextEdit* mmNote;
    TRpShape* shBox;
};

// Opened without the text flag, so line ends and bytes that are not UTF-8 reach the comparisons
// unchanged. A file that cannot be opened gives an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// The tests work on real files below the root directory of the environment. Its port records the
// messages the program shows and hands out the prepared answers to questions. Functions ending in
// _data fill the rows for the test of the same name.
class TstLayoutFile : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintTestEnv> env;

    // The file the test form itself loads and saves. A test that wants the form to read prepared
    // content must write it here before the form is created.
    QString repFile() const { return env->root.root() + QStringLiteral("TstFormR.REP"); }

private Q_SLOTS:
    // QtTest calls this before every data row, not just once per function. Tests that expect
    // exactly one message, or no layout file at all, count on starting with a new environment.
    void init() { env = std::make_unique<PrintTestEnv>(); }
    void cleanup() { env.reset(); }

    // The prefix and the suffix are judged separately: TCkpayRFB loses its T but keeps its end,
    // since FB is not Fm, while tAbcFm loses just the end.
    void layoutNames_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("name");
        QTest::newRow("voucher layout") << "TAcjrnR2Fm" << "AcjrnR2";
        QTest::newRow("error list") << "TErrRepRFm" << "ErrRepR";
        QTest::newRow("no trailing Fm") << "TCkpayRFB" << "CkpayRFB";
        QTest::newRow("Fm in any case") << "TxyzFM" << "xyz";
        QTest::newRow("only a capital T goes") << "tAbcFm" << "tAbc";
    }
    void layoutNames()
    {
        QFETCH(QString, cls);
        QFETCH(QString, name);
        QCOMPARE(LayoutNameFromClass(cls), name);
    }

    // Worked through for the test form: TTstFormRFm drops T and Fm, which leaves TstFormR, and
    // .REP is added below the data root.
    void fileNameIsInTheDataRoot()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        QCOMPARE(fm->GetLayoutFileName(), repFile());
    }

    // Compares whole key lists, so an added, dropped or moved key fails the test even when the
    // values are right.
    void writesKeysInFixedOrder()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        QFont f = fm->lbComp->font();
        f.setBold(true);
        f.setUnderline(true);
        fm->lbComp->setFont(f);
        fm->Designer->SaveLayout();
        IniFile ini(repFile());
        QCOMPARE(ini.keys("lbComp"), (QStringList{"Left", "Top", "Width", "Height", "Printable", "Font.Name", "Font.Size",
                                                  "Font.Color", "Font.Style", "TEXT"}));
        // The style is a list of numbers for the styles that are on: bold gives 0 and underline
        // gives 2, hence 0,2.
        QCOMPARE(ini.value("lbComp", "Font.Style"), QStringLiteral("0,2"));
        QCOMPARE(ini.value("lbComp", "TEXT"), QStringLiteral("栖梧公司"));
        // A shape has neither font nor text, so its section ends after the five keys of the box.
        QCOMPARE(ini.keys("shBox"), (QStringList{"Left", "Top", "Width", "Height", "Printable"}));
        const QStringList gridKeys = ini.keys("RpGrid");
        const int rows = fm->RpGrid->rowCount();
        // The grid's key list depends on the row count: two fixed keys, one height per row, three
        // column widths, then the rest. With 12 rows the heights take positions 2 to 13, the
        // widths start at 14 and the font keys at 17.
        QCOMPARE(gridKeys.mid(0, 3), (QStringList{"RowsPerPage", "RowHeight", "RowHeights[0]"}));
        QCOMPARE(gridKeys.mid(2 + rows, 3), (QStringList{"ColWidths[0]", "ColWidths[1]", "ColWidths[2]"}));
        // Without a length, mid runs to the end of the list, so this also proves that nothing
        // follows VertLine.
        QCOMPARE(gridKeys.mid(5 + rows),
                 (QStringList{"Font.Name", "Font.Size", "Font.Color", "Font.Style", "BoundsLine", "HorzLine", "VertLine"}));
        // Sections follow the controls depth first.
        const QStringList secs = ini.sections();
        QVERIFY(secs.indexOf("pnlReport") < secs.indexOf("PageHeader"));
        QVERIFY(secs.indexOf("PageHeader") < secs.indexOf("lbComp"));
        QVERIFY(secs.indexOf("lbComp") < secs.indexOf("RpGrid"));
        QVERIFY(secs.indexOf("RpGrid") < secs.indexOf("PageFooter"));
        // Memo line breaks are the bytes FF FF.
        QVERIFY(readAll(repFile()).contains(QByteArray("TEXT=") + QStringLiteral("第一行").toUtf8() + "\xFF\xFF"
                                            + QStringLiteral("第二行").toUtf8()));
    }

    // What the designer changed is what a reopened layout shows and prints.
    void savedLayoutDrawsTheSame()
    {
        // Both forms get the table as a plain pointer. It is declared ahead of them so that it
        // outlives them.
        auto t = MakePrintTable(30);
        QImage before;
        {
            // The inner block destroys this form before the second one is made, so the second can
            // know the changes from the file alone.
            std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
            fm->PrintTable = t.get();
            QFont tf = fm->TitleLabel->font();
            // Guards the check that follows: if the built-in title were not bold, taking bold off
            // would prove nothing about the file.
            QVERIFY(tf.bold());
            tf.setBold(false);   // a style taken off stays off
            fm->TitleLabel->setFont(tf);
            fm->lbComp->move(120, 44);
            fm->lbRemark->setEnabled(false);
            fm->RpGrid->setColWidth(1, 200);
            fm->BoundsLine = true;
            fm->mmNote->setPlainText(QStringLiteral("甲\n乙"));
            fm->RpGrid->setDefaultRowHeight(20);
            fm->CalcRowsPerPage(12);   // the editor's row count
            fm->FormatPrintDataSet();
            // Taken after the layout changes and the formatting, and before saving, as the picture
            // the reopened form has to match.
            before = RenderPage(*fm, 2);
            fm->Designer->SaveLayout();
        }
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        fm->PrintTable = t.get();
        // Silence here means that the loader found and understood the keys it looks for, since a
        // missing or unreadable one is reported.
        QVERIFY(env->port.systemMessages.isEmpty());
        QVERIFY(!fm->TitleLabel->font().bold());
        QCOMPARE(fm->lbComp->pos(), QPoint(120, 44));
        QVERIFY(!fm->lbRemark->isEnabled());
        // The second form is not told a row count, so the 12 must come from the file.
        QCOMPARE(fm->RpGrid->rowCount(), 12);
        QCOMPARE(fm->mmNote->toPlainText(), QStringLiteral("甲\n乙"));
        QVERIFY(fm->BoundsLine);
        fm->FormatPrintDataSet();
        // Two pages of 12 grid rows cannot hold 30 records, so a third is needed.
        QCOMPARE(fm->PageCount(), 3);
        // Compares the pixels of the whole page, which also catches differences in properties that
        // have no check of their own above.
        QVERIFY(RenderPage(*fm, 2) == before);
    }

    // Defects are handled key by key: the bad or absent key leaves its built-in value, its
    // neighbours still load, and the problems are gathered into a single message.
    void missingAndGarbageKeysKeepDefaultsWithAMessage()
    {
        {
            std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
            // Starts from a complete file, so that the message can name the entries spoiled below
            // and not a long list of absent ones.
            fm->Designer->SaveLayout();
        }
        IniFile ini(repFile());
        ini.setValue("lbComp", "Left", "abc");
        ini.setValue("lbComp", "Font.Size", "-3");
        ini.setValue("RpGrid", "HorzLine", "2");
        ini.setValue("RpGrid", "ColWidths[1]", "wide");
        // Leaves a section holding Top alone. Top must load as 7 while x stays at the built-in 300
        // and the absent Left is reported.
        ini.clearSection("lbRemark");
        ini.setValue("lbRemark", "Top", "7");
        ini.setValue("lbNobody", "Left", "5");   // a control the layout lacks
        QVERIFY(ini.save(repFile()));
        {
            // Reopens the file just saved and reduces the grid section to three keys, so that
            // BoundsLine is truly absent, while HorzLine is present with a value other than 0 or
            // 1.
            IniFile noBounds(repFile());
            noBounds.clearSection("RpGrid");
            noBounds.setValue("RpGrid", "RowHeight", "16");
            noBounds.setValue("RpGrid", "VertLine", "0");
            noBounds.setValue("RpGrid", "HorzLine", "2");
            QVERIFY(noBounds.save(repFile()));
        }
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        QCOMPARE(fm->lbComp->x(), 10);   // the built-in value
        QCOMPARE(fm->lbRemark->y(), 7);
        QCOMPARE(fm->lbRemark->x(), 300);
        QCOMPARE(fm->RpGrid->colWidth(1), 161);   // built-in 160 plus the grid line
        QVERIFY(fm->BoundsLine);    // a missing line key turns the line on
        QVERIFY(!fm->HorzLine);     // 2 is not 1
        QVERIFY(!fm->VertLine);
        // One message for the whole load, however many keys are wrong; the checks below look for
        // the single entries in its text.
        QCOMPARE(env->port.systemMessages.size(), 1);
        const QString msg = env->port.systemMessages.first();
        QVERIFY2(msg.contains(QStringLiteral("[lbComp] Left")), qPrintable(msg));
        QVERIFY(msg.contains(QStringLiteral("[lbComp] Font.Size")));
        QVERIFY(msg.contains(QStringLiteral("[lbRemark] Left")));
        QVERIFY(msg.contains(QStringLiteral("[RpGrid] BoundsLine")));
        // A section for an element the form does not have is passed over without a word.
        QVERIFY(!msg.contains(QStringLiteral("lbNobody")));
    }

    void damagedFileKeepsTheBuiltInLayout_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The length is given because a plain C string would end before the zero byte. The 30
        // bytes are two lines of 9, three odd bytes, 8 of text and one zero.
        QTest::newRow("garbage") << QByteArray("[lbComp]\nLeft=200\n\x01\x02\xFE garbage\0\0", 30);
        // A layout written in GBK (栖梧 as its text) is no UTF-8 text.
        QTest::newRow("GBK text") << QByteArray("[lbComp]\r\nLeft=200\r\nTEXT=\xC6\xDC\xCE\xE0\r\n");
    }
    // Damage rejects the file as a whole. Left=200 is readable in both rows, yet the label stays
    // at 10.
    void damagedFileKeepsTheBuiltInLayout()
    {
        QFETCH(QByteArray, file);
        WriteFileBytes(repFile(), file);
        // Creating the report loads its layout, which is why the file is written first and the
        // message can be checked right afterwards.
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        QCOMPARE(fm->lbComp->x(), 10);
        QCOMPARE(env->port.systemMessages.size(), 1);
        QVERIFY(env->port.systemMessages.first().contains(QStringLiteral("已损坏")));
        // Saving replaces the damaged file with a sound one.
        fm->Designer->SaveLayout();
        QVERIFY(!IniFile(repFile()).damaged());
        // What is saved is the state of the form, so the built-in 10 replaces the 200 of the
        // rejected file.
        QCOMPARE(IniFile(repFile()).value("lbComp", "Left"), QStringLiteral("10"));
    }

    // A file that loads saves and reloads unchanged. A blank key used to be
    // written as "=1" (damaged when read again), and a key after an
    // ideographic blank as a comment or a broken section line.
    void loadedFileSavesAndReloadsUnchanged_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("content");   // section|key|value per entry, ";"-joined
        // The UTF-8 bytes of U+3000, the full-width blank of Chinese text.
        const QByteArray ideo("\xE3\x80\x80");
        QTest::newRow("plain") << QByteArray("[S]\r\nK=1\r\n") << false << "S|K|1";
        QTest::newRow("key after an ideographic blank") << "[S]\r\n" + ideo + "KEY=1\r\n" << false << "S|KEY|1";
        QTest::newRow("comment after an ideographic blank") << "[S]\r\n" + ideo + ";X=1\r\nK=2\r\n" << false << "S|K|2";
        QTest::newRow("hash comment after it") << "[S]\r\n" + ideo + "#X=1\r\n" << false << "";
        QTest::newRow("section after it") << ideo + "[S]\r\nK=1\r\n" << false << "S|K|1";
        QTest::newRow("broken section after it") << "[S]\r\n" + ideo + "[X=1\r\n" << true << "";
        // The two sides of the equals sign differ: the blank after the key is stripped from it,
        // while the one after the value stays part of the value.
        QTest::newRow("ideographic blanks around") << "[S]\r\nK" + ideo + "=v" + ideo + "\r\n" << false
                                                   << QString("S|K|v") + QChar(0x3000);
        QTest::newRow("blank key") << QByteArray("[S]\r\n  =1\r\n") << true << "";
        QTest::newRow("no key") << QByteArray("[S]\r\n=1\r\n") << true << "";
        QTest::newRow("ideographic blank key") << "[S]\r\n" + ideo + "=1\r\n" << true << "";
        // Keys match without regard to case. The first spelling, k, keeps its place and the later
        // line replaces its value with 2.
        QTest::newRow("later key wins") << QByteArray("[S]\nk=1\nK=2\n") << false << "S|k|2";
        // A line led by CR, VT or FF is of the kind its first other character
        // gives, as its key is read: a comment, a section, a broken section
        // stayed keys that changed their kind when written back.
        QTest::newRow("comment after a CR") << QByteArray("[S]\r\n\r;=\r\nK=1\r\n") << false << "S|K|1";
        // An equals sign is allowed in a section name. The line closes S without keys and opens a
        // section named "=", which then receives K.
        QTest::newRow("section after a CR") << QByteArray("[S]\r\n\r[=]\r\nK=1\r\n") << false << "=|K|1";
        QTest::newRow("broken section after a CR") << QByteArray("[S]\r\n\r[eH=\r\n") << true << "";
        QTest::newRow("comment after VT and FF") << QByteArray("[S]\r\n\v#X=1\r\n\f K=2\r\n") << false << "S|K|2";
        // Split at LF, the lines after the first each begin with CR, and the last consists of
        // nothing else. That lone CR must count as an empty line and not as a broken key.
        QTest::newRow("LF-CR line ends") << QByteArray("[S]\n\rK=1\n\r[T]\n\r;c\n\rL=2\n\r") << false
                                         << "S|K|1;T|L|2";
        // A byte-order mark at the start of a line is dropped when read.
        QTest::newRow("byte-order mark before a key") << QByteArray("[S]\r\n \xEF\xBB\xBFK=1\r\n") << false
                                                      << "S|K|1";
        QTest::newRow("byte-order mark before a comment") << QByteArray("[S]\r\n\xEF\xBB\xBF;K=1\r\nL=2\r\n")
                                                          << false << "S|L|2";
    }
    void loadedFileSavesAndReloadsUnchanged()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, damaged);
        QFETCH(QString, content);
        // Flattens a file into one comparable text in file order. A section without keys leaves no
        // trace in it, which is why a file with nothing but a comment under [S] expects an empty
        // text.
        const auto entries = [](const IniFile& ini) {
            QStringList out;
            for (const QString& s : ini.sections())
                for (const QString& k : ini.keys(s))
                    out << s + "|" + k + "|" + ini.value(s, k);
            return out.join(";");
        };
        const QString first = env->root.root() + QStringLiteral("FIRST.REP");
        // The copy goes to a second path, so reading it back cannot pick up the input by mistake.
        const QString second = env->root.root() + QStringLiteral("SECOND.REP");
        WriteFileBytes(first, file);
        const IniFile loaded(first);
        QCOMPARE(loaded.damaged(), damaged);
        // For damaged rows the verdict is the whole test; their content column is left empty and
        // is not compared.
        if (damaged)
            return;
        QCOMPARE(entries(loaded), content);
        QVERIFY(loaded.save(second));
        const IniFile again(second);
        QVERIFY(!again.damaged());
        QCOMPARE(entries(again), content);
    }

    // A file that is not UTF-8 loads as damaged, and saving it writes every
    // key and section back with the bytes it was read with: two GBK names
    // that decoding would turn into the same text stay two, and no value is
    // lost. 0xFF marks line breaks inside values and leaves a file sound.
    void fileThatIsNotUtf8KeepsItsNamesOnSave_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<int>("keys");   // of the first section
        // The names differ in their last byte, C6 against D1. Decoded as UTF-8, neither has a
        // valid sequence, so both would become the same row of replacement characters and one key
        // would swallow the other.
        const QByteArray gbkKeys("[S]\r\n\xC3\xFB\xB3\xC6=1\r\n\xC3\xFB\xB3\xD1=2\r\n");   // 名称, 名逞
        QTest::newRow("GBK keys") << gbkKeys << true << gbkKeys << 2;
        // Lines may end in LF when read, but a save writes CR LF, so the expected bytes are those
        // of the row above.
        QTest::newRow("GBK keys, LF line ends") << QByteArray("[S]\n\xC3\xFB\xB3\xC6=1\n\xC3\xFB\xB3\xD1=2\n")
                                                << true << gbkKeys << 2;
        // A save puts an empty line between sections. The input already has it, so the same bytes
        // serve as the expected output.
        const QByteArray gbkSections("[\xC3\xFB\xB3\xC6]\r\nK=1\r\n\r\n[\xC3\xFB\xB3\xD1]\r\nK=2\r\n");
        QTest::newRow("GBK sections") << gbkSections << true << gbkSections << 1;
        // 0xFF is accepted inside a value, but in a key it makes the file damaged. The three keys
        // must stay apart although two of them differ from K by one undecodable byte.
        const QByteArray ffKeys("[S]\r\nK\xFF=1\r\nK\xFE=2\r\nK=3\r\n");
        QTest::newRow("0xFF and 0xFE in keys") << ffKeys << true << ffKeys << 3;
        // Sequences that look like UTF-8 but are not. A lenient decoder would read C0 AF as a
        // slash and merge the first key with the second. ED A0 80 would be U+D800, F4 90 80 80
        // would be U+110000, and E5 90 lacks its third byte.
        const QByteArray malformed("[S]\r\n"
                                   "A\xC0\xAF=1\r\n"           // an overlong "/"
                                   "A/=2\r\n"
                                   "B\xED\xA0\x80=3\r\n"      // a surrogate
                                   "C\xF4\x90\x80\x80=4\r\n" // beyond U+10FFFF
                                   "D\xE5\x90=5\r\n");         // cut short
        QTest::newRow("malformed sequences in keys") << malformed << true << malformed << 5;
        QTest::newRow("GBK in a value") << QByteArray("[S]\r\nK=\xC6\xDC\xCE\xE0\r\n") << true
                                        << QByteArray("[S]\r\nK=\xC6\xDC\xCE\xE0\r\n") << 1;
        // Comments count when the file is judged, but a save does not keep them. With ASCII names
        // left, the saved file reads the same without its comment, so nothing is put in its place.
        QTest::newRow("GBK in a comment") << QByteArray("; \xC6\xDC\xCE\xE0\r\n[S]\r\nK=1\r\n") << true
                                          << QByteArray("[S]\r\nK=1\r\n") << 1;
        // The letter b is written as \x62 because a hex escape takes in as many hex digits as
        // follow, and a plain b would be read as part of the second mark.
        const QByteArray memo("[mmNote]\r\nTEXT=a\xFF\xFF\x62\r\n");
        QTest::newRow("0xFF marks in a value") << memo << false << memo << 1;
        // U+10080 is written with a low surrogate among those standing for bytes.
        const QByteArray astral("[S]\r\n\xF0\x90\x82\x80=1\r\n\xF0\x9F\x98\x80=2\r\n");
        QTest::newRow("characters beyond the BMP") << astral << false << astral << 2;
    }
    void fileThatIsNotUtf8KeepsItsNamesOnSave()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, damaged);
        QFETCH(QByteArray, saved);
        QFETCH(int, keys);
        const QString in = env->root.root() + QStringLiteral("IN.REP");
        const QString out = env->root.root() + QStringLiteral("OUT.REP");
        WriteFileBytes(in, file);
        const IniFile loaded(in);
        QCOMPARE(loaded.damaged(), damaged);
        // value(0) gives an empty name when there are no sections, so a failed load shows up as a
        // wrong count and not as an index out of range.
        QCOMPARE(loaded.keys(loaded.sections().value(0)).size(), keys);
        QVERIFY(loaded.save(out));
        QCOMPARE(readAll(out), saved);
        const IniFile again(out);
        // The lists are compared with their order, so a save that moved sections or keys would
        // fail too.
        QCOMPARE(again.sections(), loaded.sections());
        for (const QString& s : loaded.sections()) {
            QCOMPARE(again.keys(s), loaded.keys(s));
            for (const QString& k : loaded.keys(s))
                QCOMPARE(again.rawValue(s, k), loaded.rawValue(s, k));
        }
    }

    // Names of a GBK file that bytes read partly as UTF-8 would fold into
    // one (letters of one case, a trail byte 0xA0 read as a no-break blank,
    // a byte-order mark, a comment after such a blank) stay apart: the file
    // is read on ASCII alone and saves byte for byte. 平, 千 and 铅 read as
    // UTF-8 text (ƽ, ǧ, Ǧ): the file is sound, and the two keys, letters of
    // two cases, stay two as well.
    void namesOfAFileThatIsNotUtf8NeverMerge_data()
    {
        QTest::addColumn<QByteArray>("file");   // as a save writes it
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QList<int>>("keys");   // per section
        QTest::addColumn<QByteArrayList>("values");
        const QByteArray baobiao("\xB1\xA8\xB1\xED");   // 报表
        // Read as UTF-8, C7 A9 and C7 A8 are the small and the capital form of one letter, U+01E9
        // and U+01E8. A comparison that ignores case would merge the keys.
        QTest::newRow("签字 and 迁字") << "[" + baobiao + "]\r\n\xC7\xA9\xD7\xD6=1\r\n\xC7\xA8\xD7\xD6=2\r\n" << true
                                     << QList<int>{2} << QByteArrayList{"1", "2"};
        // The trail bytes 61 and 41 are the ASCII letters a and A. Here they are halves of two
        // different characters, so folding their case would lose a key.
        QTest::newRow("產品 and an ASCII capital trail") << QByteArray("[S]\r\n\xAE\x61\xC6\xB7=1\r\n\xAE\x41\xC6\xB7=2\r\n")
                                                       << true << QList<int>{2} << QByteArrayList{"1", "2"};
        // C2 A0 is the UTF-8 form of the no-break blank. Trimming it from the first key would
        // leave B0 A1, which is the second key.
        QTest::newRow("啊聽 and 啊") << QByteArray("[S]\r\n\xB0\xA1\xC2\xA0=1\r\n\xB0\xA1=2\r\n") << true << QList<int>{2}
                                   << QByteArrayList{"1", "2"};
        QTest::newRow("sections 报表聽 and 报表")
            << "[" + baobiao + "\xC2\xA0]\r\nK=1\r\n\r\n[" + baobiao + "]\r\nK=2\r\n" << true << QList<int>{1, 1}
            << QByteArrayList{"1", "2"};
        // If C2 A0 were stripped as a blank, the line would start with a semicolon and vanish as a
        // comment.
        QTest::newRow("聽;啊 is a key") << QByteArray("[S]\r\n\xC2\xA0;\xB0\xA1=1\r\n") << true << QList<int>{1}
                                      << QByteArrayList{"1"};
        // EF BB BF is a byte-order mark in UTF-8. Dropping it would cut the key down to the single
        // byte A1.
        QTest::newRow("锘俊 keeps its first bytes") << QByteArray("[S]\r\n\xEF\xBB\xBF\xA1=1\r\n") << true << QList<int>{1}
                                                << QByteArrayList{"1"};
        // The bytes are valid two-byte sequences throughout, so nothing marks this file as other
        // than UTF-8. C7 A7 and C7 A6 are U+01E7 and U+01E6, one letter in two cases.
        QTest::newRow("平, 千 and 铅 read as UTF-8") << QByteArray("[\xC6\xBD]\r\n\xC7\xA7=1\r\n\xC7\xA6=2\r\n") << false
                                                  << QList<int>{2} << QByteArrayList{"1", "2"};
    }
    void namesOfAFileThatIsNotUtf8NeverMerge()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, damaged);
        QFETCH(QList<int>, keys);
        QFETCH(QByteArrayList, values);
        // The key counts per section show whether sections or keys were merged; the raw values, in
        // file order, show whether one was overwritten.
        const auto contentOf = [](const IniFile& ini) {
            QList<int> counts;
            QByteArrayList vals;
            for (const QString& s : ini.sections()) {
                counts << int(ini.keys(s).size());
                for (const QString& k : ini.keys(s))
                    vals << ini.rawValue(s, k);
            }
            return std::make_pair(counts, vals);
        };
        const QString in = env->root.root() + QStringLiteral("IN.REP");
        const QString out = env->root.root() + QStringLiteral("OUT.REP");
        WriteFileBytes(in, file);
        const IniFile loaded(in);
        QCOMPARE(loaded.damaged(), damaged);
        QCOMPARE(contentOf(loaded), std::make_pair(keys, values));
        QVERIFY(loaded.save(out));
        // Needs input in the form a save produces: CR LF line ends, an empty line between sections
        // and no comments.
        QCOMPARE(readAll(out), file);
        const IniFile again(out);
        QCOMPARE(again.sections(), loaded.sections());
        for (const QString& s : loaded.sections())
            QCOMPARE(again.keys(s), loaded.keys(s));
        QCOMPARE(contentOf(again), std::make_pair(keys, values));
    }

    // A file that was not UTF-8 only through a comment would be UTF-8 once
    // saved without it, and its names would then read otherwise: a blank
    // beyond ASCII stripped, a key after an ideographic blank taken for a
    // comment. The save stays a file that is not UTF-8, led by a comment.
    void savedNamesOfAFileThatIsNotUtf8ReadBackTheSame_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");   // after its first line
        QTest::addColumn<int>("keys");
        // The comment alone makes these files invalid as UTF-8; the names below it would pass as
        // valid text.
        const QByteArray gbkComment("; \xB0\xA1\r\n");   // ; 啊
        // Read as UTF-8, the no-break blank would be stripped and both lines would be K, so one
        // key would be left where two are expected.
        QTest::newRow("a trail byte pair read as a no-break blank")
            << gbkComment + "[S]\r\n\xC2\xA0K=1\r\nK=2\r\n" << QByteArray("[S]\r\n\xC2\xA0K=1\r\nK=2\r\n") << 2;
        // Read as UTF-8, the leading blank would be skipped and the line taken for a comment, so
        // the key would be gone.
        QTest::newRow("a key led by an ideographic blank and a semicolon")
            << gbkComment + "[S]\r\n\xE3\x80\x80;X=1\r\n" << QByteArray("[S]\r\n\xE3\x80\x80;X=1\r\n") << 1;
        QTest::newRow("a GBK key that reads as a letter")
            << gbkComment + "[S]\r\n\xC7\xA7=1\r\n" << QByteArray("[S]\r\n\xC7\xA7=1\r\n") << 1;
    }
    void savedNamesOfAFileThatIsNotUtf8ReadBackTheSame()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(int, keys);
        const QString in = env->root.root() + QStringLiteral("IN.REP");
        const QString out = env->root.root() + QStringLiteral("OUT.REP");
        WriteFileBytes(in, file);
        const IniFile loaded(in);
        QCOMPARE(loaded.keys("S").size(), keys);
        QVERIFY(loaded.save(out));
        const QByteArray written = readAll(out);
        const IniFile again(out);
        // Catches a change of reading as well as a loss: a key held as bytes and the same key held
        // as a letter are different strings, even when their number agrees.
        QCOMPARE(again.keys("S"), loaded.keys("S"));
        for (const QString& k : loaded.keys("S"))
            QCOMPARE(again.rawValue("S", k), loaded.rawValue("S", k));
        QVERIFY(written.startsWith(';'));
        // Decoding replaces malformed bytes, so a text that does not come back the same was not
        // UTF-8. This is what keeps the next load on the byte reading.
        QVERIFY(QString::fromUtf8(written).toUtf8() != written);
        // Skips the leading comment up to and including its CR LF; what follows must be the
        // sections exactly as given.
        QCOMPARE(written.mid(written.indexOf("\r\n") + 2), saved);
        QVERIFY(again.save(out));
        // Saving once more must not add a second leading comment or alter the first.
        QCOMPARE(readAll(out), written);
    }

    // A program that reads a key of such a file can write it again: the key
    // keeps its place and bytes, and no second key of the same bytes appears.
    void keyOfAFileThatIsNotUtf8CanBeWrittenAgain_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        // The first key gets the new value 3 in its old place; the second, one byte apart, must
        // keep its 2.
        QTest::newRow("GBK keys") << QByteArray("[S]\r\n\xC7\xA9\xD7\xD6=1\r\n\xC7\xA8\xD7\xD6=2\r\n")
                                  << QByteArray("[S]\r\n\xC7\xA9\xD7\xD6=3\r\n\xC7\xA8\xD7\xD6=2\r\n");
        QTest::newRow("GBK keys that read as letters")
            << QByteArray("; \xB0\xA1\r\n[S]\r\n\xC7\xA7=1\r\n\xC7\xA6=2\r\n")
            << QByteArray("[S]\r\n\xC7\xA7=3\r\n\xC7\xA6=2\r\n");
    }
    void keyOfAFileThatIsNotUtf8CanBeWrittenAgain()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        const QString path = env->root.root() + QStringLiteral("IN.REP");
        WriteFileBytes(path, file);
        IniFile ini(path);
        const QString key = ini.keys("S").value(0);
        QVERIFY(ini.setValue("S", key, "3"));
        QVERIFY(ini.save(path));
        // Compares the end of the file because the second row is saved with a comment line ahead
        // of its section.
        QVERIFY(readAll(path).endsWith(saved));
        const IniFile again(path);
        // An equal key list shows that the value was replaced and not added under a second key.
        QCOMPARE(again.keys("S"), ini.keys("S"));
        QCOMPARE(again.value("S", key), QStringLiteral("3"));
    }

    // A name that could not be read back the same is not written at all.
    void unstorableNamesAreNotWritten_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("blank key") << "S" << "";
        QTest::newRow("blanks only") << "S" << "   ";
        // Reading strips such a blank, so the key would come back as K. The byte-order mark in the
        // next row is dropped in the same way.
        QTest::newRow("leading ideographic blank") << "S" << QString(QChar(0x3000)) + "K";
        QTest::newRow("leading byte-order mark") << "S" << QString(QChar(0xFEFF)) + "K";
        QTest::newRow("comment") << "S" << ";K";
        QTest::newRow("hash") << "S" << "#K";
        QTest::newRow("bracket") << "S" << "[K";
        QTest::newRow("equals") << "S" << "K=1";
        QTest::newRow("line break") << "S" << "K\nX";
        QTest::newRow("section with a line break") << "S\n[T]" << "K";
        QTest::newRow("section with a trailing blank") << "S " << "K";
        // Text that has no UTF-8 form, or whose bytes would read back otherwise.
        QTest::newRow("lone surrogate") << "S" << QString(QChar(0xD800)) + "K";
        // U+DCC3 and U+DCA9 stand for the bytes C3 and A9. Written out, these are the UTF-8 form
        // of é, so the name would come back as a different text.
        QTest::newRow("text and bytes that read as text") << "S" << QString("名") + QChar(0xDCC3) + QChar(0xDCA9);
    }
    void unstorableNamesAreNotWritten()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        IniFile ini;
        // An ordinary key shows that setValue works at all, and gives the file some content to
        // compare with after the refusal.
        QVERIFY(ini.setValue("A", "Left", "1"));
        QVERIFY(!ini.setValue(section, key, "2"));
        QVERIFY(!ini.hasKey(section, key));
        const QString path = env->root.root() + QStringLiteral("NAMES.REP");
        QVERIFY(ini.save(path));
        const IniFile again(path);
        QVERIFY(!again.damaged());
        // A refused key must not leave its section behind either: S may not appear, not even
        // empty.
        QCOMPARE(again.sections(), QStringList{"A"});
        QCOMPARE(again.keys("A"), QStringList{"Left"});
    }

    // Asked for directly, a missing file is an error and not a reason to fall back to the built-in
    // layout. The expected text includes the two blanks at its end.
    void loadingAMissingFileRaises()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        const QString missing = env->root.root() + QStringLiteral("NONE.REP");
        try {
            LoadLayoutFile(missing, fm->pnlReport);
            QFAIL("a missing file loaded");
        } catch (const EMyRpErr& e) {
            QCOMPARE(e.message(), QStringLiteral("模板文件 %1 不存在  ").arg(missing));
        }
    }

    // A TEXT key that is present but empty counts as no text, so the memo keeps its two built-in
    // lines.
    void emptyMemoTextIsNotRestored()
    {
        WriteFileBytes(repFile(), "[mmNote]\nTEXT=\n");
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        QCOMPARE(fm->mmNote->toPlainText(), QStringLiteral("第一行\n第二行"));
    }

    // A position typed as the Chinese locale groups digits moves the element
    // there, not to 0: the editor refuses the grouping as it is typed.
    void positionTypedWithGroupingMovesTheElement()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        fm->SetDesignMode(true);
        // RunEditor is the hook that runs the editor dialog. Replacing it lets the test work the
        // fields without a modal loop, and the returned true stands for OK.
        fm->Designer->RunEditor = [](TRpEditFm& dlg) {
            dlg.mkedLabelX->clear();
            // Typed key by key so that the field can refuse the comma and keep 120.
            // QLineEdit::setText would go past a validator.
            QTest::keyClicks(dlg.mkedLabelX, QStringLiteral("1,20"));
            dlg.mkedLabelY->clear();
            QTest::keyClicks(dlg.mkedLabelY, QStringLiteral("3,5"));
            dlg.ApplyToControl();
            return true;
        };
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        const bool edited = fm->Designer->EditElement(fm->lbComp);
        // Put back before the checks, because a failing check returns at once and would leave the
        // Chinese locale set for the tests that follow.
        QLocale::setDefault(before);
        QVERIFY(edited);
        QCOMPARE(fm->lbComp->pos(), QPoint(120, 35));
        fm->DgnCancelAcExecute();
    }

    // Outside design mode an element's enabled state says whether it prints. While designing,
    // elements are enabled so that they can be seen and edited, and the print choice is held in
    // the design tag until the mode ends.
    void designModeShowsNonPrintingElements()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        fm->lbRemark->setEnabled(false);
        QVERIFY(!fm->SaveAc->isVisible());
        fm->SetDesignMode(true);
        QVERIFY(fm->IsDesignMode());
        QVERIFY(fm->lbRemark->isEnabled());
        QVERIFY(fm->SaveAc->isEnabled());
        QVERIFY(!fm->DesignAc->isVisible());
        // The remark was switched off before; its tag of 0 carries that through the design
        // session, in which the element itself is enabled.
        QCOMPARE(DesignTag(fm->lbRemark), 0);
        // The editor ticks the print box of the remark and clears that of the company.
        fm->Designer->RunEditor = [&](TRpEditFm& dlg) {
            dlg.chkbLabelPrint->setChecked(!dlg.chkbLabelPrint->isChecked());
            dlg.edLabelText->setText(dlg.edLabelText->text() + QStringLiteral("！"));
            dlg.ApplyToControl();
            return true;
        };
        QVERIFY(fm->Designer->EditElement(fm->lbComp));
        QVERIFY(fm->Designer->EditElement(fm->lbRemark));
        // Sets the hook to running the dialog modally, with OK as its true result.
        fm->Designer->RunEditor = [](TRpEditFm& dlg) { return dlg.exec() == QDialog::Accepted; };
        QVERIFY(fm->Designer->Modified);
        QVERIFY(fm->lbComp->isEnabled());   // still shown while designing
        fm->DgnCancelAcExecute();
        QVERIFY(!fm->IsDesignMode());
        // On leaving, the tags become enabled states again: the company label was unticked and the
        // remark ticked, so the two have changed places.
        QVERIFY(!fm->lbComp->isEnabled());
        QVERIFY(fm->lbRemark->isEnabled());
        // Cancel means that no file is written. The edits remain in the open form.
        QCOMPARE(fm->lbComp->text(), QStringLiteral("栖梧公司！"));
        QVERIFY(!QFile::exists(repFile()));   // cancel writes nothing
    }

    // Answer 1 is yes and 2 is no. Both end design mode; the answer decides whether the file is
    // written.
    void saveAsksAndLeavesDesignMode_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes saves") << 1 << true;
        QTest::newRow("no keeps the file untouched") << 2 << false;
    }
    void saveAsksAndLeavesDesignMode()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        fm->SetDesignMode(true);
        // Prepared before the action, since the question is asked and answered inside it.
        env->port.answer(answer);
        fm->SaveAcExecute();
        QVERIFY(env->port.systemMessages.contains(QStringLiteral("是否保存报表格式？")));
        QVERIFY(!fm->IsDesignMode());
        QCOMPARE(QFile::exists(repFile()), written);
    }

    // Closing in design mode offers to save changes, and only changes.
    void closingOffersToSaveChanges_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::newRow("changed, yes") << true << 1 << true << true;
        QTest::newRow("changed, no") << true << 2 << true << false;
        // An answer is prepared here too, but with nothing modified the question must not appear
        // and no file may be written.
        QTest::newRow("unchanged") << false << 1 << false << false;
    }
    void closingOffersToSaveChanges()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        fm->SetDesignMode(true);
        if (changed) {
            fm->Designer->Select(fm->lbComp);
            // Ctrl+Right moves the label one pixel, from 10 to 11, and thereby marks the layout as
            // modified. The 11 is looked for in the file at the end.
            QVERIFY(fm->Designer->HandleKey(Qt::Key_Right, Qt::ControlModifier));
        }
        env->port.answer(answer);
        fm->close();
        QCOMPARE(env->port.systemMessages.contains(QStringLiteral("是否保存报表格式？")), asked);
        QCOMPARE(QFile::exists(repFile()), written);
        if (written)
            QCOMPARE(IniFile(repFile()).value("lbComp", "Left"), QStringLiteral("11"));
    }

    void keysMoveSizeAndSelect_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("selected");
        // The expected rectangles are derived from this one, one pixel per key press: moving
        // shifts it, sizing moves its right or bottom edge, so widening gives 101 by 16.
        const QRect start(10, 40, 100, 16);
        QTest::newRow("ctrl+right moves") << int(Qt::Key_Right) << int(Qt::ControlModifier)
                                          << start.translated(1, 0) << "lbComp";
        QTest::newRow("ctrl+up moves") << int(Qt::Key_Up) << int(Qt::ControlModifier) << start.translated(0, -1)
                                       << "lbComp";
        QTest::newRow("shift+right widens") << int(Qt::Key_Right) << int(Qt::ShiftModifier)
                                            << start.adjusted(0, 0, 1, 0) << "lbComp";
        QTest::newRow("shift+up lowers") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << start.adjusted(0, 0, 0, -1)
                                         << "lbComp";
        QTest::newRow("right selects the next") << int(Qt::Key_Right) << 0 << start << "lbRemark";
        // Ctrl and Shift together neither move nor size. The key acts as if pressed alone and
        // selects the next element.
        QTest::newRow("ctrl+shift selects as well") << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                    << start << "lbRemark";
        QTest::newRow("left selects the previous") << int(Qt::Key_Left) << 0 << start << "TitleLabel";
        QTest::newRow("escape clears") << int(Qt::Key_Escape) << 0 << start << "";
    }
    void keysMoveSizeAndSelect()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QRect, geometry);
        QFETCH(QString, selected);
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        // Sets a known size, so that the expected rectangles do not depend on the size the label
        // was created with.
        fm->lbComp->setGeometry(10, 40, 100, 16);
        // Header children in order: TitleLabel, lbComp, lbRemark, shBox.
        fm->SetDesignMode(true);
        fm->Designer->Select(fm->lbComp);
        // The keys are sent to the grid, although the selected element is a label in the header:
        // the designer picks them up there.
        QTest::keyClick(fm->RpGrid, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(fm->lbComp->geometry(), geometry);
        QCOMPARE(fm->Designer->Selected ? fm->Designer->Selected->objectName() : QString(), selected);
        fm->SetDesignMode(false);
    }

    // Selection stays inside the band of the selected element. From the last header element, Down
    // returns to the first instead of going on to the memo in the footer, and Up takes the same
    // step back.
    void nextWrapsAroundTheBand()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        fm->SetDesignMode(true);
        fm->Designer->Select(fm->shBox);
        QVERIFY(fm->Designer->HandleKey(Qt::Key_Down, {}));
        QCOMPARE(fm->Designer->Selected.data(), static_cast<QWidget*>(fm->TitleLabel));
        QVERIFY(fm->Designer->HandleKey(Qt::Key_Up, {}));
        QCOMPARE(fm->Designer->Selected.data(), static_cast<QWidget*>(fm->shBox));
        fm->SetDesignMode(false);
    }

    void draggingAColumnBorderSizesIt()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        fm->SetDesignMode(true);
        const int border = fm->GetCellRect(0, 0).width();   // right edge of column 0
        // A point two pixels beside the edge still hits the border of column 0; at 20 pixels no
        // border is hit, which is -1.
        QCOMPARE(fm->Designer->HitTestColumnBorder(border + 2), 0);
        QCOMPARE(fm->Designer->HitTestColumnBorder(border + 20), -1);
        QTest::mousePress(fm->RpGrid, Qt::LeftButton, {}, QPoint(border + 1, 5));
        QTest::mouseMove(fm->RpGrid, QPoint(border + 41, 5));
        // The line follows the distance dragged and not the pointer itself. Pressed at border+1
        // and moved to border+41, the drag is 40, so the line stands at border+40 and the grip
        // offset of 1 is not added to the width.
        QCOMPARE(fm->RpGrid->sizingLine, border + 40);
        QTest::mouseRelease(fm->RpGrid, Qt::LeftButton, {}, QPoint(border + 41, 5));
        QCOMPARE(fm->RpGrid->colWidth(0), border + 40);
        QVERIFY(fm->Designer->Modified);
        // A drag to a width of 1 or less changes nothing.
        const int now = fm->GetCellRect(0, 0).width();
        // The press is exactly on the border, so moving to x 1 asks for a width of 1, the largest
        // value that is still refused.
        QTest::mousePress(fm->RpGrid, Qt::LeftButton, {}, QPoint(now, 5));
        QTest::mouseMove(fm->RpGrid, QPoint(1, 5));
        QTest::mouseRelease(fm->RpGrid, Qt::LeftButton, {}, QPoint(1, 5));
        QCOMPARE(fm->RpGrid->colWidth(0), now);
        fm->SetDesignMode(false);
    }

    // Memo, image and other elements share the position, size and print box.
    void editorShowsAndAppliesTheBox_data()
    {
        QTest::addColumn<QString>("element");
        // The kind is also the index of the editor page shown. 2 is missing here because it is the
        // grid, which has its own test.
        QTest::addColumn<int>("kind");
        QTest::newRow("memo") << "mmNote" << 1;
        QTest::newRow("image") << "imLogo" << 3;
        QTest::newRow("shape") << "shBox" << 4;
    }
    void editorShowsAndAppliesTheBox()
    {
        QFETCH(QString, element);
        QFETCH(int, kind);
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        // The form has no image of its own, so one is added for the image row. The footer owns it.
        auto* logo = new TRpImage(fm->PageFooter);
        logo->setObjectName(QStringLiteral("imLogo"));
        auto* el = fm->pnlReport->findChild<QWidget*>(element);
        QVERIFY(el);
        el->setGeometry(11, 12, 130, 14);
        // Set to print, so that the print box has to come up ticked and clearing it later is a
        // real change.
        SetDesignTag(el, 1);
        TRpEditFm dlg(fm.get());
        dlg.LoadFromControl(el);
        QCOMPARE(dlg.Kind, kind);
        QCOMPARE(dlg.pages->currentIndex(), kind);
        // Brings the fields of the three pages under common names, so that one set of checks
        // serves the memo, the image and the shape.
        struct Box {
            QLineEdit *x, *y, *w, *h;
            QCheckBox* print;
        };
        const Box box = kind == 1   ? Box{dlg.mkedMemoX, dlg.mkedMemoY, dlg.mkedMemoWidth, dlg.mkedMemoHeight,
                                        dlg.chkbMemoPrint}
                        : kind == 3 ? Box{dlg.mkedImageX, dlg.mkedImageY, dlg.mkedImageWidth, dlg.mkedImageHeight,
                                          dlg.chkbImagePrint}
                                    : Box{dlg.mkedControlX, dlg.mkedControlY, dlg.mkedControlWidth,
                                          dlg.mkedControlHeight, dlg.chkbControlPrint};
        QCOMPARE((QStringList{box.x->text(), box.y->text(), box.w->text(), box.h->text()}),
                 (QStringList{"11", "12", "130", "14"}));
        QVERIFY(box.print->isChecked());
        box.x->setText(QStringLiteral("21"));
        box.y->setText(QStringLiteral("22"));
        box.w->setText(QStringLiteral("63"));
        box.h->setText(QStringLiteral(" "));   // blank reads 0
        box.print->setChecked(false);
        dlg.ApplyToControl();
        QCOMPARE(el->geometry(), QRect(21, 22, 63, 0));
        QCOMPARE(DesignTag(el), 0);
        QVERIFY(!el->isEnabled());   // outside design mode the print box is the enabled state
    }

    // Good and bad entries are applied together: a bad column width must not keep the row count,
    // the line or the other widths from taking effect.
    void gridEditorSetsRowsLinesAndWidths()
    {
        std::unique_ptr<TTstFormRFm> fm(CreateReport<TTstFormRFm>());
        TRpEditFm dlg(fm.get());
        dlg.LoadFromControl(fm->RpGrid);
        QCOMPARE(dlg.Kind, 2);
        QCOMPARE(dlg.sgrdColOption->rowCount(), 3);
        // Columns are numbered from 1 in the table, so index 1 shows 02, padded with blanks. The
        // widths are in the second column.
        QCOMPARE(dlg.sgrdColOption->item(1, 0)->text(), QStringLiteral("  02"));
        dlg.mkedRCnt->setText(QStringLiteral("10"));
        dlg.chkbHorzLine->setChecked(true);
        // Blanks around a number are ignored, so this becomes 80.
        dlg.sgrdColOption->item(0, 1)->setText(QStringLiteral(" 80 "));
        dlg.sgrdColOption->item(2, 1)->setText(QStringLiteral("x"));
        fm->Designer->RunEditor = [](TRpEditFm& d) {
            d.ApplyToControl();
            return true;
        };
        // The same through the designer, so that the rows fill the page.
        QVERIFY(fm->Designer->EditElement(fm->RpGrid));
        fm->Designer->RunEditor = [](TRpEditFm& d) { return d.exec() == QDialog::Accepted; };
        dlg.ApplyToControl();
        // dlg is applied directly and not through the designer, so the row heights are fitted to
        // the page by this call.
        fm->CalcRowsPerPage(fm->RpGrid->rowCount());
        QCOMPARE(fm->RpGrid->rowCount(), 10);
        QVERIFY(fm->HorzLine);
        QCOMPARE(fm->RpGrid->colWidth(0), 80);
        QCOMPARE(fm->RpGrid->colWidth(2), 121);   // an unreadable width is skipped
        int sum = 0;
        for (int r = 0; r < 10; ++r)
            sum += fm->RpGrid->rowHeight(r);
        // The ten rows must fill the space between header and footer to the pixel, with nothing
        // lost when the height does not divide evenly.
        QCOMPARE(sum, fm->GetPrintableSize().height() - fm->PageHeader->height() - fm->PageFooter->height());
    }
};

// The classes marked Q_OBJECT are declared in this .cpp, so the moc output has to be included
// below, after their definitions.
QTEST_MAIN(TstLayoutFile)
#include "tst_layoutfile.moc"
