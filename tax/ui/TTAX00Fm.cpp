/*
 * Edits the zero-rate details of output-tax records. EditZeroRateMonth asks for a month and opens
 * TTAXOUDFm, a browser over the rows of that month; its buttons open TTAX00Fm on one record
 * through EditZeroRateRecord, or delete a row, and then load the month again. The browser's table
 * only mirrors m_rows, row for row, so a grid row number is also the index into that vector.
 * Whether rows can be added and deleted depends on the ZeroRateWithoutInvoice setting, read once
 * when the browser is made.
 */
#include "tax/ui/TTAX00Fm.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppConstants.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "tax/TaxCodes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

// Each control is bound to the field whose name it also carries as object name. The upper panel
// with date, customer and amount is filled for each record but shown only for format "A"; other
// formats see just the export details in a lower window.
TTAX00Fm::TTAX00Fm(ZeroRateController* c, QWidget* parent) : TOTOMTFm(c, c->TitleText(), true, parent)
{
    setObjectName(QStringLiteral("TAX00Fm"));
    keepToolBarHidden();
    auto* v = new QVBoxLayout(formArea());
    TopPanel = new QWidget(formArea());
    auto* top = new QGridLayout(TopPanel);
    edit(top, QStringLiteral("发票日期"), tax00::kTaxDa, 0, 0);
    {
        auto* sea = new QwDBComboBox(TopPanel);
        sea->setObjectName(tax00::kBySeaN);
        sea->addItems(CustomsWayTexts());
        // The combo box is placed by hand in grid columns 2 and 3, the same places that edit()
        // uses for col 1.
        top->addWidget(new QLabel(QStringLiteral("通关方式"), TopPanel), 0, 2);
        top->addWidget(sea, 0, 3);
        bindControl(sea, tax00::kBySeaN);
    }
    edit(top, QStringLiteral("客户代号"), tax00::kSbjNo, 1, 0);
    edit(top, QStringLiteral("客户简称"), tax00::kSbjAb, 1, 1);
    edit(top, QStringLiteral("统一编号"), tax00::kUnicode, 2, 0);
    edit(top, QStringLiteral("销售金额"), tax00::kStot, 2, 1);
    v->addWidget(TopPanel);
    auto* detail = new QWidget(formArea());
    auto* g = new QGridLayout(detail);
    // Where two edits share a line, only the second one advances the row, so the left one must be
    // added first.
    int row = 0;
    edit(g, QStringLiteral("买  受  人(名称2)"), tax00::kCusAb2, row++, 0);
    edit(g, QStringLiteral("货物或劳务(名称1)"), tax00::kInvName1, row, 0);
    edit(g, QStringLiteral("货物或劳务(名称2)"), tax00::kInvName2, row++, 1);
    edit(g, QStringLiteral("货物或劳务(数量1)"), tax00::kInvQty1, row, 0);
    edit(g, QStringLiteral("货物或劳务(数量2)"), tax00::kInvQty2, row++, 1);
    edit(g, QStringLiteral("外   销  方   式"), tax00::kOuType, row++, 0);
    edit(g, QStringLiteral("证 明 文 件(名称)"), tax00::kDocName, row, 0);
    edit(g, QStringLiteral("证 明 文 件(号码)"), tax00::kDocNo, row++, 1);
    edit(g, QStringLiteral("出 口 报 单(类别)"), tax00::kCshCla, row++, 0);
    edit(g, QStringLiteral("出口报单(号  码1)"), tax00::kCshNo1, row, 0);
    edit(g, QStringLiteral("出口报单(号  码2)"), tax00::kCshNo2, row++, 1);
    edit(g, QStringLiteral("输出或结汇日   期"), tax00::kCshDa, row++, 0);
    edit(g, QStringLiteral("备    注"), tax00::kRemark, row++, 0);
    v->addWidget(detail);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("原建档者"), formArea()));
    auto* user = new QwDBEdit(formArea());
    user->setObjectName(tax00::kUsername);
    // Shows who created the record and stays read-only in each state.
    user->alwaysReadOnly = true;
    bindControl(user, tax00::kUsername);
    bottom->addWidget(user);
    bottom->addStretch(1);
    SaveBtn = new QPushButton(QStringLiteral("存档"), formArea());
    CancelBtn = new QPushButton(QStringLiteral("取消"), formArea());
    bottom->addWidget(SaveBtn);
    bottom->addWidget(CancelBtn);
    v->addLayout(bottom);
    // The buttons only trigger the window's own actions, so saving and cancelling take the same
    // path as from those actions.
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveAc->trigger(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelAc->trigger(); });
    const bool a = c->Format() == QLatin1String("A");
    TopPanel->setVisible(a);
    // Called after all controls are bound, so that the controller's present state reaches them
    // too.
    OnStateChanged(c->State());
    resize(640, a ? 460 : 360);
}

// One logical column takes two grid columns, label then edit: col 0 uses 0 and 1, col 1 uses 2 and
// 3. The grid must already be set on a widget, since that widget becomes the parent of both.
QwDBEdit* TTAX00Fm::edit(QGridLayout* grid, const QString& label, const QString& field, int row, int col)
{
    auto* e = new QwDBEdit(grid->parentWidget());
    e->setObjectName(field);
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, col * 2);
    grid->addWidget(e, row, col * 2 + 1);
    bindControl(e, field);
    return e;
}

// With isNew set, format and number are ignored. The call blocks in execModal, and the window is
// deleted before it returns, so callers can reload their data straight after.
void EditZeroRateRecord(const QString& format, const QString& number, bool isNew, QWidget* parent)
{
    auto* c = isNew ? new ZeroRateController(QStringLiteral("A"), MakeZeroRateKey())
                    : new ZeroRateController(format, number);
    auto* w = new TTAX00Fm(c, parent);
    w->execModal();
    delete w;
}

// ---------------------------------------------------------------- month browser

TTAXOUDFm::TTAXOUDFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAXOUDFm"));
    setWindowTitle(QStringLiteral("编修零税率"));
    m_withoutInvoice = ZeroRateWithoutInvoice();
    auto* v = new QVBoxLayout(this);
    Grid = new QTableWidget(this);
    Grid->setColumnCount(6);
    Grid->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("格式"), QStringLiteral("发票号码"),
                                     QStringLiteral("销售金额"), QStringLiteral("外销"), QStringLiteral("类别")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KeepCurrentRowSelected(Grid);
    Grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(Grid);
    auto* h = new QHBoxLayout;
    // The function is copied into the connection, as the local one is gone by the time of a click.
    // RunGuarded wraps each action the same way.
    const auto button = [&](const QString& text, const QKeySequence& key, std::function<void()> f) {
        auto* b = new QPushButton(text, this);
        b->setShortcut(key);
        connect(b, &QPushButton::clicked, this, [f] { RunGuarded(f); });
        h->addWidget(b);
        return b;
    };
    EditBtn = button(QStringLiteral("修改(F3)"), QKeySequence(Qt::Key_F3), [this] {
        const int r = Grid->currentRow();
        // currentRow is -1 when nothing is selected, as in an empty month.
        if (r < 0 || r >= rowCount())
            return;
        // A copy, not a reference: reload replaces m_rows while it still needs this format and
        // number to find the row again.
        const ZeroRateMonthRow row = m_rows[size_t(r)];
        EditZeroRateRecord(row.format, row.taxNo, false, this);
        reload(row.format, row.taxNo);
    });
    // The new record's key is not known here, so reload gets no row to look for.
    NewBtn = button(QStringLiteral("新增(F2)"), QKeySequence(Qt::Key_F2), [this] {
        EditZeroRateRecord(QString(), QString(), true, this);
        reload(QString(), QString());
    });
    DeleteBtn = button(QStringLiteral("删除(F4)"), QKeySequence(Qt::Key_F4), [this] {
        const int r = Grid->currentRow();
        if (r < 0 || r >= rowCount())
            return;
        // Reloads only if the row was really deleted; otherwise the list and the selection stay as
        // they are.
        if (DeleteZeroRateRow(m_rows[size_t(r)].format, m_rows[size_t(r)].taxNo))
            reload(QString(), QString());
    });
    CloseBtn = button(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_F4), [this] { reject(); });
    // Without the setting, rows can only be changed here, not added or deleted. Hidden buttons do
    // not react to their shortcuts either.
    NewBtn->setVisible(m_withoutInvoice);
    DeleteBtn->setVisible(m_withoutInvoice);
    v->addLayout(h);
    resize(640, 420);
}

// The month is remembered so that reload can fetch it again after a change.
void TTAXOUDFm::LoadMonth(int month)
{
    m_month = month;
    m_rows = LoadZeroRateMonth(ZeroRateYear(), month, m_withoutInvoice);
    fill();
}

// Writes the whole table anew from m_rows; setItem hands each item to the table, which deletes the
// one it replaces. The cells must keep the order of the six headings, as column 3, the amount, is
// right-aligned by its number.
void TTAXOUDFm::fill()
{
    Grid->setRowCount(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        const ZeroRateMonthRow& x = m_rows[size_t(r)];
        const QStringList cells{FormatDateText(true, x.date), OutputFormatText(x.format), x.taxNo,
                                FormatAmount(AmountDecimals, true, false, x.stot), x.ouType, x.cshCla};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        }
    }
}

// Loads the month again and selects the row of (format, number). If that row is not there, the
// first one is selected, and in an empty month none. The arguments must not refer into m_rows,
// which is replaced before they are compared.
void TTAXOUDFm::reload(const QString& format, const QString& number)
{
    LoadMonth(m_month);
    int at = rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < rowCount(); ++r)
        if (m_rows[size_t(r)].format == format && m_rows[size_t(r)].taxNo == number)
            at = r;
    if (at >= 0)
        Grid->selectRow(at);
    Grid->setFocus();
}

// Asks again until the text is a month from 1 to 12 or the user cancels: " 7" and "07" both give
// 7, while "13" or "abc" bring the question back. The proposed value is the current month in two
// digits, such as 03.
void EditZeroRateMonth(QWidget* parent)
{
    int month = 0;
    for (;;) {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, ApplicationTitle, QStringLiteral("请输入欲编修月份："),
                                                   QLineEdit::Normal,
                                                   QStringLiteral("%1").arg(QDate::currentDate().month(), 2, 10,
                                                                            QLatin1Char('0')),
                                                   &ok);
        if (!ok)
            return;
        bool number = false;
        month = text.trimmed().toInt(&number);
        if (number && month >= 1 && month <= 12)
            break;
    }
    TTAXOUDFm browser(parent);
    browser.LoadMonth(month);
    // An empty month ends with a message only when no rows can be added. With the setting on, the
    // empty browser opens all the same, as its New button is then the way to the first row.
    if (browser.rowCount() == 0 && !ZeroRateWithoutInvoice()) {
        ShowMsg(QStringLiteral("无任何零税率发票存在!"), 2);
        return;
    }
    browser.exec();
}

} // namespace qw
