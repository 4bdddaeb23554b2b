/*
 * Shows the accounts restated by a revaluation in a grid and prints them. ShowRevaluationReport
 * sets the year, month and rows before running the window modally, because FormShow builds the
 * report at once. The build writes m_rows into the work table m_work, which the grid and the print
 * report FrBaseRep both read through plain pointers. Preview prints what the last build left in
 * that table.
 */
#include "periodend/ui/TRateRRFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/ReportLayout.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TRateRRFm::TRateRRFm(QWidget* parent)
    : TFCustomBrowerBaseFrm(parent), m_work(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TRateRRFm"));
    setWindowTitle(QStringLiteral("汇率调整表"));
    hideRecordActions(false);

    Label2 = addConditionLabel(QStringLiteral("Label2"));
    Panel1 = makeOptionPanel();
    QGridLayout* grid = panelLayout();
    // Makes one caption and field row of the condition panel. The fields are disabled, so their
    // text comes from the code that opens the window, not from typing.
    const auto edit = [this, grid](int row, const QString& caption, const QString& name) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(name);
        e->setMaxLength(6);
        e->setEnabled(false);
        grid->addWidget(new QLabel(caption, Panel1), row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    Edit2 = edit(0, QStringLiteral("期末调汇年份:"), QStringLiteral("Edit2"));
    Edit3 = edit(1, QStringLiteral("期末调汇月份:"), QStringLiteral("Edit3"));
    // Here OK is no default button, and its errors go through the action guard.
    addOkCancelButtons(bbtnOK, bbtnCancel, false);
    connect(bbtnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { bbtnOKClick(); }); });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { bbtnCancelClick(); }); });
    // Entering the conditions goes to OK; leaving them puts them away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // focusChanged is raised for the whole application, and either widget is null when the
        // focus comes from or goes to nowhere, hence the null tests. The panel is hidden when the
        // focus moves to another widget inside this window; a move to a different window leaves it
        // open.
        const bool wasIn = old && Panel1->isAncestorOf(old);
        const bool isIn = now && Panel1->isAncestorOf(now);
        if (isIn && !wasIn && now != bbtnOK)
            bbtnOK->setFocus();
        else if (wasIn && !isIn && now && isAncestorOf(now))
            Panel1->hide();
    });
}

// m_work is destroyed before the base class and its widgets. The grid and the report must let go
// of the table first, or they would keep a pointer to a destroyed object.
TRateRRFm::~TRateRRFm()
{
    DBGrid1->setWorkTable(nullptr);
    if (FrBaseRep)
        FrBaseRep->setTable(nullptr);
    m_work->close();
}

// The order matters to PrintColumns, which changes titles by position.
QList<WorkColumn> TRateRRFm::GridColumns()
{
    return {{raterows::kSbjName, QStringLiteral("科目名称")},
            {raterows::kDolNo, QStringLiteral("币别")},
            {raterows::kErate, QStringLiteral("期末汇率")},
            {raterows::kUsAmt, QStringLiteral("原币金额")},
            {raterows::kTwAmt1, QStringLiteral("调整前本位币金额")},
            {raterows::kTwAmt2, QStringLiteral("调整后本位币金额")},
            {raterows::kTwDif, QStringLiteral("调整差额")}};
}

// Indexes 4, 5 and 6 are the balance before, the balance after and the difference. A column
// inserted ahead of them in GridColumns would shift the printed titles onto the wrong columns.
QList<WorkColumn> TRateRRFm::PrintColumns()
{
    QList<WorkColumn> c = GridColumns();
    c[4].title = QStringLiteral("调前本位币金额");
    c[5].title = QStringLiteral("调後本位币金额");
    c[6].title = QStringLiteral("汇兑损益");
    return c;
}

void TRateRRFm::FormShow()
{
    TFCustomBrowerBaseFrm::FormShow();
    bbtnOK->setFocus();
    // The report is made as soon as it is shown.
    RunGuarded([this] { bbtnOKClick(); });
}

// Year and month go into the heading alone; the content comes from the rows handed to setRows.
// Running it again rebuilds the table from the same rows.
void TRateRRFm::bbtnOKClick()
{
    Label2->setText(QStringLiteral("期末调汇:%1 年 %2 月").arg(Edit2->text().trimmed(), Edit3->text().trimmed()));
    Panel1->hide();
    // The grid is detached before the table is rebuilt, so it does not follow the table while its
    // content changes.
    DBGrid1->setWorkTable(nullptr);
    DBGrid1->setUpdatesEnabled(false);
    // Turns repainting back on when the method is left, including when the build throws; otherwise
    // the grid would stay frozen.
    struct Resume {
        QWidget* w;
        ~Resume() { w->setUpdatesEnabled(true); }
    } resume{DBGrid1};
    BuildRevaluationReport(*m_work, m_rows);
    setWorkTable(m_work.get(), GridColumns());
    if (m_work->recordCount() > 0)
        m_work->first();
    FitDBGridLastColumn(DBGrid1, false);
    DBGrid1->setFocus();
}

// Puts the conditions away and keeps the report that is already shown.
void TRateRRFm::bbtnCancelClick()
{
    Panel1->hide();
    DBGrid1->setFocus();
}

// Reopens the condition panel. The focus goes straight to OK, which the focus handler leaves
// alone.
void TRateRRFm::FindBtnExecute()
{
    if (!actionUsable(FindBtn, true))
        return;
    TFCustomBrowerBaseFrm::FindBtnExecute();
    Panel1->show();
    bbtnOK->setFocus();
}

// Refuses a table that is not open or has no rows, so the caller can skip the preview. The report
// keeps a plain pointer to m_work afterwards, which the destructor clears.
bool TRateRRFm::prepareReport()
{
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return false;
    setReportVariables();
    // Converts units of 1/96 inch to millimetres: 12 units are 12 * 25.4 / 96 = 3.175 mm, and 46
    // units are about 12.17 mm.
    const auto mm = [](double units) { return units * 25.4 / 96.0; };
    ReportLayout l = ReportLayout::standard();
    l.marginLeft = mm(12);
    l.marginRight = mm(12);
    l.marginTop = mm(46);
    l.marginBottom = mm(22);
    FrBaseRep->setLayout(l);
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(PrintColumns());
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setNewPageField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("BillName"), windowTitle());
    FrBaseRep->setVariable(QStringLiteral("Mydate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text());
    return true;
}

void TRateRRFm::PreviewBtnExecute()
{
    TFCustomBrowerBaseFrm::PreviewBtnExecute();
    if (!prepareReport())
        return;
    ShowReportPreview();
    // Returns to the first row once the preview is done, as after a build.
    if (m_work->recordCount() > 0)
        m_work->first();
    DBGrid1->setFocus();
}

void TRateRRFm::keyPressEvent(QKeyEvent* e)
{
    // Enter typed in the window is swallowed.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    TFCustomBrowerBaseFrm::keyPressEvent(e);
}

void TRateRRFm::resizeEvent(QResizeEvent* e)
{
    TFCustomBrowerBaseFrm::resizeEvent(e);
    // A resize can arrive before the first build or while the grid is detached, when there are no
    // columns to fit.
    if (DBGrid1->workTable())
        FitDBGridLastColumn(DBGrid1, false);
}

// The fields and rows must be set before runModal, since showing the window builds the report.
// QPointer turns null if the window is destroyed while it runs, and deleting null does nothing, so
// it is not deleted twice. Month 3 is shown as "03".
void ShowRevaluationReport(int month, const std::vector<RevaluationRow>& rows)
{
    QPointer<TRateRRFm> w = new TRateRRFm(AppMainFrame() ? AppMainFrame()->frameWidget() : nullptr);
    w->Edit2->setText(QString::asprintf("%4d", CurrentYear));
    w->Edit3->setText(QString::asprintf("%.2d", month));
    w->setRows(rows);
    CommandWindowHost().runModal(w.data());
    delete w.data();
}

} // namespace qw
