#pragma once
// 合计式试算表 · function 85 · engine: reports/general/TrialBalance.h
// 试算平衡表: per account up to a level the opening, the period's debit and
// credit and the closing balance, each on its debit or credit side, with the
// total line over the main accounts. TF3F1RDNFm (科目余额表) adds an account
// range, leaving out accounts without amounts and the drill-down into the
// detail ledger.
#include "reports/general/ui/TLedgerBaseRDNFm.h"
#include "reports/general/TrialBalance.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TF3F2RDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3F2RDNFm(QWidget* parent = nullptr) : TF3F2RDNFm(QStringLiteral("_F3F2"), parent) {}
    ~TF3F2RDNFm() override;

    QCheckBox* CB1 = nullptr;   // "包含未审核凭证"
    QSpinBox* Sped = nullptr;   // "科目级别"

    Table* workTable() const { return m_work.get(); }
    const TrialBalanceOptions& confirmedOptions() const { return m_confirmed; }
    // The panel's options as they stand.
    virtual TrialBalanceOptions panelOptions() const;
    virtual void setPanelOptions(const TrialBalanceOptions& o);
    // Sets up the report (layout, table, variables) as the preview shows it.
    void prepareReport();

    void PreviewBtnExecute() override;

protected:
    TF3F2RDNFm(const QString& tableName, QWidget* parent);
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<Table*> builtTables() const override { return {m_work.get()}; }

    TrialBalanceOptions m_confirmed;
    TablePtr m_work;
    QString m_tableName;
};

} // namespace qw
