/*
 * Shows the stored return records with seven calculated totals and lets the user change their
 * boxes. The master table and the edit buffer both carry the calculated fields, so a total follows
 * the boxes of its own row while they are edited. Saving an edit copies the calculated values into
 * the stored total boxes before the base class writes the record.
 */
#include "tax/TaxReturnEdit.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/TaxReturn.h"

namespace qw {

namespace {

void addTotals(Table& t)
{
    for (const QString& f : ReturnTotalFields()) {
        const QString calc = TaxReturnEditController::CalcName(f);
        // The buffer runs this before each opening, so a total added by an earlier opening must
        // not be added twice.
        if (t.hasField(calc))
            continue;
        // f is captured by value because the function outlives the loop; row is the record being
        // calculated.
        t.addCalcField(FieldDef{calc, FieldType::Float, 0, 2}, [f](Table& row) {
            return ReturnTotal(f, [&row](const QString& box) { return row.field(box).asFloat(); });
        });
    }
}

// Every box, the calculated totals with them, shows and takes amounts with
// the company's amount decimals.
void setupBoxes(Table& t)
{
    SetupFieldFormats(t, true);
    for (int i = 0; i < t.fieldCount(); ++i)
        SetAmountFieldFormat(t.field(i));
}

} // namespace

TaxReturnEditController::TaxReturnEditController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), tax40::kTable);
    // The totals are added before the opening so that setupBoxes, which walks the fields
    // afterwards, formats them too.
    addTotals(*t);
    t->afterOpen.add([](Table& d) { setupBoxes(d); });
    Buffer().beforeOpen.add([](Table& b) { addTotals(b); });
    Buffer().afterOpen.add([](Table& b) { setupBoxes(b); });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("121");
    StateRights[ActEdit] = 142;
}

bool TaxReturnEditController::CanDoAction(int action)
{
    switch (action) {
    case ActNew:
    case ActDelete:
        return false;
    case ActEdit:
    case ActCancel:
        return MasterDataCanDoAction(action);
    default:
        return true;
    }
}

void TaxReturnEditController::WriteRecord(int kind)
{
    if (kind == StEdit) {
        Table& b = Buffer();
        b.edit();
        // The value of C_X40_044 goes into X40_044, for example. This has to come before the base
        // call, which writes the record.
        for (const QString& f : ReturnTotalFields())
            b.setValue(f, b.field(CalcName(f)).asFloat());
        b.post();
    }
    PickingEntryController::WriteRecord(kind);
}

LookupRequest TaxReturnEditController::FindRequest()
{
    return MasterLookup(tax40::kTable, tax40::kX40No, tax40::kX40No,
                        QStringLiteral("月份"), QStringLiteral("挑选申报书"), QStringLiteral("月份"));
}

} // namespace qw
