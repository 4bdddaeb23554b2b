#pragma once
// 票据贴现作业 · function 48 · engine: treasury/DiscountEntry.h, treasury/NoteDiscounting.h
// 票据贴现作业 (TACCK1Fm): the discount batches with their repayments and
// notes below, and the windows of a batch's notes (TACCK2Fm, 贴现支票) and
// repayments (TACCK3Fm, 还款作业).
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/DiscountEntry.h"

class QGroupBox;
class QPushButton;
class QTableView;

namespace qw {

class TACCK1Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACCK1Fm(QWidget* parent = nullptr);
    DiscountBatchEntryController* batch() const { return m_batch; }

    QAction* Acck2Ac = nullptr;      // 支票 (F9)
    QAction* Acck3Ac = nullptr;      // 还款 (F10)
    QAction* TransferAc = nullptr;   // 传输 (F7)
    QAction* ChgCk1Ac = nullptr;     // 编号 (F8)
    QGroupBox* GroupBox1 = nullptr;  // 还款作业
    QGroupBox* GroupBox2 = nullptr;  // 贴现支票
    QTableView* DBGrid2 = nullptr;   // the repayments
    QTableView* DBGrid3 = nullptr;   // the notes

protected:
    void OnStateChanged(int state) override;

private:
    QTableView* detailGrid(QGroupBox* box, Table& table, const QStringList& fields, const QStringList& captions);
    void showDetail(bool repayments);
    void renumber();
    DiscountBatchEntryController* m_batch;
};

// The notes or the repayments of one batch; mode 3 starts a new row, 2 an
// edit, anything else browses.
class TDiscountDetailFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TDiscountDetailFm(bool repayments, const QString& batchNo, int mode, QWidget* parent);
    DiscountDetailEntryController* detail() const { return m_detail; }
    QPushButton* bbtnTicket = nullptr;   // notes only

protected:
    void OnStateChanged(int state) override;

private:
    DiscountDetailEntryController* m_detail;
};

class TACCK2Fm : public TDiscountDetailFm {
    Q_OBJECT
public:
    TACCK2Fm(const QString& batchNo, int mode = 0, QWidget* parent = nullptr)
        : TDiscountDetailFm(false, batchNo, mode, parent)
    {
    }
};

class TACCK3Fm : public TDiscountDetailFm {
    Q_OBJECT
public:
    TACCK3Fm(const QString& batchNo, int mode = 0, QWidget* parent = nullptr)
        : TDiscountDetailFm(true, batchNo, mode, parent)
    {
    }
};

// Open the batch's notes or repayments modally.
void ShowDiscountNotes(const QString& batchNo, int mode, QWidget* parent);
void ShowDiscountRepayments(const QString& batchNo, int mode, QWidget* parent);

} // namespace qw
