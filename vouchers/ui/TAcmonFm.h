#pragma once
// 常用分录建档 · function 152 · engine: vouchers/CommonEntryController.h
// "常用分录": the common-entry window. It binds the header edits, the line
// grid, the status panes and the line tools to its CommonEntryController,
// which holds every rule.
#include "vouchers/CommonEntryController.h"
#include "vouchers/ui/TLineEntryFm.h"

namespace qw {

class QwDBEdit;

class TAcmonFm : public TLineEntryFm {
    Q_OBJECT
public:
    explicit TAcmonFm(QWidget* parent = nullptr);
    ~TAcmonFm() override;

    CommonEntryController* entry() const { return m_entry; }

    QwDBEdit* JRN_NOEdit = nullptr;      // "分录编号"
    QwDBEdit* REMARKEdit = nullptr;      // "分录名称"
    QwDBEdit* PIECESEdit = nullptr;      // "凭证份数"
    QwDBEdit* USERNAMEEdit = nullptr;    // "建档人员"
    QwDBEdit* CRE_DAEdit = nullptr;      // "建档日期"
    QLabel* EntryCountLabel = nullptr;   // "凭证共"

    QAction* CopyAc = nullptr;
    QAction* DgnRpAc = nullptr;

protected:
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;
    bool FindAcExecute() override;
    bool dropUntouchedLine() override;
    bool downMovesOnFrom(const QString& fieldName) const override;
    void applyGridColumns() override;
    // A line tool settles the grid first and shows its lines again after.
    void runLineTool(const std::function<void()>& run) override;
    void cellLeft() override;
    void accountPicked() override;
    void FastCpAcExecute() override;

private:
    void buildHeader();
    void buildStatusPanel();
    void buildActions();

    CommonEntryController* m_entry;
};

} // namespace qw
