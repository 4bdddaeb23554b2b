#pragma once
// 票据到期追踪表, 应收票据明细表, 应付票据明细表 · functions 126, 127, 128 · engine: treasury/NoteReports.h
// 票据到期日追踪表 (TF4J2RDNFm) and the note detail lists 应收票据明细表
// (TF4J3RDNFm) and 应付票据明细表 (TF4J4RDNFm): report windows over the work
// tables of NoteReports, with their options panels and printouts.
#include "reports/general/ui/TCategoryBaseRDNFm.h"
#include "treasury/NoteReports.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

// An edit with its picker button: a typed code that is not in `table`
// opens the picker while the panel is shown.
struct PickedEdit {
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
};

class TF4J2RDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4J2RDNFm(QWidget* parent = nullptr);

    QLineEdit* Edit3 = nullptr;        // "银行帐号"
    QPushButton* bbtnSbjNo = nullptr;
    QLineEdit* Edit2 = nullptr;        // "查询条件" 1, 2 or 3

    const DueTrackingOptions& confirmedOptions() const { return m_confirmed; }
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

private:
    DueTrackingOptions m_confirmed;
};

class TNoteDetailRDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    QComboBox* ComboBox1 = nullptr;    // state
    QComboBox* ComboBox2 = nullptr;    // sort
    QLineEdit* mkedTicket1 = nullptr;
    QLineEdit* mkedTicket2 = nullptr;
    QDateEdit* DTPicker3 = nullptr;    // received / issued from
    QDateEdit* DTPicker4 = nullptr;
    QLineEdit* Edit5 = nullptr;        // partner code
    QPushButton* BitBtn1 = nullptr;
    QLabel* PartnerLb = nullptr;       // CUS_ABLb / VDR_ABLb
    QLineEdit* Edit4 = nullptr;        // bank account
    QPushButton* bbtnSbjNo = nullptr;

    const NoteDetailOptions& confirmedOptions() const { return m_confirmed; }
    NoteDetailOptions panelOptions() const;
    void setPanelOptions(const NoteDetailOptions& o);
    // Only the inputs of the chosen sort are open.
    void EnableSortInputs();
    void prepareReport() override;

protected:
    TNoteDetailRDNFm(NoteSide side, QWidget* parent);
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> columns() const;

    NoteSide m_side;
    NoteDetailOptions m_confirmed;
    QString m_keptPartnerAb;
};

class TF4J3RDNFm : public TNoteDetailRDNFm {
    Q_OBJECT
public:
    explicit TF4J3RDNFm(QWidget* parent = nullptr) : TNoteDetailRDNFm(NoteSide::Receivable, parent) {}
};

class TF4J4RDNFm : public TNoteDetailRDNFm {
    Q_OBJECT
public:
    explicit TF4J4RDNFm(QWidget* parent = nullptr) : TNoteDetailRDNFm(NoteSide::Payable, parent) {}
};

} // namespace qw
