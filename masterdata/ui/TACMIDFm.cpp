/*
 * Edits accounting categories: a grid over the controller's data source, bound edits for the
 * current record and a box of classes to choose from. Grid and model keep each other on the same
 * row through two signal connections. A class is stored as a code but shown as text, by a getText
 * function set on both the master table and the edit buffer. The controller's state decides in
 * OnStateChanged what can be edited and where the focus goes.
 */
#include "masterdata/ui/TACMIDFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/CategoryEntry.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TACMIDFm::TACMIDFm(bool modal, QWidget* parent)
    : TOTOMTFm(new CategoryEntryController, QStringLiteral("会计类别建档"), modal, parent)
{
    setObjectName(QStringLiteral("ACMIDFm"));
    auto* layout = new QVBoxLayout(formArea());
    m_grid = new TableGridModel(this);
    m_grid->setDataSource(&controller()->DS());
    m_grid->setColumns({acmid::kMidNo, acmid::kMidName, acmid::kBigNo, categoryfigures::kBigName},
                       {QStringLiteral("类别"), QStringLiteral("类别名称"), QStringLiteral("大类"),
                        QStringLiteral("大类名称")});
    DBGrid1 = new QTableView(formArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_grid);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1, 1);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                // Outside browse the grid must not move the record under an edit. Selecting the
                // row that is already current raises no further currentRowChanged, so the two
                // connections do not chase each other.
                if (cur.isValid() && controller()->State() == StBrowse)
                    m_grid->setCurrentRow(cur.row());
            });
    connect(m_grid, &TableGridModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            DBGrid1->selectRow(row);
    });

    auto* form = new QFormLayout;
    MidNoEdit = new QwDBEdit(formArea());
    MidNoEdit->setObjectName(QStringLiteral("MidNoEdit"));
    MidNameEdit = new QwDBEdit(formArea());
    MidNameEdit->setObjectName(QStringLiteral("MidNameEdit"));
    MidEnameEdit = new QwDBEdit(formArea());
    MidEnameEdit->setObjectName(QStringLiteral("MidEnameEdit"));
    UserEdit = new QwDBEdit(formArea());
    UserEdit->setObjectName(QStringLiteral("UserEdit"));
    UserEdit->alwaysReadOnly = true;
    BigNoBox = new QwDBComboBox(formArea());
    BigNoBox->setObjectName(QStringLiteral("BigNoBox"));
    form->addRow(QStringLiteral("类别代号"), MidNoEdit);
    form->addRow(QStringLiteral("类别名称"), MidNameEdit);
    form->addRow(QStringLiteral("英文名称"), MidEnameEdit);
    form->addRow(QStringLiteral("大类代号"), BigNoBox);
    form->addRow(QStringLiteral("原建档者"), UserEdit);
    layout->addLayout(form);

    // The items are kept as loaded because ShownTextOfCode looks codes up in them; the box gets
    // their display form, in the same order.
    LoadBigClassItems(m_classItems);
    for (const QString& i : m_classItems)
        BigNoBox->addItem(ShownListItem(i));
    auto classText = [this](const Field& f) { return ShownTextOfCode(m_classItems, f.asString()); };
    controller()->MasterDataSet()->field(acmid::kBigNo).props().getText = classText;
    // The buffer gets the function in afterOpen, so it is set again whenever the buffer is opened.
    controller()->Buffer().afterOpen.add([classText](Table& b) {
        b.field(acmid::kBigNo).props().getText = classText;
    });
    bindControl(MidNoEdit, acmid::kMidNo);
    bindControl(MidNameEdit, acmid::kMidName);
    bindControl(MidEnameEdit, acmid::kMidEname);
    bindControl(UserEdit, acmid::kUsername);
    bindControl(BigNoBox, acmid::kBigNo);
    m_grid->reload();
    OnStateChanged(StBrowse);
    resize(560, 460);
}

// Returns true once a category was chosen, and false when the base class refuses or the dialog
// ends without a choice; in the latter case the master table keeps its record.
bool TACMIDFm::FindAcExecute()
{
    if (!TOTOMTFm::FindAcExecute())
        return false;
    // A table of its own lets the user move through the list without moving the master table,
    // which follows only at findKey below.
    Table categories(DataDatabase().get(), acmid::kTable);
    categories.open();
    QString chosen;
    if (!PickRecord(&categories, QString(), QStringList{acmid::kMidNo, acmid::kMidName}.join(QLatin1Char(';')),
                    QStringLiteral("类别代号;类别名称"), QStringLiteral("挑选会计类别"), QStringLiteral("类别代号"),
                    [&chosen](Table& t) { chosen = t.field(acmid::kMidNo).asString(); },
                    acmid::kMidNo, PickTarget(), 501, this))
        return false;
    controller()->MasterDataSet()->findKey({chosen});
    return true;
}

void TACMIDFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    // A delete leaves controls and focus as the base class set them.
    if (state == StDelete)
        return;
    const bool editing = state == StEdit || state == StNew;
    // The code is the key that FindAcExecute searches by, so it can be typed for a new record but
    // not changed in an edit. The creator stays locked in both states.
    SetControlEditable(MidNoEdit, state == StNew);
    SetControlEditable(UserEdit, false);
    SetControlEditable(BigNoBox, editing);
    DBGrid1->setEnabled(state == StBrowse);
    if (state == StNew)
        MidNoEdit->setFocus();
    else if (state == StEdit)
        MidNameEdit->setFocus();
    else if (state == StBrowse)
        DBGrid1->setFocus();
}

void TACMIDFm::resizeEvent(QResizeEvent* e)
{
    TOTOMTFm::resizeEvent(e);
    FitDBGridLastColumn(DBGrid1, true);
}

} // namespace qw
