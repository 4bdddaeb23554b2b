#pragma once
// The voucher entry life cycle of the debit and credit window TAcjrxFm: the
// same vouchers, saved and deleted the same way as in the signed-amount
// window, but each line shows its amount in a debit and a credit column
// (DEBIT and CREDIT of the line buffer; a negative figure in either column is
// red ink), and the department, project, description and user items of a line
// are entered in the control-items dialog that follows every account.
#include "vouchers/VoucherEntryController.h"

namespace qw {

// The arguments of the control-items dialog of a line.
struct ControlItemsRequest {
    Table* line = nullptr;     // the line (the line buffer, or the stored line read only)
    Table* header = nullptr;   // the voucher (JRN_NO, JRN_DA)
    Table* items = nullptr;    // the line's user-item row, when the account has items
    bool hasItems = false;
    bool editable = true;
    std::function<void(Table& chosen, int append, int descriptionMode)> addLine;
    std::optional<double> amount;   // out: the amount the dialog gives the line
};

class VoucherDebitCreditController : public VoucherEntryController {
    Q_OBJECT
public:
    explicit VoucherDebitCreditController(bool modal = false, QObject* parent = nullptr);

    // The stored lines' amount in a debit and a credit column (calculated).
    static inline const QString kShownDebit = QStringLiteral("vDebit");
    static inline const QString kShownCredit = QStringLiteral("vCredit");

    // The control-items dialog; true when confirmed.
    std::function<bool(ControlItemsRequest& request)> controlItemsDialog;

    // "-" department, project and the key parts of the description, for the account cell.
    QString ControlSummaryText(Table& line);
    // The account cell: main account "." rest, the name and the control summary.
    QString AccountCellText(Table& line);

    void ShowVoucherTotals() override;
    void ChangeSign() override;
    void AutoBalance() override;
    void ToggleRedInk() override;
    bool PickLineField(const QString& fieldName, const std::optional<QString>& typed = std::nullopt) override;
    void EditLineItems() override;
    // "管制项": composing, the dialog follows (0xB109); browsing, the stored line read only.
    void ShowControlItems();
    void AddControlLine(Table& chosen, int append, int descriptionMode) override;

Q_SIGNALS:
    // After the control-items dialog: the grid takes the focus and moves on.
    void advanceRequested();

protected:
    void PrepareNew() override;
    void PrepareEdit() override;
    void TypeAccount(Field& field, const QString& text) override;
    void TypeAmount(Field& field, const QString& text) override;
    void PlaceLineAmount(double amount) override;
    void RefuseUnbalanced() override;
    void CheckLineBeforePost(Table& line) override;
    bool LineUntouched(Table& line) override;

private:
    void recalcForeignAmount();
    void setColumnDisplay(Table& t, const QString& debit, const QString& credit);
};

} // namespace qw
