#pragma once
// The design mode of a print layout: elements of the bands and the grid can
// be selected, dragged, sized with the keyboard, edited in TRpEditFm, grid
// columns sized by dragging their borders, and the result saved to the
// layout's ".REP" file.
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

namespace qw {

class TReportFm;
class TRpEditFm;

// The printable flag of an element while designing (1 prints), kept apart
// from its enabled state, which design mode turns on for every element.
int DesignTag(const QWidget* element);
void SetDesignTag(QWidget* element, int tag);

class TRpDesigner : public QObject {
    Q_OBJECT
public:
    explicit TRpDesigner(TReportFm* layout);
    ~TRpDesigner() override;

    bool Active = false;
    QPointer<QWidget> Selected;
    bool Modified = false;
    std::function<void(QWidget*)> OnBeforeEditControl;
    std::function<void(QWidget*)> OnAfterEditControl;

    void SetActive(bool on);
    // Writes the layout file (design mode is left for the writing).
    void SaveLayout();
    // Reads the layout file when it exists; a damaged file or bad keys are
    // reported in the system message box. True when a file was applied.
    bool LoadLayout();

    void Select(QWidget* element);
    void MoveElement(QWidget* element, int dx, int dy);
    // Keys while designing; true when the key was used.
    bool HandleKey(int key, Qt::KeyboardModifiers mods);
    // The column whose right border lies under x (grid coordinates), or -1.
    int HitTestColumnBorder(int x) const;
    // Opens the element editor; true when it closed with OK.
    bool EditElement(QWidget* element);

    // How the editor is run (tests answer it): default shows it modally.
    static std::function<bool(TRpEditFm&)> RunEditor;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QWidget* elementOf(QObject* obj) const;
    QList<QWidget*> designElements() const;
    void Highlight(QWidget* element, bool on);
    void HookMouse(bool on);
    bool gridMouse(QEvent* ev);

    TReportFm* m_layout;
    bool m_dragging = false;
    QPoint m_dragStart;
    bool m_sizing = false;
    int m_sizingCol = -1;
    int m_sizingOffset = 0;
    // Saved look of the selected element.
    bool m_savedAutoFill = false;
    QPalette m_savedPalette;
    QColor m_savedColor;
    QPen m_savedPen;
};

} // namespace qw
