/*
 * Gives the formula editors their shared actions and control builders. The constructor creates the
 * entry controller and routes insert and delete to it; a derived constructor then sets the grid
 * columns, adds its edits, calls addCommonControls with the first free row and applies the current
 * state through OnStateChanged.
 */
#include "reports/general/formula/ui/TFormulaEditorFm.h"

#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TDefineFrm.h"
#include "reports/general/formula/FormulaTables.h"

#include <QGridLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QValidator>

namespace qw {

namespace {

// Turns what is typed into upper case as it is typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts it whatever it holds, so no keystroke is refused and
    // the formula's syntax is not looked at here.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// The controller is created in the base's argument list and fetched back afterwards; the cast
// holds because it is that same object.
TFormulaEditorFm::TFormulaEditorFm(FormulaStatement statement, QWidget* parent)
    : TPickingEntryFm(new FormulaEntryController(statement), FormulaEntryController::WindowCaption(statement), false,
                      parent),
      m_entry(static_cast<FormulaEntryController*>(pickingController()))
{
    showHelp = [](QWidget* w) { ShowFormulaHelp(w); };
    // Rows are deleted with the renumbering, never by the base's delete.
    disconnect(DeleteAc, &QAction::triggered, this, nullptr);
    // The disconnect above drops all of this window's own handlers of the signal, so one click
    // cannot run both deletes.
    connect(DeleteAc, &QAction::triggered, this, [this] { runAction([this] { m_entry->DeleteFormulaRowAction(); }); });
    InsertAc = makeAction(QStringLiteral("插行"), QKeySequence(Qt::Key_F9), [this] { m_entry->InsertFormulaRowAction(); });
    InsertAc->setObjectName(QStringLiteral("InsertAc"));
    InsertAc->setToolTip(QStringLiteral("插行 (F9)"));
    F1help = makeAction(QStringLiteral("公式说明"), QKeySequence(Qt::Key_F1), [this] { showHelp(this); });
    F1help->setObjectName(QStringLiteral("F1help"));
    F1help->setToolTip(QStringLiteral("公式说明 (F1)"));
    ToolBar1->insertAction(DeleteAc, InsertAc);
    ToolBar1->addAction(F1help);
    // first() must not be called on an empty list, and the first entry need not have a submenu.
    if (!ModuleMenu->actions().isEmpty())
        if (QMenu* m = ModuleMenu->actions().first()->menu()) {
            m->insertAction(DeleteAc, InsertAc);
            m->addAction(F1help);
        }
}

QwDBEdit* TFormulaEditorFm::addFormulaEdit(const QString& label, const QString& fieldName, int row, int col, int span)
{
    QwDBEdit* e = addEdit(label, fieldName, row, col, false, span);
    // The edit is the validator's parent and deletes it.
    e->setValidator(new UpperCaseValidator(e));
    return e;
}

QwDBComboBox* TFormulaEditorFm::addMarkCombo(const QString& label, const QString& fieldName, const QStringList& texts,
                                             int row, int col)
{
    auto* c = new QwDBComboBox(EditPanel);
    c->setObjectName(fieldName);
    c->addItems(texts);
    placeControl(label, c, row, col);
    bindControl(c, fieldName);
    return c;
}

// Takes two rows and stretches a third: called with 4, the edits go on row 4, the button on row 5,
// and row 6 absorbs the spare height.
void TFormulaEditorFm::addCommonControls(int row)
{
    addEdit(QStringLiteral("序号"), FormulaTableOf(m_entry->statement()).keyField, row, 0, true);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), row, 1, true);
    HelpButton = new QPushButton(QStringLiteral("公式说明"), EditPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    // A click on the guide button leaves the focus in the edit being filled.
    HelpButton->setFocusPolicy(Qt::NoFocus);
    m_edits->addWidget(HelpButton, row + 1, 3, Qt::AlignRight);
    connect(HelpButton, &QPushButton::clicked, this, [this] { showHelp(this); });
    m_edits->setRowStretch(row + 2, 1);
}

void TFormulaEditorFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // Inserting is allowed only while browsing; StDelete leaves the action as it was. The null
    // test covers a call before the constructor has made the action.
    if (InsertAc && state != StDelete)
        InsertAc->setEnabled(state == StBrowse);
}

} // namespace qw
