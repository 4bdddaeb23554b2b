/*
 * Edits opening amounts in one grid drawn as two table views side by side, so that the leading
 * columns stay in place while the others scroll sideways. The views share the cell model, the
 * selection model and the vertical scroll position, and split the columns between them. A change
 * of the current cell goes through currentChanged(), which moves the table to that row and may
 * send the cursor on to another column. Saving, checking and clearing are left to OpeningImport,
 * and a double click opens the items behind the row's account.
 */
#include "masterdata/ui/TBgSbjFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TextCellDelegate.h"
#include "masterdata/ui/TACPAYFm.h"
#include "masterdata/ui/TACRECFm.h"
#include "masterdata/ui/TA_defFm.h"
#include "masterdata/ui/TBgBgmFm.h"
#include "masterdata/ui/TLYC12Fm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

// The grid's rows are laid out as BGBGM, or as BGSBJ, which lacks only DEP_NO:
// BGBGM's names serve both.

// The cells of the grid; the titles of the two amount columns stand right.
class ImportCellModel : public PostingGridModel {
public:
    using PostingGridModel::PostingGridModel;
    // Answers only the alignment of the two amount headings; other requests go on to the base
    // model.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::TextAlignmentRole) {
            const QString f = fieldAt(section);
            if (f == bgbgm::kNAmt || f == bgbgm::kFAmt)
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return PostingGridModel::headerData(section, o, role);
    }
};

TBgSbjFm::TBgSbjFm(OpeningImport::Mode mode, QWidget* parent)
    : QDialog(parent), m_import(std::make_unique<OpeningImport>(mode))
{
    setObjectName(mode == OpeningImport::Accounts ? QStringLiteral("BgSbjFm") : QStringLiteral("BgBgmFm"));
    setWindowTitle(OpeningImport::Caption(mode));
    // Stays open as long as the window does, because OpenItems() looks accounts up in it; the
    // destructor closes it.
    m_acc12 = std::make_unique<Table>(DataDatabase().get(), acc12::kTable);
    OpenDataSetCounted(*m_acc12);
    auto* layout = new QVBoxLayout(this);
    buildGrid();
    auto* grids = new QHBoxLayout;
    grids->setSpacing(0);
    grids->addWidget(FixedGrid);
    grids->addWidget(wwDBGrid1, 1);
    layout->addLayout(grids, 1);

    SaveBtn = new QPushButton(QStringLiteral("存档"), this);
    ExitBtn = new QPushButton(QStringLiteral("离开"), this);
    ClearBtn = new QPushButton(QStringLiteral("清除期初"), this);
    CheckBtn = new QPushButton(QStringLiteral("核算期初"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ClearBtn);
    buttons->addWidget(CheckBtn);
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(ExitBtn);
    layout->addLayout(buttons);
    ExitAc = new QAction(QStringLiteral("放弃"), this);
    ExitAc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(ExitAc);
    connect(ExitAc, &QAction::triggered, this, &TBgSbjFm::reject);
    connect(ExitBtn, &QPushButton::clicked, this, &TBgSbjFm::reject);
    // A successful save ends in accept(), which does not pass through reject(), so Leave() is not
    // asked.
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        if (RunGuarded([this] { m_import->Save(); }))
            accept();
    });
    connect(CheckBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { m_import->VerifyBalanced(); }); });
    // The reload does not depend on the result of RunGuarded(), so the grid shows the rows as
    // Clear() left them, also when it stopped with an error.
    connect(ClearBtn, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { m_import->Clear(); });
        m_model->reload();
    });
    resize(860, 520);
}

// An exception leaving a destructor would end the program, so a failure to close the table is
// swallowed.
TBgSbjFm::~TBgSbjFm()
{
    try {
        CloseDataSetCounted(*m_acc12);
    } catch (...) {
    }
}

// Has to run before the layout is filled, since it makes the two views. Within it the order counts
// too: columns, then cell rules, then views, then the shared selection, and the first current cell
// last.
void TBgSbjFm::buildGrid()
{
    QStringList titles;
    QList<int> widths;
    // An entry holds the field, the width in characters and the title, parted by tabs, with ~ for
    // a line break in the title. value() gives an empty string for a part that is absent, so a
    // short entry does not fail.
    for (const QString& c : OpeningImport::GridColumns(m_import->mode())) {
        const QStringList p = c.split(QLatin1Char('\t'));
        m_fields << p.value(0);
        widths << p.value(1).toInt();
        titles << QString(p.value(2)).replace(QLatin1Char('~'), QLatin1Char('\n'));
    }
    m_ds = new DataSource(this);
    m_ds->setTable(&m_import->rows());
    m_model = new TableGridModel(this);
    m_model->setDataSource(m_ds);
    m_model->setEditable(true);
    // The currency flag rides along unseen: it decides the foreign cell.
    m_model->setColumns(m_fields + QStringList{bgbgm::kIsFor}, titles + QStringList{QString()});
    m_cells = new ImportCellModel(m_model, this);
    // The flag is appended behind the listed fields, so its column equals their count: with six
    // fields in columns 0 to 5 it is column 6.
    const int isForColumn = int(m_fields.size());
    // kNAmt can be typed in every row, kFAmt only where the flag column reads exactly "True". The
    // lock and the colour both use this one test, so they cannot disagree.
    const auto editable = [this, isForColumn](const QString& field, int row) {
        if (field == bgbgm::kNAmt)
            return true;
        return field == bgbgm::kFAmt
            && m_model->data(m_model->index(row, isForColumn), Qt::DisplayRole).toString() == QLatin1String("True");
    };
    m_cells->readOnly = [editable](const QString& field, int row) { return !editable(field, row); };
    // Yellow marks the locked cells here, the reverse of the account switches windows, where it
    // marks the editable ones.
    m_cells->look = [editable](const QString& field, int row, int role) -> QVariant {
        return editable(field, row) ? QVariant() : PostingGridModel::YellowCell(role);
    };

    const int fixed = OpeningImport::FixedColumns(m_import->mode());
    const auto makeView = [this](const QString& name) {
        auto* v = new QTableView(this);
        v->setObjectName(name);
        v->setModel(m_cells);
        v->setItemDelegate(new TextCellDelegate(v));
        v->verticalHeader()->hide();
        v->verticalHeader()->setDefaultSectionSize(20);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        // The bar is shown in both views even when not needed. If only the scrolling view had one,
        // its viewport would be lower and the rows would part at the bottom.
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Room for titles of two lines, fixed so that the first row starts at the same height in
        // both views.
        v->horizontalHeader()->setFixedHeight(2 * v->fontMetrics().height() + 8);
        return v;
    };
    FixedGrid = makeView(QStringLiteral("FixedGrid"));
    wwDBGrid1 = makeView(QStringLiteral("wwDBGrid1"));
    // setSelectionModel() does not delete the model it replaces, so the view's own one is fetched
    // before the swap and deleted after it. Sharing works because both views show the same
    // m_cells.
    QItemSelectionModel* own = FixedGrid->selectionModel();
    FixedGrid->setSelectionModel(wwDBGrid1->selectionModel());
    delete own;
    FixedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fixed columns only show the rows: the keys go to the amounts, the
    // first of which is current when the window opens, also when the fixed
    // part is clicked or tabbed into.
    FixedGrid->setFocusProxy(wwDBGrid1);
    FixedGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wwDBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    int fixedWidth = 2 * FixedGrid->frameWidth();
    // Runs up to and including the flag column, which has no entry in widths, gets 0 and is hidden
    // in both views. A listed column of 10 characters becomes 10 * 8 + 12 = 92 pixels wide.
    for (int c = 0; c <= isForColumn; ++c) {
        const int w = c < widths.size() ? widths[c] * 8 + 12 : 0;
        FixedGrid->setColumnWidth(c, w);
        wwDBGrid1->setColumnWidth(c, w);
        const bool inFixed = c < fixed;
        FixedGrid->setColumnHidden(c, !inFixed);
        wwDBGrid1->setColumnHidden(c, inFixed || c == isForColumn);
        if (inFixed)
            fixedWidth += w;
    }
    FixedGrid->setFixedWidth(fixedWidth);
    QScrollBar* a = FixedGrid->verticalScrollBar();
    QScrollBar* b = wwDBGrid1->verticalScrollBar();
    // The two connections do not chase each other: setValue() with the value already set sends no
    // signal.
    connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
    connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
    // Connected after the swap, so this one connection serves both views.
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) { currentChanged(cur); });
    for (QTableView* v : {FixedGrid, wwDBGrid1})
        connect(v, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            if (i.isValid())
                m_model->setCurrentRow(i.row());
            OpenItems();
        });
    // Placed after the connection above, so that this first selection runs through
    // currentChanged() as well. An empty grid gets no current cell.
    if (m_model->rowCount() > 0)
        wwDBGrid1->setCurrentIndex(m_cells->index(0, int(m_fields.indexOf(bgbgm::kNAmt))));
}

// When ColumnOnEnter() names another column, setCurrentCell() changes the current index and so
// calls this method again. It comes to rest once ColumnOnEnter() returns the column it was given,
// which has to hold for the columns it sends the cursor to.
void TBgSbjFm::currentChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    RunGuarded([&] { m_model->setCurrentRow(current.row()); });
    const QString col = m_cells->fieldAt(current.column());
    const QString to = m_import->ColumnOnEnter(col);
    if (to != col)
        setCurrentCell(current.row(), to);
}

// An unknown field gives c = -1 and is ignored, as is a row outside 0 to rowCount() - 1.
void TBgSbjFm::setCurrentCell(int row, const QString& field)
{
    const int c = int(m_fields.indexOf(field));
    if (c >= 0 && row >= 0 && row < m_model->rowCount())
        wwDBGrid1->setCurrentIndex(m_cells->index(row, c));
}

void TBgSbjFm::OpenItems()
{
    RunGuarded([this] {
        Table& rows = m_import->rows();
        // A pending edit is posted before another window opens; if the post throws, the rest is
        // skipped and nothing opens.
        if (rows.isEditing())
            rows.post();
        switch (m_import->DrillTarget()) {
        case OpeningImport::Drill::Receivables:
            OpenArOpeningItems();
            break;
        case OpeningImport::Drill::Payables:
            OpenApOpeningItems();
            break;
        case OpeningImport::Drill::ControlAccount:
            // findKey() also places m_acc12 on the account's record, which is how
            // ShowControlOpenings() gets it. An account not found there opens nothing.
            if (m_acc12->findKey({rows.field(bgbgm::kSbjNo).asString().trimmed()}))
                ShowControlOpenings(*m_acc12);
            break;
        case OpeningImport::Drill::None:
            break;
        }
    });
}

void TBgSbjFm::reject()
{
    // Stays false when Leave() throws, so the window remains open.
    bool leave = false;
    RunGuarded([this, &leave] { leave = m_import->Leave(); });
    if (leave)
        QDialog::reject();
}

void ShowAccountOpeningImport(QWidget* parent)
{
    TBgSbjFm w(parent);
    w.exec();
}

void ShowDepartmentOpeningImport(QWidget* parent)
{
    TBgBgmFm w(parent);
    w.exec();
}

} // namespace qw
