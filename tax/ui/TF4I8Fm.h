#pragma once
// 套印营业税缴款书 · function 123 · engine: tax/PaymentSlip.h
// 营业税缴款书 (TF4I8Fm): the business tax paid per period, and the overprint
// of a record's official payment slip (TF4I8R1Fm).
#include "tax/ui/TTextLinesRFm.h"
#include "masterdata/ui/TPickingEntryFm.h"
#include "tax/PaymentSlip.h"

#include <memory>

class QLabel;

namespace qw {

class TF4I8R1Fm : public TTextLinesRFm {
    Q_OBJECT
public:
    explicit TF4I8R1Fm(QWidget* parent = nullptr);
    ~TF4I8R1Fm() override;
    // Fills the labels from the slip and makes the one-row work table.
    void BuildSlip(const QVariantMap& slip);
    QLabel* label(const QString& name) const;

protected:
    void FormCreate() override;
};

// The layout of the current record: built, previewed (from where it is
// printed) and freed. The window's table stays open.
void PrintPaymentSlip(Table& slips);

class TF4I8Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TF4I8Fm(QWidget* parent = nullptr);
    PaymentSlipController* entry() const { return m_entry; }

protected:
    bool PreviewAcExecute() override;

private:
    PaymentSlipController* m_entry;
};

} // namespace qw
