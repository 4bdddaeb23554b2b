/*
 * Builds the note ageing dialog and the small box with the funds estimate. The account flows from
 * the current grid row into the read-only SBJ_NO edit, and the ageing reads it back from there;
 * the estimate depends on the date alone. The result labels are created with object names in the
 * constructor and looked up by those names when figures arrive, so both places must compose the
 * names alike. Moving to another account or date recalculates nothing: the figures on screen
 * belong to the last run of YearAnaAcExecute.
 */
#include "treasury/ui/TF4J1Fm.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// The object name also decides the width: a name containing "Cnt" gets at least 40 pixels, the
// others 110, so lbRecCnt3 is narrow and lbRecAmt3 wide.
QLabel* rightLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(name.contains(QLatin1String("Cnt")) ? 40 : 110);
    return l;
}

QString amountText(double x) { return FormatAmountWidth(13, true, false, x, AmountDecimals); }

} // namespace

TSumPreFm::TSumPreFm(const FundsEstimate& f, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSumPreFm"));
    setWindowTitle(QStringLiteral("资金预估"));
    auto* g = new QGridLayout(this);
    // Hands back the amount label so the caller can keep it in a public member; the dialog owns
    // the label as its parent.
    const auto line = [&](int row, const QString& caption, const char* name, double v) {
        g->addWidget(new QLabel(caption, this), row, 0);
        QLabel* l = rightLabel(this, QString::fromLatin1(name), amountText(v));
        g->addWidget(l, row, 1);
        return l;
    };
    lb1101 = line(0, QStringLiteral("  现    金:"), "lb1101", f.cash);
    lb1102 = line(1, QStringLiteral("＋银行存款:"), "lb1102", f.bank);
    lbRec = line(2, QStringLiteral("＋应收票据:"), "lbRec", f.receivable);
    lbPay = line(3, QStringLiteral("  应付票据:"), "lbPay", f.payable);
    g->addWidget(new QLabel(QString(26, QLatin1Char('-')), this), 4, 0, 1, 2);
    // The total is taken from the estimate itself, not added up from the formatted texts above it.
    lbTot = line(5, QStringLiteral("＝可用资金："), "lbTot", f.total());
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("bbtnOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    g->addWidget(ok, 6, 1);
}

TF4J1Fm::TF4J1Fm(QWidget* parent) : QDialog(parent), m_accounts(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TF4J1Fm"));
    setWindowTitle(QStringLiteral("票龄分析查询"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    DBGrid1 = new WorkGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMinimumWidth(380);
    top->addWidget(DBGrid1, 1);
    auto* right = new QVBoxLayout;
    top->addLayout(right, 2);
    auto* head = new QGridLayout;
    right->addLayout(head);
    head->addWidget(new QLabel(QStringLiteral("科目代号"), this), 0, 0);
    SBJ_NO = new QLineEdit(this);
    SBJ_NO->setObjectName(QStringLiteral("SBJ_NO"));
    head->addWidget(SBJ_NO, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("科目名称"), this), 1, 0);
    SBJ_NAME = new QLineEdit(this);
    SBJ_NAME->setObjectName(QStringLiteral("SBJ_NAME"));
    head->addWidget(SBJ_NAME, 1, 1);
    // The account changes only by moving in the grid. YearAnaAcExecute reads SBJ_NO, so an
    // editable field here could hold an account that is not the current row.
    for (QLineEdit* e : {SBJ_NO, SBJ_NAME}) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192);"));
    }
    head->addWidget(new QLabel(QStringLiteral("基准分析日期"), this), 2, 0);
    DTPicker1 = new QDateEdit(QDate::currentDate(), this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    head->addWidget(DTPicker1, 2, 1);

    auto* table = new QGridLayout;
    right->addLayout(table);
    const QStringList heads{QStringLiteral("区 间"), QStringLiteral("张数"), QStringLiteral("应收票据金额"),
                            QStringLiteral("张数"), QStringLiteral("应付票据金额")};
    for (int c = 0; c < heads.size(); ++c)
        table->addWidget(new QLabel(heads[c], this), 0, c);
    table->addWidget(new QLabel(QString(60, QLatin1Char('=')), this), 1, 0, 1, 5);
    // Runs one step past the buckets to add the total row. With eight buckets, r 0 to 7 land on
    // grid rows 2 to 9, the rule below the loop takes row 10 and the total (r = 8) goes to row 11.
    for (int r = 0; r <= kNoteAgeBuckets; ++r) {
        const bool total = r == kNoteAgeBuckets;
        const int gridRow = total ? r + 3 : r + 2;
        const QString n = total ? QStringLiteral("T") : QString::number(r);
        table->addWidget(new QLabel(NoteAgeCaption(total ? -1 : r), this), gridRow, 0);
        // The + binds tighter than ?:, so n is appended to the bucket names only: r = 3 gives
        // lbRecCnt3, the total row plain lbRecTCnt.
        table->addWidget(rightLabel(this, total ? QStringLiteral("lbRecTCnt") : QStringLiteral("lbRecCnt") + n), gridRow, 1);
        table->addWidget(rightLabel(this, total ? QStringLiteral("lbRecTAmt") : QStringLiteral("lbRecAmt") + n), gridRow, 2);
        table->addWidget(rightLabel(this, total ? QStringLiteral("lbPayTCnt") : QStringLiteral("lbPayCnt") + n), gridRow, 3);
        table->addWidget(rightLabel(this, total ? QStringLiteral("lbPayTAmt") : QStringLiteral("lbPayAmt") + n), gridRow, 4);
    }
    table->addWidget(new QLabel(QString(60, QLatin1Char('=')), this), kNoteAgeBuckets + 2, 0, 1, 5);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch();
    YearAnaBtn = new QPushButton(QStringLiteral("票龄分析"), this);
    YearAnaBtn->setObjectName(QStringLiteral("YearAnaAc"));
    YearAnaBtn->setShortcut(Qt::Key_F9);
    PreAnaBtn = new QPushButton(QStringLiteral("预估资金"), this);
    PreAnaBtn->setObjectName(QStringLiteral("PreAnaAc"));
    PreAnaBtn->setShortcut(Qt::Key_F8);
    CloseBtn = new QPushButton(QStringLiteral("离开"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseAc"));
    CloseBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    for (QPushButton* b : {YearAnaBtn, PreAnaBtn, CloseBtn})
        buttons->addWidget(b);
    // Only the clicks and shortcuts go through RunGuarded; a direct call of the public Execute
    // methods does not.
    connect(YearAnaBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { YearAnaAcExecute(); }); });
    connect(PreAnaBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { PreAnaAcExecute(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);

    FillAgeingAccountTable(*m_accounts);
    DBGrid1->setWorkTable(m_accounts.get(), {{ageingaccountrows::kSbjNo, QStringLiteral("科目代号"), 90},
                                             {ageingaccountrows::kSbjName, QStringLiteral("科目名称"), 160}});
    FitDBGridLastColumn(DBGrid1, false);
    // Connected after the work table is bound, because setting a model on a Qt view replaces its
    // selection model and a connection to the earlier one would be left behind.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentAccount(); });
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 0));
    // Called explicitly because the line above emits no row change when row 0 is already current
    // or the list is empty.
    showCurrentAccount();
}

// The grid is a child widget and is deleted by the base class destructor, after m_accounts has
// gone, so it is detached from the table first.
TF4J1Fm::~TF4J1Fm()
{
    DBGrid1->setWorkTable(nullptr);
    m_accounts->close();
}

// Gives null for an unknown name. showAges uses the result directly, so the names it composes must
// exist.
QLabel* TF4J1Fm::cell(const QString& name) const { return findChild<QLabel*>(name); }

void TF4J1Fm::showCurrentAccount()
{
    // Without a current row the index row is -1, which becomes row 0 here.
    const int row = qMax(0, DBGrid1->currentIndex().row());
    const QModelIndex no = DBGrid1->model()->index(row, 0), name = DBGrid1->model()->index(row, 1);
    SBJ_NO->setText(no.data().toString().trimmed());
    SBJ_NAME->setText(name.data().toString().trimmed());
}

void TF4J1Fm::showAges(const NoteAges& a)
{
    // One routine serves both sides through the prefix: "lbPay" with bucket 2 fills lbPayCnt2 and
    // lbPayAmt2.
    const auto side = [this](const QString& prefix, const NoteAgeSide& s) {
        for (int b = 0; b < kNoteAgeBuckets; ++b) {
            cell(prefix + QStringLiteral("Cnt") + QString::number(b))->setText(QString::number(s.count[size_t(b)]));
            cell(prefix + QStringLiteral("Amt") + QString::number(b))->setText(amountText(s.amount[size_t(b)]));
        }
        cell(prefix + QStringLiteral("TCnt"))->setText(QString::number(s.totalCount()));
        cell(prefix + QStringLiteral("TAmt"))->setText(amountText(s.totalAmount()));
    };
    side(QStringLiteral("lbRec"), a.receivable);
    side(QStringLiteral("lbPay"), a.payable);
}

void TF4J1Fm::YearAnaAcExecute()
{
    // A date being typed is taken first.
    DTPicker1->interpretText();
    showAges(AnalyseNoteAges(AccountNoFromText(SBJ_NO->text()), DTPicker1->date()));
}

void TF4J1Fm::PreAnaAcExecute()
{
    // F8 triggers the button without moving the focus, so text still being typed has to be taken
    // over before date() is read.
    DTPicker1->interpretText();
    // The box lives on the stack, so a showEstimate callback must not keep the reference after it
    // returns.
    TSumPreFm box(EstimateFunds(DTPicker1->date()), this);
    if (showEstimate)
        showEstimate(box);
    else
        box.exec();
}

} // namespace qw
