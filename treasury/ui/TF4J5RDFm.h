#pragma once
// 付款签回单 · function 129 · engine: treasury/PaymentSlips.h
// The condition dialog (cheque numbers from, to) and the print layout of the
// slip lines, two slips to an A4 page.
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/windows/TRpDlgMFm.h"

#include <memory>

class QLineEdit;

namespace qw {

class TF4J5R2Fm : public TReportFm {
    Q_OBJECT
public:
    explicit TF4J5R2Fm(QWidget* parent = nullptr);
    ~TF4J5R2Fm() override;
    // The slips of the range; the number of slips.
    int BuildPaymentSlips(const QString& from, const QString& to);

protected:
    void FormCreate() override;

private:
    std::unique_ptr<Table> m_rows;
};

// Builds the slips and previews them; "无任何资料可供列印!" when none.
void ShowPaymentSlips(const QString& from, const QString& to);

class TF4J5RDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF4J5RDFm(QWidget* parent = nullptr);
    QLineEdit* mkedTicket1 = nullptr;   // "支票起始号"
    QLineEdit* mkedTicket2 = nullptr;   // "支票终止号"

    // The dialog stays open for further slips.
    void accept() override {}

protected:
    void bbtnOKClick() override;
};

} // namespace qw
