#pragma once
// What the twin windows of the opening receivable (应收帐款期初导入) and
// payable (应付帐款期初导入) items do, without their widgets: the bills
// still open at the start of the year per partner (ACREC, ACPAY), their
// account, rate and foreign amount, and the check that they add up to the
// openings of the receivable or payable accounts.
#include "masterdata/PickingEntry.h"

#include <QString>

namespace qw {

// What differs between the receivable and the payable items.
struct OpeningBillKind {
    bool receivable = true;
    QString tableName;        // ACREC, ACPAY
    QString caption;          // the window title
    QString rightCode;        // "188", "189"
    int firstRight = 0;       // rights position of New; Edit, Delete, Find and 检查 follow
    QString partnerTable;     // IVCUS, IVVDR
    QString partnerAbField;   // CUS_AB, VDR_AB
    QString partnerLabel;     // "客户简称", "厂商简称"
    QString pickTitle;        // "挑选客户", "挑选厂商"
    QString roleField;        // SBJ_1144, SBJ_2143 of ACCPAR
    QString subject;          // "应收帐款", "应付帐款"

    static const OpeningBillKind& Receivables();
    static const OpeningBillKind& Payables();
};

// Action code of "检查".
constexpr int ActCheckOpeningBills = 14;

// The totals the check compares, each rounded after every step: the
// openings of the role account's group (the accounts from the role account
// on that share its first four characters) and the items, in the base
// currency and in foreign currency.
struct OpeningBillTotals {
    double accounts = 0;
    double items = 0;
    double foreignAccounts = 0;
    double foreignItems = 0;
};
OpeningBillTotals SumOpeningBills(const OpeningBillKind& kind);
// The role account of the accounting parameters (SBJ_1144 or SBJ_2143).
QString OpeningBillRoleAccount(const OpeningBillKind& kind);

// "检查": asks, then compares the totals and tells the result (information
// only). The message shown; empty when the user did not confirm.
QString CheckOpeningBills(const OpeningBillKind& kind);

class OpeningBillEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit OpeningBillEntryController(const OpeningBillKind& kind, QObject* parent = nullptr);

    const OpeningBillKind& Kind() const { return m_kind; }
    // The account a new item starts with: the role account, or the
    // sub-account that directly follows it.
    const QString& DefaultAccount() const { return m_defaultAccount; }

    // The partner button: the customer (vendor) chosen gives its short name.
    // True when one was chosen.
    bool PickPartner();
    // Asks the right (and the other checks) of an action code.
    bool CanRun(int action) { return CanDoAction(action); }
    // "检查": the right and an item to check, then CheckOpeningBills. The
    // message shown; empty when it did not run.
    QString CheckBalance();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    void setAccountText(Field& field, const QString& text);

    OpeningBillKind m_kind;
    QString m_defaultAccount;
};

} // namespace qw
