// A workstation over the staged vouchers, for the tests of interrupted and
// excluded postings and of lines two workstations type into:
//   qw_stagedposter post <root> <year>     runs the posting (mark printed off);
//                                          "STEP <text>" for each progress line,
//                                          "MSG:<kind>:<text>" for messages, "DONE <written>"
//   qw_stagedposter hold <root> <year>     holds the staged tables as the staged
//                                          window does, says "HOLDING", waits for "GO"
//   qw_stagedposter cell <root> <year> <jrnNo> <item> <field> <text>
//                                          types the text into that cell of the staged
//                                          line as the staged window does and leaves
//                                          the line: "SAVED", or "ERROR:<refusal>"
//   qw_stagedposter act <root> <year> <jrnNo> <item> <what> [<text>]
//                                          acts on that staged line as the staged window
//                                          does: "delete" (the voucher), "toggle" (强制),
//                                          "account" or "description" (the text), "date"
//                                          (to the text, yyyy-MM-dd), "restage" (the voucher
//                                          deleted and another staged on its date, under its
//                                          number); "DONE", or "ERROR:<refusal>"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/data/Table.h"
#include "frame/data/UseLocks.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/StagedVoucherEntry.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using namespace qw;

namespace {

void say(const QString& s)
{
    QTextStream(stdout) << s << Qt::endl;
    std::fflush(stdout);
}

class PosterPort : public UiPort {
public:
    int showMultiAsk(const QString& text, int kind) override
    {
        say(QStringLiteral("MSG:%1:%2").arg(kind).arg(text));
        return 1;
    }
    bool systemMessage(const QString&, bool) override { return false; }
    void progressOpen(const QString&, bool) override {}
    void progressLine(const QString& text) override { say(QStringLiteral("STEP ") + text); }
    void progressClose() override {}
    bool progressCancelled() override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    void turnLoop() override {}
};

void openBooks(const QString& root, int year)
{
    DataRootDir = root;
    CurrentYear = year;
    CurrentUserName = QStringLiteral("POSTER");
    AmountDecimals = 2;
    SetDatabaseDir(SysDatabase(), root + QStringLiteral("CO000001/"));
    SetDatabaseDir(DataDatabase(), root + QStringLiteral("CO000001/YEAR%1/").arg(year));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PosterPort port;
    SetUiPort(&port);
    const QStringList a = app.arguments();
    try {
        openBooks(a.value(2), a.value(3).toInt());
        if (a.value(1) == QLatin1String("post")) {
            const StagedPostingResult r = PostTransferVouchers([](bool, bool* printed) {
                *printed = false;
                return true;
            });
            say(QStringLiteral("DONE %1").arg(r.written));
            return 0;
        }
        if (a.value(1) == QLatin1String("hold")) {
            auto use = TableUseLock::tryShared(DataDatabase().dir(), StagedTablesUse);
            if (!use) {
                say(QStringLiteral("REFUSED"));
                return 2;
            }
            say(QStringLiteral("HOLDING"));
            std::string line;
            while (std::getline(std::cin, line) && line != "GO") {
            }
            return 0;
        }
        // The window opened on the line the arguments name (voucher, item).
        const auto standOnLine = [&](StagedVoucherEntry& window) {
            window.Create();
            if (window.MasterDataSet()->locate({QStringLiteral("JRN_NO"), QStringLiteral("ITEM")},
                                               {a.value(4), a.value(5).toDouble()}))
                return true;
            say(QStringLiteral("NOTFOUND"));
            return false;
        };
        if (a.value(1) == QLatin1String("cell")) {
            CurrentUserName = QStringLiteral("ADMIN");
            auto use = StagedVoucherEntry::TakeUse();
            if (!use)
                return 2;
            StagedVoucherEntry window(std::move(use));
            if (!standOnLine(window))
                return 2;
            Table& lines = *window.MasterDataSet();
            lines.edit();
            lines.field(a.value(6)).setText(a.value(7));
            lines.post();
            window.Destroy();
            say(QStringLiteral("SAVED"));
            return 0;
        }
        if (a.value(1) == QLatin1String("act")) {
            CurrentUserName = QStringLiteral("ADMIN");
            const QString what = a.value(6);
            const QString text = a.value(7);
            QDate date;
            {
                auto use = StagedVoucherEntry::TakeUse();
                if (!use)
                    return 2;
                StagedVoucherEntry window(std::move(use));
                if (!standOnLine(window))
                    return 2;
                Table& lines = *window.MasterDataSet();
                date = lines.field(QStringLiteral("JRN_DA")).asDate();
                const QVariantMap shown = window.ShownLine();
                if (what == QLatin1String("delete") || what == QLatin1String("restage"))
                    window.DeleteVoucher();
                else if (what == QLatin1String("toggle"))
                    window.ToggleRedInk();
                else if (what == QLatin1String("account"))
                    window.SetAccount(shown, text);
                else if (what == QLatin1String("description"))
                    window.SetDescription(shown, text);
                else if (what == QLatin1String("date"))
                    window.MoveToDate(shown, QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
                window.Destroy();
            }
            if (what == QLatin1String("restage")) {
                StagedVoucher v;
                v.date = date;
                v.remark = QStringLiteral("重新传输");
                v.lines.push_back({.account = QStringLiteral("6102"), .department = QStringLiteral("B0"), .amount = 700});
                v.lines.push_back({.account = QStringLiteral("2101"), .department = QStringLiteral("B0"), .amount = -700});
                say(QStringLiteral("STAGED ") + WriteStagedVoucher(v));
            }
            say(QStringLiteral("DONE"));
            return 0;
        }
    } catch (const QwError& e) {
        say(QStringLiteral("ERROR:") + e.message());
        return 3;
    } catch (const ESilentAbort&) {
        say(QStringLiteral("ERROR:aborted"));
        return 4;
    }
    return 5;
}
