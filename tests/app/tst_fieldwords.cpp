// Every entry window of the menu knows each stored field it shows by the
// words it shows it with (its control's caption, its grid column's title):
// a save refused over another user's change names the field so, never by
// its column code.
#include "app/ProgramCommands.h"
#include "frame/data/Table.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/ui/TACCPARFm.h"
#include "frame/ui/TSYSPARFm.h"
#include "frame/ui/TVgpassFm.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TOTMMFm.h"
#include "frame/ui/windows/TableGridModel.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace qw;

namespace {

// The menu's entry windows by command.
const std::map<QString, std::function<QWidget*()>>& menuEntryWindows()
{
    static const std::map<QString, std::function<QWidget*()>> windows = [] {
        std::map<QString, std::function<QWidget*()>> all;
        ForEveryWindowCommand([&all](const WindowCommand& c) {
            if (c.row())
                all[c.command] = [create = c.create] { return create(nullptr); };
        });
        // The frame's own, which it registers by their class names.
        all["VgpassAc"] = [] { return new TVgpassFm; };
        all["SysparAc"] = [] { return new TSYSPARFm; };
        all["AccparAc"] = [] { return new TACCPARFm; };
        return all;
    }();
    return windows;
}

// "FIELD: words" of a stored field the window shows without words of its own.
QStringList wordless(EntryController& c, Table& table, const QStringList& shownFields)
{
    QStringList out;
    for (const QString& field : shownFields) {
        if (!table.def().field(field) || IsSaveBookkeeping(field))
            continue;
        const QString words = c.FieldWords(table.tableName(), field);
        if (words.isEmpty() || words.compare(field, Qt::CaseInsensitive) == 0)
            out << field + ": " + words;
    }
    return out;
}

} // namespace

class TstFieldWords : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
    }
    void cleanupTestCase()
    {
        port.reset();
        root.reset();
    }

    void everyFieldShownHasTheWindowsWords_data()
    {
        QTest::addColumn<QString>("command");
        int entries = 0;
        for (const auto& [command, create] : menuEntryWindows()) {
            std::unique_ptr<QWidget> w(create());
            if (qobject_cast<TOTOMTFm*>(w.get())) {
                QTest::newRow(qPrintable(command)) << command;
                ++entries;
            }
        }
        QVERIFY(entries > 0);
    }
    void everyFieldShownHasTheWindowsWords()
    {
        QFETCH(QString, command);
        std::unique_ptr<QWidget> w(menuEntryWindows().at(command)());
        auto* entry = qobject_cast<TOTOMTFm*>(w.get());
        QVERIFY(entry);
        EntryController& c = *entry->controller();
        QStringList fields;
        for (DataControl* dc : DataControlsOf(entry))
            if (dc->dataSource() == &c.DS())
                fields << dc->fieldName();
        QStringList missing = wordless(c, *c.MasterDataSet(), fields);
        if (auto* md = qobject_cast<TOTMMFm*>(entry); md && md->detailController()->DetailDataSet()) {
            QStringList columns;
            for (int i = 0; i < md->gridModel()->columnCount(); ++i)
                columns << md->gridModel()->fieldAt(i);
            missing += wordless(c, *md->detailController()->DetailDataSet(), columns);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join("; ")));
    }
};

QTEST_MAIN(TstFieldWords)
#include "tst_fieldwords.moc"
