/*
 * Runs the journal book window. storePanel() copies the panel's controls into m_confirmed, and the
 * build, the period line and the data line read only that copy, so later edits on the panel change
 * nothing until they are stored. The builder fills the work table, and showBook() follows whether
 * or not the build succeeds.
 */
#include "reports/general/ui/TF3CRDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace qw {

TF3CRDNFm::TF3CRDNFm(QWidget* parent) : TJournalBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF3CRDNFm"));
    setWindowTitle(QStringLiteral("日记簿"));
    const int row = nextPanelRow();
    addAccountRange(row);
    addBookChecks(row + 1);
    wireAccountRange(CB1);
    // The chain is set link by link from front to back, as Qt needs when several widgets are put
    // in order.
    setTabOrder(DTPicker2, mkedSbjNo1);
    setTabOrder(mkedSbjNo1, mkedSbjNo2);
    setTabOrder(mkedSbjNo2, CB1);
    setTabOrder(CB1, CB2);
    setTabOrder(CB2, Cb3);

    BaseBk = new QAction(QStringLiteral("科目"), this);
    BaseBk->setObjectName(QStringLiteral("BaseBk"));
    BaseBk->setToolTip(QStringLiteral("选择科目范围"));
    toolBar()->addAction(BaseBk);
    connect(BaseBk, &QAction::triggered, this, [this] { guarded([this] { BaseBkClick(); }); });

    // Gives confirmedOptions() usable values before the first storePanel().
    m_confirmed = JournalBookOptions::defaults(QDate::currentDate());
}

JournalBookOptions TF3CRDNFm::panelOptions() const
{
    JournalBookOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.accountFrom = accountOf(mkedSbjNo1);
    o.accountTo = accountOf(mkedSbjNo2);
    o.includeUnapproved = CB1->isChecked();
    o.dayTotals = CB2->isChecked();
    o.periodTotal = Cb3->isChecked();
    return o;
}

void TF3CRDNFm::BaseBkClick()
{
    // The from-account picker, then the to-account picker; a cancelled pick ends it.
    bbtnSbjNo->click();
    // click() returns no result, so the focus tells the outcome: only when it has moved to the
    // to-account does the second picker open.
    if (focusWidget() != mkedSbjNo2)
        return;
    bbtnSbjNo1->click();
}

void TF3CRDNFm::storePanel()
{
    storeChecks();
    m_confirmed = panelOptions();
}

void TF3CRDNFm::restorePanel() { restoreChecks(); }

void TF3CRDNFm::build()
{
    Label2->setText(PeriodText(m_confirmed.begin, m_confirmed.end));
    releaseTables();
    try {
        JournalBookBuilder(*m_work, QStringLiteral("_F3C")).build(m_confirmed);
    } catch (...) {
        showBook();   // the rows built before the failure
        // Passed on so that the caller still learns of the failure.
        throw;
    }
    showBook();
}

// The columns come from the builder's own layout, so the grid follows the table that build()
// fills.
QList<WorkColumn> TF3CRDNFm::bookColumns() const
{
    using namespace journalrows;
    // The amounts' titles stand over their figures.
    return TitlesAtRight(ShownWorkColumns(JournalBookBuilder::layout()), {kJrnNo, kSbjName, kDspName});
}

QString TF3CRDNFm::dataLine() const { return PeriodText(m_confirmed.begin, m_confirmed.end); }

} // namespace qw
