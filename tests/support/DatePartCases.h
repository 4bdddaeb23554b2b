#pragma once
// The cases of a date's part clicked and typed into, shared by the test on
// a window of its own and the one with the real pointer under openbox: the
// date stands as "2024/01/09" before the click.
#include <QDate>
#include <QtTest>

namespace qwtest {

// Columns "part" (a character in the middle of the part), "typed" and
// "date" (what the date is then), a row a part.
inline void addDatePartCases()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("day") << 9 << "20" << QDate(2024, 1, 20);
    QTest::newRow("month") << 6 << "11" << QDate(2024, 11, 9);
    QTest::newRow("year") << 2 << "2023" << QDate(2023, 1, 9);
}

} // namespace qwtest
