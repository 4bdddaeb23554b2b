/*
 * Edits control accounts and shows the opening items of the current one in a second grid. The base
 * form supplies the account grid, the edit panel and the editing states; this class adds the item
 * grid, two toolbar actions and a rule that can lock the fields of the first code. The item grid
 * is reloaded by a scroll hook on the master table and again on return to browse.
 * ShowControlAccount runs the same window as a dialog on one account.
 */
#include "masterdata/ui/TACC12Fm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/TLYC12Fm.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>

namespace qw {

TACC12Fm::TACC12Fm(bool modal, QWidget* parent)
    : TPickingEntryFm(new ControlAccountEntryController, ControlAccountEntryController::WindowCaption(), modal,
                      parent),
      m_entry(static_cast<ControlAccountEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACC12Fm"));
    setGridColumns({acc12::kSbjNo, controlaccountfigures::kSbjName},
                   {QStringLiteral("科目代号"), QStringLiteral("科目名称")});
    addEdit(QStringLiteral("管制科目代号"), acc12::kSbjNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("科目名称"), controlaccountfigures::kSbjName, 0, 1, true);
    ItemKindBox = new QwDBComboBox(EditPanel);
    ItemKindBox->setObjectName(acc12::kId2Flag);
    ItemKindBox->addItems(ControlItemKindTexts());
    placeControl(QStringLiteral("核算项目"), ItemKindBox, 1, 0);
    bindControl(ItemKindBox, acc12::kId2Flag);
    addEdit(QStringLiteral("科目期初余额"), controlaccountfigures::kNAmt, 1, 1, true);
    addEdit(QStringLiteral("识别码１长度"), acc12::kId1No, 2, 0);
    addEdit(QStringLiteral("识别码１描述"), acc12::kId1Name, 2, 1);
    addEdit(QStringLiteral("识别码２长度"), acc12::kId2No, 3, 0);
    addEdit(QStringLiteral("识别码２描述"), acc12::kId2Name, 3, 1);
    addEdit(QStringLiteral("识别码３长度"), acc12::kId3No, 4, 0);
    addEdit(QStringLiteral("识别码３描述"), acc12::kId3Name, 4, 1);
    addEdit(QStringLiteral("原建档者"), acc12::kUsername, 5, 0, true);

    // The items of the current account, as stored.
    DBGrid2 = new QTableView(EditPanel);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    auto* itemsDs = new DataSource(this);
    itemsDs->setTable(&m_entry->Items());
    m_itemsModel = new TableGridModel(this);
    m_itemsModel->setDataSource(itemsDs);
    m_itemsModel->setColumns({lyc12::kJrnNo, lyc12::kDspName, lyc12::kJramt},
                             {QStringLiteral("凭证号码"), QStringLiteral("凭证摘要(期初)"), QStringLiteral("凭证金额")});
    DBGrid2->setModel(m_itemsModel);
    DBGrid2->setColumnWidth(0, 9 * 8 + 16);
    DBGrid2->setColumnWidth(1, 40 * 8 + 8);
    m_edits->addWidget(DBGrid2, 6, 0, 1, 4);
    m_edits->setRowStretch(6, 1);

    auto add = [this](const QString& text, const QString& hint, Qt::Key key, const std::function<void()>& run) {
        auto* a = new QAction(text, this);
        a->setToolTip(hint);
        a->setShortcut(QKeySequence(key));
        // With this context the shortcut works while the focus is in this window or one of its
        // children. Qt takes that from the widget the action was added to, so addAction(a) on the
        // window is needed besides the toolbar entry.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, run] { runAction(run); });
        addAction(a);
        ToolBar1->addAction(a);
        return a;
    };
    ToolBar1->addSeparator();
    TotC12Ac = add(QStringLiteral("核算"), QStringLiteral("核算期初金额"), Qt::Key_F8, [this] { TotC12AcExecute(); });
    Lyc12Ac = add(QStringLiteral("期初"), QStringLiteral("期初建档"), Qt::Key_F9, [this] { Lyc12AcExecute(); });
    connect(m_entry, &ControlAccountEntryController::code1FixedChanged, this, [this](bool f) { fixCode1(f); });
    // The hook captures this window, so its id is kept for the destructor to take it off again.
    m_scrollHook = m_entry->MasterDataSet()->afterScroll.add([this](Table&) { m_itemsModel->reload(); });
    OnStateChanged(m_entry->State());
    resize(820, 520);
}

TACC12Fm::~TACC12Fm()
{
    // A hook left on the table would call into a window that is gone. This body runs before the
    // base class is destroyed.
    if (Table* m = m_entry->MasterDataSet())
        m->afterScroll.remove(m_scrollHook);
}

void TACC12Fm::TotC12AcExecute()
{
    if (m_entry->CheckOpenings() > 0)
        ShowErrorList();
}

void TACC12Fm::Lyc12AcExecute()
{
    // The method is public, so it checks state and permission itself instead of relying on the
    // action being disabled.
    if (m_entry->State() != StBrowse || !m_entry->CanRun(ActControlOpenings))
        return;
    ShowControlOpenings(*m_entry->MasterDataSet());
    // The dialog may have changed the items: the table is refreshed first and the grid model
    // reloaded after it, or the grid would show the old rows.
    m_entry->RefreshItems();
    m_itemsModel->reload();
}

// Makes length and caption of the first code editable when a record is being edited and the code
// is not fixed, and locks them otherwise. The panel's other controls are left alone.
void TACC12Fm::fixCode1(bool fixed)
{
    const bool editing = m_entry->IsEditing();
    for (DataControl* c : DataControlsOf(EditPanel)) {
        const QString f = c->fieldName();
        if (f == acc12::kId1No || f == acc12::kId1Name)
            c->setEditable(editing && !fixed);
    }
}

void TACC12Fm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (state == StDelete)
        return;
    if (DBGrid2) {
        DBGrid2->setEnabled(state == StBrowse);
        if (state == StBrowse)
            m_itemsModel->reload();
    }
    // Comes last so that the lock on the first code wins over what the base class set for the
    // edits.
    fixCode1(m_entry->Code1Fixed());
}

void TACC12Fm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    for (QAction* a : {TotC12Ac, Lyc12Ac})
        if (a)
            a->setEnabled(!editing);
}

void ShowControlAccount(const QString& account)
{
    TACC12Fm w(true);
    ControlAccountEntryController* e = w.entry();
    e->StartAccount = account.trimmed();
    // An account passed as " 1101 " is looked up as "1101"; a hit gives mode 2, a miss mode 3.
    // Account and mode must both be set before execModal starts the window.
    e->OpenMode = e->MasterDataSet()->findKey({account.trimmed()}) ? 2 : 3;
    w.execModal();
}

} // namespace qw
