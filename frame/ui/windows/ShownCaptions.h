#pragma once
// The words a window shows for a field: the caption of the control bound to
// it, or the title of a grid column showing it. A message about a field (a
// save refused over another user's change) names it by them, never by its
// code.
#include <QString>

class QWidget;

namespace qw {

class DataSource;

// The caption a window shows for a control: its label (one naming it as its
// buddy, its form row's, the label before it in its grid row, with the label
// heading its column), after the title of the group box it stands in; a
// check box's or radio group's own text. Empty when it shows none.
QString ShownCaption(QWidget* control);
// The caption `window` shows for `field` over `ds`: of a data control bound
// to it, else the title of a grid column showing it. Empty when none.
QString ShownFieldCaption(QWidget* window, const DataSource* ds, const QString& field);

} // namespace qw
