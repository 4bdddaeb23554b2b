#pragma once
// What the discounting windows do without their widgets: 票据贴现作业
// (TACCK1Fm) over the batches, 贴现支票 (TACCK2Fm) over a batch's notes and
// 还款作业 (TACCK3Fm) over its repayments.
#include "masterdata/PickingEntry.h"

#include <QString>
#include <memory>

namespace qw {

// A batch's notes (ACCK2) or repayments (ACCK3) with their captions and formats.
std::unique_ptr<Table> MakeDiscountDetailTable(bool repayments);

enum DiscountAction : int {
    ActDiscountNotes = 12,        // 支票
    ActDiscountRepayments = 13,   // 还款
    ActDiscountTransfer = 14,     // 传输
    ActDiscountRenumber = 15,     // 编号
};

class DiscountBatchEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit DiscountBatchEntryController(QObject* parent = nullptr);
    ~DiscountBatchEntryController() override;
    QString CurrentBatch();
    // The notes and the repayments of the current batch; they follow it.
    Table& Notes() { return *m_notes; }
    Table& Repayments() { return *m_repayments; }
    void RefreshDetails();
    void Create() override;
    void Destroy() override;
    // A non-empty table and the right; refused silently when empty.
    bool CanRunAction(int action);
    int Transfer();
    // Renames the current batch when the new number differs.
    bool Renumber(const QString& newNumber);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    void syncDetails();
    std::unique_ptr<Table> m_notes;
    std::unique_ptr<Table> m_repayments;
};

// The notes (ACCK2) or the repayments (ACCK3) of one batch.
class DiscountDetailEntryController : public PickingEntryController {
    Q_OBJECT
public:
    DiscountDetailEntryController(bool repayments, const QString& batchNo, QObject* parent = nullptr);
    bool Repayments() const { return m_repayments; }
    const QString& BatchNo() const { return m_batch; }
    // The note button: the list of the notes receivable from the typed
    // number; a choice fills the row. False when nothing was chosen.
    bool PickNote();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    QList<ShownParent> ShownParents(int kind) override;

private:
    void takeNote(Field& field, const QString& ticket);
    LookupRequest noteRequest(const QString& ticket) const;
    bool m_repayments;
    QString m_batch;
};

// The date check of the batch dates: required when asked, a date, and a
// date outside the open year accepted after telling so.
void SetYearDateText(Field& field, const QString& text, const QString& caption, bool required);

} // namespace qw
