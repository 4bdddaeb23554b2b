// The stored tool box: the order string, reading a user's tool box, the
// set-up model over the function catalogue, positions and pictures.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/session/ToolBoxStore.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace qw;

namespace {

// An order string with the given characters at the given positions.
QString orderWith(const QList<QPair<int, int>>& positionAndCode)
{
    // Positions count from 1, as function numbers do, so position 17 lands at index 16. The string
    // starts as 200 blanks, and a position left out of the list stays blank, which reads as "not
    // in the tool box".
    QString s(200, QLatin1Char(' '));
    for (const auto& [pos, code] : positionAndCode)
        s[pos - 1] = QChar(code);
    return s;
}

// Stands in for the visible button bar. `buttons` mirrors what is shown at the moment, while
// `glyphs` only grows, so its last entry belongs to the latest add even after removals.
class RecordingSink : public ToolButtonSink {
public:
    QList<int> buttons;
    QStringList glyphs;
    void addToolButton(int number, const QString&, const QString& glyphPath) override
    {
        buttons << number;
        glyphs << glyphPath;
    }
    void removeToolButton(int number) override { buttons.removeOne(number); }
    int toolButtonCount() const override { return int(buttons.size()); }
};

// Direct children only, in tree order, so a test can compare the sorting of one menu without its
// submenus.
QList<int> childNumbers(const CatalogueNode& n)
{
    QList<int> out;
    for (const auto& c : n.children)
        out << c->number;
    return out;
}

// Returns the first direct child with this text, or nullptr. The node still belongs to the tree.
// Nested calls dereference the inner result unchecked, so the outer menu must exist in the test
// catalogue.
const CatalogueNode* child(const CatalogueNode& n, const QString& text)
{
    for (const auto& c : n.children)
        if (c->text == text)
            return c.get();
    return nullptr;
}

} // namespace

class TstToolBox : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

    // Deletes before inserting, so the user has exactly one row however often a test calls this.
    // The fixed position and size are the values readUserToolBox() expects back.
    void setOrder(const QString& user, const QString& order)
    {
        DeleteRows(root->companyDb(), "QRUN", Cond::eq("USER_NAME", user));
        InsertRow(root->companyDb(), "QRUN",
                  {{"USER_NAME", user}, {"PRIGHTS", order}, {"IS_TOOL", true}, {"X_POINT", 300}, {"Y_POINT", 200},
                   {"WIDTH", 120}, {"HEIGHT", 60}});
    }
    // Reads the column straight from the table, so that stored characters can be checked without
    // going through ReadUserToolBox().
    QString storedOrder(const QString& user)
    {
        return Query(root->companyDb(), "QRUN").select({"PRIGHTS"}).where(Cond::eq("USER_NAME", user)).scalar().toString();
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and again for every data row, so rows and
    // picture files written by one case are not seen by the next.
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init().
        port.reset();
        root.reset();
    }

    void orderNumbers_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("empty") << QString() << QList<int>{};
        QTest::newRow("blanks") << QString(200, QLatin1Char(' ')) << QList<int>{};
        // Code 33, the first character after the blank, marks the first place.
        QTest::newRow("one at 17") << orderWith({{17, 33}}) << QList<int>{17};
        // The position names the function and the character its place: 33 at position 30 and 34 at
        // position 12 give 30 first, though 12 stands earlier in the string.
        QTest::newRow("by character, not position") << orderWith({{30, 33}, {12, 34}}) << QList<int>{30, 12};
        QTest::newRow("control characters are blanks") << orderWith({{5, 9}, {6, 32}, {7, 33}}) << QList<int>{7};
        // Codes 35 and 40 would be places 3 and 8. Only their order counts, so the result is
        // simply 9, then 3.
        QTest::newRow("gaps in the places close up") << orderWith({{3, 40}, {9, 35}}) << QList<int>{9, 3};
        // Codes 183 and 182: function 1 has the lower one and comes first. A reader that treated
        // characters as signed or as 7-bit ASCII would fail here.
        QTest::newRow("places beyond the ASCII range") << orderWith({{200, 33 + 150}, {1, 33 + 149}})
                                                     << QList<int>{1, 200};
    }
    void orderNumbers()
    {
        QFETCH(QString, order);
        QFETCH(QList<int>, numbers);
        QCOMPARE(ToolOrderNumbers(order), numbers);
    }

    void orderStringRoundTrip()
    {
        // The written string ends at the highest function number in the list, here 30, and is not
        // padded to 200 as orderWith() does it.
        QString expected(30, QLatin1Char(' '));
        expected[29] = QChar(33);
        expected[11] = QChar(34);
        QCOMPARE(ToolOrderString({30, 12}), expected);
        QCOMPARE(ToolOrderString({}), QString());
        // The full box in reverse: function 200 gets code 33 and function 1 gets 33 + 199 = 232,
        // so every position and every place is used once.
        QList<int> all;
        for (int n = 200; n >= 1; --n)
            all << n;
        QCOMPARE(ToolOrderNumbers(ToolOrderString(all)), all);
        // Stored and read back unchanged, characters above the ASCII range too.
        setOrder("CLERK", ToolOrderString(all));
        QCOMPARE(ToolOrderNumbers(storedOrder("CLERK")), all);
    }

    // Buttons in place order with their catalogue names and pictures; a
    // number without catalogue row gets no button.
    void readUserToolBox()
    {
        // 64 is the number without a catalogue row. It holds the second place, so 17 moves up from
        // third place to index 1 in the result.
        setOrder("CLERK", orderWith({{30, 33}, {64, 34}, {17, 35}}));
        const UserToolBox box = ReadUserToolBox("CLERK");
        QVERIFY(box.hasRow);
        QVERIFY(box.visible);
        QCOMPARE(box.x, 300);
        QCOMPARE(box.height, 60);
        QCOMPARE(box.functions.size(), 2);
        QCOMPARE(box.functions[0].number, 30);
        QCOMPARE(box.functions[0].name, QStringLiteral("应付票据建档"));
        QCOMPARE(box.functions[1].number, 17);
        QCOMPARE(box.functions[1].name, QStringLiteral("客户主档"));
        // The bare file name from the catalogue; the folder is put in front only when a button is
        // handed to the sink, as setupAddRemove() shows.
        QCOMPARE(box.functions[1].glyph, QStringLiteral("IMG017.BMP"));

        const UserToolBox none = ReadUserToolBox("NOBODY");
        QVERIFY(!none.hasRow);
        QVERIFY(none.functions.isEmpty());
        QVERIFY(!none.visible);
        // Saving at logoff writes the user's row only; none is made.
        QVERIFY(WriteUserToolBoxState("CLERK", false, 10, 20, 30, 40));
        const UserToolBox saved = ReadUserToolBox("CLERK");
        QCOMPARE(QList<int>({saved.x, saved.y, saved.width, saved.height}), QList<int>({10, 20, 30, 40}));
        QVERIFY(!saved.visible);
        // Saving position and visibility must leave the order string alone.
        QCOMPARE(saved.functions.size(), 2);
        QVERIFY(!WriteUserToolBoxState("NOBODY", true, 1, 1, 1, 1));
        QVERIFY(!Query(root->companyDb(), "QRUN").where(Cond::eq("USER_NAME", "NOBODY")).exists());
    }

    // The catalogue tree: menus, their submenus, the functions sorted by the
    // letter of their display code; functions in the tool box are not in it.
    void setupTree()
    {
        setOrder("CLERK", orderWith({{17, 33}}));
        // The sink may be null; the set-up then works on tree and table only.
        ToolBoxSetup setup("CLERK", nullptr);
        QStringList tops;
        for (const auto& c : setup.root().children)
            tops << c->text;
        QCOMPARE(tops, (QStringList{"系统", "例行", "基本档", "一般表", "分析表", "拓展"}));
        const CatalogueNode* base = child(*child(setup.root(), "基本档"), "基本资料建档");
        QVERIFY(base);
        // The order follows the display code and not the number, hence 38 between 14 and 15, and
        // 35 after 15. Function 17 is absent because it is in the box.
        QCOMPARE(childNumbers(*base).mid(0, 9), (QList<int>{10, 11, 12, 13, 14, 38, 15, 35, 18}));
        QVERIFY(!setup.findNode(17));
        QCOMPARE(setup.loaded().size(), 1);
        QCOMPARE(setup.loaded()[0].name, QStringLiteral("客户主档"));

        // A user without a row gets one, empty, shown.
        ToolBoxSetup fresh("NEWUSER", nullptr);
        QVERIFY(fresh.loaded().isEmpty());
        const UserToolBox made = ReadUserToolBox("NEWUSER");
        QVERIFY(made.hasRow);
        QVERIFY(made.visible);
        // The tree leaves out what this user's own box holds: 17 is in CLERK's box but still on
        // offer to NEWUSER.
        QVERIFY(fresh.findNode(17));
    }

    // Adding three and removing the second: the third moves up and the
    // stored order follows at once; removing the last brings the placeholder
    // back; a group is never added.
    void setupAddRemove()
    {
        RecordingSink sink;
        sink.buttons << 0;   // the placeholder of an empty tool box
        ToolBoxSetup setup("CLERK", &sink);
        QVERIFY(!setup.add(child(setup.root(), "基本档")));
        // A node leaves the tree once it is added, so each one is looked up afresh by number and
        // no pointer is kept across add().
        QVERIFY(setup.add(setup.findNode(17)));
        // The first real button replaces the placeholder 0.
        QCOMPARE(sink.buttons, QList<int>{17});
        QCOMPARE(sink.glyphs.last(), root->root() + "DB_BMP/IMG017.BMP");
        QVERIFY(setup.add(setup.findNode(41)));
        QVERIFY(setup.add(setup.findNode(22)));
        QCOMPARE(ToolOrderNumbers(storedOrder("CLERK")), (QList<int>{17, 41, 22}));
        QVERIFY(!setup.findNode(41));

        // The argument is an index into the loaded list, not a function number: index 1 is
        // function 41.
        QVERIFY(setup.remove(1));
        // Index 21 is function 22, whose character drops from 35 (third place) to 34 (second).
        QCOMPARE(storedOrder("CLERK").at(21), QChar(34));
        // Function 41's position may be blank or lie past the end of the shortened string;
        // trimmed() makes both compare equal to empty.
        QCOMPARE(storedOrder("CLERK").mid(40, 1).trimmed(), QString());
        QCOMPARE(ToolOrderNumbers(storedOrder("CLERK")), (QList<int>{17, 22}));
        QCOMPARE(sink.buttons, (QList<int>{17, 22}));
        // Back in the tree at its sorted place.
        const CatalogueNode* node = setup.findNode(41);
        QVERIFY(node);
        QCOMPARE(childNumbers(*node->parent).mid(0, 2), (QList<int>{40, 41}));

        // Index 0 twice, because the remaining function moves up after the first call. On the
        // empty box remove() returns false and changes nothing.
        QVERIFY(setup.remove(0));
        QVERIFY(setup.remove(0));
        QVERIFY(!setup.remove(0));
        QCOMPARE(sink.buttons, QList<int>{0});
        QCOMPARE(storedOrder("CLERK"), QString());
        // A set-up opened again reads what was stored.
        QVERIFY(setup.add(setup.findNode(9)));
        ToolBoxSetup again("CLERK", nullptr);
        QCOMPARE(again.loaded().size(), 1);
        QCOMPARE(again.loaded()[0].number, 9);
    }

    // 自定义损益表 is one command under two function numbers (148 and 153):
    // the tree offers it once, and not at all while the tool box holds it
    // under either number; taken out, it comes back once.
    void commandOfTwoNumbersIsOfferedOnce_data()
    {
        QTest::addColumn<QList<int>>("inBox");
        QTest::addColumn<int>("offered");   // 0: not in the tree
        QTest::newRow("box empty") << QList<int>{} << 148;
        QTest::newRow("148 in the box") << QList<int>{148} << 0;
        QTest::newRow("153 in the box") << QList<int>{153} << 0;
        QTest::newRow("both in the box") << QList<int>{148, 153} << 0;
    }
    void commandOfTwoNumbersIsOfferedOnce()
    {
        QFETCH(QList<int>, inBox);
        QFETCH(int, offered);
        // Collects every match instead of stopping at the first, so a command offered twice would
        // show up as two numbers.
        const auto offeredNumbers = [](const ToolBoxSetup& s) {
            const CatalogueNode* group = child(*child(s.root(), "一般表"), "损益表");
            QList<int> out;
            for (const auto& c : group->children)
                if (c->text == QStringLiteral("自定义损益表"))
                    out << c->number;
            return out;
        };
        setOrder("CLERK", ToolOrderString(inBox));
        ToolBoxSetup setup("CLERK", nullptr);
        QCOMPARE(offeredNumbers(setup), offered ? QList<int>{offered} : QList<int>{});
        // With 148 and 153 both in the box, the first removal must still offer nothing, as the
        // other number remains; only the second brings one entry back. The loop checks the count,
        // not which number returns.
        while (!setup.loaded().isEmpty()) {
            QVERIFY(setup.remove(0));
            QCOMPARE(offeredNumbers(setup).size(), setup.loaded().isEmpty() ? 1 : 0);
        }
    }

    void position_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("expected");
        // Must equal the fallback point that position() passes as last argument.
        const QPoint home(1100, 70);
        QTest::newRow("inside") << QPoint(300, 200) << QPoint(300, 200);
        QTest::newRow("left of the client area") << QPoint(5, 200) << home;
        // y = 50 is exactly the top of the client area and already counts as outside; likewise y =
        // 800 on a screen 800 high.
        QTest::newRow("above the client area") << QPoint(300, 50) << home;
        QTest::newRow("off the screen") << QPoint(1300, 200) << home;
        QTest::newRow("below the screen") << QPoint(300, 800) << home;
    }
    void position()
    {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, expected);
        QCOMPARE(ToolBoxPosition(stored, QPoint(10, 50), QSize(1280, 800), QPoint(1100, 70)), expected);
    }

    void glyphs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("source");
        // A missing .BMP falls back to the built-in picture, whereas a missing file of another
        // type gives the application icon.
        QTest::newRow("bmp missing: the program's own") << "IMG017.BMP" << false << int(GlyphSource::BuiltIn);
        QTest::newRow("bmp in the picture folder") << "IMG017.bmp" << true << int(GlyphSource::File);
        QTest::newRow("icon file") << "CUS.ico" << true << int(GlyphSource::File);
        QTest::newRow("icon missing") << "CUS.ICO" << false << int(GlyphSource::ApplicationIcon);
        QTest::newRow("other picture") << "CUS.png" << true << int(GlyphSource::FirstImage);
        QTest::newRow("other missing") << "CUS.png" << false << int(GlyphSource::ApplicationIcon);
        QTest::newRow("no name") << "" << false << int(GlyphSource::ApplicationIcon);
    }
    void glyphs()
    {
        QFETCH(QString, file);
        QFETCH(bool, present);
        QFETCH(int, source);
        const QString folder = ToolGlyphFolder();
        QCOMPARE(folder, root->root() + "DB_BMP/");
        if (present) {
            QDir().mkpath(folder);
            QFile f(folder + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The content is no real picture: the choice rests on the file's name and presence,
            // not on decoding it.
            f.write("x");
        }
        // Without a file name an empty path is passed, since the folder alone would be a path that
        // can exist.
        const GlyphChoice c = ChooseToolGlyph(file.isEmpty() ? QString() : folder + file, 17);
        QCOMPARE(int(c.source), source);
        QCOMPARE(c.number, 17);
    }
};

// Runs with a QCoreApplication and no GUI, so tests here cannot create widgets or pixmaps; they
// check the chosen source and the calls to the sink instead.
QTEST_GUILESS_MAIN(TstToolBox)
#include "tst_toolbox.moc"
