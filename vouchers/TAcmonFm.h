#pragma once
// "常用分录": the common-entry window. It binds the header edits, the line
// grid, the status panes and the line tools to its CommonEntryController,
// which holds every rule.
#include "frame/windows/TOTMMFm.h"
#include "vouchers/CommonEntryController.h"

class QLabel;

namespace qw {

class QwDBComboBox;
class QwDBEdit;

class TAcmonFm : public TOTMMFm {
    Q_OBJECT
public:
    explicit TAcmonFm(QWidget* parent = nullptr);
    ~TAcmonFm() override;

    CommonEntryController* entry() const { return m_entry; }
    QString CurrentField() const;
    void FocusField(const QString& fieldName);
    int columnOf(const QString& fieldName) const;

    QwDBEdit* JRN_NOEdit = nullptr;      // "分录编号"
    QwDBComboBox* ADJUSTCombo = nullptr; // "分录性质"
    QwDBEdit* REMARKEdit = nullptr;      // "分录名称"
    QwDBEdit* PIECESEdit = nullptr;      // "凭证份数"
    QwDBEdit* USERNAMEEdit = nullptr;    // "建档人员"
    QwDBEdit* CRE_DAEdit = nullptr;      // "建档日期"
    QLabel* LineCountLabel = nullptr;    // "分录数"
    QLabel* EntryCountLabel = nullptr;   // "凭证共"
    QLabel* AllLinesLabel = nullptr;     // "分录共"
    QLabel* DebitLabel = nullptr;        // "借方金额"
    QLabel* CreditLabel = nullptr;       // "贷方金额"

    QAction* ChgPNAc = nullptr;
    QAction* PickAc = nullptr;
    QAction* FastCpAc = nullptr;
    QAction* BalAc = nullptr;
    QAction* ForceAc = nullptr;
    QAction* JrmFmtAc = nullptr;
    QAction* CopyAc = nullptr;
    QAction* DgnRpAc = nullptr;

protected:
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;
    void wwDBGrid1ColEnter(int column) override;
    void GridPastLastLine() override;
    bool FindAcExecute() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildStatusPanel();
    void buildActions();
    void applyGridColumns();
    void pickAcExecute();

    CommonEntryController* m_entry;
    QString m_lastField;
};

} // namespace qw
