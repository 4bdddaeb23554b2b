/*
 * Extends the trial balance window TF3F2RDNFm with an account range, a check that leaves out
 * accounts without amounts, and a drill-down. Building and printing are inherited; only the
 * options and the "明细帐" action differ. The drill-down passes the current row and the confirmed
 * options to TF3E1RDNFm.
 */
#include "reports/general/ui/TF3F1RDNFm.h"

#include "frame/data/Table.h"
#include "reports/general/ui/TF3E1RDNFm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

// The base builds under the table name given here, which keeps this list apart from the plain
// trial balance's "_F3F2".
TF3F1RDNFm::TF3F1RDNFm(QWidget* parent) : TF3F2RDNFm(QStringLiteral("_F3F1"), parent)
{
    setObjectName(QStringLiteral("TF3F1RDNFm"));
    setWindowTitle(QStringLiteral("科目余额表"));
    const int row = nextPanelRow();
    addAccountRange(row);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("无发生额不显示"), row + 1, 0);
    wireAccountRange(CB1);
    setTabOrder(DTPicker2, mkedSbjNo1);
    setTabOrder(mkedSbjNo1, mkedSbjNo2);
    setTabOrder(mkedSbjNo2, CB1);

    PrintSetBtn->setText(QStringLiteral("明细帐"));
    PrintSetBtn->setVisible(true);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { runAction(PrintSetBtn); });

    // The base constructor has already set its defaults; this adds the one that differs and fills
    // the panel again, now including the widgets made above.
    m_confirmed.hideWithoutAmounts = true;
    setPanelOptions(m_confirmed);
}

TrialBalanceOptions TF3F1RDNFm::panelOptions() const
{
    TrialBalanceOptions o = TF3F2RDNFm::panelOptions();
    o.accountFrom = accountOf(mkedSbjNo1);
    o.accountTo = accountOf(mkedSbjNo2);
    o.hideWithoutAmounts = CB2->isChecked();
    return o;
}

void TF3F1RDNFm::setPanelOptions(const TrialBalanceOptions& o)
{
    TF3F2RDNFm::setPanelOptions(o);
    if (!mkedSbjNo1)
        return;   // still being made
    setAccount(mkedSbjNo1, o.accountFrom);
    setAccount(mkedSbjNo2, o.accountTo);
    CB2->setChecked(o.hideWithoutAmounts);
}

void TF3F1RDNFm::PrintSetBtnExecute()
{
    if (!actionUsable(PrintSetBtn, true))
        return;
    Table* t = workTable();
    if (!t->isOpen() || t->recordCount() == 0)
        return;
    // Without a row in the grid the first one is used.
    if (!moveToGridRow(DBGrid1))
        t->first();
    const TrialBalanceOptions list = m_confirmed;
    TF3E1RDNFm::openFromReport(TF3E1RDNFm::OpenedByBalanceList, [list, t](DetailLedgerOptions base) {
        return DetailLedgerForBalanceListRow(list, *t, std::move(base));
    });
}

} // namespace qw
