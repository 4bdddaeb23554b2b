/*
 * Shows one month of a project's hours as numbered day edits bound to the fields DAY01 to DAY31 of
 * the controller's record. The constructor hands a new controller to the base window and keeps the
 * same object in m_entry under its own type. Controls are made and bound for 31 days whatever the
 * month; those past DayCount() are only hidden, so the two lists keep one entry a day.
 */
#include "masterdata/ui/TAcprjHFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/ui/windows/DataControls.h"

#include <QGridLayout>
#include <QLabel>

namespace qw {

TAcprjHFm::TAcprjHFm(const QString& projectNo, const QString& month, QWidget* parent)
    : TOTOMTFm(new ProjectHoursEntryController(projectNo, month), ProjectHoursEntryController::WindowCaption(), true,
               parent),
      m_entry(static_cast<ProjectHoursEntryController*>(controller()))
{
    setObjectName(QStringLiteral("AcprjHFm"));
    auto* grid = new QGridLayout(formArea());
    // Eight rows of four days; the days the month lacks are hidden.
    for (int d = 1; d <= 31; ++d) {
        // The number is padded to two digits: day 5 gives DAY05.
        const QString field = QStringLiteral("DAY%1").arg(d, 2, 10, QLatin1Char('0'));
        auto* label = new QLabel(QStringLiteral("%1日工时").arg(d, 2, 10, QLatin1Char('0')), formArea());
        auto* edit = new QwDBEdit(formArea());
        edit->setObjectName(QStringLiteral("wwDBEdit%1").arg(d));
        // A day takes two grid columns, label and edit. Day 6 gives r = 5 / 4 = 1 and c = 5 % 4 *
        // 2 = 2, with its edit in column 3.
        const int r = (d - 1) / 4;
        const int c = (d - 1) % 4 * 2;
        grid->addWidget(label, r, c);
        grid->addWidget(edit, r, c + 1);
        label->setBuddy(edit);
        bindControl(edit, field);
        const bool inMonth = d <= m_entry->DayCount();
        label->setVisible(inMonth);
        edit->setVisible(inMonth);
        // Day d lies at index d - 1 in both lists.
        DayLabels << label;
        DayEdits << edit;
    }
    UserEdit = new QwDBEdit(formArea());
    UserEdit->setObjectName(acprjh::kUsername);
    UserEdit->alwaysReadOnly = true;
    // Row 8 is the first free one, as day 31 falls in row 30 / 4 = 7.
    grid->addWidget(new QLabel(QStringLiteral("原建档者"), formArea()), 8, 0);
    grid->addWidget(UserEdit, 8, 1);
    bindControl(UserEdit, acprjh::kUsername);
    grid->setRowStretch(9, 1);
    for (QAction* a : {NewAC, EditAc, DeleteAc, FindAc, PreviewAc})
        a->setVisible(false);
    resize(720, 360);
}

int ShowProjectHours(const QString& projectNo, const QString& month, QWidget* parent)
{
    TAcprjHFm w(projectNo, month, parent);
    return w.execModal();
}

} // namespace qw
