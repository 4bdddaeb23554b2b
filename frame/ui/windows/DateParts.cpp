#include "frame/ui/windows/DateParts.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>

namespace qw {

namespace {

class DatePartOnClick : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonRelease
            || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(o);
        auto* date = edit ? qobject_cast<QDateTimeEdit*>(edit->parentWidget()) : nullptr;
        // A part chosen by dragging over it stays as chosen.
        if (date && edit->hasFocus() && !edit->hasSelectedText() && date->currentSection() != QDateTimeEdit::NoSection)
            date->setSelectedSection(date->currentSection());
        return false;
    }
};

} // namespace

void SelectDatePartOnClick(QApplication* app)
{
    if (!app)
        return;
    auto* filter = new DatePartOnClick;
    filter->setParent(app);
    app->installEventFilter(filter);
}

} // namespace qw
