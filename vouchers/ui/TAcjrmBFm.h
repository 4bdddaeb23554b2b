#pragma once
// 管制项 · no function (opened from a line of 凭证建档作业 with debit and credit apart) · engine: vouchers/ControlItems.h
// Everything that hangs on one voucher line of the debit and credit window in
// one dialog: user-defined items, the control data of the account's role
// (stock, partner, control-account codes, or the invoice, note or asset behind
// the line), department, project and free text. Only the panels the line needs
// are shown. "确认" writes DEP_NO, PRJ_NO and DSP_NAME into the line; a stored
// voucher's line is shown read-only.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/ControlItems.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class DataSource;
class QwDBEdit;

class TAcjrmBFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TAcjrmBFm(Table* items, Table& line, bool hasItems, const OffsetCallback& addLine, bool editable,
              QWidget* parent = nullptr);
    ~TAcjrmBFm() override;

    ControlItemsEditor& editor() { return m_e; }
    // The amount handed back after "确认" (every role but the ordinary one).
    double amount() const { return m_amount; }

    // Panels, top to bottom.
    QWidget* ItemsPanel = nullptr;
    QWidget* StockPanel = nullptr;
    QWidget* PartnerPanel = nullptr;
    QWidget* ControlPanel = nullptr;
    QWidget* DocPanel = nullptr;
    QWidget* LinePanel = nullptr;

    QwDBEdit* ItemEds[10] = {};
    QPushButton* ItemBtns[10] = {};

    QLineEdit* PrdEd = nullptr;      // 单品代号 / 料品代号
    QLineEdit* QtyEd = nullptr;      // 数    量
    QLineEdit* AmtEd = nullptr;      // 凭证金额

    QLineEdit* CusNoEd = nullptr;    // 客户代号
    QLineEdit* CusAbEd = nullptr;    // 简称
    QLineEdit* BillEd = nullptr;     // 出货单号 / 进货单号
    QLineEdit* RemarkEd = nullptr;   // 兑现日或单据
    QPushButton* CusBtn = nullptr;   // 挑选客户 / 挑选厂商
    QPushButton* BillBtn = nullptr;  // 立冲帐

    QLineEdit* Code1Ed = nullptr;
    QLineEdit* Code2Ed = nullptr;
    QLineEdit* Code3Ed = nullptr;
    QLabel* Code3Label = nullptr;
    QPushButton* CodeBtn = nullptr;  // 挑选客户 / 厂商 / 员工
    QPushButton* Code2Btn = nullptr;
    QPushButton* Code3Btn = nullptr;
    QPushButton* ItemOffsetBtn = nullptr;   // 立冲帐

    QLabel* DocLabel = nullptr;
    QLineEdit* DocNoEd = nullptr;
    QLineEdit* FormatEd = nullptr;
    QPushButton* DocBtn = nullptr;

    QLineEdit* DepEd = nullptr;      // 部门代号
    QLabel* DepName = nullptr;
    QLineEdit* PrjEd = nullptr;      // 专案代号
    QLabel* PrjName = nullptr;
    QLineEdit* DspEd = nullptr;      // 管制摘要
    QPushButton* CopyBtn = nullptr;  // 拷贝管制摘要

    // The actions of the buttons and keys.
    void PickPartner();        // F2 on a partner line
    void PickCode();           // F2 on a control-account line
    void PickItem();           // the item of a stock line
    void Offset();             // "立冲帐" (F3)
    void OtherDocument();      // the document button (F3)
    void CopyDsp();            // F7

protected:
    void bbtnOKClick() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildItems();
    void buildStock();
    void buildPartner();
    void buildControl();
    void buildDocument();
    void buildLine();
    void toEditor();
    void fromEditor();
    void confirmAndClose();
    void pickItemValue(int item);

    ControlItemsEditor m_e;
    DataSource* m_itemsDs = nullptr;
    double m_amount = 0;
};

// Shows the dialog for the line; true when confirmed, with `amount` the
// dialog's amount (for every role but the ordinary one; else unchanged).
bool BuildControlItemsDlg(Table* items, Table& line, bool hasItems, const OffsetCallback& addLine, bool editable,
                          double& amount, QWidget* parent = nullptr);

} // namespace qw
