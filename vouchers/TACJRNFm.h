#pragma once
// "凭证作业": the voucher entry window with one signed amount per line. It
// binds the header edits, the line grid, the status panel and the line tools
// to its VoucherEntryController, which holds every rule.
#include "frame/windows/TOTMMFm.h"
#include "vouchers/VoucherEntryController.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace qw {

class QwDBCheckBox;
class QwDBComboBox;
class QwDBEdit;

class TACJRNFm : public TOTMMFm {
    Q_OBJECT
public:
    explicit TACJRNFm(bool modal = false, QWidget* parent = nullptr);
    ~TACJRNFm() override;

    VoucherEntryController* entry() const { return m_entry; }
    // The field of the grid's current column.
    QString CurrentField() const;
    // Makes the cell of a field in the current line the current cell.
    void FocusField(const QString& fieldName);

    // Header panel.
    QwDBEdit* JRN_DAEdit = nullptr;
    QwDBEdit* JRN_NOEdit = nullptr;
    QwDBComboBox* ADJUSTCombo = nullptr;
    QwDBEdit* B_JRN_NOEdit = nullptr;
    QwDBEdit* REMARKEdit = nullptr;
    QwDBEdit* PIECESEdit = nullptr;
    QwDBEdit* MON_NOEdit = nullptr;
    // Status panel.
    QLabel* LineCountLabel = nullptr;      // "分录数"
    QLabel* VoucherCountLabel = nullptr;   // "凭证共"
    QLabel* AllLinesLabel = nullptr;       // "分录共"
    QLabel* DebitLabel = nullptr;          // "借方金额"
    QLabel* CreditLabel = nullptr;         // "贷方金额"
    QwDBEdit* USERNAMEEdit = nullptr;
    QwDBEdit* CRE_DAEdit = nullptr;
    QwDBCheckBox* PRN_OKBox = nullptr;
    QwDBCheckBox* CLSFLDBox = nullptr;
    QPushButton* RzBitBtn1 = nullptr;      // "自定项"

    QAction* PickAc = nullptr;
    QAction* FastCpAc = nullptr;
    QAction* ChgPNAc = nullptr;
    QAction* BalAc = nullptr;
    QAction* ForceAc = nullptr;
    QAction* JrmFmtAc = nullptr;
    QAction* ClsJrnAc = nullptr;
    QAction* ChgJrnAc = nullptr;
    QAction* Jrn2BAc = nullptr;
    QAction* DgnRpAc = nullptr;
    QAction* GetAcmonAc = nullptr;
    QAction* SavAcmonAc = nullptr;
    QAction* LogviewAc = nullptr;
    QMenu* FileMenu = nullptr;

protected:
    // For a descendant window, which calls init() once it is constructed.
    TACJRNFm(VoucherEntryController* controller, bool modal, QWidget* parent);
    void init();

    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;
    void wwDBGrid1ColEnter(int column) override;
    void GridPastLastLine() override;
    bool FindAcExecute() override;
    bool PreviewAcExecute() override;
    void DgnRpAcExecute();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

    // The grid's columns for the layout shown (the foreign columns or not).
    virtual void applyGridColumns();
    virtual void showTotals(double debit, double credit);
    // The status panel below the grid.
    virtual void buildStatusPanel();
    // The cell button and F8.
    virtual void PickAcExecute();
    virtual void RzBitBtn1Click();
    virtual void FastCpAcExecute();
    // The current line moves; the controls of the window follow it.
    virtual void lineMoved() {}
    int columnOf(const QString& fieldName) const;
    void setColumnWidth(const QString& fieldName, int chars);
    void notInThisBuild(const QString& what);

    QLabel* statusCaption(const QString& text);
    QWidget* m_status = nullptr;
    QHBoxLayout* m_statusTop = nullptr;   // counts and totals

private:
    void buildHeader();
    void buildActions();
    void connectController();
    void queueLineItems();

    VoucherEntryController* m_entry;
    QString m_lastField;   // the field of the cell last entered
};

// Opens a stored voucher modally in the signed-amount window: browse, change
// or delete it; "错误: %s 非当年度凭证" when the open year has no such voucher.
void ShowVoucherEntry(const QString& number);

} // namespace qw
