#pragma once
// 票龄分析查询 · function 125 · engine: treasury/NoteAgeing.h
// The bank accounts at the left, the ageing table of the chosen account at the
// right (counts and amounts of receivable and payable notes in eight periods
// from the base date), and the funds estimate in the summary box TSumPreFm.
#include "treasury/NoteAgeing.h"

#include <QDialog>
#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class Table;
class WorkGrid;

// 资金预估: cash, bank, receivable and payable notes and the funds available.
class TSumPreFm : public QDialog {
    Q_OBJECT
public:
    explicit TSumPreFm(const FundsEstimate& f, QWidget* parent = nullptr);
    QLabel *lb1101, *lb1102, *lbRec, *lbPay, *lbTot;
};

class TF4J1Fm : public QDialog {
    Q_OBJECT
public:
    explicit TF4J1Fm(QWidget* parent = nullptr);
    ~TF4J1Fm() override;

    WorkGrid* DBGrid1 = nullptr;
    QLineEdit* SBJ_NO = nullptr;
    QLineEdit* SBJ_NAME = nullptr;
    QDateEdit* DTPicker1 = nullptr;   // "基准分析日期"
    QPushButton* YearAnaBtn = nullptr;
    QPushButton* PreAnaBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    // lbRecCnt0..7, lbRecAmt0..7, lbPayCnt0..7, lbPayAmt0..7 and the totals.
    QLabel* cell(const QString& name) const;

    Table* accountTable() const { return m_accounts.get(); }
    void YearAnaAcExecute();
    void PreAnaAcExecute();
    // Set by a test to look at the estimate box instead of showing it.
    std::function<void(TSumPreFm&)> showEstimate;

private:
    void showAges(const NoteAges& a);
    void showCurrentAccount();
    std::unique_ptr<Table> m_accounts;
};

} // namespace qw
