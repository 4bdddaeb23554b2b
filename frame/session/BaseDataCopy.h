#pragma once
// Copying the open company's base data (chart of accounts, users and rights,
// customers, vendors, employees, products, materials) into another company
// or into every company (TCpOptFm). Year tables come from the source's
// latest year and go into every year folder of the target; a copied chart
// starts with no balances.
#include <QString>
#include <optional>

namespace qw {

enum BaseDataKind : unsigned {
    CopyChart = 1,       // 科目: ACSBJ, ACMID, ACBIG, ACC12
    CopyUsers = 2,       // 权限: VGPASS
    CopyCustomers = 4,   // 客户: IVCUS
    CopyVendors = 8,     // 厂商: IVVDR
    CopyEmployees = 16,  // 员工: CPBEMP
    CopyProducts = 32,   // 单品: ACPRD
    CopyMaterials = 64,  // 料品: ACMAT
};

// The text of the target edit that means every company.
inline const QString AllCompanies = QStringLiteral("ALL");

struct CopySource {
    QString companyNo;
    QString shortName;
    QString dbDir;
};
// The COMPANY row of a company number; nothing for an empty or unknown number.
std::optional<CopySource> CopySourceOf(const QString& companyNo);

// Runs the copy. Refusals (errors, the run does not start): the same number
// as the source, no kind ticked, a source without year folder, a target
// number not in the company list. With "ALL" every other company is a target;
// a company whose folder is the source's own is never written.
void CopyBaseData(const QString& sourceNo, const QString& target, unsigned kinds);

} // namespace qw
