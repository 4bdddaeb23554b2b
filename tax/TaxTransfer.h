#pragma once
// Copying invoices to another company's files of the same year: a range of
// output invoices with their zero-rate rows, or the input invoices of one
// department. Records are matched by key in the target and copied field by
// field by name, in one transaction per run on the target.
#include <QString>
#include <functional>

namespace qw {

struct TaxCopyTarget {
    QString companyNo;   // CMP_NO
    QString dbDir;       // DB_DIR, the company's folder
};

struct TaxCopyCount {
    int invoices = 0;
    int zeroRate = 0;
};

// The company of the list (COMPANY) with its folder; empty when unknown.
TaxCopyTarget TaxCopyCompany(const QString& companyNo);
// The checks before a copy: not the open company ("传输公司不能为当前公司!"),
// a target year folder of the open year. EAppErr with the reason.
void CheckTaxCopyTarget(const TaxCopyTarget& target);

using TaxCopyProgress = std::function<void(const QString& invoiceNo)>;

// TAXOU invoices whose number lies from firstNo to lastNo (text order) and
// their TAX00 rows; an existing record is overwritten with `overwrite`,
// else skipped.
TaxCopyCount CopyOutputInvoices(const TaxCopyTarget& target, const QString& firstNo, const QString& lastNo,
                                bool overwrite, const TaxCopyProgress& progress = {});
// TAXIN invoices of the department (an empty code: those without one).
int CopyInputInvoices(const TaxCopyTarget& target, const QString& department, bool overwrite,
                      const TaxCopyProgress& progress = {});

} // namespace qw
