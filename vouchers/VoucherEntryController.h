#pragma once
// The voucher entry life cycle of the signed-amount window TACJRNFm: a
// voucher (ACJRN) and its lines (ACJRM) composed in the entry base's edit
// buffers, each typed line field checked and completed as it is entered
// (account, department, description, project, amount, rate, foreign
// amount), the running debit and credit totals, the line tools, the guards
// of every action, and the save and delete through the voucher write service
// (one transaction per voucher: number, month sequence, header, lines, line
// items, ledger postings and change logs together).
//
// The window binds widgets to it; tests drive it without a screen. Where the
// voucher needs a person (a picker, the line-items dialog, the control
// description dialogs) it asks through the hooks below, which the window
// sets; without one the question counts as cancelled.
#include "frame/shell/PickerHooks.h"
#include "vouchers/LineEntryController.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <optional>

namespace qw {

// Action codes of the voucher windows besides the entry base's.
enum VoucherAction : int {
    ActStatusSwitch = 12,   // status switch, save as common entry
    ActSecondBook = 13,     // copy to the second book
    ActApproval = 14,
};

// A lookup the voucher asks of a person: a row of a table, by its key.
struct VoucherPick {
    QString table;
    QString keyField;
    QString columns;    // ";"-list
    QString captions;   // ";"-list
    QString title;
    QString keyCaption;
    QString start;      // the text the list starts from
};

// The request for a row of `table`, listed as its lookup lists it.
VoucherPick TablePick(const QString& table, const QString& start);
// The picker's request of the open year for a voucher pick.
PickRequest ToPickRequest(const VoucherPick& v, const std::shared_ptr<Database>& db);
// The standard description a typed code stands for; with no code, or none
// found for it, the one chosen from the list through `pick`.
std::optional<QString> StandardDspOrPick(const std::shared_ptr<Database>& db, const QString& text,
                                         const std::function<std::optional<QString>(const VoucherPick&)>& pick);

// What the chart says about a line's account.
struct VoucherAccountInfo {
    bool found = false;
    QString name;          // SBJ_NAME
    bool foreign = false;  // IS_FOR
    QString currency;      // DOL_NO
    bool userItems = false;   // IS_DEF
    bool debitSide = true;    // IS_DEBIT
};

// The arguments of the control-description builder of a line.
struct ControlDspRequest {
    Table* line = nullptr;     // the line buffer on the line
    Table* header = nullptr;   // the header buffer (JRN_NO, JRN_DA)
    QString description;       // in: the typed or current text; out: the result
    QString previous;          // the field's value before the change
    bool editable = true;
    // Lets a dialog add or fill lines: the chosen row, the append flag, the description mode.
    std::function<void(Table& chosen, int append, int descriptionMode)> addLine;
};

class VoucherEntryController : public LineEntryController {
    Q_OBJECT
public:
    explicit VoucherEntryController(bool modal = false, QObject* parent = nullptr);
    ~VoucherEntryController() override;

    void Create() override;
    void Destroy() override;

    // ---- datasets of the window
    Table& Headers() { return *MasterDataSet(); }          // ACJRNTa
    Table& StoredLines() { return *DetailDataSet(); }      // ACJRMTa
    Table& ItemsBuffer() { return *m_items; }              // ATempTa

    // The window the description dialogs open over.
    QObject* dialogParent = nullptr;

    // ---- people asked in the middle of an operation (empty: cancelled)
    std::function<std::optional<QString>(const QString& start)> pickAccount;     // a leaf account
    std::function<std::optional<QString>(const VoucherPick& request)> pickRecord; // a row's key
    std::function<std::optional<QString>(const QString& text)> pickStandardDsp;   // a standard description
    // The user-defined items dialog over the row; true when confirmed and editable.
    std::function<bool(Table& itemsRow, bool editable)> showLineItems;
    // The control description of a line of a role account; true when one was produced.
    std::function<bool(ControlDspRequest& request)> buildControlDsp;
    // The lookup dialog: the number typed, or nothing when cancelled.
    std::function<std::optional<QString>(const QString& current)> askVoucherNumber;

    // ---- status panel
    int VoucherCount() const { return m_headerCount; }
    bool ModifyOwnOnly() const { return m_modOn; }
    // The totals again from every line shown, and the counts of ACJRN and ACJRM.
    virtual void ShowVoucherTotals();
    void ShowVoucherCounts();

    VoucherAccountInfo AccountInfo(const QString& account);
    bool IsForeignAccount(const QString& account) override { return AccountInfo(account).foreign; }
    // Forgets what was read of the chart.
    void ForgetAccounts() { m_accounts.clear(); }

    // ---- actions
    // New: a composing voucher is saved first; nothing more when it stays.
    bool NewVoucher();
    // Positions the browser on a stored voucher (a partial number finds the first that begins with it).
    bool LocateVoucher(const QString& number, bool partial = false);
    // The lookup of a voucher by number, switching the open year for a number of another one.
    bool FindVoucherByNumber();
    bool FindVoucherByNumber(const QString& text);

    // ---- line tools
    // F7: the description of the line above (column REMARK: its general description).
    virtual void CopyLineDsp(const QString& column = QString());
    // A cell of the grid is being left: an empty account, department or
    // description opens its picker; false when the focus has to stay.
    bool LeaveCell(const QString& fieldName) override;
    // The description cell is entered: an empty description runs its builder;
    // false when the builder ran and left it empty.
    bool EnterDescription();
    // The user-defined items of the current line (message 0xB109).
    virtual void EditLineItems();
    // The stored items of the current stored line, read only ("自定项" while browsing).
    void ShowStoredLineItems();
    // (Ins) inserts a line before the current line; an untouched line being
    // added is left alone.
    bool InsertLine() { return AddLine(true); }
    // A line being added that nothing was typed into is dropped; true when it was.
    bool AbandonUntouchedLine() { return DropLineNotBegun(); }
    // Loads a common entry into the voucher being composed.
    bool LoadCommonEntry();

    // Asks the action guard of an action code (the window's own actions).
    bool AskAction(int action) { return CanDoAction(action); }
    // After an account was taken: the foreign layout and the items dialog.
    virtual void AfterAccountTaken();

    // The callback of the control-description dialogs (see ControlDspRequest).
    virtual void AddControlLine(Table& chosen, int append, int descriptionMode);

    // The number and proposed number of the last save that had to renumber.
    const QString& LastSavedNumber() const { return m_savedNumber; }

Q_SIGNALS:
    // 0xB109: the items dialog of the current line is due (queued by the window).
    void lineItemsRequested();

protected:
    // "凭证 260112001".
    QString RecordWords() override;
    // The header's fields by the captions of the voucher's own words.
    QString FieldLabel(const QString& table, const QString& fieldName) override;
    bool CanDoAction(int action) override;
    void RestoreAfterFailedWrite(int kind) override;
    void StateChanged(int state) override;
    void InitNewLine(Table& line) override;
    void StartNewLines() override;
    void StartEditLines() override;
    void SetFieldText(Field& field, const QString& text) override;
    void SetDetailFieldText(Field& field, const QString& text) override;
    void WriteRecord(int kind) override;
    RecordImage TakeBeforeImage(Table& dataset, int kind) override;
    RecordImage SnapshotDetail(int kind) override;
    void PostBuffers() override;
    void FinishWrite(int kind) override;
    void CancelEdit() override;
    std::shared_ptr<Database> BookDatabase() override;
    std::optional<QString> askRecord(const QString& table, const QString& start) override;
    bool PickLineAccount(Table& line, const QString& start) override;
    bool PickLineDsp(Table& line, const QString& fieldName, const QString& text) override;
    std::optional<QString> ChooseStandardDsp(const QString& text) override;

    // A line field typed (the signed-amount window's fields).
    void TypeAccount(Field& field, const QString& text) override;
    void TypeDescription(Field& field, const QString& text) override;
    void TypeAmount(Field& field, const QString& text) override;
    void TypeForeignAmount(Field& field, const QString& text) override;
    // The account cell: the typed beginning completed when unique, else the
    // picker; false when neither (the field then holds what was typed).
    bool TakeTypedAccount(Field& field, const QString& text);
    // The account and its main account on the line.
    void SetLineAccount(Field& field, const QString& account);
    // An account the user may not post to: the old one back and the message.
    void RefuseUnusableAccount(Field& field, const QString& old);
    // A save of a voucher that does not balance: the message, and the save stops.
    virtual void RefuseUnbalanced();
    static QString UnbalancedText();
    // The user-items row of the current line, found or appended, in edit.
    void OpenLineItemsRow();
    void CheckLineBeforePost(Table& line) override;
    void ShowLineTotals() override { ShowVoucherTotals(); }
    // Whether an added line has nothing in it yet.
    virtual bool LineUntouched(Table& line);
    bool LineNotBegun(Table& line) override { return LineUntouched(line); }
    // For every line: the main account and the date from the header; false
    // (after its message) when there is no line or a line has no usable account.
    bool SyncLineAccountAndDate();
    // The rate of the line's currency for the voucher's month.
    double LineMonthRate() override;
    // Runs the control-description builder on the current line.
    bool RunControlDsp(QString& description, const QString& previous);
    // The row of the items buffer of the current line; false when it has none.
    bool LocateLineItems();
    double LineItemKey();
    std::optional<QString> askPick(const VoucherPick& request);

    int m_lastNavKey = 0;         // Up (-1), Down (1) or neither in the account cell

private:
    void addDisplayFields(Table& t);
    void setLineDisplay(Table& t);
    void openItemsBuffer(bool fill);
    VoucherData composeVoucher();
    // The stored voucher as it was read when the edit began.
    VoucherData voucherAsRead() const;
    void proposeNumber(const QDate& date);
    double nextLineStamp();

    std::unique_ptr<Table> m_items;
    std::unique_ptr<Table> m_storedItems;   // ACJRMA
    QHash<QString, VoucherAccountInfo> m_accounts;
    bool m_modOn = false;
    double m_lastStamp = 0;
    QString m_savedNumber;
    QString m_proposedNumber;   // set when the save had to renumber
    QList<QVariantMap> m_readItems;   // the line items as read when the edit began
    std::vector<VoucherLineSummary> m_deletedLines;
    bool m_deleted = false;
};

} // namespace qw
