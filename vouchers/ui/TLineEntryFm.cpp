#include "vouchers/ui/TLineEntryFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TextCellDelegate.h"
#include "frame/ui/windows/WindowFit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

namespace qw {

namespace {

// Amounts of red-ink lines are drawn underlined in red.
class RedInkDelegate : public TextCellDelegate {
public:
    RedInkDelegate(TLineEntryFm* window, QObject* parent) : TextCellDelegate(parent), m_w(window) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& idx) const override
    {
        TextCellDelegate::initStyleOption(o, idx);
        const int force = m_w->columnOf(acjrm::kForceDc);
        if (force >= 0 && idx.siblingAtColumn(force).data().toString() == QLatin1String("True")) {
            o->font.setUnderline(true);
            o->palette.setColor(QPalette::Text, Qt::red);
        }
    }

private:
    TLineEntryFm* m_w;
};

// The rate and foreign amount take typing on lines of foreign accounts only.
class ForeignCellDelegate : public TextCellDelegate {
public:
    ForeignCellDelegate(TLineEntryFm* window, QObject* parent) : TextCellDelegate(parent), m_w(window) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& idx) const override
    {
        Table* t = m_w->lineEntry()->ShownLines();
        if (!t || !t->isOpen() || !m_w->lineEntry()->IsForeignAccount(t->field(acjrm::kSbjNo).asString()))
            return nullptr;
        return TextCellDelegate::createEditor(parent, o, idx);
    }

private:
    TLineEntryFm* m_w;
};

} // namespace

TLineEntryFm::TLineEntryFm(LineEntryController* controller, const QString& caption, bool modal, QWidget* parent)
    : TOTMMFm(controller, caption, modal, parent), m_line(controller)
{
}

TLineEntryFm::~TLineEntryFm() = default;

// ---------------------------------------------------------------- header and status panel

QwDBEdit* TLineEntryFm::addDataEdit(const QString& field, bool readOnly)
{
    auto* e = new QwDBEdit(formArea());
    e->setObjectName(field);
    e->alwaysReadOnly = readOnly;
    bindControl(e, field);
    return e;
}

void TLineEntryFm::addKindCombo()
{
    ADJUSTCombo = new QwDBComboBox(formArea());
    ADJUSTCombo->setObjectName(acjrn::kAdjust);
    ADJUSTCombo->addItems(LineEntryController::KindItems());
    bindControl(ADJUSTCombo, acjrn::kAdjust);
}

QLabel* TLineEntryFm::statusValue(const QString& name, int minWidth)
{
    auto* l = new QLabel(Panel2);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(minWidth);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void TLineEntryFm::addCountsAndTotals(QHBoxLayout* row, const QString& countName, QLabel*& countLabel)
{
    LineCountLabel = statusValue(QStringLiteral("LineCountLabel"), 60);
    countLabel = statusValue(countName, 60);
    AllLinesLabel = statusValue(QStringLiteral("AllLinesLabel"), 60);
    DebitLabel = statusValue(QStringLiteral("DebitLabel"), 110);
    CreditLabel = statusValue(QStringLiteral("CreditLabel"), 110);
    const std::pair<const char*, QLabel*> panes[] = {{"分录数", LineCountLabel},
                                                     {"凭证共", countLabel},
                                                     {"分录共", AllLinesLabel},
                                                     {"借方金额", DebitLabel},
                                                     {"贷方金额", CreditLabel}};
    for (const auto& [caption, pane] : panes) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), Panel2));
        row->addWidget(pane);
    }
}

void TLineEntryFm::showTotals(double debit, double credit)
{
    DebitLabel->setText(FormatAmount(AmountDecimals, true, false, debit));
    CreditLabel->setText(FormatAmount(AmountDecimals, true, false, credit));
}

// ---------------------------------------------------------------- actions

QAction* TLineEntryFm::addLineAction(const QString& name, const QString& text, const QString& hint,
                                     const QKeySequence& key, const std::function<void()>& run)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(hint.isEmpty() ? text : hint);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(a);
    connect(a, &QAction::triggered, this, [this, run] { runLineTool(run); });
    return a;
}

void TLineEntryFm::addLineTools()
{
    LineEntryController* e = m_line;
    // The picker starts from the text being typed (PickAcExecute); the other
    // tools work on the line once that text has gone in: a click on 借贷 just
    // after an amount was typed once flipped the amount before it.
    PickAc = addLineAction(QStringLiteral("PickAc"), QStringLiteral("挑选"), QStringLiteral("挑选基本档"),
                           QKeySequence(Qt::Key_F8), [this] { PickAcExecute(); });
    FastCpAc = addLineAction(QStringLiteral("FastCpAc"), QStringLiteral("速拷"), QStringLiteral("速拷"),
                             QKeySequence(Qt::Key_F7), [this] { runOnTypedLine([this] { FastCpAcExecute(); }); });
    ChgPNAc = addLineAction(QStringLiteral("ChgPNAc"), QStringLiteral("借贷"), QStringLiteral("改正负(F9)"),
                            QKeySequence(Qt::Key_F9), [this, e] { runOnTypedLine([e] { e->ChangeSign(); }); });
    BalAc = addLineAction(QStringLiteral("BalAc"), QStringLiteral("平衡"), QStringLiteral("自动平衡"),
                          QKeySequence(Qt::Key_F10), [this, e] { runOnTypedLine([e] { e->AutoBalance(); }); });
    ForceAc = addLineAction(QStringLiteral("ForceAc"), QStringLiteral("强制"), QStringLiteral("强制借贷"),
                            QKeySequence(Qt::CTRL | Qt::Key_F11), [this, e] { runOnTypedLine([e] { e->ToggleRedInk(); }); });
    JrmFmtAc = addLineAction(QStringLiteral("JrmFmtAc"), QStringLiteral("格式"), QStringLiteral("凭证格式切换"),
                             QKeySequence(Qt::SHIFT | Qt::Key_F8),
                             [this, e] { runOnTypedLine([e] { e->ToggleForeignLayout(); }); });
}

void TLineEntryFm::runOnTypedLine(const std::function<void()>& run)
{
    if (wwDBGrid1->settleNow())
        run();
}

void TLineEntryFm::PickAcExecute()
{
    const QString field = CurrentField();
    if (field.isEmpty() || !m_line->IsEditing())
        return;
    // The text in the cell is where the picker starts, not an entry of its own.
    const std::optional<QString> typed = wwDBGrid1->takeTypedText();
    wwDBGrid1->settleNow();
    if (!m_line->PickLineField(field, typed))
        return;
    if (field == acjrm::kSbjNo)
        accountPicked();
    gridModel()->reload();
    if (field == acjrm::kRemark)
        FocusField(acjrm::kPrjNo);
}

// ---------------------------------------------------------------- controller

void TLineEntryFm::connectLineSignals()
{
    connect(m_line, &LineEntryController::totalsChanged, this, [this](double d, double c) { showTotals(d, c); });
    connect(m_line, &LineEntryController::lineCountChanged, this,
            [this](int n) { LineCountLabel->setText(QString::number(n)); });
    connect(m_line, &LineEntryController::foreignLayoutChanged, this, [this](bool) {
        applyGridColumns();
        // The new layout is shown from its first column. Scrolled by the old
        // one, the grid kept an offset of the old widths (or the one that
        // put the last column at the right edge), which cut the account
        // column shown first at its left: an account without its first
        // digits. Once more when settled: a window that reads its lines
        // again after a tool brings its current cell back into sight.
        const auto showFirstColumns = [this] { wwDBGrid1->horizontalScrollBar()->setValue(0); };
        showFirstColumns();
        wwDBGrid1->whenSettled(showFirstColumns);
    });
    connect(m_line, &LineEntryController::focusFieldRequested, this,
            [this](const QString& f) { wwDBGrid1->whenSettled([this, f] { FocusField(f); }); });
    connect(m_line, &LineEntryController::linesRefreshed, this, [this] {
        if (gridModel())
            gridModel()->reload();
    });
}

// ---------------------------------------------------------------- grid

int TLineEntryFm::columnOf(const QString& fieldName) const
{
    TableGridModel* m = gridModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldAt(c).compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void TLineEntryFm::setColumnWidth(const QString& fieldName, int chars)
{
    const int c = columnOf(fieldName);
    if (c >= 0)
        WantColumnChars(wwDBGrid1, c, chars);
}

void TLineEntryFm::setAmountDelegates()
{
    for (int c = 0; c < gridModel()->columnCount(); ++c)
        wwDBGrid1->setItemDelegateForColumn(c, nullptr);
    // Made once and kept, not searched for by type: these classes have no
    // type information of their own, so a search finds the grid's own cell
    // delegate, which draws no red ink and lets every rate cell be typed in.
    if (!m_redInkCells)
        m_redInkCells = new RedInkDelegate(this, this);
    if (!m_foreignCells)
        m_foreignCells = new ForeignCellDelegate(this, this);
    wwDBGrid1->setItemDelegateForColumn(columnOf(acjrm::kJramt), m_redInkCells);
    wwDBGrid1->setItemDelegateForColumn(columnOf(acjrm::kRate), m_foreignCells);
    wwDBGrid1->setItemDelegateForColumn(columnOf(acjrm::kForAmt), m_foreignCells);
}

void TLineEntryFm::showForeignColumns(bool shown)
{
    for (const QString& f : {acjrm::kRate, acjrm::kForAmt})
        if (const int c = columnOf(f); c >= 0)
            wwDBGrid1->setColumnHidden(c, !shown);
    // The current cell does not stay in a column no longer shown: it goes to
    // the cell the foreign cells stood behind.
    const QModelIndex at = wwDBGrid1->currentIndex();
    if (!at.isValid() || !wwDBGrid1->isColumnHidden(at.column()))
        return;
    for (int c = at.column() - 1; c >= 0; --c)
        if (!wwDBGrid1->isColumnHidden(c)) {
            wwDBGrid1->setCurrentIndex(gridModel()->index(at.row(), c));
            return;
        }
}

QString TLineEntryFm::CurrentField() const
{
    const QModelIndex i = wwDBGrid1->currentIndex();
    return i.isValid() ? gridModel()->fieldAt(i.column()) : QString();
}

void TLineEntryFm::FocusField(const QString& fieldName)
{
    const int c = columnOf(fieldName);
    if (c < 0)
        return;
    int row = wwDBGrid1->currentIndex().row();
    if (row < 0)
        row = std::max(0, gridModel()->currentRow());
    // Set first: the column change that follows is no cell left by the user.
    m_lastField = gridModel()->fieldAt(c);
    wwDBGrid1->setCurrentIndex(gridModel()->index(row, c));
    wwDBGrid1->setFocus();
}

void TLineEntryFm::followState(int state)
{
    const bool composing = state == StEdit || state == StNew;
    QPalette p = wwDBGrid1->palette();
    p.setColor(QPalette::Base, composing ? palette().color(QPalette::Base) : QColor(255, 251, 240));
    wwDBGrid1->setPalette(p);
    m_lastField.clear();
    if (state == StBrowse)
        wwDBGrid1->setFocus();
}

void TLineEntryFm::wwDBGrid1ColEnter(int column)
{
    const QString now = gridModel()->fieldAt(column);
    const QString left = m_lastField;
    if (now.isEmpty() || now == left)
        return;
    m_lastField = now;
    if (!m_line->IsEditing() || left.isEmpty())
        return;
    bool ok = true;
    runAction([&] { ok = m_line->LeaveCell(left); });
    cellLeft();
    if (!ok) {
        FocusField(left);
        return;
    }
    cellEntered(now);
}

void TLineEntryFm::GridPastLastLine() { appendLine(); }

void TLineEntryFm::appendLine()
{
    if (m_line->AppendLine())
        FocusField(acjrm::kSbjNo);
}

void TLineEntryFm::lineDown()
{
    if (dropUntouchedLine())
        return;
    const int row = wwDBGrid1->currentIndex().row();
    if (row >= gridModel()->rowCount() - 1)
        appendLine();
    else
        wwDBGrid1->setCurrentIndex(gridModel()->index(row + 1, columnOf(acjrm::kSbjNo)));
}

bool TLineEntryFm::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_line->IsEditing())
        return TOTMMFm::eventFilter(watched, event);
    // The keys' work runs once the grid has settled: the cell typed in has
    // given its text, and a dialog they open runs outside the view.
    if (watched == wwDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool last = wwDBGrid1->currentIndex().row() >= gridModel()->rowCount() - 1;
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier
            && (last || downMovesOnFrom(CurrentField()))) {
            wwDBGrid1->whenSettled([this] { runAction([this] { lineDown(); }); });
            return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_PageUp) {
            if (upDropsFrom(CurrentField()))
                wwDBGrid1->whenSettled([this] { dropUntouchedLine(); });
            return false;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::AltModifier)) {
            // Enter moves on to the next cell, past the last one to a new line.
            wwDBGrid1->whenSettled([this] { wwDBGrid1->moveToNextCell(); });
            return true;
        }
    }
    if (clickDropsUntouchedLine() && watched == wwDBGrid1->viewport()
        && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex at = wwDBGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && at.row() != wwDBGrid1->currentIndex().row())
            wwDBGrid1->whenSettled([this] { dropUntouchedLine(); });
    }
    return TOTMMFm::eventFilter(watched, event);
}

} // namespace qw
