/*
 * Ties command names to the period-end windows and actions. Window commands go through the add
 * callback as a command name, a class name and a factory, so no window is built while registering.
 * Plain actions are registered as procedures that call one function. One more callable is handed
 * over as the copy into the second book.
 */
#pragma once
// The period-end windows and procedures that menu commands start, under the
// target names of the command table.
//
// Header only: it names window classes, so only window code includes it.
#include "frame/shell/CommandLaunch.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "periodend/DataBackup.h"
#include "periodend/ui/TCloseDaFm.h"
#include "periodend/SecondBook.h"
#include "periodend/ui/TDbIdxFm.h"
#include "periodend/ui/TDbRestFm.h"
#include "periodend/ui/TDolCloseFm.h"
#include "periodend/ui/TSbjCloseFm.h"
#include "periodend/ui/TSameABFm.h"
#include "periodend/ui/TYrCheckFm.h"
#include "periodend/ui/TYrCloseFm.h"
#include "vouchers/VoucherSubledgers.h"

namespace qw {

inline void registerPeriodEndCommands(const std::function<void(const WindowCommand&)>& add)
{
    // Each call of a factory makes a new window under the parent it is given.
    add({QStringLiteral("SbjCloseAc"), QStringLiteral("TSbjCloseFm"),
         [](QWidget* p) -> QWidget* { return new TSbjCloseFm(p); }});
    add({QStringLiteral("DolCloseAc"), QStringLiteral("TDolCloseFm"),
         [](QWidget* p) -> QWidget* { return new TDolCloseFm(p); }});
    add({QStringLiteral("YrCheckAc"), QStringLiteral("TYrCheckFm"),
         [](QWidget* p) -> QWidget* { return new TYrCheckFm(p); }});
    add({QStringLiteral("YrCloseAc"), QStringLiteral("TYrCloseFm"),
         [](QWidget* p) -> QWidget* { return new TYrCloseFm(p); }});
    // The lambda drops the bool that SetClosingDate returns, so the command's caller can't tell a
    // cancel from a stored date.
    RegisterCommandProcedure(QStringLiteral("SetClosingDate"), [] { SetClosingDate(); });
    RegisterCommandProcedure(QStringLiteral("ShowSameABForm"), [] { ShowSameABForm(); });
    // Only the header table is passed on; the second table is left unnamed because the copy does
    // not use it.
    SetSecondBookCopy([](Table& headers, Table&) { TransferShownVoucherToBBook(headers); });
    RegisterCommandProcedure(QStringLiteral("BackupData"), [] { BackupData(); });
    RegisterCommandProcedure(QStringLiteral("RestoreData"), [] { RestoreData(); });
    RegisterCommandProcedure(QStringLiteral("ReindexDatabase"), [] { ReindexDatabase(); });
}

} // namespace qw
