#pragma once
// 应付票据套印 · no function (printed from 票据批次列印) · engine: treasury/ChequePrint.h
// The three cheque overprint layouts. Each page is one cheque of the work
// table _PayPrn; its header band is filled from the cheque and its vendor
// before it is drawn, and only the controls named "lb..." print.
//
//   A (TCkpayRFm)  company, dates, vendor, figures, capitals, remark
//   B (TCkpayRFB)  a smaller set, the vendor abbreviation for a missing vendor
//   C (TCkpayR3Fm) record block, stub and cheque body on a taller form
#include "frame/ui/print/TReportFm.h"
#include "treasury/ChequePrint.h"

#include <functional>
#include <memory>

class QLabel;

namespace qw {

class TChequeLayout : public TReportFm {
    Q_OBJECT
public:
    explicit TChequeLayout(QWidget* parent = nullptr);
    ~TChequeLayout() override;

    // Collects the cheques `accept` takes; the number of pages.
    int BuildChequeWorkTable(const std::function<bool(const QString&)>& accept);
    // Only controls named "lb..." print; no title, footer texts or grid lines.
    void SetChequeLabelsPrintable();
    // The header controls of the page's cheque.
    void FillChequeHeader(int page);
    QLabel* label(const QString& name) const;

protected:
    void FormCreate() override;
    // The page of the layout: report height and page height in centimetres.
    virtual void setPageDefaults(double reportHeight, double pageHeight);
    virtual void fill(const ChequeFace& c) = 0;
    QLabel* add(const QString& name, int left, int top, int pixelHeight = 13);

private:
    std::unique_ptr<Table> m_rows;
};

class TCkpayRFm : public TChequeLayout {
    Q_OBJECT
public:
    explicit TCkpayRFm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    void fill(const ChequeFace& c) override;
};

class TCkpayRFB : public TChequeLayout {
    Q_OBJECT
public:
    explicit TCkpayRFB(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    void fill(const ChequeFace& c) override;
};

class TCkpayR3Fm : public TChequeLayout {
    Q_OBJECT
public:
    explicit TCkpayR3Fm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    void fill(const ChequeFace& c) override;
};

// Create the layout, collect the cheques, show it ("无任何资料可供列印!" when
// none): A as its own layout window, B and C straight into the preview.
void PrintChequesLayoutA(const std::function<bool(const QString&)>& accept);
void PrintChequesLayoutB(const std::function<bool(const QString&)>& accept);
void PrintChequesLayoutC(const std::function<bool(const QString&)>& accept);

} // namespace qw
