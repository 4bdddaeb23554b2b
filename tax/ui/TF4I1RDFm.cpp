/*
 * Asks for the side, period, invoice format and blank booklets of a uniform invoice list, then
 * previews its lines or saves them to an Excel file. Both ways read the fields through
 * Conditions() and leave the lines to BuildInvoiceDetailList. The preview way also hands it a
 * place for the input statistics and a callback in which collected voucher rows can be edited in a
 * grid and then written back. When a run marks the statistics as done, they are shown in place of
 * the preview.
 */
#include "tax/ui/TF4I1RDFm.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/SharedLists.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ui/TJrdspDlgFm.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/TextCellDelegate.h"

#include <QCheckBox>
#include <QFont>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

TF4I1RFm::TF4I1RFm(QWidget* parent)
    : TLineListRFm({QStringLiteral("统一发票明细表"), QStringLiteral("_F4I1"), QStringLiteral("Flag"),
                    InvoiceListText::MaxColumns, 14, false},
                   parent)
{
}

namespace {

// The validator checks typing only, so the starting text set here does not pass through it. An
// empty pattern means no validator, as for the two first invoice numbers. The edit owns its
// validator.
QLineEdit* newEdit(QWidget* parent, const QString& name, const QString& pattern, const QString& text, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (!pattern.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    SetDbcsMaxLength(e, maxLength);
    e->setText(text);
    return e;
}

// Shows a message when the value is outside low to high, both ends included. A blank field makes
// toInt fail and give 0, so ok is tested as well; otherwise a blank would pass as 0 wherever low
// is 0.
int numberOf(const QLineEdit* e, const QString& caption, int low, int high)
{
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        ShowMsg(QStringLiteral("%1须为 %2 至 %3 的数字!").arg(caption).arg(low).arg(high), 1);
    return n;
}

} // namespace

TF4I1RDFm::TF4I1RDFm(QWidget* parent) : TTaxPeriodRDFm(QStringLiteral("F4I1RDFm"), QStringLiteral("统一发票明细表"), parent)
{
    QGroupBox* group = conditionGroup();
    QGridLayout* g = conditionGrid();

    mkedTaxTy = newEdit(group, QStringLiteral("mkedTaxTy"), QStringLiteral("[IOio]"), QStringLiteral("O"), 1);
    // The validator lets small letters through, so they are raised at once. setText does not send
    // textEdited, so the handler does not call itself.
    connect(mkedTaxTy, &QLineEdit::textEdited, mkedTaxTy, [e = mkedTaxTy](const QString& t) { e->setText(t.toUpper()); });
    g->addWidget(new QLabel(QStringLiteral("发票种类"), group), 0, 0);
    g->addWidget(mkedTaxTy, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("(I: 进项 O: 销项)"), group), 0, 2, 1, 3);

    addPeriodRow(1, 2);

    mkedInvty = newEdit(group, QStringLiteral("mkedInvty"), QStringLiteral("[1245]"), QStringLiteral("1"), 1);
    g->addWidget(new QLabel(QStringLiteral("发票形式"), group), 2, 0);
    g->addWidget(mkedInvty, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("(1: 三联 2: 二联 5: 三联收 4: 二联收)"), group), 2, 2, 1, 3);

    g->addWidget(new QLabel(QStringLiteral("月份"), group), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("空白本数"), group), 3, 2);
    g->addWidget(new QLabel(QStringLiteral("起始号码"), group), 3, 3);
    // Digits and blanks are both optional, so a field can be emptied while typing. An empty field
    // or a month of 13 is only caught by numberOf.
    const QString twoDigits = QStringLiteral("\\s*\\d{0,2}\\s*");
    mkedMonth1 = newEdit(group, QStringLiteral("mkedMonth1"), twoDigits, QStringLiteral("0"), 2);
    mkedBook1 = newEdit(group, QStringLiteral("mkedBook1"), twoDigits, QStringLiteral("0"), 2);
    mkedInvNo1 = newEdit(group, QStringLiteral("mkedInvNo1"), QString(), QString(), 10);
    mkedMonth2 = newEdit(group, QStringLiteral("mkedMonth2"), twoDigits, QStringLiteral("0"), 2);
    mkedBook2 = newEdit(group, QStringLiteral("mkedBook2"), twoDigits, QStringLiteral("0"), 2);
    mkedInvNo2 = newEdit(group, QStringLiteral("mkedInvNo2"), QString(), QString(), 10);
    g->addWidget(mkedMonth1, 4, 1);
    g->addWidget(mkedBook1, 4, 2);
    g->addWidget(mkedInvNo1, 4, 3, 1, 2);
    g->addWidget(mkedMonth2, 5, 1);
    g->addWidget(mkedBook2, 5, 2);
    g->addWidget(mkedInvNo2, 5, 3, 1, 2);

    CheckBox1 = new QCheckBox(QStringLiteral("报表以进销项税额为主"), group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    g->addWidget(CheckBox1, 6, 0, 1, 5);
    bbtnExcel = new QPushButton(QStringLiteral("转存 Excel"), formArea());
    bbtnExcel->setObjectName(QStringLiteral("bbtnExcel"));
    outerLayout()->addWidget(bbtnExcel);
    // The list is built before a file name is asked for, so an empty result ends with the message
    // and no save dialog.
    connect(bbtnExcel, &QPushButton::clicked, this, [this] {
        RunGuarded([&] {
            // No statistics target and no editor are passed, so LastInput keeps its values and the
            // summary editor does not open.
            const InvoiceListText list = BuildInvoiceDetailList(Conditions());
            if (list.LineCount() == 0) {
                ShowMsg(QStringLiteral("无任何资料可供统计!"), 2);
                return;
            }
            const QString file = Ui().chooseSaveFile(QStringLiteral("转存 Excel"), QStringLiteral("统一发票明细表.xlsx"),
                                                     QStringLiteral("Excel 文件 (*.xlsx)"));
            if (file.isEmpty())
                return;
            std::unique_ptr<TF4I1RFm> fm(CreateReport<TF4I1RFm>());
            fm->BuildList(list);
            fm->SaveAsSheet(file);
        });
    });
}

// Each count is read before its month because it sets the month's lower limit. With 0 booklets a
// month of 0 is accepted; with 2 booklets the limits are 1 to 12, and a month left at 0 brings up
// the message.
InvoiceListConditions TF4I1RDFm::Conditions() const
{
    InvoiceListConditions c;
    c.side = mkedTaxTy->text().trimmed().toUpper();
    c.first = DTPicker1->date();
    c.last = DTPicker2->date();
    c.format = mkedInvty->text().trimmed();
    // A month only matters when its row has blank booklets.
    c.blank1.count = numberOf(mkedBook1, QStringLiteral("空白本数"), 0, 99);
    c.blank1.month = numberOf(mkedMonth1, QStringLiteral("月份"), c.blank1.count > 0 ? 1 : 0, 12);
    c.blank1.firstNo = mkedInvNo1->text().trimmed();
    c.blank2.count = numberOf(mkedBook2, QStringLiteral("空白本数"), 0, 99);
    c.blank2.month = numberOf(mkedMonth2, QStringLiteral("月份"), c.blank2.count > 0 ? 1 : 0, 12);
    c.blank2.firstNo = mkedInvNo2->text().trimmed();
    c.fromTaxFiles = CheckBox1->isChecked();
    return c;
}

// The arrays in st are indexed by block * 2 + kind, while the label names count from 1: the second
// block's fixed assets are k = 3 and appear in lbPiece4, lbStot4 and lbTax4, which label() finds
// by name.
TSumInvFm::TSumInvFm(const InputStatistics& st, const QString& format, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SumInvFm"));
    setWindowTitle(QStringLiteral("进项税额统计表"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("凭证类别:") + InputFormatName(format), this), 0, 0, 1, 4);
    const auto right = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto amount = [](double v) { return FormatAmount(AmountDecimals, true, false, v); };
    int row = 1;
    // row runs on through both blocks. The first has an extra ruling line and takes rows 1 to 4,
    // the second takes 5 to 7, and the OK button lands in row 8.
    for (int block = 0; block < 2; ++block) {
        g->addWidget(new QLabel(QStringLiteral("500 元(含)   凭证张数             金  额        税  额"), this), row++, 0, 1, 4);
        if (block == 0)
            g->addWidget(new QLabel(QStringLiteral("以下专用     --------     --------------    ---------- "), this), row++, 0,
                         1, 4);
        for (int kind = 0; kind < 2; ++kind) {
            const int k = block * 2 + kind;
            const QString n = QString::number(k + 1);
            g->addWidget(new QLabel(kind == 0 ? QStringLiteral("进货及费用：") : QStringLiteral("  固定资产："), this), row, 0);
            g->addWidget(right(QStringLiteral("lbPiece") + n, QString::number(st.pieces[k])), row, 1);
            g->addWidget(right(QStringLiteral("lbStot") + n, amount(st.stot[k])), row, 2);
            g->addWidget(right(QStringLiteral("lbTax") + n, amount(st.tax[k])), row, 3);
            ++row;
        }
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("bbtnOK"));
    ok->setDefault(true);
    g->addWidget(ok, row, 3);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* TSumInvFm::label(const QString& name) const { return findChild<QLabel*>(name); }

// Keeps a reference to the caller's rows, not a copy, so edits reach the caller at once and the
// vector must outlive the dialog. Grid row r stands for rows[r], so neither may be sorted or
// resized on its own.
TEdSbjInvFm::TEdSbjInvFm(QVector<InvoiceRow>& rows, bool output, QWidget* parent)
    : QDialog(parent), m_rows(rows), m_output(output)
{
    setObjectName(QStringLiteral("EdSbjInvFm"));
    setWindowTitle(output ? QStringLiteral("编修销项凭证") : QStringLiteral("编修进项凭证"));
    auto* v = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(int(rows.size()), 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setItemDelegate(new TextCellDelegate(DBGrid1));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("凭证日期"), QStringLiteral("凭证摘要"), QStringLiteral("统一编号"),
                                        QStringLiteral("金额"), QStringLiteral("税额")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_filling = true;
    for (int r = 0; r < rows.size(); ++r) {
        const InvoiceRow& row = rows[r];
        const QStringList texts{FormatDateText(true, row.date), row.dspName, row.unicode,
                                FormatAmount(AmountDecimals, true, false, row.stot),
                                FormatAmount(AmountDecimals, true, false, row.tax)};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c != 1)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, item);
        }
    }
    m_filling = false;
    // EditDescription writes its result into the same cell, which sends cellChanged again;
    // m_filling keeps that second signal from opening the description dialog once more.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (!m_filling && c == 1)
            EditDescription(r, DBGrid1->item(r, c)->text());
    });
    v->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    auto* voucher = new QPushButton(QStringLiteral("凭证明细(F7)"), this);
    voucher->setObjectName(QStringLiteral("bbtnVoucher"));
    auto* close = new QPushButton(QStringLiteral("关闭视窗"), this);
    close->setObjectName(QStringLiteral("bbtnClose"));
    buttons->addStretch(1);
    buttons->addWidget(voucher);
    buttons->addWidget(close);
    v->addLayout(buttons);
    // Shared by the button and F7. currentRow() is -1 when no cell is current, and then nothing
    // happens.
    const auto openVoucher = [this] {
        const int r = DBGrid1->currentRow();
        if (r >= 0 && r < m_rows.size())
            RunGuarded([&] { OpenVoucherByNumber(m_rows[r].jrnNo); });
    };
    connect(voucher, &QPushButton::clicked, this, openVoucher);
    connect(new QShortcut(QKeySequence(Qt::Key_F7), this), &QShortcut::activated, this, openVoucher);
    // Moving the focus to the table ends an open cell editor, so its text still reaches m_rows
    // through EditDescription. accept() must come after that, or the caller would go on with the
    // old description.
    const auto closeWindow = [this] {
        // A pending edit is posted before the window goes.
        if (QWidget* editor = DBGrid1->focusWidget(); editor && editor != DBGrid1)
            DBGrid1->setFocus();
        accept();
    };
    connect(close, &QPushButton::clicked, this, closeWindow);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this), &QShortcut::activated, this, closeWindow);
    resize(760, 420);
}

// What EditVoucherDsp gives back replaces the typed text in both the row and the grid. The row is
// marked updated even if the text equals the old one.
void TEdSbjInvFm::EditDescription(int row, const QString& typed)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const QString dsp = EditVoucherDsp(typed, m_output ? QStringLiteral("2264") : QStringLiteral("1273"), this);
    m_rows[row].dspName = dsp;
    m_rows[row].updated = true;
    m_filling = true;
    DBGrid1->item(row, 1)->setText(dsp);
    m_filling = false;
}

// A statistics run returns before the check for an empty list, so it brings no message even
// without lines. With PreviewList off neither the statistics nor the preview opens, but the lines
// are still returned and the empty message still appears.
InvoiceListText TF4I1RDFm::ShowInvoiceDetailList()
{
    const InvoiceListConditions c = Conditions();
    // Cleared before the run, so that the sums and the ran mark of an earlier input list are not
    // taken for this one's.
    LastInput = InputStatistics();
    // The dialog changes rows in place, and WriteBackSummaries then gets the same vector, however
    // the dialog was closed. With no editor function set, 0 is returned and nothing is written
    // back.
    const SummaryEditor editor = [this](QVector<InvoiceRow>& rows, bool output) {
        if (!EditSummaries)
            return 0;
        TEdSbjInvFm fm(rows, output, this);
        EditSummaries(fm);
        return WriteBackSummaries(output, rows);
    };
    const InvoiceListText list = BuildInvoiceDetailList(c, &LastInput, editor);
    if (LastInput.ran) {
        if (PreviewList) {
            TSumInvFm fm(LastInput, c.format, this);
            fm.exec();
        }
        return list;
    }
    if (list.LineCount() == 0) {
        ShowMsg(QStringLiteral("无任何资料可供统计!"), 2);
        return list;
    }
    if (PreviewList) {
        std::unique_ptr<TF4I1RFm> fm(CreateReport<TF4I1RFm>());
        fm->setWindowTitle(windowTitle());
        fm->BuildList(list);
        fm->Preview();
    }
    return list;
}

// The base class handles the click first; the fields are read after it returns.
void TF4I1RDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    ShowInvoiceDetailList();
}

} // namespace qw
