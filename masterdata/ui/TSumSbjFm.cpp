/*
 * Shows an account group's balances in a read-only grid and lets the user step between groups or
 * change the summing level. The figures live in m_view, whose rows pass through the data source
 * and the table model to a proxy that adds colours and group headers. Fill and SpinEdit1Change
 * both alter m_view first, then reload the model and take the new caption. ShowAccountBalances
 * keeps one modal dialog at a time and refills it when called again while it is open.
 */
#include "masterdata/ui/TSumSbjFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

namespace {

// Set only while the modal dialog runs, so a non-null value means there is a window to refill.
QPointer<TSumSbjFm> g_shown;

// Alternate rows, the month column in sky blue with red text, no balance
// on the year's row, and the two turnovers under "科目金额".
class BalanceRows : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Sections 1 and 2, debit and credit, return the same group text. The others return an
        // empty one.
        if (o == Qt::Horizontal && role == GroupHeaderView::GroupRole)
            return section == 1 || section == 2 ? QStringLiteral("科目金额") : QString();
        return QIdentityProxyModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Row 0 is the opening and rows 1 to 12 the months, so row 13 is the year's activity, and
        // column 3 is the balance.
        if (index.row() == 13 && index.column() == 3 && role == Qt::DisplayRole)
            return QString();
        if (role == Qt::BackgroundRole) {
            if (index.column() == 0)
                return QColor(166, 202, 240);
            // Even rows take the base colour and odd rows the tooltip colour. Column 0 has already
            // returned its own.
            return index.row() % 2 ? QPalette().color(QPalette::ToolTipBase) : QPalette().color(QPalette::Base);
        }
        if (role == Qt::ForegroundRole && index.column() == 0)
            return QColor(Qt::red);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

TSumSbjFm::TSumSbjFm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("科目余额"));
    auto* layout = new QVBoxLayout(this);
    m_ds = new DataSource(this);
    m_ds->setTable(&m_view.rows());
    m_model = new TableGridModel(this);
    m_model->setDataSource(m_ds);
    m_model->setColumns({acsbjs::kMonth, acsbjs::kNdAmt, acsbjs::kNcAmt, acsbjs::kNbAmt},
                        {QStringLiteral("月  份"), QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
                         QStringLiteral("科目余额")});
    auto* proxy = new BalanceRows(this);
    proxy->setSourceModel(m_model);
    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setHorizontalHeader(new GroupHeaderView(wwDBGrid1));
    wwDBGrid1->setModel(proxy);
    wwDBGrid1->setEnabled(false);   // display only
    wwDBGrid1->verticalHeader()->hide();
    wwDBGrid1->setColumnWidth(0, 70);
    for (int c = 1; c <= 3; ++c)
        wwDBGrid1->setColumnWidth(c, 150);
    layout->addWidget(wwDBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("科目级别加总"), this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 7);
    SpinEdit1->setValue(1);
    bottom->addWidget(SpinEdit1);
    bottom->addStretch();
    PriorBtn = new QPushButton(QStringLiteral("上笔(F7)"), this);
    NextBtn = new QPushButton(QStringLiteral("下笔(F8)"), this);
    ExitBtn = new QPushButton(QStringLiteral("离开"), this);
    PriorBtn->setShortcut(QKeySequence(Qt::Key_F7));
    NextBtn->setShortcut(QKeySequence(Qt::Key_F8));
    bottom->addWidget(PriorBtn);
    bottom->addWidget(NextBtn);
    bottom->addWidget(ExitBtn);
    layout->addLayout(bottom);
    auto* exitAc = new QAction(this);
    exitAc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(exitAc);
    connect(exitAc, &QAction::triggered, this, &QDialog::reject);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Steps from the group on show, not from the account the dialog was opened with.
    connect(PriorBtn, &QPushButton::clicked, this, [this] { Fill(m_view.group(), -1); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { Fill(m_view.group(), 1); });
    // Connected after the range and first value are set, so those do not reach SpinEdit1Change
    // before anything has been filled.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) { SpinEdit1Change(v); });
    resize(520, 470);
}

TSumSbjFm::~TSumSbjFm() = default;

bool TSumSbjFm::Fill(const QString& account, int step)
{
    bool shown = false;
    // The flag stays false unless Show reports success, so a call that ends early also returns
    // before the grid, spin box or caption is touched.
    RunGuarded([&] { shown = m_view.Show(account, step); });
    if (!shown)
        return false;
    m_model->reload();
    // setValue emits valueChanged at once. Without the flag, moving from a level 1 group to a
    // level 3 one would call SetLevel again from inside Fill.
    m_settingLevel = true;
    SpinEdit1->setValue(m_view.level());
    m_settingLevel = false;
    setWindowTitle(m_view.caption());
    return true;
}

void TSumSbjFm::SpinEdit1Change(int level)
{
    if (m_settingLevel)
        return;
    RunGuarded([&] {
        // The grid and caption are refreshed only when the view accepts the level.
        if (m_view.SetLevel(level)) {
            m_model->reload();
            setWindowTitle(m_view.caption());
        }
    });
}

void ShowAccountBalances(const QString& account, int step, QWidget* parent)
{
    // An open dialog is refilled in place and the parent is not used. If the fill fails, its grid
    // and caption are not refreshed.
    if (g_shown) {
        g_shown->Fill(account, step);
        return;
    }
    TSumSbjFm dlg(parent);
    // Filled before it is shown, so an account that cannot be shown opens no dialog at all.
    if (!dlg.Fill(account, step))
        return;
    // exec blocks until the dialog closes, and calls made meanwhile find it here. The pointer is
    // cleared before the local dialog is destroyed.
    g_shown = &dlg;
    dlg.exec();
    g_shown = nullptr;
}

} // namespace qw
