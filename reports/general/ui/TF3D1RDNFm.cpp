/*
 * Collects the period, department, options and, outside petty cash, the cash account for a cash
 * book, then builds its rows and shows them in the grid. checkPanel stops without an account,
 * storePanel copies the panel into m_confirmed, and build reads that copy, so storePanel has to
 * run before build. The petty-cash flag lives only in m_confirmed and is carried over on each
 * store.
 */
#include "reports/general/ui/TF3D1RDNFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace qw {

TF3D1RDNFm::TF3D1RDNFm(bool pettyCash, QWidget* parent) : TJournalBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF3D1RDNFm"));
    setWindowTitle(QStringLiteral("现金簿"));
    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    // With pettyCash set, no account list is made and SBJ_NOCb stays null, so shared code has to
    // test the pointer before using it.
    if (!pettyCash) {
        g->addWidget(new QLabel(QStringLiteral("现金科目"), Panel1), row, 0);
        SBJ_NOCb = new QComboBox(Panel1);
        SBJ_NOCb->setObjectName(QStringLiteral("SBJ_NOCb"));
        g->addWidget(SBJ_NOCb, row, 1);
    }
    g->addWidget(new QLabel(QStringLiteral("部门"), Panel1), row, 2);
    DEP_CB = new QComboBox(Panel1);
    DEP_CB->setObjectName(QStringLiteral("DEP_CB"));
    g->addWidget(DEP_CB, row, 3);
    HoldDepartmentCombo(this, DEP_CB);
    addBookChecks(row + 1);
    for (QComboBox* c : {SBJ_NOCb, DEP_CB})
        if (c)
            c->installEventFilter(this);
    m_confirmed = CashBookOptions::defaults(QDate::currentDate());
    // Set after the defaults, which replace the whole structure; panelOptions later copies the
    // flag from here.
    m_confirmed.pettyCash = pettyCash;
}

void TF3D1RDNFm::FormShow()
{
    TJournalBaseRDNFm::FormShow();
    FillCashAccounts();
}

bool TF3D1RDNFm::eventFilter(QObject* watched, QEvent* event)
{
    // Tab or Enter in the two lists moves on.
    if (event->type() == QEvent::KeyPress && watched && (watched == SBJ_NOCb || watched == DEP_CB)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true keeps the key from the combo box, so focus moves once.
            return true;
        }
    }
    return TJournalBaseRDNFm::eventFilter(watched, event);
}

void TF3D1RDNFm::FillCashAccounts()
{
    if (!SBJ_NOCb)
        return;
    SBJ_NOCb->clear();
    for (const CashAccountChoice& c : CashAccountChoices())
        SBJ_NOCb->addItem(c.name, c.account);
    // On an empty list the index stays -1, bookAccount and accountName return empty text, and
    // checkPanel asks for an account.
    SBJ_NOCb->setCurrentIndex(0);
}

QString TF3D1RDNFm::bookAccount() const
{
    return SBJ_NOCb && SBJ_NOCb->currentIndex() >= 0 ? SBJ_NOCb->currentData().toString() : QString();
}

QString TF3D1RDNFm::accountName() const { return SBJ_NOCb ? SBJ_NOCb->currentText() : QString(); }

CashBookOptions TF3D1RDNFm::panelOptions() const
{
    CashBookOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.account = bookAccount();
    o.pettyCash = m_confirmed.pettyCash;
    // Item 0 or no selection means no department filter. Otherwise the code is the first two
    // columns of the text: "01 Sales" gives "01", and "5 Office" gives "5" after trimming.
    o.department = DEP_CB->currentIndex() < 1 ? QString() : DbcsLeft(DEP_CB->currentText(), 2).trimmed();
    o.includeUnapproved = CB1->isChecked();
    o.dayTotals = CB2->isChecked();
    o.periodTotal = Cb3->isChecked();
    return o;
}

void TF3D1RDNFm::checkPanel()
{
    if (m_confirmed.pettyCash) {
        // Without the parameter there is no book to show.
        if (bookAccount().isEmpty()) {
            ShowMsg(QStringLiteral("请您先设定 【零用金科目】!"), 2);
            Abort();
        }
    } else if (accountName().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("请您先选择 【现金科目】!"), 2);
        SBJ_NOCb->setFocus();
        Abort();
    }
    TJournalBaseRDNFm::checkPanel();
}

void TF3D1RDNFm::storePanel()
{
    storeChecks();
    m_departmentIndex = DEP_CB->currentIndex();
    // panelOptions reads the old m_confirmed for the petty-cash flag before the assignment
    // replaces it.
    m_confirmed = panelOptions();
}

void TF3D1RDNFm::restorePanel()
{
    restoreChecks();
    DEP_CB->setCurrentIndex(m_departmentIndex);
}

void TF3D1RDNFm::build()
{
    const CashBookOptions& o = m_confirmed;
    m_title = o.pettyCash ? PeriodText(o.begin, o.end) : CashBookTitle(o.account, accountName(), o.begin, o.end);
    Label2->setText(m_title);
    releaseTables();
    try {
        // The two books use different table names, so a cash book and a petty-cash book do not
        // share work tables.
        CashBookBuilder(*m_work, o.pettyCash ? QStringLiteral("_F3D2") : QStringLiteral("_F3D1")).build(o);
    } catch (...) {
        showBook();   // the rows built before the failure
        throw;
    }
    showBook();
}

QList<WorkColumn> TF3D1RDNFm::bookColumns() const
{
    using namespace cashbookrows;
    return {{kJrnNo, QStringLiteral("日  期 编号"), 100},
            {kDspName, QStringLiteral("凭证摘要"), 260},
            {kCJramt, QStringLiteral("借方金额"), 110},
            {kDJramt, QStringLiteral("贷方金额"), 110},
            {kLJramt, QStringLiteral("余额"), 110}};
}

// Taken from the last build, so edits made in the panel since then do not change the line.
QString TF3D1RDNFm::dataLine() const { return m_title; }

} // namespace qw
