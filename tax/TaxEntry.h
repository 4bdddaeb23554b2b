#pragma once
// What the output-tax (销项税额申报档) and input-tax (进项税额申报档) windows
// do, without their widgets: one controller over the twin tables TAXOU and
// TAXIN. The checks of the typed fields with the 5 % tax rule, the defaults a
// voucher line leaves when it opens the window, the description given back
// to the line, the zero-rate rows that follow their invoice, the update of
// the voucher line's description and the voucher behind an invoice.
#include "masterdata/PickingEntry.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace qw {

enum TaxAction : int {
    ActTaxTransfer = 12,   // 传输
    ActTaxZeroRate = 13,   // 零税
};

// What a voucher line hands the window opened for it; fresh for every call.
struct TaxLineDefaults {
    bool active = false;
    QString invoiceNo;
    QString voucherNo;
    double tax = 0;        // a magnitude
    QDate date;
    bool returnFlag = false;
};

class TaxEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit TaxEntryController(bool output, QObject* parent = nullptr);

    bool IsOutput() const { return m_output; }
    QString TableName() const;
    TaxLineDefaults LineDefaults;
    // The invoice the window starts on (TAX_NO, FORMAT, TAX_DA).
    QVariantList StartKey;
    // The zero-rate editor of an invoice (format, number) after a save of
    // tax kind "2"; set by the window.
    std::function<void(const QString& format, const QString& number)> OpenZeroRate;

    void Create() override;

    // The description of the current invoice as the hooks return it.
    QString BuildLineSummary();
    // 传输: the description update of the current invoice's voucher line.
    bool Transfer();
    // 查询: the voucher of the invoice, or the list of the file.
    bool FindInvoice();
    bool CanRunAction(int action) { return State() == StBrowse && CanDoAction(action); }
    // The pick button beside the partner code: the customer or vendor
    // chosen gives its code, short name and unified number.
    bool PickPartner();

Q_SIGNALS:
    // An invoice was saved: the description and the tax the line takes.
    void invoiceSaved(const QString& description, double tax);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void BeforeWrite(int kind) override;
    void FinishWrite(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    void fillDefaults(Table& b);
    void setPartner(Field& field, const QString& text);
    void setTaxKind(Field& field, const QString& text);
    void setFormat(Field& field, const QString& text);
    void runText(const QString& fieldName, const QString& text);

    bool m_output;
    bool m_autoTaxWh = false;   // TAX_WH set by format "2" since the edit began
};

// The description update of a voucher's tax line from its invoice: checks
// and confirmation (UpdateVoucherTaxSummary), then the rewrite of the first
// line on the tax account naming the invoice (BuildVoucherTaxSummary; false
// when no line matched).
bool UpdateVoucherTaxSummary(const QVariantMap& invoice, bool output);
bool BuildVoucherTaxSummary(const QVariantMap& invoice, const QString& voucherNo, const QString& invoiceNo,
                            bool output);

// The TAX_END rule of a summary entry: the count of numbers from the eight
// digits of the first number (characters 3 to 10) to the last; EAppErr for a
// last number that is not a number or below the first.
int SummaryInvoiceCount(const QString& firstNo, const QString& lastNo);

} // namespace qw
