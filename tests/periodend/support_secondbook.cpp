/*
 * Sets up two companies under one data root, the open one naming the other as its second book, and
 * lets tests write and read vouchers on both sides. openBooks() comes first and fills db and bdb;
 * closeBooks() ends the case. post() and change() write through VoucherWriter, while count(),
 * aHeader() and errorRows() read the tables directly.
 */
#include "support_secondbook.h"

#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support/TestCompanies.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QDir>
#include <QTest>

using namespace qw;

namespace secondbooktest {

// The folder has to match what openBooks() creates: company CO000002 with a year that starts on
// 2026-01-01.
QString TwoBooksCase::bYearDir() const { return root->root() + QStringLiteral("CO000002/YEAR2026/"); }

void TwoBooksCase::openBooks()
{
    openYear();
    qwtest::ListOwnCompany(*root, "001", "甲");
    QCOMPARE(qwtest::MakeCompany("002", "乙", QDate(2026, 1, 1)), QString("CO000002"));
    bdb = Database::open(bYearDir());
    bookstest::addCommonChart(db);
    bookstest::addCommonChart(bdb);
    Update(root->companyDb(), "SYSPAR").set("CMP_NO", "002").exec();
    const QString items(750, QLatin1Char('1'));
    DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", "CLERK"));
    InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, QLatin1Char('1'))},
                                            {"RIGHTS1", items.mid(0, 250)}, {"RIGHTS2", items.mid(250, 250)},
                                            {"RIGHTS3", items.mid(500, 250)}});
}

void TwoBooksCase::closeBooks()
{
    // The handle on the second book is released before the year is closed.
    bdb.reset();
    closeYear();
}

QString TwoBooksCase::post(const QDate& date, const std::vector<Line>& lines, const QString& adjust,
                           const std::shared_ptr<Database>& into)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"ADJUST", adjust}, {"REMARK", "R"}});
    for (const Line& l : lines)
        v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", l.dept}, {"JRAMT", l.amount}, {"FORCE_DC", l.red},
                            {"DSP_NAME", QStringLiteral("摘要%1").arg(l.amount)}}),
                           {}});
    // With a database given, the voucher goes into that book under the current year; otherwise the
    // writer uses its defaults, the open company.
    VoucherWriter w = into ? VoucherWriter(into, CurrentYear) : VoucherWriter();
    return w.saveNew(v).number;
}

void TwoBooksCase::change(const QString& number, const std::vector<Line>& lines)
{
    VoucherWriter w;
    VoucherData v = w.load(number);
    // The header stays as loaded and the lines are replaced as a whole, so a caller lists every
    // line the voucher should keep. The text 改 in place of 摘要 tells changed lines from posted
    // ones.
    v.lines.clear();
    for (const Line& l : lines)
        v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", l.dept}, {"JRAMT", l.amount}, {"FORCE_DC", l.red},
                            {"DSP_NAME", QStringLiteral("改%1").arg(l.amount)}}),
                           {}});
    w.saveChanged(v);
}

int TwoBooksCase::count(const std::shared_ptr<Database>& d, const QString& table, const Cond& where)
{
    return Query(d, table).count().where(where).scalar().toInt();
}

QVariant TwoBooksCase::aHeader(const QString& number, const QString& field)
{
    return Query(db, "ACJRN").select({field}).where(Cond::eq("JRN_NO", number)).scalar();
}

QStringList TwoBooksCase::errorRows()
{
    QStringList out;
    const ResultSet rs = Query(db, "ERRREP").select({"ERR_MESS"}).exec();
    for (int i = 0; i < rs.size(); ++i)
        out << rs.text(i, "ERR_MESS");
    return out;
}

} // namespace secondbooktest
