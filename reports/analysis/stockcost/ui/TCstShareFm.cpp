/*
 * Lets the user choose an account and a sharing method, shares the cost out over projects and, on
 * request, stages the result as vouchers. storePanel() copies the dates and radio choices into
 * members, and build(), columns() and the transfer use these copies, so a change on the panel has
 * no effect until it is stored. m_allocation holds the result between build() and
 * toJrnAcExecute(), so build() has to run first.
 */
#include "reports/analysis/stockcost/ui/TCstShareFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/GridHelpers.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/general/LedgerReports.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

// Button ids are the item positions, from 0, and they are later cast to MfgCostAllocation's
// Account and Method, so the items must stand in the order of those enums. The list must not be
// empty, as item 0 is checked at once; checkedId() thus has a valid id from the start.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                      QButtonGroup*& group)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* lay = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        lay->addWidget(b);
        group->addButton(b, i);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

TCstShareFm::TCstShareFm(QWidget* parent) : TStockReportBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TCstShareFm"));
    setWindowTitle(QStringLiteral("制造成本平均分摊"));
    const int row = nextPanelRow();
    RadioGroup1 = radioGroup(Panel1, "RadioGroup1", QStringLiteral("费用科目"),
                             {QStringLiteral("制造费用"), QStringLiteral("直接人工")}, m_accounts);
    RadioGroup2 = radioGroup(Panel1, "RadioGroup2", QStringLiteral("分摊方法"),
                             {MfgCostAllocation::methodText(MfgCostAllocation::Material),
                              MfgCostAllocation::methodText(MfgCostAllocation::Sales),
                              MfgCostAllocation::methodText(MfgCostAllocation::Hours)},
                             m_methods);
    panelLayout()->addWidget(RadioGroup1, row, 0, 1, 2);
    panelLayout()->addWidget(RadioGroup2, row, 2, 1, 2);

    toJrnAc = addTransferAction(QStringLiteral("toJrnAc"), true, [this] { toJrnAcExecute(); });
    OutBtnAc->setShortcut(QKeySequence());

    m_from = QDate(CurrentYear, 1, 1);
    m_to = DefaultLedgerPeriod(QDate::currentDate()).end;
    DTPicker1->setDate(m_from);
    DTPicker2->setDate(m_to);
    DTPicker1->setFocus();
}

TCstShareFm::~TCstShareFm()
{
    // Same order as in build(): the tables are released before anything closes or refills m_work.
    releaseTables();
    if (m_work->isOpen())
        m_work->close();
}

int TCstShareFm::accountIndex() const { return m_accounts->checkedId(); }
int TCstShareFm::methodIndex() const { return m_methods->checkedId(); }

void TCstShareFm::setOptions(int account, int method)
{
    // button() gives null for an unknown id, so account must be 0 or 1 and method 0 to 2.
    m_accounts->button(account)->setChecked(true);
    m_methods->button(method)->setChecked(true);
}

void TCstShareFm::storePanel()
{
    m_from = DTPicker1->date();
    m_to = DTPicker2->date();
    m_account = accountIndex();
    m_method = methodIndex();
}

void TCstShareFm::restorePanel() { setOptions(m_account, m_method); }

// The kEndAmt column is headed by the name of the stored method, so m_method must be the one the
// table was built with. The printout differs from the grid only in the first heading.
QList<WorkColumn> TCstShareFm::columns(bool printed) const
{
    using namespace costallocationrows;
    return {{kPrjNo, printed ? QStringLiteral("专案号") : QStringLiteral("专案代号"), 80},
            {kPrjName, QStringLiteral("专案名称"), 150},
            {kPrdNo, QStringLiteral("成品名称"), 130},
            {kPrdQty, QStringLiteral("制造数量"), 90},
            {kEndAmt, MfgCostAllocation::methodText(MfgCostAllocation::Method(m_method)), 110},
            {kPercent, QStringLiteral("百分比"), 70},
            {kPartAmt, QStringLiteral("分摊金额"), 110}};
}

void TCstShareFm::build()
{
    Label2->setText(PeriodText(m_from, m_to));
    releaseTables();
    m_allocation.run(m_from, m_to, MfgCostAllocation::Account(m_account), MfgCostAllocation::Method(m_method));
    m_allocation.writeWork(*m_work);
    setWorkTable(m_work.get(), columns(false));
    FitDBGridLastColumn(DBGrid1, false);
    m_work->first();
    prepareReport();
}

void TCstShareFm::toJrnAcExecute()
{
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return;
    // Nothing was divided: say so before asking.
    if (m_allocation.zeroBase())
        throw EAppErr(QStringLiteral("分摊基础合计为零, 不可传输暂存凭证!"));
    if (ShowMsg(QStringLiteral("是否确定传输至暂存凭证?"), 0) != 1)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back even when transfer() throws. The override starts after
    // the question, so the message box doesn't show the wait cursor.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_allocation.transfer(m_to);
}

void TCstShareFm::prepareReport()
{
    printWorkTable(false, {46, 22, 12, 12}, columns(true),
                   [](Table& t, const QString&) { return IsTotFlagRow(t, costallocationrows::kFlag); });
}

} // namespace qw
