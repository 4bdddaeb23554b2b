#pragma once
// What the note windows 应收票据 (TCKRECFm) and 应付票据 (TCKPAYFm) and their
// slip windows do, without their widgets: one design over the twin tables.
// The checks of the typed fields, the defaults a voucher line leaves when it
// opens the window, the note key given back to the line, the renumbering of
// the slips, the void toggle and the vouchers of a note.
#include "masterdata/PickingEntry.h"
#include "treasury/NoteVouchers.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qw {

// The date and amount formats and text handlers of the note and discount
// tables: amounts with the year's decimals.
void SetupNoteFieldFormats(Table& dataset);

enum NoteAction : int {
    ActNoteVoid = 12,       // 作废
    ActNoteSlips = 13,      // 出货 / 进货
    ActNoteTransfer = 14,   // 传输
    ActNoteState = 15,      // 票态
    ActNoteBatch = 16,      // 集兑
};

// What a voucher line hands the window opened for it; fresh for every call.
struct NoteLineDefaults {
    bool active = false;
    QString ticket;
    QString partnerNo;
    QString partnerAb;
    QString voucherNo;
    QDate voucherDate;
    double lineAmount = 0;   // the line's amount (a magnitude); 0 none
};

// The account check of note and batch windows: a leaf account of the chart
// is taken; anything else opens the account picker, and a picker left
// without a change abandons the input.
// pickTitle: the picker's title when it asks for more than "an account".
void SetLeafAccountText(Field& field, const QString& text, const QString& pickTitle = QString());

class NoteEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit NoteEntryController(NoteSide side, QObject* parent = nullptr);

    const NoteTables& Tables() const { return m_k; }
    NoteLineDefaults LineDefaults;
    // The note the window starts on (a voucher line's note being edited).
    QString StartTicket;

    void Create() override;
    void Destroy() override;

    // The receiving slips of the note the list stands on (payable notes,
    // shown in the window's second grid); null for receivable notes.
    Table* Slips() const { return m_slips.get(); }
    void FollowSlips();

    // The key of the current note (BuildNoteRecKey).
    QString CurrentKey();
    // The current note's number as stored.
    QString CurrentTicket();

    // 传输, 票态 (check, then apply), 作废 (toggle or delete).
    int Transfer();
    // 票态 may open: decided on the note as stored, which the window shows
    // before a refusal is told.
    bool CanChangeState();
    // The note as the window shows it (its row as read), which 票态 is
    // written over.
    QVariantMap ShownNote();
    void ApplyState(const QVariantMap& shown, const NoteStateChoice& choice);
    bool CanVoid() { return State() == StBrowse && CanDoAction(ActNoteVoid); }
    // 作废's toggle over the note as the window showed it when the user
    // chose it (`shown`, ShownNote() then); without it, as it shows it now.
    bool ToggleVoid();
    bool ToggleVoid(const QVariantMap& shown);
    bool DeleteNote();
    bool CanRunAction(int action) { return State() == StBrowse && CanDoAction(action); }

    // The vouchers of the current note: number and stage caption.
    std::vector<std::pair<QString, QString>> Vouchers();
    // Asks "是否浏览对应凭证？" and opens the voucher (one) or the chosen one
    // of the list (several); the number listed.
    std::function<std::optional<QString>(const std::vector<std::pair<QString, QString>>&)> ChooseVoucher;
    int BrowseVouchers();
    // 查询: the vouchers first, the note list when none was opened.
    bool FindNote();
    // The picker buttons while a note is edited: the customer or vendor list
    // (always shown) and the bank account; what is chosen goes through the
    // field's checks. False when nothing was chosen.
    bool PickPartner();
    bool PickBank();

Q_SIGNALS:
    // A note was saved (its key and the amount the voucher line takes).
    void noteSaved(const QString& key, double amount);
    // After a save back in browse: the slips window is due.
    void slipsRequested();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareEdit() override;
    void BeforeWrite(int kind) override;
    void WriteRecord(int kind) override;
    void FinishWrite(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    void fillLineDefaults(Table& t);
    void setPartner(Field& field, const QString& text);

    const NoteTables& m_k;
    std::unique_ptr<Table> m_slips;
};

// 出货单 / 进货单 of one note.
class NoteSlipEntryController : public PickingEntryController {
    Q_OBJECT
public:
    NoteSlipEntryController(NoteSide side, const QString& ticket, QObject* parent = nullptr);
    const NoteTables& Tables() const { return m_k; }
    const QString& Ticket() const { return m_ticket; }

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    QList<ShownParent> ShownParents(int kind) override;

private:
    const NoteTables& m_k;
    QString m_ticket;   // the note's number as stored
};

// The next ITEM of the rows of a group (highest + 1, 1 for the first).
int NextGroupItem(const QString& table, const QString& groupField, const QVariant& group,
                  const QString& itemField = QStringLiteral("ITEM"));

} // namespace qw
