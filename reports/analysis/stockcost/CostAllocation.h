#pragma once
// The manufacturing cost average allocation ("制造成本平均分摊"): the
// overhead (or direct labour) booked in a period without a project is spread
// over the finished-product projects of the open year in proportion to their
// standard material consumption, their product's net sales or their hours;
// outsourced projects get no share, and the rounding difference goes to the
// largest share. The result can be staged as vouchers of up to 19 project
// lines, each closed by a red-ink line that takes their sum off the
// unassigned amount.
//
//   MfgCostAllocation a;
//   a.run(from, to, MfgCostAllocation::Overhead, MfgCostAllocation::Material);
//   a.writeWork(work);                  // "_F4E8"
//   QStringList nos = a.transfer(to);   // checks, asks again on a repeat, writes
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace qw {

class Table;

struct AllocationRow {
    QString prdNo, prjNo;
    double ouAmt = 0, ourAmt = 0, oudAmt = 0;
    double percent = 0, partAmt = 0, prdQty = 0;
    double base() const { return ouAmt - ourAmt - oudAmt; }
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace costallocationrows {   // "_F4E8"
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kPrjName = QStringLiteral("PRJ_NAME");
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kOuAmt = QStringLiteral("OU_AMT");
inline const QString kOurAmt = QStringLiteral("OUR_AMT");
inline const QString kOudAmt = QStringLiteral("OUD_AMT");
inline const QString kPercent = QStringLiteral("PERCENT");
inline const QString kPartAmt = QStringLiteral("PART_AMT");
inline const QString kPrdQty = QStringLiteral("PRD_QTY");
inline const QString kEndAmt = QStringLiteral("END_AMT");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace costallocationrows

class MfgCostAllocation {
public:
    enum Account { Overhead = 0, Labour = 1 };
    enum Method { Material = 0, Sales = 1, Hours = 2 };

    void run(const QDate& from, const QDate& to, Account account, Method method);

    const std::vector<AllocationRow>& rows() const { return m_rows; }
    double amount() const { return m_amount; }
    double baseTotal() const { return m_baseTotal; }
    const QString& costAccount() const { return m_account; }
    // Nothing to divide by: every share is 0 and nothing can be transferred.
    bool zeroBase() const { return m_zeroBase; }
    bool built() const { return m_built; }

    static QString methodText(Method method);   // "总耗料额", "总销货额", "实际工时"
    static QList<FieldDef> fields();
    // The rows, the total row "总 计：" when there are rows; END_AMT the base
    // (the base total on the total row), PRJ_NAME from the projects.
    void writeWork(Table& work) const;
    static void applyFormats(Table& work);

    // The staged vouchers dated `date`: the closing date checked, a period
    // already transferred asks again, all vouchers or none. Gives their numbers.
    QStringList transfer(const QDate& date) const;

private:
    std::vector<AllocationRow> m_rows;
    double m_amount = 0, m_baseTotal = 0;
    QString m_account;
    Method m_method = Material;
    bool m_zeroBase = false;
    bool m_built = false;
};

inline const QString AllocationVoucherRemark = QStringLiteral("制造成本平均分摊自动转入");

} // namespace qw
