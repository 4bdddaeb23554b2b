#pragma once
// Common entries (常用分录): voucher patterns kept in ACMON (header) and
// ACMOM (lines) of the open year.
#include <QString>

namespace qw {

// True when no common entry holds the code.
bool CommonEntryCodeFree(const QString& code);

// Saves the stored voucher `jrnNo` as the common entry `code` named `name`:
// PIECES, CRE_DA today, and every line in order as ITEM 10, 20, 30 ... with
// its account, amount, department, descriptions, project, rate, foreign
// amount and marks. One transaction; EAppErr when the code is taken,
// ERecordGone when the voucher is no longer stored (nothing saved).
void SaveVoucherAsCommonEntry(const QString& jrnNo, const QString& code, const QString& name);

} // namespace qw
