#pragma once
// For tests of the menu commands of a folder: what it registers, and the
// window one of its commands opens.
//
// Header only: it names the window command of the program's folders, so only
// the tests that link their windows include it.
#include "frame/shell/CommandTable.h"
#include "masterdata/ui/MasterDataCommands.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace qwtest {

// Every command that `registerCommands` (registerTreasuryCommands ...) gives.
template <class Register>
QList<qw::WindowCommand> registeredCommands(Register registerCommands)
{
    QList<qw::WindowCommand> list;
    registerCommands([&](const qw::WindowCommand& c) { list.append(c); });
    return list;
}

namespace detail {
inline void openCommandWindow(const QList<qw::WindowCommand>& registered, const QString& command, bool targetIsClass,
                              std::unique_ptr<QWidget>& out)
{
    const auto it = std::find_if(registered.begin(), registered.end(),
                                 [&](const qw::WindowCommand& c) { return c.command == command; });
    QVERIFY2(it != registered.end(), qPrintable(command));
    // The menu's row names the window.
    const qw::CommandRow* row = qw::FindCommand(command);
    QVERIFY2(row, qPrintable(command));
    QCOMPARE(QString::fromUtf8(row->target), it->target);
    out.reset(it->create(nullptr));
    QVERIFY(out);
    if (targetIsClass)
        QCOMPARE(QString(out->metaObject()->className()), "qw::" + it->target);
}
} // namespace detail

// The window `command` opens, once it is among the `registered` ones, the
// command table's row names its target and (unless the target is
// only a name for a shared window class) the window is of the target class;
// nothing (and the test failed) otherwise.
inline std::unique_ptr<QWidget> openCommandWindow(const QList<qw::WindowCommand>& registered, const QString& command,
                                                  bool targetIsClass = true)
{
    std::unique_ptr<QWidget> w;
    detail::openCommandWindow(registered, command, targetIsClass, w);
    if (QTest::currentTestFailed())
        w.reset();
    return w;
}

} // namespace qwtest
