/*
 * Lets the user select, move, size and edit the elements of a print layout on the screen.
 * SetActive installs the event filter on the application for keys and on the elements for the
 * mouse; eventFilter then hands keys to HandleKey, column sizing to gridMouse and the rest to
 * Select, MoveElement and EditElement. While design mode is on, the elements are enabled and their
 * printing state rests in a property, so DesignTag has to be asked for it. Edits set Modified,
 * which a save or load clears.
 */
#include "frame/ui/print/RpDesigner.h"

#include "frame/shell/UiPort.h"
#include "frame/ui/print/RpControls.h"
#include "frame/ui/print/RpLayoutFile.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/print/TRpEditFm.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace qw {

namespace {
const char* kTag = "rpDesignTag";
const QColor kInfoBk(255, 255, 225);
} // namespace

int DesignTag(const QWidget* element)
{
    const QVariant v = element->property(kTag);
    if (v.isValid())
        return v.toInt();
    // WA_ForceDisabled is set when the widget itself was disabled; isEnabled would also be false
    // for an element whose band is disabled.
    return element->testAttribute(Qt::WA_ForceDisabled) ? 0 : 1;
}

void SetDesignTag(QWidget* element, int tag) { element->setProperty(kTag, tag); }

// EditElement asks through this function object, so the modal dialog can be replaced by another
// answer.
std::function<bool(TRpEditFm&)> TRpDesigner::RunEditor = [](TRpEditFm& dlg) {
    return dlg.exec() == QDialog::Accepted;
};

TRpDesigner::TRpDesigner(TReportFm* layout) : QObject(layout), m_layout(layout) {}

TRpDesigner::~TRpDesigner()
{
    if (Active && qApp)
        qApp->removeEventFilter(this);
}

QList<QWidget*> TRpDesigner::designElements() const
{
    QList<QWidget*> out;
    for (TRpPanel* band : {m_layout->PageHeader, m_layout->PageFooter}) {
        out << band;
        out << ElementChildren(band);
    }
    out << m_layout->RpGrid;
    return out;
}

void TRpDesigner::SetActive(bool on)
{
    // A second switch-on would find the elements enabled and overwrite tags of 0 with 1.
    if (on == Active)
        return;
    const QList<QWidget*> els = designElements();
    if (on) {
        for (QWidget* w : els)
            w->setProperty(kTag, w->testAttribute(Qt::WA_ForceDisabled) ? 0 : 1);
        for (QWidget* w : els)
            w->setEnabled(true);
        Active = true;
        qApp->installEventFilter(this);
        HookMouse(true);
        Highlight(Selected, true);
    } else {
        Highlight(Selected, false);
        HookMouse(false);
        qApp->removeEventFilter(this);
        Active = false;
        for (QWidget* w : els) {
            w->setEnabled(DesignTag(w) == 1);
            // An invalid QVariant removes the property, so DesignTag goes back to the enabled
            // state. The tag therefore has to be read first.
            w->setProperty(kTag, QVariant());
        }
        m_dragging = false;
        m_sizing = false;
        m_layout->RpGrid->sizingLine = -1;
    }
    m_layout->LayoutBands();
}

void TRpDesigner::HookMouse(bool on)
{
    for (QWidget* w : designElements()) {
        QList<QObject*> targets{w};
        // The mouse events of a memo go to its viewport; elementOf maps the viewport back to the
        // memo.
        if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            targets << m->viewport();
        for (QObject* t : targets) {
            if (on)
                t->installEventFilter(this);
            else
                t->removeEventFilter(this);
        }
        // Without tracking, moves arrive only with a button down, and the cursor could not change
        // over a column border.
        if (auto* g = qobject_cast<TRpGrid*>(w))
            g->setMouseTracking(on);
    }
}

QWidget* TRpDesigner::elementOf(QObject* obj) const
{
    const QList<QWidget*> els = designElements();
    for (QWidget* w : els) {
        if (w == obj)
            return w;
        if (auto* m = qobject_cast<QPlainTextEdit*>(w); m && m->viewport() == obj)
            return w;
    }
    return nullptr;
}

void TRpDesigner::Highlight(QWidget* el, bool on)
{
    if (!el)
        return;
    // One set of saved values serves every element, so only one may be highlighted at a time, and
    // it must be switched off before the next is switched on.
    switch (KindOf(el)) {
    case RpKind::Label:
        if (on) {
            m_savedAutoFill = el->autoFillBackground();
            m_savedPalette = el->palette();
            QPalette p = el->palette();
            p.setColor(QPalette::Window, kInfoBk);
            // A label does not fill its background by itself, so the palette colour alone would
            // not show.
            el->setAutoFillBackground(true);
            el->setPalette(p);
        } else {
            el->setAutoFillBackground(m_savedAutoFill);
            el->setPalette(m_savedPalette);
        }
        break;
    case RpKind::Edit:
    case RpKind::Memo:
        if (on) {
            m_savedPalette = el->palette();
            QPalette p = el->palette();
            p.setColor(QPalette::Base, kInfoBk);
            el->setPalette(p);
        } else {
            el->setPalette(m_savedPalette);
        }
        break;
    case RpKind::Panel: {
        auto* p = static_cast<TRpPanel*>(el);
        if (on) {
            m_savedColor = p->color();
            p->setColor(kInfoBk);
        } else {
            p->setColor(m_savedColor);
        }
        break;
    }
    case RpKind::Shape: {
        auto* s = static_cast<TRpShape*>(el);
        if (on) {
            m_savedPen = s->pen;
            s->pen.setColor(Qt::red);
        } else {
            s->pen = m_savedPen;
        }
        s->update();
        break;
    }
    case RpKind::Image:
        static_cast<TRpImage*>(el)->marked = on;
        el->update();
        break;
    default:
        break;
    }
}

void TRpDesigner::Select(QWidget* element)
{
    if (element == Selected)
        return;
    if (Active)
        Highlight(Selected, false);
    Selected = element;
    if (Active)
        Highlight(Selected, true);
}

void TRpDesigner::MoveElement(QWidget* element, int dx, int dy)
{
    if (!element || (dx == 0 && dy == 0))
        return;
    element->move(element->pos() + QPoint(dx, dy));
    Modified = true;
    m_layout->LayoutBands();
}

// Returning true swallows the key. Escape clears any selection, and the grid lets other keys pass.
// For the other elements, Ctrl with an arrow moves by one pixel, Shift moves the right or lower
// edge, and an arrow with neither or with several modifiers changes the selection.
bool TRpDesigner::HandleKey(int key, Qt::KeyboardModifiers mods)
{
    if (!Active || !Selected)
        return false;
    QWidget* el = Selected;
    if (key == Qt::Key_Escape) {
        Select(nullptr);
        return true;
    }
    if (KindOf(el) == RpKind::Grid)
        return false;
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // Drops the keypad flag, which arrow keys can carry and which would spoil the comparisons
    // below.
    mods &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ShiftModifier || mods == Qt::ControlModifier) {
        QRect r = el->geometry();
        const bool shift = mods == Qt::ShiftModifier;
        switch (key) {
        case Qt::Key_Left:
            shift ? r.setWidth(r.width() - 1) : r.translate(-1, 0);
            break;
        case Qt::Key_Right:
            shift ? r.setWidth(r.width() + 1) : r.translate(1, 0);
            break;
        case Qt::Key_Up:
            shift ? r.setHeight(r.height() - 1) : r.translate(0, -1);
            break;
        case Qt::Key_Down:
            shift ? r.setHeight(r.height() + 1) : r.translate(0, 1);
            break;
        }
        // Shrinking past zero gives a negative width or height, which normalized turns back into a
        // positive one.
        el->setGeometry(r.normalized());
        Modified = true;
        m_layout->LayoutBands();
        return true;
    }
    // Previous and next element of the same parent, wrapping around.
    QWidget* parent = el->parentWidget();
    QList<QWidget*> sibs = parent ? ElementChildren(parent) : QList<QWidget*>{};
    const int i = sibs.indexOf(el);
    if (i < 0 || sibs.isEmpty())
        return true;
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const int n = int(sibs.size());
    // Adding n - 1 steps back without a negative index: with n = 4, going back from 0 gives (0 +
    // 3) % 4 = 3, and going on from 3 gives 0.
    Select(sibs[(i + (back ? n - 1 : 1)) % n]);
    return true;
}

int TRpDesigner::HitTestColumnBorder(int x) const
{
    const TRpGrid* g = m_layout->RpGrid;
    // A band of 7 reaches 3 pixels to each side: a border at 65 is hit from 62 to 68. Where the
    // bands of narrow columns overlap, the left column wins.
    const int band = qMax(7, g->gridLineWidth());
    for (int c = 0; c < g->colCount(); ++c) {
        const QRect r = m_layout->GetCellRect(c, 0);
        const int border = r.left() + r.width();
        if (x >= border - band / 2 && x <= border + band / 2)
            return c;
    }
    return -1;
}

bool TRpDesigner::EditElement(QWidget* element)
{
    if (!element)
        return false;
    Select(element);
    // Runs before the dialog loads the element, so what the handler changes is what the dialog
    // reads. OnAfterEditControl is called after a cancel too, so the two stay paired.
    if (OnBeforeEditControl)
        OnBeforeEditControl(element);
    TRpEditFm dlg(m_layout);
    dlg.LoadFromControl(element);
    const bool ok = RunEditor(dlg);
    if (ok) {
        Modified = true;
        if (KindOf(element) == RpKind::Grid)
            m_layout->CalcRowsPerPage(m_layout->RpGrid->rowCount());
    }
    if (OnAfterEditControl)
        OnAfterEditControl(element);
    m_layout->LayoutBands();
    return ok;
}

// True means the event is used up; false lets eventFilter go on with selecting and dragging. Only
// mouse events may be passed in, as the cast is made before the type is looked at.
bool TRpDesigner::gridMouse(QEvent* ev)
{
    TRpGrid* g = m_layout->RpGrid;
    auto* me = static_cast<QMouseEvent*>(ev);
    const int x = int(me->position().x());
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) {
            const int col = HitTestColumnBorder(x);
            if (col >= 0) {
                const QRect r = m_layout->GetCellRect(col, 0);
                m_sizing = true;
                m_sizingCol = col;
                // Keeps the line on the border, not under the pointer: a press at 63 with the
                // border at 65 gives 2, so the line starts at 65 and does not jump.
                m_sizingOffset = r.left() + r.width() - x;
                g->sizingLine = x + m_sizingOffset;
                g->update();
                return true;
            }
        }
        return false;
    case QEvent::MouseMove:
        if (m_sizing) {
            g->sizingLine = x + m_sizingOffset;
            g->update();
            return true;
        }
        g->setCursor(HitTestColumnBorder(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return false;
    case QEvent::MouseButtonRelease:
        if (m_sizing) {
            const int line = g->sizingLine;
            const int w = line - m_layout->GetCellRect(m_sizingCol, 0).left();
            // A border dragged to the column's left edge or beyond leaves the old width.
            if (w > 1) {
                g->setColWidth(m_sizingCol, w);
                Modified = true;
            }
            m_sizing = false;
            g->sizingLine = -1;
            g->update();
            m_layout->LayoutBands();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TRpDesigner::eventFilter(QObject* obj, QEvent* ev)
{
    if (!Active)
        return false;
    if (ev->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(obj);
        // isAncestorOf does not cross into other windows, so keys typed in the editor dialog are
        // left alone.
        if (w && (w == m_layout || m_layout->isAncestorOf(w))) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            return HandleKey(ke->key(), ke->modifiers());
        }
        return false;
    }
    QWidget* el = elementOf(obj);
    if (!el)
        return false;
    const bool isGrid = KindOf(el) == RpKind::Grid;
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    if (isGrid && gridMouse(ev))
        return true;
    auto* me = static_cast<QMouseEvent*>(ev);
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
        Select(el);
        m_dragging = true;
        // Global coordinates, since the element moves under the pointer and local ones would shift
        // with it.
        m_dragStart = me->globalPosition().toPoint();
        if (me->button() == Qt::RightButton) {
            // Cleared first, because the modal dialog can keep the button's release from arriving
            // here.
            m_dragging = false;
            EditElement(el);
        }
        return true;
    case QEvent::MouseButtonDblClick:
        if (me->button() == Qt::LeftButton) {
            m_dragging = false;
            EditElement(el);
        }
        return true;
    case QEvent::MouseMove:
        if (m_dragging && (me->buttons() & Qt::LeftButton)) {
            const QPoint g = me->globalPosition().toPoint();
            MoveElement(el, g.x() - m_dragStart.x(), g.y() - m_dragStart.y());
            // The start follows the pointer, so each move adds only the new distance. A grid move
            // that is let through can pass both the application's and the grid's filter; the
            // second time the distance is zero and MoveElement does nothing.
            m_dragStart = g;
        }
        return isGrid ? false : true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

void TRpDesigner::SaveLayout()
{
    const bool was = Active;
    // Leaving design mode puts back the original colours and enabled states, so that neither the
    // highlight nor the enabling for design gets into the file.
    if (was)
        SetActive(false);
    try {
        SaveLayoutFile(m_layout->GetLayoutFileName(), m_layout->pnlReport);
    } catch (...) {
        if (was)
            SetActive(true);
        // Design mode is on again by now, and Modified stays as it was, so the unsaved changes are
        // still known.
        throw;
    }
    if (was)
        SetActive(true);
    Modified = false;
}

bool TRpDesigner::LoadLayout()
{
    const QString file = m_layout->GetLayoutFileName();
    if (!QFileInfo::exists(file))
        return false;
    // A damaged file gives false, yet its message is shown and the bands are laid out as after a
    // good load. A missing file gives false without a message and leaves the layout and Modified
    // untouched.
    const LayoutLoadResult res = LoadLayoutFile(file, m_layout->pnlReport);
    const QString msg = res.message(file);
    if (!msg.isEmpty())
        Ui().systemMessage(msg, false);
    Modified = false;
    m_layout->LayoutBands();
    return !res.damaged;
}

} // namespace qw
