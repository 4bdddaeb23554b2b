/*
 * Gives a ledger window what a book of voucher lines needs: three option checks, one work table
 * behind both grid and report, and a jump from a grid row to its voucher. addBookChecks() has to
 * run before storeChecks() or restoreChecks(), which use the check pointers it sets. Once m_work
 * is filled, showBook() puts it in the grid, and the preview hands the same table and
 * bookColumns() to the report.
 */
#include "reports/general/ui/TJournalBaseRDNFm.h"

#include "frame/data/Table.h"
#include "frame/ui/windows/GridHelpers.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>

namespace qw {

TJournalBaseRDNFm::TJournalBaseRDNFm(QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_work(std::make_unique<Table>(nullptr, QString()))
{
    // The books open on today's date, the first date focused.
    const QDate today = TodayInOpenYear(QDate::currentDate());
    DTPicker1->setDate(today);
    DTPicker2->setDate(today);
    for (QDateEdit* d : {DTPicker1, DTPicker2})
        d->installEventFilter(this);

    PrintSetBtn->setText(QStringLiteral("凭证"));
    PrintSetBtn->setVisible(true);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
}

// m_work is destroyed before the base class and its child grids, so the grids and the report must
// drop their pointers to it first.
TJournalBaseRDNFm::~TJournalBaseRDNFm() { releaseTables(); }

void TJournalBaseRDNFm::addBookChecks(int row)
{
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("包含未审核凭证"), row, 0);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("每日金额合计"), row, 1);
    Cb3 = addCheck(QStringLiteral("Cb3"), QStringLiteral("本期金额合计"), row, 2);
    // Checked matches the defaults of CheckStates, so a restoreChecks() before any storeChecks()
    // gives this same state.
    for (QCheckBox* c : {CB1, CB2, Cb3}) {
        c->setChecked(true);
        c->installEventFilter(this);
    }
}

void TJournalBaseRDNFm::storeChecks()
{
    m_checks.unapproved = CB1->isChecked();
    m_checks.dayTotals = CB2->isChecked();
    m_checks.periodTotal = Cb3->isChecked();
}

void TJournalBaseRDNFm::restoreChecks()
{
    CB1->setChecked(m_checks.unapproved);
    CB2->setChecked(m_checks.dayTotals);
    Cb3->setChecked(m_checks.periodTotal);
}

bool TJournalBaseRDNFm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == Cb3 && (enter || key == Qt::Key_Tab)) {
            bbtnOK->setFocus();
            return true;
        }
        // The date edits pass on Enter alone, while CB1 and CB2 offer every key to EnterAsTab(),
        // whose result decides whether the key is swallowed here.
        if (((watched == DTPicker1 || watched == DTPicker2) && enter) || watched == CB1 || watched == CB2) {
            if (EnterAsTab(key))
                return true;
        }
    }
    return TLedgerBaseRDNFm::eventFilter(watched, event);
}

void TJournalBaseRDNFm::FormShow()
{
    TLedgerBaseRDNFm::FormShow();
    DTPicker1->setFocus();
}

void TJournalBaseRDNFm::bbtnCancelClick()
{
    TLedgerBaseRDNFm::bbtnCancelClick();
    DBGrid1->setFocus();
}

void TJournalBaseRDNFm::showBook()
{
    // Without an open table the grid keeps what it shows.
    if (!m_work->isOpen())
        return;
    setWorkTable(m_work.get(), bookColumns());
    m_work->first();
    FitDBGridLastColumn(DBGrid1, false);
}

void TJournalBaseRDNFm::DBGrid1DblClick() { openVoucherOfRow(DBGrid1, m_work.get()); }

void TJournalBaseRDNFm::PrintSetBtnExecute()
{
    // The tool button "凭证" is the drill-down.
    DBGrid1DblClick();
}

void TJournalBaseRDNFm::prepareReport()
{
    setReportVariables();
    // The order is left, right, top, bottom, so the 46 units are the top margin, about 12.2 mm.
    FrBaseRep->setLayout(ledgerLayout(false, {12, 12, 46, 22}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(bookColumns());
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), dataLine());
}

void TJournalBaseRDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    previewRows(m_work.get(), DBGrid1, [this] { prepareReport(); });
}

} // namespace qw
