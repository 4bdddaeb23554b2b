/*
 * Shows the change history of vouchers: a grid of log rows on top and the logged fields of the
 * current row below. ApplyChoice() switches between the logs and builds the grid anew; each move
 * in the grid then reaches ShowLogRow() through the recordChanged signal of the data source.
 * VoucherChangeHistory owns the table, so the data source has to be detached before the history
 * changes or goes away. Activating the window reads the log again.
 */
#include "frame/ui/TLogViewFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/DataSource.h"
#include "frame/data/Database.h"
#include "frame/session/SystemLogs.h"
#include "frame/shell/UiPort.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TableGridView.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

// The grid of log rows: rows of deleted records in red.
class LogRowsModel : public TableGridModel {
public:
    using TableGridModel::TableGridModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole) {
            // The deleted flag is the last column, which the view hides, so its text can still be
            // read here for any cell of the row. A new column must go before it.
            const QModelIndex flag = this->index(index.row(), columnCount() - 1);
            if (TableGridModel::data(flag, Qt::DisplayRole).toString() == QLatin1String("True"))
                return QColor(Qt::red);
        }
        return TableGridModel::data(index, role);
    }
};

} // namespace

TLogViewFm::TLogViewFm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(VoucherChangeHistory::ChoiceTexts());
    top->addWidget(new QLabel(QStringLiteral("单据选择"), this), 0, 0);
    top->addWidget(ComboBox1, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("异动时间:"), this), 1, 0);
    TimeValue = new QLabel(this);
    top->addWidget(TimeValue, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("异动方式:"), this), 1, 2);
    KindValue = new QLabel(this);
    top->addWidget(KindValue, 1, 3);
    lay->addLayout(top);
    m_gridHost = new QWidget(this);
    new QVBoxLayout(m_gridHost);
    m_gridHost->layout()->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_gridHost, 1);
    Sg = new QTableWidget(1, 3, this);
    Sg->setHorizontalHeaderLabels({QStringLiteral("NO"), QStringLiteral("栏位说明"), QStringLiteral("属性值")});
    Sg->setColumnWidth(0, 24);
    Sg->setColumnWidth(1, 69 * 2);
    Sg->setColumnWidth(2, 326);
    Sg->horizontalHeader()->setStretchLastSection(true);
    Sg->verticalHeader()->hide();
    Sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(Sg, 1);
    BtnClose = new QPushButton(QStringLiteral("离开"), this);
    lay->addWidget(BtnClose, 0, Qt::AlignRight);
    connect(BtnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    // activated comes only from the user, so the setCurrentIndex() in ApplyChoice() does not call
    // it again.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { RunGuarded([this, i] { ApplyChoice(i); }); });
    m_ds = new DataSource(this);
    connect(m_ds, &DataSource::recordChanged, this, [this] { ShowLogRow(); });
    resize(720, 520);
    // Comes last, since it uses the combo box, the grid host, the value labels and the data source
    // made above.
    ApplyChoice(0);
}

TLogViewFm::~TLogViewFm()
{
    // Disconnected first, so that detaching the table cannot call ShowLogRow() on a window being
    // destroyed. The table is then released before m_history frees it, as the data source is a
    // child object and lives longer.
    m_ds->disconnect(this);
    m_ds->setTable(nullptr);
}

void TLogViewFm::ApplyChoice(int choice)
{
    // The old grid and its table link go before SetChoice(), because the history may replace the
    // table they show.
    m_ds->setTable(nullptr);
    delete DBGrid1;
    DBGrid1 = nullptr;
    if (!m_history)
        m_history = std::make_unique<VoucherChangeHistory>(choice);
    else
        m_history->SetChoice(choice);
    // The box follows the choice the history reports, not the argument.
    ComboBox1->setCurrentIndex(m_history->Choice());
    setWindowTitle(m_history->Caption());
    m_ds->setTable(m_history->LogTable());
    // Four fields but three captions: the fourth field is the deleted flag that LogRowsModel
    // reads, and it is hidden below.
    DBGrid1 = new TableGridView(m_ds,
                                {acjrn::kJrnNo, acjrn::kJrnDa, ChangeLogTimeField, ChangeLogDeletedField},
                                {QStringLiteral("凭证编号"), QStringLiteral("凭证日期"), QStringLiteral("异动时间")},
                                m_gridHost, new LogRowsModel);
    DBGrid1->setColumnHidden(3, true);
    DBGrid1->setColumnWidth(1, 83);
    m_gridHost->layout()->addWidget(DBGrid1);
    // Fills the lower part at once, without waiting for the first move in the grid.
    ShowLogRow();
}

void TLogViewFm::ShowLogRow()
{
    // A record change can arrive while the first history is not yet stored.
    if (!m_history)
        return;
    TimeValue->setText(m_history->TimeText());
    KindValue->setText(m_history->KindText());
    const auto details = m_history->Details();
    // At least one row stays, so a log row without details shows an empty line: 0 details give 1
    // row, 5 give 5.
    Sg->setRowCount(qMax(1, int(details.size())));
    Sg->clearContents();
    for (int i = 0; i < details.size(); ++i) {
        Sg->setItem(i, 0, new QTableWidgetItem(QString::number(details[i].no)));
        Sg->setItem(i, 1, new QTableWidgetItem(details[i].caption));
        Sg->setItem(i, 2, new QTableWidgetItem(details[i].value));
    }
}

void TLogViewFm::FormActivate()
{
    NotifyChildActivated(this);
    ActiveChildForm = this;
    // Read afterwards when work is in front.
    if (TurningBehindWork()) {
        // Tried again later, and only if the window is still the active one by then; otherwise its
        // next activation does the reading.
        Later(this, [this] {
            if (isActiveWindow())
                FormActivate();
        });
        return;
    }
    // Nor while the server is given up on: the user's next step reads.
    if (m_history && m_history->LogTable() && !Database::serverGivenUp())
        RunGuarded([this] { m_history->LogTable()->refresh(); });
}

bool TLogViewFm::event(QEvent* e)
{
    // isWindow() limits this to a top-level window; embedded in another window, FormActivate() has
    // to be called from outside.
    if (e->type() == QEvent::WindowActivate && isWindow())
        FormActivate();
    return QWidget::event(e);
}

} // namespace qw
