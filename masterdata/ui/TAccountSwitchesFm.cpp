/*
 * Runs a dialog with one grid over an AccountSwitchesEditor, whose extra columns are chosen by the
 * derived window. The constructor wires the model, the cell rules and the buttons but lays out no
 * columns: editColumns() is pure virtual and has no body to reach until the derived constructor
 * runs, so that one calls setColumns(). The switch button lays the columns out again with the
 * other first column.
 */
#include "masterdata/ui/TAccountSwitchesFm.h"

#include "frame/data/DataSource.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/TA_defFm.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TAccountSwitchesFm::TAccountSwitchesFm(AccountSwitchesEditor::Mode mode, const QString& caption,
                                       const QStringList& editable, QWidget* parent)
    : QDialog(parent), m_editor(std::make_unique<AccountSwitchesEditor>(mode))
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    std::tie(m_ds, m_model, m_cells, DBGrid1) = MakeItemGrid(this, m_editor->rows());
    // Both lambdas hold their own copy of the list, because they are called long after the
    // constructor's parameter is gone.
    m_cells->readOnly = [editable](const QString& field, int) { return !editable.contains(field); };
    m_cells->look = [editable](const QString& field, int, int role) -> QVariant {
        return editable.contains(field) ? PostingGridModel::YellowCell(role) : QVariant();
    };
    layout->addWidget(DBGrid1, 1);
    SwitchBtn = new QPushButton(QStringLiteral("切换"), this);
    SaveBtn = new QPushButton(QStringLiteral("存档"), this);
    QuitBtn = new QPushButton(QStringLiteral("放弃"), this);
    AddItemButtons(this, layout, {SwitchBtn}, {SaveBtn, QuitBtn});
    connect(QuitBtn, &QPushButton::clicked, this, &TAccountSwitchesFm::reject);
    connect(SwitchBtn, &QPushButton::clicked, this, &TAccountSwitchesFm::SwitchFirstColumn);
    // The dialog is accepted only when RunGuarded() returns true; otherwise it stays open.
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        if (RunGuarded([this] { m_editor->Save(); }))
            accept();
    });
}

TAccountSwitchesFm::~TAccountSwitchesFm() = default;

void TAccountSwitchesFm::setColumns()
{
    const Columns c = editColumns();
    m_model->setColumns(QStringList{m_editor->FirstColumnField()} + c.fields,
                        QStringList{m_editor->FirstColumnTitle()} + c.titles);
    // Widths are 8 pixels a character plus 16: 24 characters give 208, and in the loop 10 give 96.
    // The loop starts at 1 because column 0 is the name or number.
    DBGrid1->setColumnWidth(0, 24 * 8 + 16);
    for (int i = 1; i <= c.fields.size(); ++i)
        DBGrid1->setColumnWidth(i, c.width * 8 + 16);
}

void TAccountSwitchesFm::SwitchFirstColumn()
{
    // The toggle comes first, since setColumns() asks the editor for the field and title now in
    // force.
    m_editor->ToggleFirstColumn();
    setColumns();
}

void TAccountSwitchesFm::reject()
{
    // Starts as false, so a Leave() that throws before giving an answer does not close the window.
    bool leave = false;
    RunGuarded([this, &leave] { leave = m_editor->Leave(); });
    if (leave)
        QDialog::reject();
}

} // namespace qw
