/*
 * Edits the staged vouchers in a grid, with buttons for the changes that go beyond one cell. The
 * window holds no voucher rules: StagedVoucherEntry is its controller, owns the use lock, supplies
 * the data set behind the grid and carries out each action. Buttons and shortcuts share one
 * QAction apiece, and every action passes through addButton's wrapper, which refreshes the line
 * count whether it succeeds or throws. The actions are enabled only while the controller is in
 * StBrowse.
 */
#include "vouchers/ui/TTACJRMFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/DataSource.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/data/Table.h"
#include "frame/data/UseLocks.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TableGridView.h"
#include "frame/ui/windows/TextCellDelegate.h"
#include "frame/ui/windows/WindowFit.h"
#include "vouchers/ui/TF1J1DFm.h"
#include "vouchers/ui/TF1J2DFm.h"
#include "vouchers/ui/TF1J3DFm.h"
#include "vouchers/ui/TF1J4DFm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace qw {

namespace {

// The staged lines with the names of their account and department.
const QStringList kColumns{tacjrm::kJrnNo, acsbj::kSbjName, tacjrm::kDspName, tacjrm::kJramt, tacjrm::kPrjNo,
                           tacjrm::kSbjNo, tacjrm::kDepNo,  depart::kDepName, tacjrm::kForceDc};
// Captions run parallel to kColumns, so a column added or moved there must be added or moved here.
const QStringList kCaptions{QStringLiteral("凭证编号"), QStringLiteral("会计科目"), QStringLiteral("凭证摘要"),
                            QStringLiteral("凭证金额"), QStringLiteral("专案代号"), QStringLiteral("科目代号"),
                            QStringLiteral("部"),       QStringLiteral("部门名称"), QStringLiteral("强制")};
// Each shown column as wide as what its field holds: the description whole.
constexpr int kColumnChars[] = {10, 24, 40, 14, 9, 12, 4, 12};
// This and the next three constants are positions in kColumns. The model, the delegate and the
// constructor address columns by them, so they must follow any change of order.
constexpr int kAmountColumn = 3;
constexpr int kDeptColumn = 6;
constexpr int kDeptNameColumn = 7;
constexpr int kRedInkColumn = 8;

// The department name is chosen from the departments; the choice goes into the code.
class StagedGridModel : public TableGridModel {
public:
    using TableGridModel::TableGridModel;
    // The name column can be edited exactly when the code column beside it can, because the code
    // is what an edit of the name changes.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags fl = TableGridModel::flags(index);
        if (index.column() == kDeptNameColumn && isEditable())
            fl |= TableGridModel::flags(index.siblingAtColumn(kDeptColumn)) & Qt::ItemIsEditable;
        return fl;
    }
    // The value arriving for the name column is already a department code, taken from the combo
    // box data by StagedRowDelegate.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.column() == kDeptNameColumn)
            return TableGridModel::setData(index.siblingAtColumn(kDeptColumn), value, role);
        return TableGridModel::setData(index, value, role);
    }
};

// Alternate rows on the info-tip colour; negative amounts red, red-ink ones red and underlined.
class StagedRowDelegate : public TextCellDelegate {
public:
    using TextCellDelegate::TextCellDelegate;
    // The list is read from the database each time an editor opens, so it shows the departments as
    // they are then. Each entry shows the name and carries the trimmed code as its data.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override
    {
        if (index.column() != kDeptNameColumn)
            return TextCellDelegate::createEditor(parent, o, index);
        auto* box = new QComboBox(parent);
        const ResultSet rs = Query(DataDatabase().get(), depart::kTable)
                                 .select({depart::kDepNo, depart::kDepName})
                                 .orderBy(depart::kDepNo)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i)
            box->addItem(rs.text(i, depart::kDepName).trimmed(), rs.text(i, depart::kDepNo).trimmed());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor); box && index.column() == kDeptNameColumn) {
            // Both sides are trimmed so that padding does not prevent a match. A code not in the
            // list gives -1, which leaves the box without a selection.
            box->setCurrentIndex(box->findData(index.siblingAtColumn(kDeptColumn).data().toString().trimmed()));
            return;
        }
        TextCellDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor); box && index.column() == kDeptNameColumn) {
            // With nothing selected, nothing is written, so opening and leaving the editor keeps a
            // code the list does not know. Otherwise the code goes to the name column's index, and
            // StagedGridModel passes it on to the code column.
            if (box->currentIndex() >= 0)
                model->setData(index, box->currentData(), Qt::EditRole);
            return;
        }
        TextCellDelegate::setModelData(editor, model, index);
    }
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override
    {
        TextCellDelegate::initStyleOption(o, index);
        // Selected rows keep their highlight. Of the others, rows 0, 2 and 4 take the tip colour,
        // rows 1 and 3 the base colour.
        if (!(o->state & QStyle::State_Selected))
            o->backgroundBrush = (index.row() % 2 == 0) ? QToolTip::palette().color(QPalette::ToolTipBase)
                                                         : o->palette.color(QPalette::Base);
        if (index.column() != kAmountColumn)
            return;
        o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        // Relies on the display text "1" that the constructor sets for this hidden column. An
        // amount of -500 is red; 500 with the mark set is red and underlined.
        const bool redInk = index.siblingAtColumn(kRedInkColumn).data().toString() == QLatin1String("1");
        if (redInk)
            o->font.setUnderline(true);
        if (redInk || o->text.trimmed().startsWith(QLatin1Char('-')))
            o->palette.setColor(QPalette::Text, Qt::red);
    }
};

} // namespace

// Returns null when the use lock cannot be had, so the caller must test the result. Otherwise the
// lock passes through the window to the controller.
TTACJRMFm* TTACJRMFm::create(QWidget* parent)
{
    auto use = StagedVoucherEntry::TakeUse();
    return use ? new TTACJRMFm(std::move(use), parent) : nullptr;
}

TTACJRMFm::TTACJRMFm(std::unique_ptr<TableUseLock> use, QWidget* parent)
    : TOTOMTFm(new StagedVoucherEntry(std::move(use)), QStringLiteral("进销存凭证编修"), false, parent)
{
    setObjectName(QStringLiteral("TACJRMFm"));
    entry()->PickCode = [](Field f, const QString& table) { return PickByField(f, table, true); };
    Table* t = entry()->MasterDataSet();
    // Fixes the field's text to "1" or "0" whatever the stored form, since StagedRowDelegate
    // compares the text of the cell.
    t->field(tacjrm::kForceDc).props().getText = [](const Field& f) {
        return f.asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    };
    keepToolBarHidden();
    for (QAction* a : {NewAC, DeleteAc, FindAc}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    DBGrid1 = new TableGridView(&entry()->DS(), kColumns, kCaptions, this, new StagedGridModel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->gridModel()->setEditable(true);
    DBGrid1->setItemDelegate(new StagedRowDelegate(DBGrid1));
    // Departments, projects and amounts are typed into the grid itself.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setColumnHidden(kRedInkColumn, true);
    // Stops before the hidden red-ink column, for which kColumnChars has no width.
    for (int c = 0; c < kRedInkColumn; ++c)
        WantColumnChars(DBGrid1, c, kColumnChars[c]);
    // The amount column shows whole the largest amount a line holds.
    WantColumnWidth(DBGrid1, kAmountColumn,
                    std::max(DBGrid1->columnWidth(kAmountColumn),
                             AmountColumnWidth(DBGrid1, MakeNumberFormats(AmountDecimals).displayFormat)));
    // Needed for eventFilter to see the grid's key presses before the grid does.
    DBGrid1->installEventFilter(this);
    m_layout->addWidget(DBGrid1, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("共几笔分录："), this));
    lbCount = new QLabel(this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    row->addWidget(lbCount);
    row->addStretch(1);
    EdJrnDaAc = addButton(row, QStringLiteral("日期"), QStringLiteral("修改日期"), Qt::Key_F2, [this] { EdJrnDaAcExecute(); });
    EdSbjAc = addButton(row, QStringLiteral("科目"), QStringLiteral("修改科目"), Qt::Key_F3, [this] { EdSbjAcExecute(); });
    DelJrnAc = addButton(row, QStringLiteral("删除"), QStringLiteral("删除凭证"), Qt::Key_F4, [this] { DelJrnAcExecute(); });
    ChkJrnAc = addButton(row, QStringLiteral("平衡检查"), QStringLiteral("平衡检查"), Qt::Key_F9, [this] { ChkJrnAcExecute(); });
    EdDspAc = addButton(row, QStringLiteral("摘要"), QStringLiteral("修改摘要"), Qt::Key_F7, [this] { EdDspAcExecute(); });
    AddAcjrmAc = addButton(row, QStringLiteral("新增分录"), QStringLiteral("新增分录"), Qt::Key_F8, [this] { AddAcjrmAcExecute(); });
    ForceAc = addButton(row, QStringLiteral("强制"), QStringLiteral("强制"), QKeySequence(Qt::CTRL | Qt::Key_F11),
                        [this] { entry()->ToggleRedInk(); });
    m_layout->addLayout(row);
    refreshCount();
    // A grid refusal that read the lines again (a voucher deleted meanwhile) counts them again.
    connect(t, &Table::recordChanged, this, [this] {
        // A record change that leaves the data version as it was cannot alter the count, so it
        // costs no new one.
        if (entry()->MasterDataSet()->databasePtr()->dataVersion() != m_countedVersion)
            refreshCount();
    });
    // The buttons exist only now, so the current state has to be applied to them once by hand.
    OnStateChanged(entry()->State());
    // Every column and a screenful of lines.
    resize(DBGrid1->verticalHeader()->sizeHint().width() + DBGrid1->horizontalHeader()->length()
               + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * DBGrid1->frameWidth() + 4,
           560);
}

// The cast holds because the constructor always gives the base class a StagedVoucherEntry.
StagedVoucherEntry* TTACJRMFm::entry() const { return static_cast<StagedVoucherEntry*>(controller()); }

// The action carries the shortcut and the enabled state; the button only triggers it and copies
// that state. OnStateChanged therefore needs to switch the actions alone.
QAction* TTACJRMFm::addButton(QLayout* row, const QString& text, const QString& hint, const QKeySequence& key,
                              const std::function<void()>& run)
{
    auto* a = new QAction(text, this);
    a->setToolTip(hint);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    auto* b = new QPushButton(text, this);
    b->setToolTip(hint);
    // A click leaves the keyboard focus in the grid, so the user can carry on from the same cell.
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    // The count follows what is stored, also after a refusal (before its message).
    connect(a, &QAction::triggered, this, [this, run] {
        runAction([this, run] {
            try {
                run();
            } catch (...) {
                refreshCount();
                throw;
            }
            refreshCount();
        });
    });
    return a;
}

void TTACJRMFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    // The null test lets this run before all the buttons have been made.
    for (QAction* a : {EdJrnDaAc, EdSbjAc, DelJrnAc, ChkJrnAc, EdDspAc, AddAcjrmAc, ForceAc})
        if (a)
            a->setEnabled(state == StBrowse);
}

void TTACJRMFm::refreshCount()
{
    // The version is noted before counting. Should the data change in between, the older number
    // makes the next recordChanged count again.
    m_countedVersion = entry()->MasterDataSet()->databasePtr()->dataVersion();
    lbCount->setText(QString::number(entry()->LineCount()));
}

bool TTACJRMFm::eventFilter(QObject* watched, QEvent* e)
{
    // The grid never appends a row: Down on the last row and Insert do nothing.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Insert)
            return true;
        // In a grid of 5 rows, Down is swallowed on row 4 and passed on from row 3. In an empty
        // grid the current row is -1 and the last row also works out as -1, so it is swallowed
        // there too.
        if (key == Qt::Key_Down && DBGrid1->currentIndex().row() >= DBGrid1->model()->rowCount() - 1)
            return true;
    }
    return TOTOMTFm::eventFilter(watched, e);
}

void TTACJRMFm::closeEvent(QCloseEvent* e)
{
    // A cell still being typed in is kept like one whose row was left.
    DBGrid1->commitEditing();
    TOTOMTFm::closeEvent(e);
}

// Does nothing without a line or while an edit is in progress. The three dialog actions below
// follow the same pattern: test, note the line, ask, then hand over to the controller.
void TTACJRMFm::EdJrnDaAcExecute()
{
    Table* t = entry()->MasterDataSet();
    if (t->isEmpty() || entry()->State() != StBrowse)
        return;
    // Taken before the dialog opens, so the controller receives the line as the user saw it, not
    // as it may be by the time of OK.
    const QVariantMap shown = entry()->ShownLine();
    TF1J1DFm dlg(entry()->CurrentNumber(), t->field(tacjrm::kJrnDa).asDate(), this);
    if (dlg.exec() == QDialog::Accepted)
        entry()->MoveToDate(shown, dlg.date());
}

void TTACJRMFm::EdSbjAcExecute()
{
    Table* t = entry()->MasterDataSet();
    if (t->isEmpty() || entry()->State() != StBrowse)
        return;
    const QVariantMap shown = entry()->ShownLine();
    // The account is passed without padding, whereas EdDspAcExecute hands over the description
    // unchanged.
    TF1J2DFm dlg(t->field(tacjrm::kSbjNo).asString().trimmed(), this);
    if (dlg.exec() == QDialog::Accepted)
        entry()->SetAccount(shown, dlg.account());
}

void TTACJRMFm::EdDspAcExecute()
{
    Table* t = entry()->MasterDataSet();
    if (t->isEmpty() || entry()->State() != StBrowse)
        return;
    const QVariantMap shown = entry()->ShownLine();
    TF1J3DFm dlg(t->field(tacjrm::kDspName).asString(), this);
    if (dlg.exec() == QDialog::Accepted)
        entry()->SetDescription(shown, dlg.description());
}

void TTACJRMFm::AddAcjrmAcExecute()
{
    Table* t = entry()->MasterDataSet();
    if (t->isEmpty() || entry()->State() != StBrowse)
        return;
    const QVariantMap shown = entry()->ShownLine();
    // The dialog gets only the number of the current voucher; the new line comes back whole from
    // dlg.line().
    TF1J4DFm dlg(entry()->CurrentNumber(), this);
    if (dlg.exec() == QDialog::Accepted)
        entry()->AddLine(shown, dlg.line());
}

// Reached through DelJrnAc, which is enabled in StBrowse only. The wrapper in addButton then
// brings the line count up to date.
void TTACJRMFm::DelJrnAcExecute()
{
    entry()->DeleteVoucher();
}

// Opens no dialog of its own; the controller runs the check on the staged lines.
void TTACJRMFm::ChkJrnAcExecute()
{
    entry()->CheckBalance();
}

} // namespace qw
