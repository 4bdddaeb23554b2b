#pragma once
// What the control-account window (资产负债管制档) does, without its
// widgets: the code lengths and the item kind of a control account, the
// account check, the opening items that stay with their account when it is
// renamed or deleted, and the check of the items against the openings.
//
// A control account's voucher-line description (40 characters) holds up to
// three codes one after another: code 1 in ID1_NO characters, code 2 in the
// next ID2_NO, code 3 in the rest (ID3_NO).
#include "masterdata/PickingEntry.h"

#include <QStringList>
#include <memory>

namespace qw {

// Action codes of the window beyond the base's.
enum ControlAccountAction : int {
    ActCheckControlOpenings = 12,   // 核算
    ActControlOpenings = 13,        // 期初
};

// The item kinds in the order the combo box lists them; the position is the
// stored code ("" for the first).
const QStringList& ControlItemKindTexts();
// The text shown for a stored code; the first kind's for anything unknown.
QString ControlItemKindText(const QString& code);
// The stored code of a shown text; "" for a text outside the list.
QString ControlItemKindCode(const QString& text);
// Kinds 2 to 4: code 1 is a partner's short name or an employee's name.
bool ItemKindFixesCode1(const QString& code);

// The length of all three codes together.
constexpr int kControlCodesLength = 40;

// Worked out beside a control account: the chart's name and opening.
namespace controlaccountfigures {
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kNAmt = QStringLiteral("N_AMT");
} // namespace controlaccountfigures

class ControlAccountEntryController : public PickingEntryController {
    Q_OBJECT
public:
    // Over ACC12 of the open year, with the opening items of the current account.
    explicit ControlAccountEntryController(QObject* parent = nullptr);
    ~ControlAccountEntryController() override;

    static QString WindowCaption() { return QStringLiteral("资产负债管制档"); }

    // LYC12 rows of the current control account (the lower grid).
    Table& Items() { return *m_items; }
    // Reads the current account's items again.
    void RefreshItems();

    // The account a modal window was opened on: a new record starts with it.
    QString StartAccount;

    // The item kind chosen in the combo box (its shown text).
    void SetItemKind(const QString& text);
    // Code 1 is fixed by the item kind: its length and caption take no input.
    bool Code1Fixed() const { return m_code1Fixed; }

    // Asks the right (and the other checks) of an action code.
    bool CanRun(int action) { return CanDoAction(action); }
    // "核算": the right and a control account to check, then
    // CheckControlOpenings; the number of errors, -1 when it did not run.
    int CheckOpenings();

Q_SIGNALS:
    void code1FixedChanged(bool fixed);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void BeforeWrite(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    void setCode1Fixed(bool fixed);
    void setLengthText(Field& field, const QString& text);
    void setAccountText(Field& field, const QString& text);
    void followMaster();

    std::unique_ptr<Table> m_items;
    bool m_code1Fixed = false;
};

// "核算" of the control accounts: for every control account the sum of its
// opening items (red ink with the opposite sign) against its opening, both
// taken on the account's own side. Each account missing from the chart or
// off is written to the error list; the result is told at the end. The
// number of errors, -1 when the user did not confirm.
int CheckControlOpenings();

} // namespace qw
