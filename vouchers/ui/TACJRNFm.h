#pragma once
// 凭证建档作业 · function 1 · engine: vouchers/VoucherEntryController.h
// "凭证作业": the voucher entry window with one signed amount per line. It
// binds the header edits, the line grid, the status panel and the line tools
// to its VoucherEntryController, which holds every rule.
#include "vouchers/ui/TLineEntryFm.h"
#include "vouchers/VoucherEntryController.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace qw {

class QwDBCheckBox;
class QwDBEdit;

class TACJRNFm : public TLineEntryFm {
    Q_OBJECT
public:
    explicit TACJRNFm(bool modal = false, QWidget* parent = nullptr);
    ~TACJRNFm() override;

    VoucherEntryController* entry() const { return m_entry; }

    // Header panel.
    QwDBEdit* JRN_DAEdit = nullptr;
    QwDBEdit* JRN_NOEdit = nullptr;
    QwDBEdit* B_JRN_NOEdit = nullptr;
    QwDBEdit* REMARKEdit = nullptr;
    QwDBEdit* PIECESEdit = nullptr;
    QwDBEdit* MON_NOEdit = nullptr;
    // Status panel.
    QLabel* VoucherCountLabel = nullptr;   // "凭证共"
    QwDBEdit* USERNAMEEdit = nullptr;
    QwDBEdit* CRE_DAEdit = nullptr;
    QwDBCheckBox* PRN_OKBox = nullptr;
    QwDBCheckBox* CLSFLDBox = nullptr;
    QPushButton* RzBitBtn1 = nullptr;      // "自定项"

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
    void cellEntered(const QString& fieldName) override;
    void GridPastLastLine() override;
    bool FindAcExecute() override;
    bool PreviewAcExecute() override;
    void DgnRpAcExecute();
    bool dropUntouchedLine() override;
    bool upDropsFrom(const QString& fieldName) const override;
    bool clickDropsUntouchedLine() const override { return true; }
    void showEvent(QShowEvent* e) override;

    void applyGridColumns() override;
    // The status panel below the grid.
    virtual void buildStatusPanel();
    void accountPicked() override;
    virtual void RzBitBtn1Click();
    void FastCpAcExecute() override;
    // The current line moves; the controls of the window follow it.
    virtual void lineMoved() {}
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
};

// Opens a stored voucher modally in the signed-amount window: browse, change
// or delete it; "错误: %s 非当年度凭证" when the open year has no such voucher.
void ShowVoucherEntry(const QString& number);

} // namespace qw
