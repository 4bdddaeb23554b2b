#pragma once
// Ｌ／Ｃ作业 · function 141 · engine: treasury/LettersOfCredit.h
// Ｌ／Ｃ作业 (TACLC1Fm): the letters of credit with the borrowings and
// repayments of the current one below them; L/C 借款作业 (TACLC2Fm) and
// L/C 还款作业 (TACLC3Fm), opened modally for the current letter.
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/LettersOfCredit.h"

#include <memory>

class QPushButton;

namespace qw {

class TACLC1Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACLC1Fm(QWidget* parent = nullptr);
    ~TACLC1Fm() override;
    LcEntryController* entry() const { return m_entry; }

    QTableView* BorrowGrid = nullptr;
    QTableView* RepayGrid = nullptr;
    QPushButton* BankBtn = nullptr;
    QPushButton* PrjBtn = nullptr;
    QAction* Aclc2Ac = nullptr;
    QAction* Aclc3Ac = nullptr;
    QAction* ChgLciAc = nullptr;

    void ShowBorrowings();
    void ShowRepayments();
    void RenumberLc();
    // The detail grids follow the current letter.
    void FollowLetter();
    // Tests replace the modal windows.
    std::function<void(bool borrowings, const QString& lci)> runMovementWindow;

protected:
    void OnStateChanged(int state) override;

private:
    LcEntryController* m_entry;
    std::unique_ptr<Table> m_borrowings, m_repayments;
    TableGridModel* m_borrowModel = nullptr;
    TableGridModel* m_repayModel = nullptr;
};

class TLcMovementFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TLcMovementFm(bool borrowings, const QString& lci, QWidget* parent = nullptr);
    LcMovementController* entry() const { return m_entry; }

private:
    LcMovementController* m_entry;
};

class TACLC2Fm : public TLcMovementFm {
    Q_OBJECT
public:
    explicit TACLC2Fm(const QString& lci, QWidget* parent = nullptr) : TLcMovementFm(true, lci, parent) {}
};

class TACLC3Fm : public TLcMovementFm {
    Q_OBJECT
public:
    explicit TACLC3Fm(const QString& lci, QWidget* parent = nullptr) : TLcMovementFm(false, lci, parent) {}
};

// The borrowing or repayment window of a letter, modal, in the browse state.
void ShowLcBorrowings(const QString& lci);
void ShowLcRepayments(const QString& lci);

} // namespace qw
