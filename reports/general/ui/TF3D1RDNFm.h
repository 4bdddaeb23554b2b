#pragma once
// 现金簿 · function 80 · engine: reports/general/CashBook.h
// The cash book window. The period, the cash account ("现金科目": the
// parameter's cash account and the accounts kept as cash accounts), the
// department of the cash lines, the three options of the books, the grid of
// the contra lines with the running balance, the drill-down to a line's
// voucher, preview, print and the .xlsx export. TF3D2RDNFm, the petty-cash
// book, takes the parameter's petty-cash account instead of a choice.
#include "reports/general/CashBook.h"
#include "reports/general/ui/TJournalBaseRDNFm.h"

namespace qw {

class TF3D1RDNFm : public TJournalBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3D1RDNFm(QWidget* parent = nullptr) : TF3D1RDNFm(false, parent) {}

    QComboBox* SBJ_NOCb = nullptr;   // "现金科目": names; the numbers are the items' data
    QComboBox* DEP_CB = nullptr;     // "部门"

    // The cash accounts of the books, the first selected.
    void FillCashAccounts();
    CashBookOptions panelOptions() const;
    const CashBookOptions& confirmedOptions() const { return m_confirmed; }

protected:
    TF3D1RDNFm(bool pettyCash, QWidget* parent);
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> bookColumns() const override;
    QString dataLine() const override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The account of the book and its name.
    virtual QString bookAccount() const;
    QString accountName() const;

    CashBookOptions m_confirmed;
    int m_departmentIndex = 0;   // the department as last confirmed
    QString m_title;             // the title line of the last build
};

} // namespace qw
