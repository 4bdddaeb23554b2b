#pragma once
// 应收票据建档, 应付票据建档 · functions 29, 30 · engine: treasury/NoteEntry.h, treasury/NoteBatches.h
// The note windows 应收票据 (TCKRECFm) and 应付票据 (TCKPAYFm), their slip
// windows (TCKREMFm, TCKPAMFm) and the batch window (TBatRecFm, TBatPayFm).
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteEntry.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableView;

namespace qw {

class TableGridModel;
class DataSource;
class QwDBRadioGroup;

class TNoteEntryFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TNoteEntryFm(NoteEntryController* controller, const QString& caption, bool modal, QWidget* parent);
    NoteEntryController* note() const { return m_note; }

    QAction* SlipAc = nullptr;       // 出货 / 进货 (F10)
    QAction* TransferAc = nullptr;   // 传输 (F7)
    QAction* StateAc = nullptr;      // 票态 (F8)
    QAction* DiscardAc = nullptr;    // 作废 (F4)
    QAction* BatchAc = nullptr;      // 集兑 (F9)
    QwDBRadioGroup* StatusGroup = nullptr;
    QPushButton* PartnerBtn = nullptr;   // bbtnCusNo / bbtnVdrNo
    QPushButton* BankBtn = nullptr;      // bbtnSbjNO
    QTableView* DBGrid2 = nullptr;       // 应付票据: the note's receiving slips

protected:
    bool FindAcExecute() override;
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;

private:
    void showSlips();
    void changeState();
    void discard();
    void batch();
    NoteEntryController* m_note;
    DataSource* m_slipDs = nullptr;
    TableGridModel* m_slipModel = nullptr;
};

class TCKRECFm : public TNoteEntryFm {
    Q_OBJECT
public:
    explicit TCKRECFm(QWidget* parent = nullptr, NoteEntryController* controller = nullptr, bool modal = false);
};

class TCKPAYFm : public TNoteEntryFm {
    Q_OBJECT
public:
    explicit TCKPAYFm(QWidget* parent = nullptr, NoteEntryController* controller = nullptr, bool modal = false);

protected:
    bool PreviewAcExecute() override;
};

class TNoteSlipFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TNoteSlipFm(NoteSide side, const QString& ticket, QWidget* parent);
};
class TCKREMFm : public TNoteSlipFm {
    Q_OBJECT
public:
    TCKREMFm(const QString& ticket, QWidget* parent = nullptr) : TNoteSlipFm(NoteSide::Receivable, ticket, parent) {}
};
class TCKPAMFm : public TNoteSlipFm {
    Q_OBJECT
public:
    TCKPAMFm(const QString& ticket, QWidget* parent = nullptr) : TNoteSlipFm(NoteSide::Payable, ticket, parent) {}
};

// 应收票据集体兑现 / 应付票据集体兑现.
class TBatRecFm : public QDialog {
    Q_OBJECT
public:
    TBatRecFm(std::unique_ptr<NoteBatchList> list, bool combine, QWidget* parent = nullptr);
    ~TBatRecFm() override;
    QTableView* DBGrid1 = nullptr;

private:
    std::unique_ptr<NoteBatchList> m_list;
    bool m_combine;
    DataSource* m_ds = nullptr;
    TableGridModel* m_model = nullptr;
};
class TBatPayFm : public TBatRecFm {
    Q_OBJECT
public:
    using TBatRecFm::TBatRecFm;
};

// 集兑 from a note window: the conditions, the list, the posting.
void ShowBatchCollectNotes(NoteSide side, QWidget* parent);
// Opens the slips of a note modally.
void ShowNoteSlips(NoteSide side, const QString& ticket, QWidget* parent);

} // namespace qw
