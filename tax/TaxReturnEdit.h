#pragma once
// 编修申报书: the generated returns of the year, one TAX40 record per period,
// with the seven total boxes shown as calculated fields and stored on save.
// Records come only from the generation: no New, no Delete.
#include "masterdata/PickingEntry.h"

namespace qw {

class TaxReturnEditController : public PickingEntryController {
    Q_OBJECT
public:
    explicit TaxReturnEditController(QObject* parent = nullptr);
    static QString WindowCaption() { return QStringLiteral("编修申报书"); }
    // "C_X40_044" for "X40_044".
    static QString CalcName(const QString& totalField) { return QStringLiteral("C_") + totalField; }

protected:
    bool CanDoAction(int action) override;
    void WriteRecord(int kind) override;
    LookupRequest FindRequest() override;
};

} // namespace qw
