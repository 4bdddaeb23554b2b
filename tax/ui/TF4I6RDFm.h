#pragma once
// 40x 套印作业 -- 条件设定 · no function (opened from 套印 40x  申报书) · engine: tax/ReturnOverprint.h
// 套印申报书: the filing-date dialog (TF4I6RDFm) and the 401 (TF4I6R3Fm) and
// 403 (TF4I6R4Fm) overprint layouts of a period's return.
#include "tax/ui/TTextLinesRFm.h"
#include "frame/ui/windows/TRpDlgMFm.h"
#include "tax/ReturnOverprint.h"

#include <memory>

class QDateEdit;
class QLabel;

namespace qw {

class TF4I6RDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF4I6RDFm(QWidget* parent = nullptr);
    QLabel* lbDate = nullptr;
    QDateEdit* DTPicker = nullptr;
};

class TReturnFormLayout : public TTextLinesRFm {
    Q_OBJECT
public:
    ~TReturnFormLayout() override;
    // Sets every line of the period's record and the one-row work table.
    void BuildReturn(const QVariantMap& record, const QDate& filingDate);
    QLabel* label(const QString& name) const;

protected:
    TReturnFormLayout(bool form401, QWidget* parent);
    void FormCreate() override;

private:
    bool m_401;
};

class TF4I6R3Fm : public TReturnFormLayout {
    Q_OBJECT
public:
    explicit TF4I6R3Fm(QWidget* parent = nullptr) : TReturnFormLayout(true, parent) {}
};

class TF4I6R4Fm : public TReturnFormLayout {
    Q_OBJECT
public:
    explicit TF4I6R4Fm(QWidget* parent = nullptr) : TReturnFormLayout(false, parent) {}
};

// The dialog, then the layout of SYSPAR.TAX_40X on the table's current record.
void PrintTaxReturn(Table& returns);

} // namespace qw
