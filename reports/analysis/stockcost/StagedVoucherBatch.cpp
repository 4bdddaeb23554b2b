/*
 * Writes staged vouchers line by line into TACJRN and TACJRM under one transaction that opens with
 * the object and ends in commit. addLine takes a new number and writes a header when the voucher
 * has no lines yet, then adds the line under the latest number. A line count of zero, which
 * closeVoucher restores, is what starts the next voucher.
 */
#include "reports/analysis/stockcost/StagedVoucherBatch.h"

#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/Numbering.h"
#include "frame/Query.h"
#include "frame/Table.h"
#include "frame/TableAccess.h"

#include <QDateTime>

namespace qw {

StagedVoucherBatch::StagedVoucherBatch(const QDate& date, const QString& remark, const QString& user)
    : m_date(date), m_remark(remark), m_user(user), m_db(DataDatabase().get())
{
    m_tx = std::make_unique<Transaction>(m_db);
    m_headers = std::make_unique<Table>(m_db, QStringLiteral("TACJRN"));
}

// Defaulted here, where Transaction and Table are complete types; the header only declares them,
// and unique_ptr can't delete an incomplete type.
StagedVoucherBatch::~StagedVoucherBatch() = default;

void StagedVoucherBatch::addLine(const StagedLine& line)
{
    if (m_lines == 0) {
        const QString no = NextVoucherNo(m_headers.get(), QStringLiteral("JRN_NO"), 0, m_date);
        InsertRow(m_db, QStringLiteral("TACJRN"),
                  {{QStringLiteral("JRN_NO"), no}, {QStringLiteral("JRN_DA"), m_date}, {QStringLiteral("ADJUST"), QStringLiteral("X")},
                   {QStringLiteral("CRE_DA"), QDate::currentDate()}, {QStringLiteral("REMARK"), m_remark},
                   {QStringLiteral("USERNAME"), m_user}});
        m_numbers << no;
    }
    ++m_lines;
    // Item numbers follow the count already raised: the first line gets 1 * 10 = 10, the third 30.
    InsertRow(m_db, QStringLiteral("TACJRM"),
              {{QStringLiteral("JRN_NO"), m_numbers.last()}, {QStringLiteral("ITEM"), m_lines * 10},
               {QStringLiteral("JRN_DA"), m_date}, {QStringLiteral("SBJ_NO"), line.sbjNo},
               {QStringLiteral("DEP_NO"), DefaultDepartment}, {QStringLiteral("DSP_NAME"), line.dspName},
               {QStringLiteral("REMARK"), line.remark}, {QStringLiteral("JRAMT"), line.jramt},
               {QStringLiteral("FORCE_DC"), line.forceDc}});
}

void StagedVoucherBatch::commit()
{
    m_tx->commit();
    FlushTable(*m_headers);
}

bool StagedVoucherBatch::exists(const QDate& date, const QString& remark)
{
    return Query(DataDatabase().get(), QStringLiteral("TACJRN"))
        .where(Cond::eq(QStringLiteral("JRN_DA"), date) && Cond::eq(QStringLiteral("REMARK"), remark))
        .exists();
}

} // namespace qw
