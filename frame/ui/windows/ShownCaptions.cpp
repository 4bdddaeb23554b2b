/*
 * Finds the words a user sees for a control or a field by walking the live widget tree on each
 * call. A field leads to the controls bound to it, whose captions come from their own text, a
 * buddy label or their place in a layout, with the enclosing group box's title in front; grid
 * column titles are the fallback. Throughout, an empty string means that a source has nothing to
 * offer and the next one is tried.
 */
#include "frame/ui/windows/ShownCaptions.h"

#include "frame/data/DataSource.h"
#include "frame/rules/TextLists.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>

namespace qw {

namespace {

// The layout that holds `w` itself, among its parent's.
QLayout* layoutHolding(QWidget* w)
{
    QWidget* parent = w->parentWidget();
    if (!parent)
        return nullptr;
    // The search is recursive, so it reaches layouts nested in the parent's own. It also returns
    // those of sibling widgets, which do no harm: they don't hold `w`, so indexOf() gives -1.
    QList<QLayout*> layouts = parent->findChildren<QLayout*>();
    if (parent->layout())
        layouts.prepend(parent->layout());
    for (QLayout* l : std::as_const(layouts))
        if (l->indexOf(w) >= 0)
            return l;
    return nullptr;
}

QString labelAt(QLayoutItem* item)
{
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? CaptionWords(label->text()) : QString();
}

QString buddyCaption(QWidget* w)
{
    // Searches the whole window, as a label and its buddy need not share a parent. A buddy inside
    // `w` counts too, which covers a composite control whose label points at its inner edit.
    for (QLabel* l : w->window()->findChildren<QLabel*>()) {
        QWidget* buddy = l->buddy();
        if (buddy && (buddy == w || w->isAncestorOf(buddy)))
            if (const QString text = CaptionWords(l->text()); !text.isEmpty())
                return text;
    }
    return {};
}

QString layoutCaption(QWidget* w)
{
    QLayout* l = layoutHolding(w);
    // In a form row the answer is final, even when empty. Layouts that are neither form nor grid
    // give no caption.
    if (auto* form = qobject_cast<QFormLayout*>(l)) {
        auto* label = qobject_cast<QLabel*>(form->labelForField(w));
        return label ? CaptionWords(label->text()) : QString();
    }
    auto* grid = qobject_cast<QGridLayout*>(l);
    if (!grid)
        return {};
    int row = 0, col = 0, rows = 0, cols = 0;
    grid->getItemPosition(grid->indexOf(w), &row, &col, &rows, &cols);
    // A table of edits names a cell by its row's label and its column's head.
    QString left;
    // Cells without a label text are passed over: with a label in column 0 and edits in columns 1
    // and 2, the edit in column 2 still gets the label of column 0.
    for (int c = col - 1; c >= 0 && left.isEmpty(); --c)
        left = labelAt(grid->itemAtPosition(row, c));
    if (left.isEmpty())
        return {};
    // The nearest label over it in its column, heading that column alone.
    QString head;
    for (int r = row - 1; r >= 0 && head.isEmpty(); --r) {
        QLayoutItem* above = grid->itemAtPosition(r, col);
        if (!above)
            continue;
        int ar = 0, ac = 0, ars = 0, acs = 0;
        grid->getItemPosition(grid->indexOf(above), &ar, &ac, &ars, &acs);
        // A label spanning columns 1 to 3 has acs 3 and is no head for column 1 alone, so the
        // search goes on upwards.
        if (ac == col && acs == 1)
            head = labelAt(above);
    }
    return head.isEmpty() ? left : head + QLatin1Char(' ') + left;
}

} // namespace

QString ShownCaption(QWidget* control)
{
    if (!control)
        return {};
    QString caption;
    if (auto* box = qobject_cast<QGroupBox*>(control))
        caption = CaptionWords(box->title());
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        caption = CaptionWords(button->text());
    if (caption.isEmpty())
        caption = buddyCaption(control);
    // A control in a box of its own (an edit with its picker button) is
    // laid out by the box.
    for (QWidget* w = control; caption.isEmpty() && w && w != control->window(); w = w->parentWidget()) {
        // A container with several data controls, or a group box, ends the climb: a label beside
        // it names the whole group, not this control.
        if (w != control && (qobject_cast<QGroupBox*>(w) || DataControlsOf(w).size() > 1))
            break;
        caption = layoutCaption(w);
    }
    if (caption.isEmpty())
        return {};
    // Fields alike in two boxes ("借款作业", "还款作业") are told apart by them.
    for (QWidget* w = control->parentWidget(); w && w != control->window(); w = w->parentWidget())
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            // Only the nearest group box counts. "金额" in the box "借款作业" becomes "借款作业 金额"; a
            // caption already starting with the title stays as it is.
            const QString title = CaptionWords(box->title());
            if (!title.isEmpty() && !caption.startsWith(title))
                caption = title + QLatin1Char(' ') + caption;
            break;
        }
    return caption;
}

QString ShownFieldCaption(QWidget* window, const DataSource* ds, const QString& field)
{
    if (!window || !ds || field.isEmpty())
        return {};
    // A bound control without a caption doesn't end the search; a later control or a grid may
    // still name the field.
    for (DataControl* c : DataControlsOf(window))
        if (c->dataSource() == ds && c->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            if (const QString caption = ShownCaption(c->widget()); !caption.isEmpty())
                return caption;
    for (TableGridModel* m : window->findChildren<TableGridModel*>()) {
        if (m->dataSource() != ds)
            continue;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldAt(c).compare(field, Qt::CaseInsensitive) == 0)
                // A column without a title of its own shows the field's code.
                if (const QString title = CaptionWords(m->headerData(c, Qt::Horizontal).toString());
                    !title.isEmpty() && title.compare(field, Qt::CaseInsensitive) != 0)
                    return title;
    }
    return {};
}

} // namespace qw
