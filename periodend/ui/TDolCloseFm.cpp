/*
 * Runs the month-end revaluation of foreign currency balances from one dialog. The constructor
 * builds the window and loads the month's rates into m_rates, which the grid mirrors row by row.
 * Closing rates are typed into the grid cells and stay there until OK, when gridRates lays them
 * over a copy of m_rates. OK then computes the revaluation, checks it, asks the user, has the
 * staged voucher written and, if ticked, opens the report. Picking another month refreshes m_rates
 * and redraws the grid.
 */
#include "periodend/ui/TDolCloseFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/NumberTyping.h"
#include "frame/ui/windows/TextCellDelegate.h"
#include "frame/ui/windows/WindowFit.h"
#include "frame/session/AccountingParams.h"
#include "periodend/PeriodEndChecks.h"
#include "periodend/ui/TRateRRFm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

namespace {
// Clears the editable flag, so the name and opening rate columns built with it refuse typing while
// the closing rate column accepts it.
QTableWidgetItem* fixedItem(const QString& text, Qt::Alignment align)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}
} // namespace

// A day in March gives 3 - 1 = 2. January would give 0, which is no month, so it wraps to 12.
int TDolCloseFm::DefaultMonth(const QDate& today)
{
    return today.month() == 1 ? 12 : today.month() - 1;
}

TDolCloseFm::TDolCloseFm(QWidget* parent) : QDialog(parent), ShowReport(ShowRevaluationReport)
{
    setObjectName(QStringLiteral("DolCloseFm"));
    setWindowTitle(QStringLiteral("期末调汇"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QGridLayout();
    left->addWidget(new QLabel(QStringLiteral("期末调汇月份:"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int m = 1; m <= 12; ++m)
        ComboBox1->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // The list index is zero-based, so month 12 is index 11. Setting it before the signal is
    // connected keeps this first selection from triggering a refresh of rates that are not loaded
    // yet.
    ComboBox1->setCurrentIndex(DefaultMonth(QDate::currentDate()) - 1);
    left->addWidget(ComboBox1, 0, 1);
    left->addWidget(new QLabel(QStringLiteral("汇兑损益科目:"), this), 1, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    Edit1->setToolTip(QStringLiteral("会计参数档的") + AccountingParamsWindow::RoleCaption(accpar::kSbj7301));
    left->addWidget(Edit1, 1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("输出汇率调整表"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    left->addWidget(CheckBox1, 2, 0, 1, 2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("期末时, 各外币帐户的外币余额\n应跟据期末汇率折合为记帐本位\n币, 作为外币帐户的期末本位币\n"
                                       "余额, 调整后的本位币余额与帐\n面余额的差额作为汇兑损益记入\n财务费用"));
    left->addWidget(Memo1, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout();
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("离开"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    left->addLayout(buttons, 4, 0, 1, 2);
    layout->addLayout(left);

    wwDBGrid1 = new QTableWidget(0, 3, this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    const QStringList titles = {QStringLiteral("外币名称"), QStringLiteral("期初汇率"), QStringLiteral("期末汇率")};
    for (int c = 0; c < 3; ++c) {
        auto* h = new QTableWidgetItem(titles.at(c));
        h->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        wwDBGrid1->setHorizontalHeaderItem(c, h);
    }
    wwDBGrid1->verticalHeader()->hide();
    wwDBGrid1->setItemDelegate(new TextCellDelegate(wwDBGrid1));
    // Wanted, so that the window opens wide enough for the closing rates too.
    WantColumnChars(wwDBGrid1, 0, 12);
    WantColumnChars(wwDBGrid1, 1, 10);
    WantColumnChars(wwDBGrid1, 2, 10);
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(wwDBGrid1, 1);

    // A later month change takes the refresh path, with errors going through the action guard.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { LoadRevaluationRates(false); }); });
    // A typed rate shows as the stored ones do, with all its decimals.
    connect(wwDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // The names and opening rates are display text already formatted by the loader, so a
        // change in those columns needs no work.
        if (item->column() != 2)
            return;
        // Text that does not parse as an amount gives no value and is left as typed instead of
        // being replaced by a number.
        const std::optional<double> rate = TryParseAmountText(item->text(), RateDecimals);
        const QString shown = rate ? FormatAmount(RateDecimals, false, false, *rate) : item->text();
        if (shown != item->text()) {
            // setText would raise itemChanged again and re-enter this handler. The blocker
            // silences the grid's signals until the end of this block.
            const QSignalBlocker block(wwDBGrid1);
            item->setText(shown);
        }
    });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { bbtnOKClick(); }); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The first load must use the filling path, because the refresh path works on a list that
    // already exists.
    LoadRevaluationRates(true);
    Edit1->setText(ParamAccount(accpar::kSbj7301));
}

int TDolCloseFm::month() const { return ComboBox1->currentIndex() + 1; }

// Both paths end in a full rebuild of the rows from m_rates. Grid row r therefore stands for
// m_rates[r], which gridRates relies on when it matches cells to rates by index.
void TDolCloseFm::LoadRevaluationRates(bool fill)
{
    if (fill)
        m_rates = qw::LoadRevaluationRates(month());
    else
        RefreshRevaluationRates(m_rates, month());
    wwDBGrid1->setRowCount(int(m_rates.size()));
    for (int r = 0; r < int(m_rates.size()); ++r) {
        const RevaluationRate& rate = m_rates[size_t(r)];
        wwDBGrid1->setItem(r, 0, fixedItem(rate.name, Qt::AlignLeft));
        wwDBGrid1->setItem(r, 1, fixedItem(FormatAmount(RateDecimals, false, false, rate.rate), Qt::AlignRight));
        auto* closing = new QTableWidgetItem(FormatAmount(RateDecimals, false, false, rate.closingRate));
        closing->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Tells the cell delegate that this cell takes an amount with RateDecimals decimals, the
        // same precision used to format the cell and to parse it back.
        closing->setData(TextCellDelegate::NumberTypingRole,
                         QVariant::fromValue(NumberTyping{NumberTyping::Amount, RateDecimals}));
        wwDBGrid1->setItem(r, 2, closing);
    }
}

// Starts from a copy of m_rates, so the other fields of each rate come through unchanged and
// m_rates itself is not touched. Just the closing rate is replaced by the cell's text; a row
// without a closing cell keeps the loaded rate.
std::vector<RevaluationRate> TDolCloseFm::gridRates() const
{
    std::vector<RevaluationRate> out = m_rates;
    for (int r = 0; r < int(out.size()) && r < wwDBGrid1->rowCount(); ++r)
        if (const QTableWidgetItem* item = wwDBGrid1->item(r, 2))
            out[size_t(r)].closingRate = ParseAmountText(item->text(), RateDecimals);
    return out;
}

// The revaluation comes first because the voucher check needs its date, and both run before the
// question, so an error there ends the run before the user is asked. m_voucher changes after the
// voucher call has returned, so a failed or declined run leaves the earlier number in place.
void TDolCloseFm::bbtnOKClick()
{
    const int m = month();
    const Revaluation r = ComputeRevaluation(m, gridRates());
    CheckRevaluationVoucher(r.date);
    // Any answer other than 1 ends the run without a voucher and without a report.
    if (ShowMsg(QStringLiteral("是否确定传输至暂存凭证?"), 0) != 1)
        return;
    const QString number = RevaluationVoucher(r);
    m_voucher = number;
    ShowMsg(QStringLiteral("产生暂存凭证 ") + number + QStringLiteral(" 成功"), 2);
    // ShowReport can be replaced from outside and may be empty; calling an empty std::function
    // would throw.
    if (CheckBox1->isChecked() && ShowReport)
        ShowReport(m, r.rows);
    // With the focus on the leave button, a further Enter closes the window instead of starting a
    // second voucher.
    bbtnCancel->setFocus();
}

} // namespace qw
