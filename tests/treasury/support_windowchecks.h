#pragma once
// Shared by the treasury window tests: a window shown at the size its grids
// are read in, and what its PDF and sheet outputs hold.
#include "tests/frame/ui/windows/support_reportfixture.h"

#include <QString>
#include <QtTest>

namespace treasurytest {

// A window made and shown, left for the test's cleanup to delete.
template <class W>
W* showWindow()
{
    auto* w = new W;
    w->resize(1100, 700);
    w->show();
    return w;
}

// The shared strings and the first sheet of a .xlsx file, as text.
inline QString sheetText(const QString& xlsx)
{
    return QString::fromUtf8(qwtest::ZipPart(xlsx, QStringLiteral("xl/sharedStrings.xml"))
                             + qwtest::ZipPart(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
}

} // namespace treasurytest
