/*
 * Shows three settings tables in stacked grids and opens a modal window to change each one. The
 * constructor gives each grid its own table, data source and model, then creates the actions and
 * the buttons that trigger them. RunSetting checks the right, waits for the setting window to
 * close and then reloads that one grid. The setting number runs from 1 to 3 while the arrays start
 * at 0, so every access subtracts one. PreviewAcExecute leads on to the forecast dialog.
 */
#include "treasury/ui/TACPRFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/TableGridModel.h"
#include "treasury/ui/TACPR1Fm.h"
#include "treasury/ui/TACPRRDFm.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TACPRFm::TACPRFm(QWidget* parent)
    : TOTOMTFm(new FundsForecastController, FundsForecastController::WindowCaption(), false, parent),
      m_entry(static_cast<FundsForecastController*>(controller()))
{
    setObjectName(QStringLiteral("ACPRFm"));
    keepToolBarHidden();
    auto* outer = new QVBoxLayout(formArea());
    const QStringList captions{QStringLiteral("可用资金科目设定"), QStringLiteral("预算资金科目设定"),
                               QStringLiteral("不定期资金金额设定")};
    const QStringList names{acpr1::kTable, acpr2::kTable, acpr3::kTable};
    // The public grid pointers are filled through this array, so its order must match the captions
    // and table names above.
    QTableView** grids[3] = {&DBGrid1, &DBGrid2, &DBGrid3};
    for (int i = 0; i < 3; ++i) {
        auto t = std::make_unique<Table>(DataDatabase().get(), names[i]);
        if (i == 0)
            t->addCalcField({fundsettingfigures::kSbj4Name, FieldType::String, 24}, [](Table& r) -> QVariant {
                return AvailableFundsEntryController::MainAccountName(r.field(acpr1::kSbj4No).asString());
            });
        if (i == 1) {
            // The name is looked up with a query of its own for the row being calculated. The
            // account number is trimmed first, so padding does not spoil the match.
            t->addCalcField({fundsettingfigures::kSbjName, FieldType::String, 24}, [](Table& r) -> QVariant {
                return Query(DataDatabase().get(), acsbj::kTable).select({acsbj::kSbjName})
                    .where(Cond::eq(acsbj::kSbjNo, r.field(acpr2::kSbjNo).asString().trimmed()))
                    .scalar().toString();
            });
            SetAccountFieldMask(t->field(acpr2::kSbjNo));
        }
        if (i == 2) {
            SetDateFieldFormat(t->field(acpr3::kPr3Da));
            SetAmountFieldFormat(t->field(acpr3::kJramt), AmountDecimals);
        }
        t->open();
        auto* box = new QGroupBox(captions[i], formArea());
        auto* bl = new QVBoxLayout(box);
        auto* g = new QTableView(box);
        g->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->verticalHeader()->setDefaultSectionSize(20);
        // The last column takes what the others leave, at every size of the window.
        g->horizontalHeader()->setStretchLastSection(true);
        auto* ds = new DataSource(this);
        ds->setTable(t.get());
        m_models[i] = new TableGridModel(this);
        m_models[i]->setDataSource(ds);
        g->setModel(m_models[i]);
        bl->addWidget(g);
        outer->addWidget(box);
        *grids[i] = g;
        // The data source keeps the plain pointer taken above. Moving the unique_ptr hands over
        // ownership but leaves the table at the same address, so that pointer stays valid.
        m_tables[i] = std::move(t);
    }
    m_models[0]->setColumns({acpr1::kSbj4No, fundsettingfigures::kSbj4Name},
                            {QStringLiteral("总帐科目"), QStringLiteral("科目名称")});
    m_models[1]->setColumns({acpr2::kSbjNo, fundsettingfigures::kSbjName, acpr2::kPr2Da},
                            {QStringLiteral("会计科目"), QStringLiteral("科目名称"), QStringLiteral("月发生日")});
    m_models[2]->setColumns({acpr3::kPr3Da, acpr3::kDspName, acpr3::kJramt, acpr3::kRemark},
                            {QStringLiteral("日      期"), QStringLiteral("凭证摘要"), QStringLiteral("增减金额"), QStringLiteral("备注")});

    Acpr1Ac = makeAction(QStringLiteral("可用资金科目"), QKeySequence(Qt::Key_F7), [this] { RunSetting(1); });
    Acpr2Ac = makeAction(QStringLiteral("预算资金科目"), QKeySequence(Qt::Key_F8), [this] { RunSetting(2); });
    Acpr3Ac = makeAction(QStringLiteral("不定期资金金额"), QKeySequence(Qt::Key_F9), [this] { RunSetting(3); });
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& text, QAction* a) {
        auto* b = new QPushButton(text, formArea());
        b->setObjectName(QString::fromLatin1(name));
        // A click triggers the action instead of calling the handler, so button and shortcut take
        // one path and a disabled action blocks both.
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        buttons->addWidget(b);
    };
    button("Acpr1Btn", QStringLiteral("可用资金科目"), Acpr1Ac);
    button("Acpr2Btn", QStringLiteral("预算资金科目"), Acpr2Ac);
    button("Acpr3Btn", QStringLiteral("不定期资金金额"), Acpr3Ac);
    button("CloseBtn", QStringLiteral("关闭视窗"), CloseAc);
    button("PreviewBtn", QStringLiteral("预估"), PreviewAc);
    outer->addLayout(buttons);
    // Called here because the base constructor cannot reach this class's override, and the actions
    // compared there exist only from this point on.
    OnStateChanged(m_entry->State());
    resize(720, 640);
}

TACPRFm::~TACPRFm()
{
    for (auto& t : m_tables)
        if (t)
            t->close();
}

void TACPRFm::RunSetting(int n)
{
    // Setting n needs right 11 + n: 12, 13 or 14. The range test comes first because n also
    // indexes the arrays below.
    if (n < 1 || n > 3 || !m_entry->CanRun(11 + n))
        return;
    if (runSettingWindow) {
        runSettingWindow(n);
    } else {
        std::unique_ptr<TPickingEntryFm> w;
        if (n == 1)
            w = std::make_unique<TACPR1Fm>(true);
        else if (n == 2)
            w = std::make_unique<TACPR2Fm>(true);
        else
            w = std::make_unique<TACPR3Fm>(true);
        w->execModal();
    }
    // The table is read again before its model reloads, otherwise the grid would show the old
    // rows. This also happens after a cancelled window.
    m_tables[n - 1]->refresh();
    m_models[n - 1]->reload();
}

void TACPRFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    // Only the five actions of the container.
    for (QAction* a : findChildren<QAction*>()) {
        // The base class runs first, so this choice overrides whatever it set for the state.
        // Hidden actions are disabled too, which keeps their shortcuts from firing.
        const bool own = a == Acpr1Ac || a == Acpr2Ac || a == Acpr3Ac || a == CloseAc || a == PreviewAc;
        // Actions that carry a submenu keep the state they have.
        if (a->menu())
            continue;
        a->setVisible(own);
        a->setEnabled(own);
    }
}

bool TACPRFm::PreviewAcExecute()
{
    if (!TOTOMTFm::PreviewAcExecute())
        return false;
    if (runForecastDialog) {
        runForecastDialog();
    } else {
        TACPRRDFm dlg(this);
        dlg.exec();
    }
    // True means the dialog was shown; cancelling it makes no difference to the result.
    return true;
}

} // namespace qw
