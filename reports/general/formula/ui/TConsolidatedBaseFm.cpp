/*
 * Adds the company grid to the formula statement window and feeds the ticked companies to the
 * consolidation. The grid's cell texts are the working copy of the list: showCompanies writes them
 * and companies() reads them back. m_keptTicks holds the ticks of the last confirmation, which
 * cancel and find put back. On OK the date and currency checks come first, then the ticks are
 * kept, and the base's OK click runs MakeReportData.
 */
#include "reports/general/formula/ui/TConsolidatedBaseFm.h"

#include "frame/rules/Dates.h"
#include "frame/data/Table.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

namespace qw {

namespace {

// The order must match the header labels and the cells list in showCompanies, which is indexed by
// these values up to ColCount.
enum { ColTick, ColNo, ColAbbr, ColCurrency, ColDir, ColRate, ColCount };

} // namespace

TConsolidatedBaseFm::TConsolidatedBaseFm(const QString& name, const QString& caption, const StatementTexts& texts,
                                         FormulaEvaluator::Kind kind, QWidget* parent)
    : TFormulaReportBaseFm(name, caption, texts, parent), m_evaluator(kind)
{
    panelLayout()->addWidget(new QLabel(QStringLiteral("合并公司"), Panel1), 3, 0, Qt::AlignTop);
    Sg = new QTableWidget(0, ColCount, Panel1);
    Sg->setObjectName(QStringLiteral("Sg"));
    Sg->setHorizontalHeaderLabels({QStringLiteral("选"), QStringLiteral("代号"), QStringLiteral("公司简称"),
                                   QStringLiteral("币别"), QString(), QString()});
    Sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Sg->setSelectionMode(QAbstractItemView::SingleSelection);
    Sg->verticalHeader()->hide();
    Sg->setColumnWidth(ColTick, 30);
    Sg->setColumnWidth(ColAbbr, 160);
    Sg->setMinimumHeight(160);
    panelLayout()->addWidget(Sg, 3, 1, 1, 2);
    // The filter sees the keys before the table does, so space and Enter can be given their own
    // meaning in eventFilter.
    Sg->installEventFilter(this);
    connect(Sg, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == ColTick)
            toggleTick(row);
    });
    // m_date was already set by the base constructor.
    m_evaluator.setStatementDate(m_date);
    FillCompanyGrid();
}

void TConsolidatedBaseFm::showCompanies(const QList<ConsolidationCompany>& companies)
{
    Sg->setRowCount(int(companies.size()));
    for (int r = 0; r < companies.size(); ++r) {
        const ConsolidationCompany& c = companies[r];
        const QStringList cells{c.ticked ? kCompanyTick : QString(), c.no, c.abbr, c.currency, c.dir, c.rate};
        for (int col = 0; col < ColCount; ++col)
            Sg->setItem(r, col, new QTableWidgetItem(cells[col]));
    }
}

void TConsolidatedBaseFm::FillCompanyGrid()
{
    const QList<ConsolidationCompany> list = ConsolidationCompanies::read();
    showCompanies(list);
    // Until the first confirmation nothing is kept: find and cancel clear every tick.
    m_keptTicks = QList<bool>(list.size(), false);
}

// Rebuilds the list from the cell texts, so a tick is whatever cell holds kCompanyTick; a missing
// cell reads as an empty string.
QList<ConsolidationCompany> TConsolidatedBaseFm::companies() const
{
    QList<ConsolidationCompany> out;
    const auto text = [this](int r, int c) { return Sg->item(r, c) ? Sg->item(r, c)->text() : QString(); };
    for (int r = 0; r < Sg->rowCount(); ++r)
        out << ConsolidationCompany{text(r, ColTick) == kCompanyTick, text(r, ColNo), text(r, ColAbbr),
                                    text(r, ColCurrency), text(r, ColDir), text(r, ColRate)};
    return out;
}

void TConsolidatedBaseFm::toggleTick(int row)
{
    QTableWidgetItem* item = Sg->item(row, ColTick);
    if (item)
        item->setText(item->text() == kCompanyTick ? QString() : kCompanyTick);
}

// Rows beyond the kept list are cleared: with kept ticks {true, false} and three rows, row 0 is
// ticked and rows 1 and 2 are not.
void TConsolidatedBaseFm::restoreTicks()
{
    for (int r = 0; r < Sg->rowCount(); ++r)
        if (QTableWidgetItem* item = Sg->item(r, ColTick))
            item->setText(r < m_keptTicks.size() && m_keptTicks[r] ? kCompanyTick : QString());
}

bool TConsolidatedBaseFm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Sg && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space on another column is not consumed here and goes on to the base filter.
        if (key->key() == Qt::Key_Space && Sg->currentColumn() == ColTick) {
            toggleTick(Sg->currentRow());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter leaves the grid for the next control in the focus order instead of reaching
            // the table.
            focusNextChild();
            return true;
        }
    }
    return TFormulaReportBaseFm::eventFilter(watched, event);
}

void TConsolidatedBaseFm::bbtnOKClick()
{
    // The base repeats this check, but it has to pass here first, or a refused date would still
    // replace the kept ticks.
    if (!CheckCurrentYearOnly(DTPicker1))
        return;
    // On a refusal the panel stays open with the ticks as the user set them, and m_keptTicks still
    // holds the earlier confirmation.
    if (!ConsolidationCompanies::CheckCompanyCurrency(companies(), m_evaluator.kind())) {
        Sg->setFocus();
        return;
    }
    // Kept before the run, so a run that fails still leaves these ticks as the ones to go back to.
    m_keptTicks.clear();
    for (const ConsolidationCompany& c : companies())
        m_keptTicks << c.ticked;
    TFormulaReportBaseFm::bbtnOKClick();
}

void TConsolidatedBaseFm::bbtnCancelClick()
{
    restoreTicks();
    TFormulaReportBaseFm::bbtnCancelClick();
}

void TConsolidatedBaseFm::FindBtnExecute()
{
    restoreTicks();
    TFormulaReportBaseFm::FindBtnExecute();
}

void TConsolidatedBaseFm::MakeReportData()
{
    // The date may have changed since the constructor handed it over.
    m_evaluator.setStatementDate(m_date);
    QList<ConsolidationCompany> list = companies();
    ConsolidationCompanies::fillMonthRates(list, m_date);
    // Writes the list back so that the grid shows the rates this run uses; the ticks survive
    // because they are part of the list.
    showCompanies(list);
    FormulaConsolidationBuilder(*m_work, m_evaluator).build(m_date, list);
    setWorkTable(m_work.get(), columns(false));
    prepareReport();
}

} // namespace qw
