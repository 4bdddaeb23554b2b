#pragma once
// The one way the period-end jobs and the analysis reports stage a voucher
// for later posting: the header (TACJRN) and its lines (TACJRM), and what the
// caller writes beside them, in one transaction under the save lock of
// TACJRN, so a staged number is never given twice and a failure leaves no
// header without its lines. Staged vouchers reach the books only through the
// staged posting (StagedPosting.h), which writes through VoucherWriter.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qw {

class Database;

struct StagedLine {
    QString account;
    QString department;
    QString description;
    double amount = 0;    // JRAMT: positive debit, negative credit
    bool redInk = false;  // FORCE_DC
    double rate = 0;
    double foreignAmount = 0;
    bool toForeign = false;   // TO_FOR: the foreign register has this line already
    QString remark;       // REMARK of the line
    QString project;      // PRJ_NO
};

struct StagedVoucher {
    QDate date;
    QString remark;     // REMARK of the header
    QString userName;   // USERNAME: the text naming the source
    std::vector<StagedLine> lines;   // ITEM firstItem, firstItem + 1 ...
    int firstItem = 10;
};

// Writes the staged voucher into the open year and gives its number: the next
// free staged number of the date (headers and lines both counted).
// `alongside` runs inside the same transaction after the lines (stored
// rates, marks): when it throws, nothing is written.
QString WriteStagedVoucher(const StagedVoucher& voucher,
                           const std::function<void(const std::shared_ptr<Database>& db, const QString& number)>&
                               alongside = {});

// Whether a transfer of the date (its vouchers known by their header remark)
// may be written: true at once when none was, staged or posted since; else
// the user is asked whether to transfer again ("已传输过<report>之暂存凭证").
bool MayTransferAgain(const QDate& date, const QString& remark, const QString& report);

// Test hook: runs after the header is written, before the lines.
inline std::function<void()> AfterStagedHeaderHook;

} // namespace qw
