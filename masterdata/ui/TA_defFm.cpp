/*
 * Lets the user name the item definitions and set their widths in a grid that posts each edit at
 * once. Cell reads and writes pass from the view through PostingGridModel to TableGridModel and
 * the table, with the window's callbacks deciding which cells are fixed and how they look. Edits
 * stay in ItemDefinitions until its Save runs from the save button. The grid and button helpers
 * build the same layout for other item windows.
 */
#include "masterdata/ui/TA_defFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TextCellDelegate.h"
#include "masterdata/AccountItems.h"
#include "masterdata/ui/TA_defXFm.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

// ---------------------------------------------------------------- PostingGridModel

PostingGridModel::PostingGridModel(TableGridModel* grid, QObject* parent) : QIdentityProxyModel(parent), m_grid(grid)
{
    setSourceModel(grid);
}

QString PostingGridModel::fieldAt(int column) const { return m_grid->fieldAt(column); }

QVariant PostingGridModel::data(const QModelIndex& index, int role) const
{
    const QString f = fieldAt(index.column());
    // A flag cell shows only its box: the state comes from the source text, where exactly "True"
    // means checked, and the text roles return an empty string so that the word is not drawn
    // beside it.
    if (checkFields.contains(f)) {
        if (role == Qt::CheckStateRole) {
            const QString t = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
            return t == QLatin1String("True") ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString();
    }
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && look) {
        const QVariant v = look(f, index.row(), role);
        // An invalid variant from the callback falls through to the source model's own colour.
        if (v.isValid())
            return v;
    }
    if (role == Qt::DisplayRole && display)
        return display(f, index.row(), QIdentityProxyModel::data(index, role));
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags PostingGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QIdentityProxyModel::flags(index);
    const QString f = fieldAt(index.column());
    // Read-only is tested first, so a read-only flag cell returns before the check box is made
    // clickable.
    if (readOnly && readOnly(f, index.row()))
        return fl & ~Qt::ItemIsEditable;
    // Flag cells lose the text editor, leaving the box as the one way to change them.
    if (checkFields.contains(f))
        fl = (fl & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return fl;
}

bool PostingGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QString f = fieldAt(index.column());
    Table* t = m_grid->table();
    if (!t)
        return false;
    if (role == Qt::CheckStateRole && checkFields.contains(f)) {
        // The clicked box may lie in another row than the current one, so the row is made current
        // before the table is edited.
        m_grid->setCurrentRow(index.row());
        return RunGuarded([&] {
            if (!t->isEditing())
                t->edit();
            // Qt sends the check state as a number: 2 (checked) stores true, 0 (unchecked) stores
            // false.
            t->setValue(f, value.toInt() == Qt::Checked);
            t->post();
        });
    }
    // The source model writes the cell first; a refused value ends here and nothing is posted.
    if (!QIdentityProxyModel::setData(index, value, role))
        return false;
    return RunGuarded([&] {
        // Posts only if the write left the table in edit mode. The guard's result is returned, so
        // a failed post reports the edit as not taken.
        if (t->isEditing())
            t->post();
    });
}

QVariant PostingGridModel::YellowCell(int role)
{
    return role == Qt::BackgroundRole ? QVariant(QColor(Qt::yellow)) : QVariant(QColor(Qt::black));
}

// Everything made here is parented to the owner dialog, which deletes it; the tuple only hands out
// pointers.
std::tuple<DataSource*, TableGridModel*, PostingGridModel*, QTableView*> MakeItemGrid(QDialog* owner, Table& rows)
{
    auto* ds = new DataSource(owner);
    ds->setTable(&rows);
    auto* model = new TableGridModel(owner);
    model->setDataSource(ds);
    model->setEditable(true);
    auto* cells = new PostingGridModel(model, owner);
    auto* view = new QTableView(owner);
    view->setObjectName(QStringLiteral("DBGrid1"));
    view->setModel(cells);
    view->setItemDelegate(new TextCellDelegate(view));
    view->verticalHeader()->hide();
    return {ds, model, cells, view};
}

void AddItemButtons(QDialog* owner, QBoxLayout* layout, const QList<QPushButton*>& left,
                    const QList<QPushButton*>& right)
{
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : left)
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : right)
        buttons->addWidget(b);
    layout->addLayout(buttons);
    auto* quit = new QAction(QStringLiteral("放弃"), owner);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    owner->addAction(quit);
    // The action belongs to the dialog and not to a button, so the shortcut works without a
    // visible control.
    QObject::connect(quit, &QAction::triggered, owner, [owner] { owner->reject(); });
}

// ---------------------------------------------------------------- TA_defFm

TA_defFm::TA_defFm(QWidget* parent) : QDialog(parent), m_defs(std::make_unique<ItemDefinitions>())
{
    setWindowTitle(QStringLiteral("定义自定义栏位"));
    auto* layout = new QVBoxLayout(this);
    // m_defs is built in the initializer list, so its rows exist by the time the grid is tied to
    // them.
    std::tie(m_ds, m_model, m_cells, DBGrid1) = MakeItemGrid(this, m_defs->rows());
    m_model->setColumns({a_def::kDFile, a_def::kDName, a_def::kDKind, a_def::kDWidth, a_def::kIName, a_def::kIWidth},
                        {QStringLiteral("分类"), QStringLiteral("项目"), QStringLiteral("类型"),
                         QStringLiteral("最大宽度"), QStringLiteral("项目名称"), QStringLiteral("输入宽度")});
    // The definition columns, and the width of a built-in column, are fixed.
    const auto fixed = [this](const QString& field, int row) {
        return ItemDefinitions::IsFixedColumn(field)
            || (field == a_def::kIWidth
                && m_model->data(m_model->index(row, 5), Qt::DisplayRole).toString() == QStringLiteral("默认值"));
    };
    m_cells->readOnly = fixed;
    m_cells->look = [fixed](const QString& field, int row, int role) -> QVariant {
        return fixed(field, row) ? PostingGridModel::YellowCell(role) : QVariant();
    };
    const int widths[] = {8, 10, 6, 10, 10, 10};
    // Widths are in characters, at 10 pixels each plus 16 for margins: 8 characters give 96
    // pixels.
    for (int c = 0; c < 6; ++c)
        DBGrid1->setColumnWidth(c, widths[c] * 10 + 16);
    layout->addWidget(DBGrid1, 1);
    ValuesBtn = new QPushButton(QStringLiteral("档案"), this);
    SaveBtn = new QPushButton(QStringLiteral("存档"), this);
    ExitBtn = new QPushButton(QStringLiteral("离开"), this);
    AddItemButtons(this, layout, {ValuesBtn}, {SaveBtn, ExitBtn});
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        // The window closes only if saving succeeded; after a failure it stays open with the edits
        // still in place.
        if (RunGuarded([this] { m_defs->Save(); }))
            accept();
    });
    connect(ValuesBtn, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (m_defs->ValuesEnabled())
                OpenItemValues(*m_defs, this);
        });
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) { currentChanged(cur); });
    ValuesBtn->setEnabled(m_defs->ValuesEnabled());
    resize(620, 380);
}

TA_defFm::~TA_defFm() = default;

void TA_defFm::currentChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    // The row must be made current first: ColumnOnEnter and ValuesEnabled take no row and answer
    // for the current definition.
    m_model->setCurrentRow(current.row());
    // A built-in width cannot be typed: the cursor goes to the name.
    const QString col = m_cells->fieldAt(current.column());
    const QString to = m_defs->ColumnOnEnter(col);
    // Any redirect goes to column 4, the item name. Moving the index fires this slot again, for
    // the name cell.
    if (to != col)
        DBGrid1->setCurrentIndex(m_cells->index(current.row(), 4));
    // Whether an item can have a value list depends on its definition, so the button is set again
    // on each move.
    ValuesBtn->setEnabled(m_defs->ValuesEnabled());
}

void OpenItemDefinitions(QWidget* parent)
{
    TA_defFm dlg(parent);
    dlg.exec();
}

void OpenItemValues(ItemDefinitions& definitions, QWidget* parent)
{
    Table& row = definitions.rows();
    // The width is read as a number and cut to a whole one, so 12.7 would become 12.
    TA_defXFm dlg(definitions.CurrentItem(), row.field(a_def::kIName).asString().trimmed(),
                  int(row.field(a_def::kIWidth).asFloat()), parent);
    dlg.exec();
}

} // namespace qw
