/*
 * Builds and runs the project window: the fields of the current project, twelve monthly quantities
 * with an hours button beside each, and a read-only grid of its bill. The data and the checks sit
 * in the ProjectEntryController handed to the base window; the code here lays out controls, binds
 * them to fields and turns clicks into controller calls. Two callbacks set on the controller let
 * it ask for a copy target and print a bill. A state change arrives at OnStateChanged, which
 * reloads the bill and then has followManufactured decide whether the product fields can be
 * edited.
 */
#include "masterdata/ui/TACPRJFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/TAMATMFm.h"
#include "masterdata/ui/TAcprjHFm.h"
#include "masterdata/ui/TCPMATFm.h"
#include "masterdata/ui/TPRNPRJRFm.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

namespace qw {

// The static_cast holds because the object the base hands back is the ProjectEntryController
// created one line earlier; a different controller passed to the base would need the cast changed
// with it.
TACPRJFm::TACPRJFm(QWidget* parent)
    : TPickingEntryFm(new ProjectEntryController, ProjectEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<ProjectEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPRJFm"));
    m_entry->AskCopyTarget = [this](const QString& source, const QString& name) {
        return AskProjectBomCopyTarget(source, name, this);
    };
    m_entry->PrintBom = [](const QString& product, const QString& project) { PrintProjectBom(product, project); };
    setGridColumns({acprj::kPrjNo, acprj::kPrjName},
                   {QStringLiteral("专案代号"), QStringLiteral("专案名称")});

    addEdit(QStringLiteral("专案代号"), acprj::kPrjNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("专案名称"), acprj::kPrjName, 0, 1);
    // The box pointer is taken by reference so that the call fills the class member itself. The
    // boxes share grid row 1, and the column says which place each takes.
    auto check = [this](QwDBCheckBox*& box, const QString& text, const QString& field, int col) {
        box = new QwDBCheckBox(text, EditPanel);
        box->setObjectName(field);
        m_edits->addWidget(box, 1, col);
        bindControl(box, field);
    };
    check(wwCheckBox3, QStringLiteral("制成品否"), acprj::kIsPrd, 1);
    check(wwCheckBox2, QStringLiteral("委外成品"), acprj::kIsShare, 2);
    check(wwCheckBox1, QStringLiteral("结 案 否"), acprj::kPrjEnd, 3);
    {
        auto* row = new QWidget(EditPanel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* prd = new QwDBEdit(row);
        prd->setObjectName(acprj::kPrdNo);
        bbtnPrdNo = new QPushButton(QStringLiteral("..."), row);
        bbtnPrdNo->setObjectName(QStringLiteral("bbtnPrdNo"));
        bbtnPrdNo->setFixedWidth(28);
        l->addWidget(prd, 1);
        l->addWidget(bbtnPrdNo);
        placeControl(QStringLiteral("成品代号"), row, 2, 0);
        bindControl(prd, acprj::kPrdNo);
        connect(bbtnPrdNo, &QPushButton::clicked, this, [this] {
            runAction([this] {
                // The pick can change more than the product number, so every bound control is read
                // again, not just this one. When nothing was picked, neither the refresh nor the
                // move of the focus takes place.
                if (m_entry->PickProduct()) {
                    for (DataControl* c : DataControlsOf(this))
                        c->refresh();
                    focusNextChild();
                }
            });
        });
    }
    addEdit(QStringLiteral("单位"), acprj::kUnit, 2, 1);
    addEdit(QStringLiteral("上级专案"), acprj::kUpPrj, 3, 0);
    addEdit(QStringLiteral("原建档者"), acprj::kUsername, 3, 1, true);

    gpbQty = new QGroupBox(QStringLiteral("制造数量"), EditPanel);
    gpbQty->setObjectName(QStringLiteral("gpbQty"));
    auto* q = new QGridLayout(gpbQty);
    // Two blocks of six months side by side, each three columns wide: label, quantity, button.
    // Month 8 gives r = 7 % 6 = 1 and c = 7 / 6 * 3 = 3, so it stands in the second row of the
    // right block. Months 1 to 9 get a full-width digit (0xFF10 + 1 is the full-width 1), 10 to 12
    // plain ones.
    for (int m = 1; m <= 12; ++m) {
        const int r = (m - 1) % 6;
        const int c = (m - 1) / 6 * 3;
        q->addWidget(new QLabel(m < 10 ? QStringLiteral("%1月").arg(QChar(0xFF10 + m)) : QStringLiteral("%1月").arg(m),
                                gpbQty),
                     r, c);
        auto* e = new QwDBEdit(gpbQty);
        e->setObjectName(acprj::kQty[m]);
        q->addWidget(e, r, c + 1);
        bindControl(e, acprj::kQty[m]);
        auto* b = new QPushButton(QStringLiteral("工时"), gpbQty);
        b->setObjectName(QStringLiteral("BitBtn%1").arg(m));
        b->setProperty("tag", m);
        q->addWidget(b, r, c + 2);
        MonthButtons << b;
        // The month is captured by value, since the loop variable is gone by the time the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, m] { openHours(m); });
    }
    m_edits->addWidget(gpbQty, 4, 0, 1, 4);

    DBGrid2 = new QTableView(EditPanel);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    auto* ds = new DataSource(this);
    ds->setTable(m_entry->Bills());
    m_billModel = new TableGridModel(this);
    m_billModel->setDataSource(ds);
    m_billModel->setColumns({amatm::kMatNo, amatm::kBomQty},
                            {QStringLiteral("料号"), QStringLiteral("单位用量")});
    DBGrid2->setModel(m_billModel);
    m_edits->addWidget(DBGrid2, 5, 0, 1, 4);
    m_edits->setRowStretch(5, 1);
    setNewOnlyField(acprj::kPrjNo);

    ToolBar1->addSeparator();
    AmatmAc = addBrowseAction(QStringLiteral("料表"), QKeySequence(Qt::Key_F10), QStringLiteral("建料表"), [this] {
        if (!m_entry->CanOpenBill())
            return;
        Table& t = *m_entry->MasterDataSet();
        ShowProjectBom(m_entry->CurrentNo(), t.field(acprj::kPrjName).asString().trimmed(), 0,
                       m_entry->Bills(), this);
        // The bill window worked on this same table, so it is read again first and the grid model
        // after it; the other order would show the old lines.
        m_entry->Bills()->refresh();
        m_billModel->reload();
    });
    MatChkAc = addBrowseAction(QStringLiteral("检查"), QKeySequence(Qt::Key_F7), QStringLiteral("检查结构"), [this] {
        if (m_entry->CheckBoms() > 0)
            ShowErrorList();
    });
    CpMatAc = addBrowseAction(QStringLiteral("拷贝"), QKeySequence(Qt::Key_F9), QStringLiteral("拷贝料表"), [this] {
        if (m_entry->CopyBom())
            m_billModel->reload();
    });
    PrnPrjAc = addBrowseAction(QStringLiteral("列印"), QKeySequence(Qt::Key_F6), QStringLiteral("列印料表"),
                                [this] { m_entry->PrintCurrentBom(); });
    // F6 is the print of the bill here, not the base's preview.
    PreviewAc->setShortcut(QKeySequence());
    // clicked comes from the user alone, not from a refresh that sets the box, so a change of
    // state has to call followManufactured itself.
    connect(wwCheckBox3, &QCheckBox::clicked, this, [this] { followManufactured(); });
    // While the base constructor runs, virtual calls do not reach this class, so the first state
    // is applied here, once the controls exist.
    OnStateChanged(m_entry->State());
    resize(860, 560);
}

void TACPRJFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The null check covers a state change that comes before the grid has been made.
    if (state == StDelete || !DBGrid2)
        return;
    const bool browse = state == StBrowse;
    DBGrid2->setEnabled(browse);
    for (QPushButton* b : std::as_const(MonthButtons))
        b->setEnabled(browse);
    m_billModel->reload();
    // Comes after the base class has set the controls for the new state, so that the product
    // fields end up as decided here.
    followManufactured();
}

void TACPRJFm::followManufactured()
{
    // Both conditions are needed: while browsing, a ticked box still leaves the product, unit and
    // quantities locked.
    const bool editing = m_entry->IsEditing();
    const bool product = editing && wwCheckBox3->isChecked();
    QStringList fields{acprj::kPrdNo, acprj::kUnit};
    for (int m = 1; m <= 12; ++m)
        fields << acprj::kQty[m];
    for (DataControl* c : DataControlsOf(this))
        if (fields.contains(c->fieldName(), Qt::CaseInsensitive))
            c->setEditable(product);
    bbtnPrdNo->setEnabled(product);
}

void TACPRJFm::openHours(int month)
{
    runAction([this, month] {
        if (!m_entry->CanOpenHours())
            return;
        // The month is passed as two digits: 3 becomes "03", 12 stays "12".
        ShowProjectHours(m_entry->CurrentNo(), QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), this);
    });
}

void TACPRJFm::resizeEvent(QResizeEvent* e)
{
    TPickingEntryFm::resizeEvent(e);
    if (isVisible() && DBGrid2)
        FitDBGridLastColumn(DBGrid2, false);
}

} // namespace qw
