#pragma once
// Ｌ／Ｃ作业 without its windows: the letters of credit a bank opened against
// its credit lines (ACLC1), the borrowings drawn under each (ACLC2) and the
// repayments (ACLC3). A register only: no voucher is written. A letter is
// closed (POS) while its repayments add up to its opened amounts.
#include "frame/data/ShownWrites.h"
#include "masterdata/PickingEntry.h"

#include <memory>

namespace qw {

// The letter after the highest borrowing letter (A-Z) of the letter of
// credit; "A" for none; "Z" stays "Z".
QString NextTrancheLetter(const QString& lci);
// Sets POS of the letter to whether its repayments equal its opened amounts
// (at the amount decimals). It runs inside a save, so it tells nothing:
// `overRepaid` says whether the repayments exceed them. The new POS.
bool UpdateLcClosed(const QString& lci, bool* overRepaid = nullptr);
// Another letter holds the number (the current one may keep its own).
bool LcNumberTaken(const QString& number, const QString& current);
// The letter as a write from a window names it ("L/C LC001").
StoredRecord StoredLc(const QString& lci);
// Gives the letter, its borrowings and its repayments the new number (its
// trailing blanks cut, a leading blank kept, as a typed number is stored),
// in one transaction, decided in it: ERecordGone when another workstation deleted
// or renumbered the letter meanwhile, "%s 已经存在, 不能重复! " when it gave
// another letter the new number.
void RenumberLc(const QString& oldNumber, const QString& newNumber);
bool LcHasMovements(const QString& lci);

// Worked out beside a letter: the names of its bank and its project.
namespace lcfigures {
inline const QString kBnkName = QStringLiteral("BNK_NAME");
inline const QString kPrjName = QStringLiteral("PRJ_NAME");
} // namespace lcfigures

class LcEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit LcEntryController(QObject* parent = nullptr);
    ~LcEntryController() override;
    static QString WindowCaption() { return QStringLiteral("Ｌ／Ｃ作业"); }

    // The actions of the window: 12 borrowings, 13 repayments, 14 renumbering.
    bool CanRun(int action) { return CanDoAction(action); }
    // The current letter's number as stored: what its loans hang on.
    QString CurrentLetter() const;
    bool PickBank();
    bool PickProject();
    // Renumbers the current letter: `ask` gets the old number and a
    // validator and gives the new number (nothing when left).
    bool RenumberCurrent(const std::function<std::optional<QString>(const QString&, const std::function<bool(const QString&)>&)>& ask);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    std::unique_ptr<Table> m_banks;
};

// The borrowings (true) or repayments (false) of one letter.
class LcMovementController : public PickingEntryController {
    Q_OBJECT
public:
    LcMovementController(bool borrowings, const QString& lci, QObject* parent = nullptr);
    static QString BorrowingCaption() { return QStringLiteral("L/C 借款作业"); }
    static QString RepaymentCaption() { return QStringLiteral("L/C 还款作业"); }
    bool Borrowings() const { return m_borrowings; }
    const QString& Letter() const { return m_lci; }

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    QList<ShownParent> ShownParents(int kind) override;

private:
    bool m_borrowings;
    QString m_lci;
};

} // namespace qw
