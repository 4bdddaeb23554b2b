/*
 * Looks colours up in the application's palette at each call, so a later palette change is
 * followed.
 */
#include "frame/ui/windows/WindowColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace qw {

QColor EnabledColor() { return QGuiApplication::palette().color(QPalette::Base); }
QColor ReportNormalColor() { return EnabledColor(); }
QColor AlternateRowColor() { return QGuiApplication::palette().color(QPalette::ToolTipBase); }

} // namespace qw
