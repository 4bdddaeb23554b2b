#pragma once
// Staged vouchers (TACJRN, TACJRM of the open year) written by a report's
// transfer: all of a transfer in one transaction of the year folder, so a
// failure leaves no half voucher. A header is written with the first line
// that comes for it; its lines are numbered 10, 20, 30 ... The staged
// posting later takes them into the books through the voucher write service.
//
//   StagedVoucherBatch batch(date, remark, user);
//   batch.addLine({...});            // first voucher
//   batch.closeVoucher();            // the next line opens another
//   batch.commit();
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace qw {

class Database;
class Table;
class Transaction;

struct StagedLine {
    QString sbjNo;
    QString dspName;
    QString remark;
    double jramt = 0;   // debit positive
    bool forceDc = false;
};

class StagedVoucherBatch {
public:
    StagedVoucherBatch(const QDate& date, const QString& remark, const QString& user);
    ~StagedVoucherBatch();
    StagedVoucherBatch(const StagedVoucherBatch&) = delete;
    StagedVoucherBatch& operator=(const StagedVoucherBatch&) = delete;

    void addLine(const StagedLine& line);
    void closeVoucher() { m_lines = 0; }
    int linesInVoucher() const { return m_lines; }
    const QStringList& numbers() const { return m_numbers; }
    void commit();

    // Staged vouchers of `date` with this remark already there.
    static bool exists(const QDate& date, const QString& remark);

private:
    QDate m_date;
    QString m_remark, m_user;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_tx;
    std::unique_ptr<Table> m_headers;
    QStringList m_numbers;
    int m_lines = 0;
};

} // namespace qw
