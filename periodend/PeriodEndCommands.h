/*
 * Hands four window commands to the caller's `add` and registers the period-end procedures by
 * name. No window is made here: each entry carries a function that builds its window under the
 * parent it is given when it is called. The second-book copy is installed as a hook in the same
 * pass, so registration has to run before a menu can start any of this.
 */
#pragma once
// The period-end windows and procedures that menu commands start, under the
// target names of the command table.
//
// Header only: it names window classes, so only window code includes it.
#include "frame/CommandLaunch.h"
#include "masterdata/MasterDataCommands.h"
#include "periodend/DataBackup.h"
#include "periodend/TCloseDaFm.h"
#include "periodend/SecondBook.h"
#include "periodend/TDbIdxFm.h"
#include "periodend/TDbRestFm.h"
#include "periodend/TDolCloseFm.h"
#include "periodend/TSbjCloseFm.h"
#include "periodend/TSameABFm.h"
#include "periodend/TYrCheckFm.h"
#include "periodend/TYrCloseFm.h"
#include "vouchers/VoucherSubledgers.h"

namespace qw {

inline void registerPeriodEndCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("SbjCloseAc"), 186, QStringLiteral("186"), QStringLiteral("&D 结转损益"),
         QStringLiteral("TSbjCloseFm"), [](QWidget* p) -> QWidget* { return new TSbjCloseFm(p); }});
    add({QStringLiteral("DolCloseAc"), 187, QStringLiteral("187"), QStringLiteral("&C 期末调汇"),
         QStringLiteral("TDolCloseFm"), [](QWidget* p) -> QWidget* { return new TDolCloseFm(p); }});
    add({QStringLiteral("YrCheckAc"), 43, QStringLiteral("043"), QStringLiteral("&E 系统侦错"),
         QStringLiteral("TYrCheckFm"), [](QWidget* p) -> QWidget* { return new TYrCheckFm(p); }});
    add({QStringLiteral("YrCloseAc"), 42, QStringLiteral("042"), QStringLiteral("&E 年度结转"),
         QStringLiteral("TYrCloseFm"), [](QWidget* p) -> QWidget* { return new TYrCloseFm(p); }});
    // The text is the key the procedure is looked up by, so it must stay equal to the target name
    // in the command table.
    RegisterCommandProcedure(QStringLiteral("SetClosingDate"), [] { SetClosingDate(); });
    RegisterCommandProcedure(QStringLiteral("ShowSameABForm"), [] { ShowSameABForm(); });
    // The hook receives two tables; the copy works from the headers, so the second stays unnamed.
    SetSecondBookCopy([](Table& headers, Table&) { TransferShownVoucherToBBook(headers); });
    RegisterCommandProcedure(QStringLiteral("BackupData"), [] { BackupData(); });
    RegisterCommandProcedure(QStringLiteral("RestoreData"), [] { RestoreData(); });
    RegisterCommandProcedure(QStringLiteral("ReindexDatabase"), [] { ReindexDatabase(); });
}

} // namespace qw
