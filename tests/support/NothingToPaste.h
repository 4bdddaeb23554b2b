#pragma once
// Clipboard texts that hold nothing to paste once made one line: control
// characters a copy from a terminal or an old program brings along, and
// blanks with line ends. Each is named for a test row.
#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

namespace qwtest {

inline QList<QPair<const char*, QString>> NothingToPaste()
{
    return {{"SI", QString(QChar(0x0f))},
            {"NUL", QString(QChar(0x00))},
            {"ESC", QString(QChar(0x1b))},
            {"DEL", QString(QChar(0x7f))},
            {"APC", QString(QChar(0x9f))},
            {"blanks and line ends", QStringLiteral(" \t\r\n ")}};
}

} // namespace qwtest
