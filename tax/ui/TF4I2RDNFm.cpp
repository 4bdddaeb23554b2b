/*
 * Shows the tax check list of the output or the input side, chosen once by m_output, in a grid and
 * as a printed report. Confirming the option panel rebuilds the work table m_work, which grid and
 * report both point to, so they are detached before a rebuild and before the table is destroyed.
 * m_confirmed keeps the options last confirmed: the panel is reset from it and the report takes
 * its sort text from it. To open a row's voucher, m_work is first moved to that row's record.
 */
#include "tax/ui/TF4I2RDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/ReportLayout.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qw {

TTaxCheckBaseRDNFm::TTaxCheckBaseRDNFm(bool output, QWidget* parent)
    : TFCustomBrowerBaseFrm(parent), m_output(output), m_work(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(output ? QStringLiteral("TF4I2RDNFm") : QStringLiteral("TF4I3RDNFm"));
    setWindowTitle(output ? QStringLiteral("销项税额检查表") : QStringLiteral("进项税额检查表"));
    hideRecordActions(false);
    // The inherited button gets a new caption because PrintSetBtnExecute opens the voucher here.
    PrintSetBtn->setText(QStringLiteral("凭证"));
    PrintSetBtn->setToolTip(QStringLiteral("凭证"));

    Label2 = addConditionLabel(QStringLiteral("Label2"));
    Panel1 = makeOptionPanel();
    QGridLayout* g = panelLayout();
    DTPicker1 = makePanelDate(QStringLiteral("DTPicker1"));
    DTPicker2 = makePanelDate(QStringLiteral("DTPicker2"));
    g->addWidget(new QLabel(QStringLiteral("日期期间"), Panel1), 0, 0);
    g->addWidget(DTPicker1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("至"), Panel1), 0, 2);
    g->addWidget(DTPicker2, 0, 3);
    // Only the input side has sort buttons, so rbSort may be used only when m_output is false.
    // Their order gives the sort value: invoice 1, date 2, supplier 3.
    if (!output) {
        auto* box = new QHBoxLayout;
        auto* group = new QButtonGroup(Panel1);
        const QStringList names{QStringLiteral("发票"), QStringLiteral("日期"), QStringLiteral("厂商")};
        for (int i = 0; i < 3; ++i) {
            rbSort[i] = new QRadioButton(names[i], Panel1);
            rbSort[i]->setObjectName(QStringLiteral("rbSort%1").arg(i + 1));
            group->addButton(rbSort[i], i + 1);
            box->addWidget(rbSort[i]);
        }
        box->addStretch(1);
        g->addWidget(new QLabel(QStringLiteral("排列方式"), Panel1), 1, 0);
        g->addLayout(box, 1, 1, 1, 3);
    }
    addOkCancel(bbtnOK, bbtnCancel, [this] { bbtnOKClick(); }, [this] { bbtnCancelClick(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        guarded([this, i] {
            if (Table* t = m_work.get(); t && t->isOpen() && i.isValid()) {
                // moveBy counts from the current record, so the table goes to the first one before
                // it: grid row 4 is first() and four steps.
                t->first();
                t->moveBy(i.row());
                OpenRowVoucher();
            }
        });
    });

    // The month of today in the open year.
    const QDate today = QDate::currentDate();
    // Without an open year the calendar year is used. Starting from day 1 avoids asking for 29
    // February in a year without one, and the month's end follows: 2024-02-01 plus a month less a
    // day is 2024-02-29.
    const int year = CurrentYear > 0 ? CurrentYear : today.year();
    m_confirmed.from = QDate(year, today.month(), 1);
    m_confirmed.to = m_confirmed.from.addMonths(1).addDays(-1);
    m_confirmed.sort = 2;
    setPanelOptions(m_confirmed);
}

// m_work is destroyed before the base class deletes the child widgets, so the table is taken from
// them here; otherwise they would hold a pointer to a deleted table.
TTaxCheckBaseRDNFm::~TTaxCheckBaseRDNFm()
{
    for (WorkGrid* grid : findChildren<WorkGrid*>())
        grid->setWorkTable(nullptr);
    if (FrBaseRep)
        FrBaseRep->setTable(nullptr);
}

void TTaxCheckBaseRDNFm::setPanelOptions(const TaxCheckOptions& o)
{
    DTPicker1->setDate(o.from);
    DTPicker2->setDate(o.to);
    if (!m_output && o.sort >= 1 && o.sort <= 3)
        rbSort[o.sort - 1]->setChecked(true);
}

void TTaxCheckBaseRDNFm::FormShow()
{
    TFCustomBrowerBaseFrm::FormShow();
    Panel1->show();
    DTPicker1->setFocus();
}

void TTaxCheckBaseRDNFm::FindBtnExecute()
{
    if (!actionUsable(FindBtn, true))
        return;
    TFCustomBrowerBaseFrm::FindBtnExecute();
    setPanelOptions(m_confirmed);
    Panel1->show();
    DTPicker1->setFocus();
}

// The list and its period label stay as they are, so the panel goes back to the options last
// confirmed.
void TTaxCheckBaseRDNFm::bbtnCancelClick()
{
    setPanelOptions(m_confirmed);
    Panel1->hide();
}

// The order counts: prepareReport renames columns 1 and 8 by position.
QList<WorkColumn> TTaxCheckBaseRDNFm::columns() const
{
    using namespace taxcheckrows;
    return {{kE, QStringLiteral(" ")},
            {kData, m_output ? QStringLiteral("发票日期   F A 发票号码  发票讫号  汇总张数 ")
                              : QStringLiteral("发票日期   F A 序 发票号码   发票讫号 汇总张数")},
            {kUnicode, QStringLiteral("统一编号")},
            {kStot, QStringLiteral("销售金额")},
            {kTax, QStringLiteral("营业税额")},
            {kT, QStringLiteral(" ")},
            {kD, QStringLiteral(" ")},
            {kW, QStringLiteral(" ")},
            {kJrnNo, QStringLiteral("对应凭证")}};
}

void TTaxCheckBaseRDNFm::bbtnOKClick()
{
    TaxCheckOptions o;
    o.from = DTPicker1->date();
    o.to = DTPicker2->date();
    // Holds for the output side, which has no sort buttons, and when none is checked.
    o.sort = 2;
    if (!m_output)
        for (int i = 0; i < 3; ++i)
            if (rbSort[i]->isChecked())
                o.sort = i + 1;
    Label2->setText(TaxCheckPeriodText(o.from, o.to));
    Panel1->hide();
    // Must be set before prepareReport, which reads the sort order from it.
    m_confirmed = o;
    for (WorkGrid* grid : findChildren<WorkGrid*>())
        grid->setWorkTable(nullptr);
    FrBaseRep->setTable(nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor when the function is left, also if a build function throws, so Qt's
    // stack of override cursors stays balanced.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    if (m_output)
        BuildOutputTaxCheck(*m_work, o, FormatReportDate);
    else
        BuildInputTaxCheck(*m_work, o, FormatReportDate);
    setWorkTable(m_work.get(), columns());
    prepareReport();
    DBGrid1->setFocus();
}

// Works on the current record of m_work, so callers move the table to the wanted row first. A
// blank voucher number opens nothing.
void TTaxCheckBaseRDNFm::OpenRowVoucher()
{
    Table* t = m_work.get();
    if (!t || !t->isOpen() || !t->hasRecord())
        return;
    const QString no = t->field(taxcheckrows::kJrnNo).asString().trimmed();
    if (!no.isEmpty())
        OpenVoucherByNumber(no);
}

void TTaxCheckBaseRDNFm::PrintSetBtnExecute()
{
    if (DBGrid1->currentIndex().isValid() && m_work->isOpen()) {
        m_work->first();
        m_work->moveBy(DBGrid1->currentIndex().row());
    }
    OpenRowVoucher();
}

// Returns false before touching the report when the list is not open or has no rows; after a
// confirmation without rows the report stays detached.
bool TTaxCheckBaseRDNFm::prepareReport()
{
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return false;
    setReportVariables();
    // Turns 1/96 inch into millimetres: 46 units are 46 * 25.4 / 96, about 12.2 mm.
    const auto mm = [](double units) { return units * 25.4 / 96.0; };
    ReportLayout l = ReportLayout::standard();
    l.marginLeft = mm(12);
    l.marginRight = mm(12);
    l.marginTop = mm(46);
    l.marginBottom = mm(22);
    if (!m_output)
        l.header.append({QStringLiteral("[ISort]"), 9, false, Qt::AlignLeft});
    FrBaseRep->setLayout(l);
    FrBaseRep->setTitle(windowTitle());
    FrBaseRep->setTable(m_work.get());
    QList<WorkColumn> cols = columns();
    cols[1].title = m_output ? QStringLiteral("发票日期   F A 发票号码   发票讫号 发票张数")
                             : QStringLiteral("发票日期   F A 序 发票号码   发票讫号 汇总张数");
    cols[8].title = QStringLiteral("凭证号码");
    FrBaseRep->setColumns(cols);
    // The check lists are ruled every fifth row, whatever the year's line setting.
    FrBaseRep->setRuleEvery(5);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text());
    if (!m_output)
        FrBaseRep->setVariable(QStringLiteral("ISort"), TaxCheckSortText(m_confirmed.sort));
    return true;
}

// Prepares the report again instead of relying on the confirmation, so the print date is the day
// of the preview.
void TTaxCheckBaseRDNFm::PreviewBtnExecute()
{
    TFCustomBrowerBaseFrm::PreviewBtnExecute();
    if (!prepareReport())
        return;
    ShowReportPreview();
    if (m_work->isOpen())
        m_work->first();
}

} // namespace qw
