#pragma once
// 营业税缴款书: the business tax paid per filing period (TAXGA) and the texts
// of its overprinted slip: the period marks, the company's numbers character
// by character, the bank codes of the delivery settings, and the tax digit
// by digit as full-width digits and capital numerals.
#include "masterdata/PickingEntry.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qw {

constexpr int PaymentDigitCells = 11;

// The cells of a tax text, units first (cell 0 is lbA01 / lbB01); "＄" after
// the highest digit when there is a cell for it. EAppErr for a text that is
// not made of digits only or has more digits than cells.
struct TaxDigitCells {
    QStringList full;
    QStringList capital;
};
TaxDigitCells TaxDigitCellsOf(const QString& taxText);

// Empty when the tax can be paid on the slip (a whole, non-negative amount
// of at most eleven digits), else the message that says why.
QString PaymentTaxProblem(double tax);

// Every label of the slip by name, from a TAXGA row, SYSPAR and TXPATCH;
// labels not named print nothing.
QHash<QString, QString> PaymentSlipLabels(const QVariantMap& slip);

class PaymentSlipController : public PickingEntryController {
    Q_OBJECT
public:
    explicit PaymentSlipController(QObject* parent = nullptr);
    static QString WindowCaption() { return QStringLiteral("营业税缴款书"); }
    // The print question of the current record: "是否确定列印 05-06 月份之缴款书?".
    QString PrintQuestion() const;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;
};

} // namespace qw
