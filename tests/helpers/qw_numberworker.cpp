// A second workstation for the numbering tests.
//   qw_numberworker vouchers <root> <companyDir> <yearDir> <year> <count> <date>
//       numbers <count> vouchers of <date> in TJRN, each in its own save
//   qw_numberworker keys <root> <companyDir> <count>
//       prints <count> row keys, one a line
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace qw;

namespace {

int vouchersJob(const QStringList& a)
{
    DataRootDir = a.value(2);
    SetDatabaseDir(SysDatabase(), a.value(3));
    SetDatabaseDir(DataDatabase(), a.value(4));
    CurrentYear = a.value(5).toInt();
    const int count = a.value(6).toInt();
    const QDate date = QDate::fromString(a.value(7), Qt::ISODate);
    auto db = DataDatabase().get();
    Table t(db, QStringLiteral("TJRN"));
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        Transaction tx(db);
        int seq = 0;
        const QString no = NextVoucherNo(&t, QStringLiteral("JRN_NO"), 2, date, &seq);
        InsertRow(db, QStringLiteral("TJRN"),
                  {{QStringLiteral("JRN_NO"), no}, {QStringLiteral("JRN_DA"), date}, {QStringLiteral("MON_NO"), seq}});
        tx.commit();
    }
    out << "DONE" << Qt::endl;
    return 0;
}

int keysJob(const QStringList& a)
{
    DataRootDir = a.value(2);
    SetDatabaseDir(SysDatabase(), a.value(3));
    CurrentUserRecNo = 1;
    const int count = a.value(4).toInt();
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i)
        out << NewUniqueKey() << '\n';
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.value(1) == QLatin1String("vouchers"))
            return vouchersJob(a);
        if (a.value(1) == QLatin1String("keys"))
            return keysJob(a);
    } catch (const QwError& e) {
        QTextStream(stdout) << "ERROR:" << e.message() << Qt::endl;
        return 3;
    }
    return 2;
}
