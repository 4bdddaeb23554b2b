/*
 * Takes a voucher line on a tax account to its invoice and brings the description and tax back to
 * the line. The request becomes an invoice key and a set of defaults; the register is searched
 * with the key, and a controller is prepared on the match, or for a new invoice when there is
 * none. The result arrives through the controller's signal while the runner has the window open,
 * so the runner must not return before the window is closed.
 */
#include "tax/TaxLineRecords.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

#include <cmath>
#include <memory>

namespace qw {

LineRecordResult RunTaxLineRecord(bool output, const LineRecordRequest& r, const TaxWindowRunner& run)
{
    // The invoice a line names: number in 1-10, format in 13 of the
    // description, or in 11 of the key the control-items dialog gives. An
    // empty text looks for format "?", which matches nothing.
    QString source = r.op == LineRecordOp::Ensure ? r.description : r.number;
    const int formatAt = r.op == LineRecordOp::Ensure ? 13 : 11;
    // An Edit key of "AB123456782" gives number AB12345678 and format 2.
    const QString invoiceNo = DbcsMid(source, 1, 10).trimmed();
    QString format = DbcsMid(source, formatAt, 1).trimmed();
    if (source.trimmed().isEmpty())
        format = QStringLiteral("?");

    TaxLineDefaults d;
    d.active = true;
    d.invoiceNo = invoiceNo;
    d.voucherNo = r.voucherNo;
    d.date = r.voucherDate;
    d.returnFlag = r.mode == 1;
    // An Ensure line of -500 offers the window 500; Edit passes no tax.
    d.tax = r.op == LineRecordOp::Ensure ? std::fabs(r.amount) : 0;

    const QString table = output ? taxou::kTable : taxin::kTable;
    Cond key = Cond::eq(taxou::kTaxNo, invoiceNo) && Cond::eq(taxou::kFormat, format);
    const bool byDate = output || r.op == LineRecordOp::Edit;
    if (byDate)
        key &= Cond::eq(taxou::kTaxDa, r.voucherDate);
    // Without the date in the key several invoices can match; the order and the limit take the
    // earliest.
    const ResultSet found = Query(DataDatabase().get(), table)
                                .select({taxou::kTaxNo, taxou::kFormat, taxou::kTaxDa})
                                .where(key)
                                .orderBy(taxou::kTaxDa)
                                .limit(1)
                                .exec();

    struct Outcome {
        bool saved = false;
        QString description;
        double tax = 0;
    };
    // Shared with the slot, so the result outlives the controller, which belongs to the window
    // once run is called and must not be touched afterwards.
    auto outcome = std::make_shared<Outcome>();
    auto* c = new TaxEntryController(output);
    c->Modal = true;
    c->LineDefaults = d;
    c->OpenMode = found.isEmpty() ? 3 : 2;
    if (!found.isEmpty())
        c->StartKey = found.row(0);
    QObject::connect(c, &TaxEntryController::invoiceSaved, c, [outcome](const QString& description, double tax) {
        outcome->saved = true;
        outcome->description = description;
        outcome->tax = tax;
    });
    run(c);

    LineRecordResult res;
    res.saved = outcome->saved;
    // Ensure never sets an amount, and without a save it hands the line its own description back.
    if (r.op == LineRecordOp::Ensure) {
        res.description = outcome->saved ? outcome->description : r.description;
    } else if (outcome->saved) {
        res.description = outcome->description;
        res.amount = outcome->tax;
    }
    return res;
}

void InstallTaxLineRecords(const TaxWindowRunner& run)
{
    SetLineRecordHandler(LineRecordKind::OutputTax,
                         [run](const LineRecordRequest& r) { return RunTaxLineRecord(true, r, run); });
    SetLineRecordHandler(LineRecordKind::InputTax,
                         [run](const LineRecordRequest& r) { return RunTaxLineRecord(false, r, run); });
}

} // namespace qw
