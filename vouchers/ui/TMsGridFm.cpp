/*
 * Lets the user choose several rows of a table of open bills or items and returns their record
 * numbers. Which rows are chosen is kept in OffsetPickerModel, apart from the view's own
 * selection, which only marks the current row. Clicks, keys and the two selection buttons all
 * change that model, and the delegate paints from its roles. The two functions at the end build
 * the spec, run the dialog and read the outcome through result.
 */
#include "vouchers/ui/TMsGridFm.h"

#include "frame/data/Table.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

namespace {

// The check column on the button face, red-ink amounts underlined in red,
// the other cells of a chosen row black on yellow.
class OffsetCellDelegate : public QStyledItemDelegate {
public:
    OffsetCellDelegate(int checkColumn, QObject* parent) : QStyledItemDelegate(parent), m_check(checkColumn) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The check cell returns early, so it keeps the button face even in a chosen row.
        if (index.column() == m_check) {
            option->backgroundBrush = option->palette.button();
            return;
        }
        const bool chosen = index.data(OffsetPickerModel::SelectedRole).toBool();
        // Red ink takes precedence over the black text of a chosen row, but the yellow background
        // below applies to both.
        if (index.data(OffsetPickerModel::RedInkRole).toBool()) {
            option->font.setUnderline(true);
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        } else if (chosen) {
            option->palette.setColor(QPalette::Text, Qt::black);
        }
        if (chosen)
            option->backgroundBrush = QColor(255, 255, 0);
    }

private:
    int m_check;
};

} // namespace

TMsGridFm::TMsGridFm(Table& table, const OffsetPickerSpec& spec, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(spec.caption);
    m_model = new OffsetPickerModel(table, spec, this);
    auto* layout = new QVBoxLayout(this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The description's parts under their common title.
    static_assert(OffsetPickerModel::GroupRole == GroupHeaderView::GroupRole);
    // Model and header each name the role for the common title; the assertion above stops the
    // build if the two numbers differ.
    Grid->setHorizontalHeader(new GroupHeaderView(Grid));
    Grid->setModel(m_model);
    Grid->setItemDelegate(new OffsetCellDelegate(m_model->checkColumn(), Grid));
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No cell opens an editor, but the delegate still receives mouse events, so the check box can
    // be clicked.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setVisible(false);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const int charWidth = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int total = 0;
    for (int c = 0; c < spec.columns.size(); ++c) {
        // Widths in the spec are counted in characters, with one added as margin. With digits 8
        // pixels wide, a width of 10 gives 88 pixels; two such columns make a total of 176 and,
        // without a formWidth, a dialog 216 wide.
        const int w = (spec.columns[c].width + 1) * charWidth;
        Grid->setColumnWidth(c, w);
        total += w;
    }
    // The grid has the focus and would handle Space and Enter itself, so its keys must be caught
    // before they reach it.
    Grid->installEventFilter(this);
    layout->addWidget(Grid, 1);
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex& i) { rowClicked(i.row(), i.column()); });

    auto* buttons = new QHBoxLayout;
    AllBtn = new QPushButton(QStringLiteral("选全部"), this);
    NoneBtn = new QPushButton(QStringLiteral("全不选"), this);
    OkBtn = new QPushButton(QStringLiteral("确定"), this);
    QuitBtn = new QPushButton(QStringLiteral("放弃"), this);
    for (QPushButton* b : {AllBtn, NoneBtn, OkBtn, QuitBtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The stretch at position 2 separates the two selection buttons from OkBtn and QuitBtn.
    buttons->insertStretch(2, 1);
    layout->addLayout(buttons);
    connect(AllBtn, &QPushButton::clicked, m_model, &OffsetPickerModel::selectAll);
    connect(NoneBtn, &QPushButton::clicked, m_model, &OffsetPickerModel::selectNone);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(QuitBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    connect(quit, &QShortcut::activated, this, &QDialog::reject);

    resize(spec.formWidth > 0 ? spec.formWidth : total + 40, 360);
    if (m_model->rowCount() > 0)
        Grid->setCurrentIndex(m_model->index(0, 1));
}

// With the anchor at row 2, a shift-click on row 5 covers rows 2 to 5. The selection counts from
// 1, hence r + 1, while toggleRow counts from 0. Rows already chosen are skipped because toggling
// would drop them. The loop runs downwards even when the click was above the anchor, so the rows
// are added from top to bottom.
void TMsGridFm::rowClicked(int row, int)
{
    // A click on the box flips its row through the model's check state; a
    // shift-click chooses every row from the last one clicked.
    if ((QApplication::keyboardModifiers() & Qt::ShiftModifier) && m_anchor >= 0)
        for (int r = qMin(m_anchor, row); r <= qMax(m_anchor, row); ++r)
            if (!m_model->selection().isSelected(r + 1))
                m_model->toggleRow(r);
    // Any click moves the anchor, also one beside the box that chooses nothing.
    m_anchor = row;
}

bool TMsGridFm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Grid && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int row = Grid->currentIndex().row();
            m_model->toggleRow(row);
            m_anchor = row;
            // Consuming the key keeps the grid from acting on it too; Space on a check cell could
            // otherwise flip the row a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TMsGridFm::keyPressEvent(QKeyEvent* e)
{
    // Enter belongs to the grid; it never closes the picker.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    // Other keys keep their QDialog meaning, so Escape still rejects.
    QDialog::keyPressEvent(e);
}

// The list is emptied first, so after a cancel the caller holds no rows from before. The base
// class is named because this method hides QDialog::result.
bool TMsGridFm::result(QStringList& list) const
{
    list.clear();
    return QDialog::result() == QDialog::Accepted && m_model->result(list);
}

// Runs modally on the caller's table, which must stay open until this returns.
bool PickArApBillsForOffset(Table& bills, bool receivable, QStringList& list, QWidget* parent)
{
    list.clear();
    TMsGridFm dlg(bills, ArApOffsetSpec(bills, receivable), parent);
    dlg.exec();
    return dlg.result(list);
}

bool PickControlItemsForOffset(Table& items, int id2Flag, int width1, QStringList& list, const QString& account,
                               const QString& captions, int width2, QWidget* parent)
{
    list.clear();
    TMsGridFm dlg(items, ControlOffsetSpec(items, id2Flag, width1, account, captions, width2), parent);
    dlg.exec();
    return dlg.result(list);
}

} // namespace qw
