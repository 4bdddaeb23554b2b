/*
 * Runs four project report windows: each gathers its choices on a panel, has a work table filled
 * and shows that table in a grid. The windows share TProjectRDNFm, which hides the period and
 * makes project edits that check their code when left. storePanel copies the panel into members
 * and restorePanel writes them back; build reads those members, not the edits, so text typed later
 * does not alter a run. Each build releases the tables, lets one of the Build functions refill
 * m_work and only then shows it through m_columns, which prepareReport uses again for the printed
 * layout.
 */
#include "reports/analysis/ui/TF4M1RDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qw {

namespace {

// Used by the three amount columns of the profit and loss window; the other column lists leave the
// alignment at the default of WorkColumn.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The name is queried at each profit and loss build and not kept, so a renamed project shows its
// new name on the next run.
QString projectName(const QString& project)
{
    return Query(DataDatabase().get(), acprj::kTable)
        .select({acprj::kPrjName})
        .where(Cond::eq(acprj::kPrjNo, project))
        .scalar()
        .toString()
        .trimmed();
}

} // namespace

// ------------------------------------------------------------ shared panel

TProjectRDNFm::TProjectRDNFm(QWidget* parent) : TAnalysisGridRDNFm(parent)
{
    // Every line of the open year counts, whatever its date.
    for (QWidget* w : {static_cast<QWidget*>(lbPeriod), static_cast<QWidget*>(DTPicker1),
                       static_cast<QWidget*>(lbPeriodTo), static_cast<QWidget*>(DTPicker2)})
        w->hide();
}

void TProjectRDNFm::FindBtnExecute()
{
    // The base class runs first, since only afterwards is it known whether the panel is showing.
    // With the date pickers hidden, the project is the first field to fill.
    TAnalysisGridRDNFm::FindBtnExecute();
    if (panelShown())
        Edit2->setFocus();
}

QHBoxLayout* TProjectRDNFm::addPanelLine(const QString& caption)
{
    // The row number is taken once and used twice, which keeps the caption in column 0 on the same
    // row as its line in columns 1 to 3.
    const int row = nextPanelRow();
    panelLayout()->addWidget(new QLabel(caption, Panel1), row, 0);
    auto* line = new QHBoxLayout();
    panelLayout()->addLayout(line, row, 1, 1, 3);
    return line;
}

QLineEdit* TProjectRDNFm::addProjectEdit(QHBoxLayout* line, const char* name, const char* buttonName, bool emptyIsMissing)
{
    auto* edit = new QLineEdit(Panel1);
    edit->setObjectName(QString::fromLatin1(name));
    SetDbcsMaxLength(edit, 8);
    QPushButton* button = makePanelPicker(QString::fromLatin1(buttonName));
    line->addWidget(edit);
    line->addWidget(button);
    connect(button, &QPushButton::clicked, this,
            [this, edit] { guarded([edit] { PickByField(edit, acprj::kTable, true); }); });
    // Leaving the edit has three outcomes. A blank code passes unless emptyIsMissing is set, in
    // which case the picker opens without a lookup. A typed code is looked up by TakeStoredKey,
    // and the picker opens if that fails. The panelShown test comes last, so the key is still
    // looked up when the panel is hidden, but no picker appears then.
    setExitCheck(edit, [this, edit, button, emptyIsMissing] {
        const bool blank = edit->text().trimmed().isEmpty();
        if ((!blank || emptyIsMissing) && (blank || !TakeStoredKey(edit, acprj::kTable)) && panelShown())
            button->click();
    });
    return edit;
}

QString TProjectRDNFm::projectText(const QLineEdit* edit)
{
    // Only the right end is trimmed: leading blanks count as part of the code and stay in the key
    // handed to the queries.
    return TrimRight(edit->text());
}

// ------------------------------------------------------- actual and budget

TF4M1RDNFm::TF4M1RDNFm(QWidget* parent) : TProjectRDNFm(parent)
{
    using namespace projectbudgetrows;
    setObjectName(QStringLiteral("TF4M1RDNFm"));
    setWindowTitle(QStringLiteral("专案实际与预算比较表"));
    QHBoxLayout* line = addPanelLine(QStringLiteral("专案代号"));
    Edit2 = addProjectEdit(line, "Edit2", "bbtnPrdNo");
    line->addWidget(new QLabel(QStringLiteral("专案代号空白表示全部专案"), Panel1), 1);
    auto* box = new QGroupBox(QStringLiteral("查询方式"), Panel1);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* modes = new QHBoxLayout(box);
    RD1 = new QRadioButton(QStringLiteral("总帐"), box);
    RD1->setObjectName(QStringLiteral("RD1"));
    RD2 = new QRadioButton(QStringLiteral("明细帐"), box);
    RD2->setObjectName(QStringLiteral("RD2"));
    modes->addWidget(RD1);
    modes->addWidget(RD2);
    RD1->setChecked(true);
    panelLayout()->addWidget(box, nextPanelRow(), 0, 1, 4);
    // The difference has to stay the last column, because prepareReport retitles whatever stands
    // last.
    m_columns = {{kSbjNo, QStringLiteral("会计科目"), 90},     {kSbjName, QStringLiteral("科目名称"), 160},
                 {kJramt1, QStringLiteral("实际金额"), 110},    {kCnt1, QStringLiteral("笔数"), 50},
                 {kJramt2, QStringLiteral("预算金额"), 110},    {kCnt2, QStringLiteral("笔数"), 50},
                 {kDiffAmt, QStringLiteral("差额"), 110}};
}

void TF4M1RDNFm::storePanel()
{
    m_project = projectText(Edit2);
    // RD1 and RD2 share one group box and exclude each other, so testing RD2 alone settles the
    // mode.
    m_mode = RD2->isChecked() ? ProjectAccountMode::Detail : ProjectAccountMode::Main;
}

void TF4M1RDNFm::restorePanel()
{
    Edit2->setText(m_project);
    (m_mode == ProjectAccountMode::Detail ? RD2 : RD1)->setChecked(true);
}

void TF4M1RDNFm::build()
{
    // An empty project clears the caption, otherwise the one from an earlier run would stay and
    // also be printed, as prepareReport takes its subtitle from this label.
    Label5->setText(m_project.isEmpty() ? QString() : QStringLiteral("%1:%2").arg(QStringLiteral("转案代号"), m_project));
    releaseTables();
    BuildProjectBudgetComparison(*m_work, m_project, m_mode);
    showWork(m_columns);
}

void TF4M1RDNFm::prepareReport()
{
    // The wider title is set on a copy, so the grid keeps the plain one on its next build.
    QList<WorkColumn> cols = m_columns;
    cols.last().title = QStringLiteral("差  额");
    setupGridReport(cols, Label5->text().trimmed());
}

// ------------------------------------------------------------------ detail

TF4M2RDNFm::TF4M2RDNFm(QWidget* parent) : TProjectRDNFm(parent)
{
    using namespace projectdetailrows;
    setObjectName(QStringLiteral("TF4M2RDNFm"));
    setWindowTitle(QStringLiteral("专案科目交易明细表"));
    QHBoxLayout* line = addPanelLine(QStringLiteral("专案代号"));
    Edit2 = addProjectEdit(line, "Edit2", "bbtnPrjNo1");
    line->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    Edit3 = addProjectEdit(line, "Edit3", "bbtnPrjNo2");
    line->addStretch(1);
    QHBoxLayout* account = addPanelLine(QStringLiteral("会计科目"));
    Edit4 = new QLineEdit(Panel1);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    SetAccountEditMask(*Edit4, false);
    bbtnSbjNo = makePanelPicker(QStringLiteral("bbtnSbjNo"));
    account->addWidget(Edit4);
    account->addWidget(bbtnSbjNo);
    account->addStretch(1);
    // A successful pick completes the panel, so the focus moves on to OK; a cancelled one leaves
    // it where it was.
    connect(bbtnSbjNo, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (PickByField(Edit4, acsbj::kTable, true))
                bbtnOK->setFocus();
        });
    });
    setExitCheck(Edit4, [this] {
        const QString a = accountOf(Edit4);
        // A blank account passes without a query. Otherwise the number must exist in the chart of
        // accounts, or the picker opens while the panel is showing.
        if (!a.isEmpty() && !Query(DataDatabase().get(), acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, a)).exists()
            && panelShown())
            bbtnSbjNo->click();
    });
    enableDrillDown({DBGrid1});
    // The voucher key kJrnNobak is not listed here, as kJrnNo is the column for reading;
    // PrintSetBtnExecute takes the key from the work table's row.
    m_columns = {{kJrnNo, QStringLiteral("日 期 编号"), 90},   {kSbjName, QStringLiteral("科目名称"), 150},
                 {kDspName, QStringLiteral("凭证摘要"), 240},  {kJramt1, QStringLiteral("借方金额"), 110},
                 {kJramt2, QStringLiteral("贷方金额"), 110}};
}

void TF4M2RDNFm::storePanel()
{
    // Both ends of the range are stored as typed, without being compared or swapped; a blank end
    // stays empty and goes to the engine like that.
    m_from = projectText(Edit2);
    m_to = projectText(Edit3);
    m_account = accountOf(Edit4);
}

void TF4M2RDNFm::restorePanel()
{
    Edit2->setText(m_from);
    Edit3->setText(m_to);
    setAccount(Edit4, m_account);
}

void TF4M2RDNFm::build()
{
    releaseTables();
    BuildProjectTransactionDetail(*m_work, m_from, m_to, m_account);
    showWork(m_columns);
}

void TF4M2RDNFm::prepareReport() { setupGridReport(m_columns, Label5->text().trimmed()); }

// In this window the print-setting action is the drill-down: it opens the voucher behind the
// current grid row.
void TF4M2RDNFm::PrintSetBtnExecute() { openVoucherOfGridRow(DBGrid1, projectdetailrows::kJrnNobak); }

// ----------------------------------------------------------------- summary

TF4M3RDNFm::TF4M3RDNFm(QWidget* parent) : TProjectRDNFm(parent)
{
    using namespace projectsummaryrows;
    setObjectName(QStringLiteral("TF4M3RDNFm"));
    setWindowTitle(QStringLiteral("专案科目交易汇总表"));
    QHBoxLayout* line = addPanelLine(QStringLiteral("专案代号"));
    Edit2 = addProjectEdit(line, "Edit2", "bbtnPrjNo1");
    line->addWidget(new QLabel(QStringLiteral("专案代号空白表示全部专案"), Panel1), 1);
    m_columns = {{kSbjNo, QStringLiteral("科目编号"), 90},   {kSbjName, QStringLiteral("科目名称"), 160},
                 {kJramt1, QStringLiteral("借方金额"), 110},  {kJramt2, QStringLiteral("贷方金额"), 110},
                 {kJramt3, QStringLiteral("余额"), 110}};
}

void TF4M3RDNFm::storePanel() { m_project = projectText(Edit2); }
void TF4M3RDNFm::restorePanel() { Edit2->setText(m_project); }

void TF4M3RDNFm::build()
{
    Label5->setText(m_project.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(QStringLiteral("转案代号"), m_project));
    releaseTables();
    BuildProjectTransactionSummary(*m_work, m_project);
    showWork(m_columns);
}

void TF4M3RDNFm::prepareReport()
{
    QList<WorkColumn> cols = m_columns;
    cols.last().title = QStringLiteral("余  额");
    setupGridReport(cols, Label5->text().trimmed());
}

// --------------------------------------------------------- profit and loss

TF4M4RDNFm::TF4M4RDNFm(QWidget* parent) : TProjectRDNFm(parent)
{
    using namespace projectplrows;
    setObjectName(QStringLiteral("TF4M4RDNFm"));
    setWindowTitle(QStringLiteral("专案别损益表"));
    QHBoxLayout* line = addPanelLine(QStringLiteral("专案代号"));
    // Unlike in the other windows, a blank project opens the picker on leaving. That is a prompt
    // and not a barrier: checkPanel is empty, so build still has to cope with an empty m_project.
    Edit2 = addProjectEdit(line, "Edit2", "bbtnPrjNo", true);
    line->addStretch(1);
    Cb1 = addCheck(QStringLiteral("Cb1"), QStringLiteral("计算加权平均成本否"), nextPanelRow(), 1);
    m_columns = {{kSbjNo, QStringLiteral("总帐"), 70},          {kSbjName, QStringLiteral("科目名称"), 220},
                 {kJramt1, QStringLiteral("小计"), 120, kRight},   {kJramt2, QStringLiteral("合计"), 120, kRight},
                 {kJramt3, QStringLiteral("总计"), 120, kRight},   {kPerc, QStringLiteral("百分比"), 70}};
}

void TF4M4RDNFm::storePanel()
{
    m_project = projectText(Edit2);
    m_average = Cb1->isChecked();
}

void TF4M4RDNFm::restorePanel()
{
    Edit2->setText(m_project);
    Cb1->setChecked(m_average);
}

void TF4M4RDNFm::build()
{
    // The three texts go into one arg call, which replaces the markers in a single pass; a percent
    // sign inside a project name is therefore not taken for a marker.
    Label5->setText(m_project.isEmpty() ? QString()
                                        : QStringLiteral("%1 (%2) %3").arg(QStringLiteral("专案"), m_project, projectName(m_project)));
    releaseTables();
    BuildProjectProfitLoss(*m_work, m_project);
    showWork(m_columns);
}

void TF4M4RDNFm::prepareReport() { setupGridReport(m_columns, Label5->text().trimmed()); }

} // namespace qw
