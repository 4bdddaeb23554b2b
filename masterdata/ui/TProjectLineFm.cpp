/*
 * Builds the entry window over one project's lines, with captions chosen by whether they are
 * openings or budgets, and opens it modally. ShowProjectLines ranges the caller's table to the
 * project before creating the window that matches the kind, then sets the opening mode and runs
 * it. The constructor hands a new controller to the base and reads it back as m_entry, which
 * supplies the key field, its label, the edit buffer and the state. The department list is shared
 * by the combo box and by the display text of the table and the buffer.
 */
#include "masterdata/ui/TProjectLineFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/SharedLists.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/TAPREMFm.h"
#include "masterdata/ui/TAPRJMFm.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace qw {

// Budget lines are laid out as opening lines: the fields both have go by the
// opening lines' names.
TProjectLineFm::TProjectLineFm(Table* lines, ProjectLineKind kind, const QString& projectNo,
                               const QString& projectName, QWidget* parent)
    : TPickingEntryFm(new ProjectLineEntryController(lines, kind, projectNo, projectName),
                      QStringLiteral("%1 --- %2")
                          .arg(projectName.trimmed(), kind == ProjectLineKind::Openings
                                                          ? ProjectLineEntryController::OpeningsCaption()
                                                          : ProjectLineEntryController::BudgetsCaption()),
                      true, parent),
      m_entry(static_cast<ProjectLineEntryController*>(pickingController()))
{
    // Shown modally, but saving a line does not close it.
    m_entry->Modal = false;
    const bool openings = kind == ProjectLineKind::Openings;
    setGridColumns({m_entry->KeyField(), aprjm::kSbjNo, aprjm::kDepNo, aprjm::kJramt, aprjm::kDspName},
                   {m_entry->KeyLabel(), QStringLiteral("会计科目"), openings ? QStringLiteral("部") : QStringLiteral("部门"),
                    openings ? QStringLiteral("凭证金额") : QStringLiteral("预算金额"), QStringLiteral("凭证摘要")});
    addEdit(m_entry->KeyLabel(), m_entry->KeyField(), 0, 0)->setRequired(true);
    {
        auto* row = new QWidget(EditPanel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* sbj = new QwDBEdit(row);
        sbj->setObjectName(aprjm::kSbjNo);
        bbtnSbjNo = new QPushButton(QStringLiteral("..."), row);
        bbtnSbjNo->setObjectName(QStringLiteral("bbtnSbjNo"));
        bbtnSbjNo->setFixedWidth(28);
        SbjNameEdit = new QwDBEdit(row);
        SbjNameEdit->setObjectName(projectlinefigures::kSbjName);
        SbjNameEdit->alwaysReadOnly = true;
        l->addWidget(sbj, 1);
        l->addWidget(bbtnSbjNo);
        l->addWidget(SbjNameEdit, 2);
        placeControl(QStringLiteral("会计科目"), row, 1, 0, 2);
        // The placed control is the whole row, so the two edits inside it are bound one by one to
        // their own fields.
        bindControl(sbj, aprjm::kSbjNo);
        bindControl(SbjNameEdit, projectlinefigures::kSbjName);
        connect(bbtnSbjNo, &QPushButton::clicked, this, [this, sbj] {
            runAction([this, sbj] {
                // When no account is picked, nothing is refreshed and the focus stays. Otherwise
                // number and name are both reread from their fields before the focus moves on.
                if (!m_entry->PickLineAccount())
                    return;
                sbj->refresh();
                SbjNameEdit->refresh();
                focusNextChild();
            });
        });
    }
    // The list shows "number name", the line keeps the number.
    m_departments = new HeldCodeList(this, LoadDepartmentItems);
    wwDBComboBox1 = new QwDBComboBox(EditPanel);
    wwDBComboBox1->setObjectName(aprjm::kDepNo);
    m_departments->fill(wwDBComboBox1);
    // The caller's table outlives the window: then the list as last read.
    auto shown = [list = QPointer<HeldCodeList>(m_departments), last = m_departments->items()](const Field& f) {
        // The list is a child of the window, so the QPointer turns null once the window is gone
        // and the copy captured at construction is used instead.
        return ShownTextOfCode(list ? list->items() : last, f.asString().trimmed());
    };
    lines->field(aprjm::kDepNo).props().getText = shown;
    // The caller's table gets the hook directly, the buffer after each opening, so both show a
    // department as number and name.
    m_entry->Buffer().afterOpen.add([shown](Table& b) { b.field(aprjm::kDepNo).props().getText = shown; });
    placeControl(QStringLiteral("部    门"), wwDBComboBox1, 2, 0);
    bindControl(wwDBComboBox1, aprjm::kDepNo);
    addEdit(openings ? QStringLiteral("借贷金额") : QStringLiteral("预算金额"), aprjm::kJramt, 3, 0);
    addEdit(QStringLiteral("凭证摘要"), aprjm::kDspName, 4, 0, false, 2);
    addEdit(QStringLiteral("原建档者"), aprjm::kUsername, 5, 0, true);
    // The edits take rows 0 to 5, so the empty row 6 absorbs the spare height.
    m_edits->setRowStretch(6, 1);
    setNewOnlyField(m_entry->KeyField());
    // State changes during the base constructor cannot reach this class's override, so the account
    // button is set here for the current state.
    OnStateChanged(m_entry->State());
    resize(820, 380);
}

void TProjectLineFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The button is null until the constructor has made it. A delete leaves it as it was.
    if (state == StDelete || !bbtnSbjNo)
        return;
    bbtnSbjNo->setEnabled(state == StEdit || state == StNew);
}

int ShowProjectLines(Table* lines, ProjectLineKind kind, const QString& projectNo, const QString& projectName,
                     int mode, QWidget* parent)
{
    lines->setRange({projectNo}, {projectNo});
    std::unique_ptr<TProjectLineFm> w;
    if (kind == ProjectLineKind::Openings)
        w = std::make_unique<TAPRJMFm>(lines, projectNo, projectName, parent);
    else
        w = std::make_unique<TAPREMFm>(lines, projectNo, projectName, parent);
    // Only 3 and 2 pass through. A mode of 1, for instance, becomes 0.
    w->entry()->OpenMode = mode == 3 || mode == 2 ? mode : 0;
    // Centres the window on its screen: an 820 by 380 window in an available area of 1920 by 1040
    // at the origin goes to 959 - 409 = 550 and 519 - 189 = 330.
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
    return w->execModal();
}

} // namespace qw
