/*
 * Drives the windows that show a computed work table for a period and, where asked for, one
 * project or a range of them. The constructor builds the panel, storePanel copies the inputs into
 * members, and build computes from those members, not from the edit fields. A derived window
 * supplies compute and its columns; the grid and the printout both read the one table m_work. The
 * cursor of m_work is shared too, so the drill-down first moves it to the grid's row.
 */
#include "reports/analysis/stockcost/ui/TManufBaseRDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"
#include "reports/general/LedgerReports.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

// Edit2 and Edit3 stay null when `projects` does not ask for them, so code outside this
// constructor has to test them before use.
TManufBaseRDNFm::TManufBaseRDNFm(QWidget* parent, const QString& name, const QString& caption, int projects,
                                 const QString& voucherField)
    : TStockReportBaseRDNFm(parent), m_voucherField(voucherField)
{
    setObjectName(name);
    setWindowTitle(caption);
    const int row = nextPanelRow();
    const bool projectRange = projects == 2;
    if (projects > 0) {
        // In a range the first button gets the object name bbtnPrjNo1, although the member is
        // still bbtnPrjNo; a lookup by object name has to allow for both.
        addCodeRow(row, 0, QStringLiteral("专案代号"), 8, Edit2, QStringLiteral("Edit2"), bbtnPrjNo,
                   projectRange ? QStringLiteral("bbtnPrjNo1") : QStringLiteral("bbtnPrjNo"));
        setTabOrder(DTPicker2, Edit2);
        connect(bbtnPrjNo, &QPushButton::clicked, this, [this] { pickProject(Edit2); });
        connect(Edit2, &QLineEdit::editingFinished, this, [this] { projectExit(Edit2, bbtnPrjNo); });
        if (projectRange) {
            addCodeRow(row, 3, QStringLiteral("到"), 8, Edit3, QStringLiteral("Edit3"), bbtnPrjNo2,
                       QStringLiteral("bbtnPrjNo2"));
            setTabOrder(Edit2, Edit3);
            connect(bbtnPrjNo2, &QPushButton::clicked, this, [this] { pickProject(Edit3); });
            connect(Edit3, &QLineEdit::editingFinished, this, [this] { projectExit(Edit3, bbtnPrjNo2); });
        }
    }
    if (!voucherField.isEmpty()) {
        connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
        PrintSetBtn->setText(QStringLiteral("凭证"));
        PrintSetBtn->setVisible(true);
    }
    ExcelTemplate = QStringLiteral("F4E1.xls");
    ExcelStartRow = 3;
    m_from = QDate(CurrentYear, 1, 1);
    m_to = DefaultLedgerPeriod(QDate::currentDate()).end;
    DTPicker1->setDate(m_from);
    DTPicker2->setDate(m_to);
    DTPicker1->setFocus();
}

TManufBaseRDNFm::~TManufBaseRDNFm()
{
    // m_work is a member of the direct base and is gone by the time the ledger base's own
    // destructor runs, so it is released and closed here.
    releaseTables();
    if (m_work->isOpen())
        m_work->close();
}

void TManufBaseRDNFm::storePanel()
{
    m_from = DTPicker1->date();
    m_to = DTPicker2->date();
    // Project numbers as stored: a leading blank is part of one.
    m_project = Edit2 ? TrimRight(Edit2->text()) : QString();
    // With a single project m_project2 is always empty, so an empty value can mean either no range
    // or a range with its end left blank.
    m_project2 = Edit3 ? TrimRight(Edit3->text()) : QString();
}

void TManufBaseRDNFm::restorePanel()
{
    if (Edit2)
        Edit2->setText(m_project);
    if (Edit3)
        Edit3->setText(m_project2);
}

// An empty field or a key that TakeStoredKey accepts ends the check. Otherwise a shown panel opens
// the picker; with the panel hidden a single project is cleared.
void TManufBaseRDNFm::projectExit(QLineEdit* edit, QPushButton* button)
{
    Q_UNUSED(button);
    if (edit->text().trimmed().isEmpty() || TakeStoredKey(edit, acprj::kTable))
        return;
    // editingFinished also fires when the field loses focus, which can happen as the panel goes
    // away; no picker should open then.
    if (panelShown())
        pickProject(edit);
    else if (!Edit3)   // a range keeps what was typed
        edit->clear();
}

void TManufBaseRDNFm::pickProject(QLineEdit* edit)
{
    guarded([&] {
        // The number is written back untrimmed, so a leading blank that belongs to the key
        // survives the pick.
        PickByField(edit, acprj::kTable, true, [edit](Table& t) {
            edit->setText(t.field(acprj::kPrjNo).asString());
        });
    });
}

void TManufBaseRDNFm::build()
{
    Label2->setText(PeriodText(m_from, m_to));
    // Released before compute, because the grid may still show m_work from the previous run while
    // compute fills it again.
    releaseTables();
    compute();
    setWorkTable(m_work.get(), columns());
    m_work->first();
}

void TManufBaseRDNFm::DBGrid1DblClick()
{
    // The order matters: moveToGridRow comes last because it needs an open table with rows, and
    // the voucher below is read from the row it moves to.
    if (m_voucherField.isEmpty() || !m_work->isOpen() || m_work->recordCount() == 0 || !moveToGridRow(DBGrid1))
        return;
    const QString voucher = m_work->field(m_voucherField).asString().trimmed();
    if (voucher.isEmpty() || ProjectMaterialReports::totalRow(*m_work))
        return;
    // Asked after the row tests, so a double click on a total row stays silent instead of showing
    // the message.
    if (!VoucherEntryAvailable()) {
        ShowMsg(NotAvailableText(QStringLiteral("凭证建档作业")), 2);
        return;
    }
    OpenVoucherByNumber(voucher);
}

// The constructor relabels this button as the voucher button, so it shares the double click's
// path; without a voucher field that path returns at once.
void TManufBaseRDNFm::PrintSetBtnExecute() { DBGrid1DblClick(); }

void TManufBaseRDNFm::prepareReport()
{
    // The bold test ignores the column name, so a total row is bold in all its columns.
    printWorkTable(landscape(), {12, 12, 46, 22}, printColumns(),
                   [](Table& t, const QString&) { return ProjectMaterialReports::totalRow(t); });
    FrBaseRep->setTitle(RepLabel->text());
}

} // namespace qw
