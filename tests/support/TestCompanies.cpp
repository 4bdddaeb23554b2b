/*
 * Puts companies into the company list for tests, either by inserting a list row directly or by
 * driving the company window with a test port that answers for the user. The second way works on
 * global state, so MakeCompany() takes a copy of the databases' folders, the globals, the port and
 * the password prompt first, and puts them back before it returns.
 */
#include "support/TestCompanies.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/session/Company.h"
#include "frame/session/Globals.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QTest>

using namespace qw;

namespace qwtest {

namespace {

// What choosing a company in the company window changes: the two databases
// and the current-company globals.
struct OpenCompany {
    // The member initializers take the copy, so it holds what was current when the object was
    // made.
    QString sysDir = SysDatabase().dir();
    QString dataDir = DataDatabase().dir();
    QString companyNo = CurrentCompanyNo, code = CompanyCode, name = CompanyName, picture = CompanyPictureFile;
    QString inventory = InventorySystemDir;
    int paper = VoucherPaperSize, year = CurrentYear, qty = QuantityDecimals, price = PriceDecimals;
    int amount = AmountDecimals, material = MaterialPriceDecimals, lines = ReportLineSetting;
    QDate closing = ClosingDate;
    bool saveToOk = SaveDefaultsToOk, roc = UseRocYear, mainland = MainlandMode;

    // A global that is to survive MakeCompany() needs both a field above and a line here.
    void restore() const
    {
        SetDatabaseDir(SysDatabase(), sysDir);
        SetDatabaseDir(DataDatabase(), dataDir);
        CurrentCompanyNo = companyNo;
        CompanyCode = code;
        CompanyName = name;
        CompanyPictureFile = picture;
        InventorySystemDir = inventory;
        VoucherPaperSize = paper;
        CurrentYear = year;
        QuantityDecimals = qty;
        PriceDecimals = price;
        AmountDecimals = amount;
        MaterialPriceDecimals = material;
        ReportLineSetting = lines;
        ClosingDate = closing;
        SaveDefaultsToOk = saveToOk;
        UseRocYear = roc;
        MainlandMode = mainland;
    }
};

} // namespace

void ListOwnCompany(const TestDataRoot& root, const QString& no, const QString& abbr)
{
    // Adds the row only: a root made for 2024 gets 2024-01-01 as its start date.
    InsertRow(root.rootDb(), company::kTable,
              {{company::kCmpNo, no},
               {company::kCmpAb, abbr},
               {company::kBYear, QDate(root.year(), 1, 1)},
               {company::kCreDa, QDate::currentDate()},
               {company::kDbDir, QStringLiteral("CO000001\\")},
               {company::kUpdtype, 1},
               {company::kCldtype, 1},
               {company::kUsername, CurrentUserName}});
}

QString MakeCompany(const QString& no, const QString& abbr, const QDate& start)
{
    // Taken before anything below changes a global, MainlandMode included.
    const OpenCompany open;
    UiPort* const before = &Ui();
    const AdminPasswordPrompts prompts = AdminPasswordUi;
    QString folder;
    bool made = false;
    {
        TestPort port;
        MainlandMode = true;   // as the program runs
        AdminPasswordUi.askPassword = [] { return std::optional<QString>(QString()); };
        try {
            CompanyWindow w;
            w.Create();
            if (w.New()) {
                Table* t = w.DS().table();
                t->field(company::kCmpNo).setText(no);
                t->field(company::kCmpAb).setText(abbr);
                t->field(company::kBYear).setText(FormatDateText(true, start));
                // Queued before Save(), because the question comes up inside that call.
                port.answer(1);   // "是否确定保存?"
                w.Save();
            }
        } catch (const ESilentAbort&) {
        }
        // The message alone decides: a New() that gave false, or an abort before the message, ends
        // as not made, with a warning and an empty folder name.
        made = port.saw(QStringLiteral("资料档创建成功!"));
        if (made)
            folder = CompanyFolderName(Query(Database::open(DataRootDir), company::kTable)
                                           .select({company::kDbDir})
                                           .where(Cond::eq(company::kCmpNo, no))
                                           .scalar()
                                           .toString());
        if (!made)
            qWarning("company %s not made: %s", qPrintable(no), qPrintable(port.lastMessage()));
    }
    // Reached after an ESilentAbort too, since the catch above swallows it.
    AdminPasswordUi = prompts;
    SetUiPort(before);
    open.restore();
    return folder;
}

} // namespace qwtest
