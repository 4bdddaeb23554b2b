/*
 * Sets up the options panels, screen lists and printouts of the due date tracking report and of
 * the two note detail lists, which share one class switched by NoteSide. storePanel copies the
 * inputs into m_confirmed and restorePanel writes confirmed values back. build fills the work
 * table and the condition text in Label5 from m_confirmed alone, so edits on a panel have no
 * effect on the list until they are stored. prepareReport prints that same table and text, which
 * means build has to come first.
 */
#include "treasury/ui/TF4J2RDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "reports/general/LedgerReports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace qw {

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    SetDbcsMaxLength(e, maxLength);
    return e;
}

QPushButton* notePickButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(28);
    return b;
}

// Compares the code exactly as passed, so any trimming is up to the caller.
bool codeExists(const QString& table, const QString& field, const QString& code)
{
    return Query(DataDatabase().get(), table).where(Cond::eq(field, code)).exists();
}

// A typed code that is not found opens the picker while the panel is shown.
void wireLookup(QFrame* panel, QLineEdit* edit, QPushButton* button, const QString& table, const QString& field,
                const std::function<void()>& after = {})
{
    // `after` runs whether or not something was picked, as the result of the picker is not looked
    // at. The edit is the context object, so the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, edit, [edit, table, after] {
        PickByField(edit, table, true);
        if (after)
            after();
    });
    // `after` runs once on either path: an unknown code clicks the button, whose handler calls it,
    // and other cases call it here, an empty code included. editingFinished also comes with loss
    // of focus, and the visibility test keeps the picker from opening over a hidden panel; an
    // unknown code is then left as typed.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [panel, edit, button, table, field, after] {
        const QString code = TLedgerBaseRDNFm::accountOf(edit);
        if (!code.isEmpty() && !codeExists(table, field, code) && panel->isVisible())
            button->click();
        else if (after)
            after();
    });
}

QDateEdit* dueDateEdit(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    return d;
}

// Serves both the screen list and the printout, so a change of order, caption or width shows in
// both.
const QList<WorkColumn> kTrackingColumns = {
    {duetrackingrows::kDueDa, QStringLiteral("票到期日"), 90},
    {duetrackingrows::kCusAb, QStringLiteral("收付款人"), 90},
    {duetrackingrows::kTicket, QStringLiteral("票据号码"), 90},
    {duetrackingrows::kTicAmt1, QStringLiteral("应收票面额"), 110},
    {duetrackingrows::kTicAmt2, QStringLiteral("应付票面额"), 110},
    {duetrackingrows::kRecNo, QStringLiteral("交易单号"), 90},
    {duetrackingrows::kRec0Da, QStringLiteral("交易日期"), 90},
    {duetrackingrows::kRec0No, QStringLiteral("交易凭证"), 90},
    {duetrackingrows::kDlyDay, QStringLiteral("票龄"), 60}};

// The first layout argument depends on the number of columns: the nine of the tracking report give
// true, the seven or eight of the detail lists give false. One more column in the payable list
// would therefore switch its layout too.
void setupReport(ReportDocument& rep, Table* table, const QList<WorkColumn>& cols, const QString& condition)
{
    rep.setLayout(TLedgerBaseRDNFm::ledgerLayout(cols.size() > 8, {12, 12, 46, 22}));
    rep.setTable(table);
    rep.setColumns(cols);
    rep.setPageBreakField(QString());
    rep.setPageStart({});
    // The test ignores the field name and looks at the row alone, so a total row is bold in all
    // its columns.
    rep.setBoldCell([](Table& t, const QString&) { return IsTotalRow(t); });
    // This is the day of printing, while the condition text dates from the last build.
    rep.setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    rep.setVariable(QStringLiteral("JRN_Data"), condition);
}

} // namespace

// ------------------------------------------------------------- tracking

TF4J2RDNFm::TF4J2RDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4J2RDNFm"));
    setWindowTitle(QStringLiteral("票据到期日追踪表"));
    lbPeriod->setText(QStringLiteral("票到期日"));
    QGridLayout* g = panelLayout();
    // The base panel has rows of its own; the rows added here continue below them.
    const int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("银行帐号"), Panel1), row, 0);
    Edit3 = lineEdit(Panel1, "Edit3", 11);
    g->addWidget(Edit3, row, 1);
    bbtnSbjNo = notePickButton(Panel1, "bbtnSbjNo");
    g->addWidget(bbtnSbjNo, row, 2);
    g->addWidget(new QLabel(QStringLiteral("查询条件"), Panel1), row + 1, 0);
    Edit2 = lineEdit(Panel1, "Edit2", 1);
    // Only one digit from 1 to 3 can be typed. An emptied edit still counts as an unfinished
    // entry, so storePanel has to cope with it.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[123]")), Edit2));
    g->addWidget(Edit2, row + 1, 1);
    g->addWidget(new QLabel(QStringLiteral("(1: 收票 2: 付票 3: 全部)"), Panel1), row + 1, 2, 1, 2);
    wireLookup(Panel1, Edit3, bbtnSbjNo, acsbj::kTable, acsbj::kSbjNo);
    connect(Edit2, &QLineEdit::editingFinished, this, [this] {
        if (Edit2->text().trimmed().isEmpty())
            Edit2->setText(QString::number(m_confirmed.kind));
    });
    // The period is taken from the base panel's pickers, while kind and bank go the other way,
    // from the defaults of the options into the edits.
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    restorePanel();
}

void TF4J2RDNFm::storePanel()
{
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    bool ok = false;
    const int kind = Edit2->text().trimmed().toInt(&ok);
    // Anything but 1, 2 or 3 falls back to 3, both kinds of notes: "2" stays 2, while an empty
    // edit fails the conversion and becomes 3.
    m_confirmed.kind = ok && kind >= 1 && kind <= 3 ? kind : 3;
    m_confirmed.bank = accountOf(Edit3);
    // The day is fixed when the options are stored, so a later rebuild from the same options still
    // uses it.
    m_confirmed.today = QDate::currentDate();
}

void TF4J2RDNFm::restorePanel()
{
    Edit2->setText(QString::number(m_confirmed.kind));
    setAccount(Edit3, m_confirmed.bank);
}

void TF4J2RDNFm::build()
{
    Label5->setText(DueTrackingCondition(m_confirmed.from, m_confirmed.to));
    // Keep this order: the tables are released before m_work is filled again, and the list is
    // shown only once it is complete.
    releaseTables();
    BuildDueDateTracking(*m_work, m_confirmed);
    showWork(kTrackingColumns);
}

void TF4J2RDNFm::prepareReport()
{
    // Nothing is evaluated again here; the printout takes the table and the condition text left by
    // build.
    setReportVariables();
    setupReport(*FrBaseRep, m_work.get(), kTrackingColumns, Label5->text().trimmed());
}

// ------------------------------------------------------------- detail lists

TNoteDetailRDNFm::TNoteDetailRDNFm(NoteSide side, QWidget* parent) : TCategoryBaseRDNFm(parent), m_side(side)
{
    // This flag picks the captions, the state items and the partner table, customers for
    // receivable notes and vendors for payable ones.
    const bool rec = side == NoteSide::Receivable;
    setObjectName(rec ? QStringLiteral("TF4J3RDNFm") : QStringLiteral("TF4J4RDNFm"));
    setWindowTitle(rec ? QStringLiteral("应收票据明细表") : QStringLiteral("应付票据明细表"));
    lbPeriod->setText(QStringLiteral("票到期日"));
    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("支票现况"), Panel1), row, 0);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position of an item matters, not its text: panelOptions and setPanelOptions translate
    // the index through NoteDetailStateOfItem and NoteDetailItemOfState, which must follow any
    // change to these lists.
    if (rec)
        ComboBox1->addItems({QStringLiteral("0: 未兑 "), QStringLiteral("1: 托收兑 "), QStringLiteral("2: 现金兑 "),
                             QStringLiteral("3: 退票 "), QStringLiteral("4: 贴现")});
    else
        ComboBox1->addItems({QStringLiteral("0: 未兑 "), QStringLiteral("1: 已兑 "), QStringLiteral("2: 退票")});
    g->addWidget(ComboBox1, row, 1);
    g->addWidget(new QLabel(QStringLiteral("排序方式"), Panel1), row, 2);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The sort number is the item index plus 1. EnableSortInputs ties each number to its inputs,
    // so the names must keep their order.
    const QStringList sorts = NoteDetailSortNames(side);
    for (int i = 0; i < sorts.size(); ++i)
        ComboBox2->addItem(QStringLiteral("%1: %2 ").arg(i + 1).arg(sorts[i]));
    g->addWidget(ComboBox2, row, 3);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("票据号码"), Panel1), row, 0);
    mkedTicket1 = lineEdit(Panel1, "mkedTicket1", 10);
    mkedTicket2 = lineEdit(Panel1, "mkedTicket2", 10);
    g->addWidget(mkedTicket1, row, 1);
    g->addWidget(new QLabel(QStringLiteral("到"), Panel1), row, 2);
    g->addWidget(mkedTicket2, row, 3);
    ++row;
    g->addWidget(new QLabel(rec ? QStringLiteral("客户简称") : QStringLiteral("厂商简称"), Panel1), row, 0);
    Edit5 = lineEdit(Panel1, "Edit5", 6);
    g->addWidget(Edit5, row, 1);
    BitBtn1 = notePickButton(Panel1, "BitBtn1");
    g->addWidget(BitBtn1, row, 2);
    PartnerLb = new QLabel(Panel1);
    PartnerLb->setObjectName(rec ? QStringLiteral("CUS_ABLb") : QStringLiteral("VDR_ABLb"));
    g->addWidget(PartnerLb, row, 3);
    ++row;
    g->addWidget(new QLabel(rec ? QStringLiteral("托收银行") : QStringLiteral("开票银行"), Panel1), row, 0);
    Edit4 = lineEdit(Panel1, "Edit4", 11);
    g->addWidget(Edit4, row, 1);
    bbtnSbjNo = notePickButton(Panel1, "bbtnSbjNo");
    g->addWidget(bbtnSbjNo, row, 2);
    ++row;
    g->addWidget(new QLabel(rec ? QStringLiteral("收票日期") : QStringLiteral("开票日期"), Panel1), row, 0);
    DTPicker3 = dueDateEdit(Panel1, "DTPicker3");
    DTPicker4 = dueDateEdit(Panel1, "DTPicker4");
    g->addWidget(DTPicker3, row, 1);
    g->addWidget(new QLabel(QStringLiteral("至"), Panel1), row, 2);
    g->addWidget(DTPicker4, row, 3);
    // textEdited reports user input only, so the setText below does not call the handler again.
    // setText moves the cursor to the end, and without putting it back, typing in the middle of a
    // code would jump.
    for (QLineEdit* e : {mkedTicket1, mkedTicket2, Edit5})
        connect(e, &QLineEdit::textEdited, e, [e] {
            const int at = e->cursorPosition();
            e->setText(e->text().toUpper());
            e->setCursorPosition(at);
        });

    const QString partnerTable = rec ? ivcus::kTable : ivvdr::kTable;
    const QString partnerNo = rec ? ivcus::kCusNo : ivvdr::kVdrNo;
    const QString partnerAb = rec ? ivcus::kCusAb : ivvdr::kVdrAb;
    // Only trailing blanks are cut, because a stored code may begin with one. An empty code clears
    // the name without a query.
    const auto showPartner = [this, partnerTable, partnerNo, partnerAb] {
        const QString code = TrimRight(Edit5->text());
        PartnerLb->setText(code.isEmpty() ? QString()
                                          : Query(DataDatabase().get(), partnerTable)
                                                .select({partnerAb})
                                                .where(Cond::eq(partnerNo, code))
                                                .scalar()
                                                .toString()
                                                .trimmed());
    };
    connect(BitBtn1, &QPushButton::clicked, this, [this, partnerTable, showPartner] {
        PickByField(Edit5, partnerTable, true);
        showPartner();
    });
    // TakeStoredKey stands before the visibility test because it also puts the stored form of the
    // code into the edit, which is wanted on a hidden panel as well. When the picker opens, the
    // button's handler refreshes the name.
    connect(Edit5, &QLineEdit::editingFinished, this, [this, partnerTable, showPartner] {
        // A code typed names the partner as stored (it may begin with a blank).
        if (!Edit5->text().trimmed().isEmpty() && !TakeStoredKey(Edit5, partnerTable) && Panel1->isVisible())
            BitBtn1->click();
        else
            showPartner();
    });
    // No follow-up is passed, as the panel shows no name beside the bank account.
    wireLookup(Panel1, Edit4, bbtnSbjNo, acsbj::kTable, acsbj::kSbjNo);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { EnableSortInputs(); });

    // Both date ranges start out with the base panel's period, so setPanelOptions gives DTPicker3
    // and DTPicker4 the same dates as the due date pickers.
    m_confirmed.side = side;
    m_confirmed.dueFrom = DTPicker1->date();
    m_confirmed.dueTo = DTPicker2->date();
    m_confirmed.dateFrom = DTPicker1->date();
    m_confirmed.dateTo = DTPicker2->date();
    setPanelOptions(m_confirmed);
}

// Disabled inputs are read as well, so the values typed for another sort survive storing and
// restoring.
NoteDetailOptions TNoteDetailRDNFm::panelOptions() const
{
    NoteDetailOptions o;
    o.side = m_side;
    o.state = NoteDetailStateOfItem(m_side, ComboBox1->currentIndex());
    o.sort = ComboBox2->currentIndex() + 1;
    o.ticketFrom = mkedTicket1->text().trimmed();
    o.ticketTo = mkedTicket2->text().trimmed();
    o.dueFrom = DTPicker1->date();
    o.dueTo = DTPicker2->date();
    // Unlike the ticket numbers, the partner code keeps its leading blanks, which may be part of
    // the key.
    o.partner = TrimRight(Edit5->text());
    o.bank = accountOf(Edit4);
    o.dateFrom = DTPicker3->date();
    o.dateTo = DTPicker4->date();
    return o;
}

void TNoteDetailRDNFm::setPanelOptions(const NoteDetailOptions& o)
{
    ComboBox1->setCurrentIndex(NoteDetailItemOfState(m_side, o.state));
    // A sort outside 1 to 5 is pulled to the nearest end: 0 selects the first item, 9 the fifth.
    ComboBox2->setCurrentIndex(qBound(1, o.sort, 5) - 1);
    mkedTicket1->setText(o.ticketFrom);
    mkedTicket2->setText(o.ticketTo);
    DTPicker1->setDate(o.dueFrom);
    DTPicker2->setDate(o.dueTo);
    Edit5->setText(o.partner);
    setAccount(Edit4, o.bank);
    DTPicker3->setDate(o.dateFrom);
    DTPicker4->setDate(o.dateTo);
    // Needed although the combo box signal is connected: currentIndexChanged stays silent when the
    // index does not change, as with sort 1 on a newly filled box.
    EnableSortInputs();
}

void TNoteDetailRDNFm::EnableSortInputs()
{
    // Exactly one group opens: 1 ticket numbers, 2 due dates, 3 partner, 4 bank, 5 received or
    // issued dates. With no item selected the number is 0 and all of them close.
    const int sort = ComboBox2->currentIndex() + 1;
    const auto open = [](QWidget* w, bool on) {
        w->setEnabled(on);
        w->setStyleSheet(on ? QString() : QStringLiteral("background-color: rgb(192,192,192);"));
    };
    for (QWidget* w : {static_cast<QWidget*>(mkedTicket1), static_cast<QWidget*>(mkedTicket2)})
        open(w, sort == 1);
    // These two pickers come from the base panel, yet here they are open for the due date sort
    // only.
    open(DTPicker1, sort == 2);
    open(DTPicker2, sort == 2);
    open(Edit5, sort == 3);
    open(BitBtn1, sort == 3);
    open(Edit4, sort == 4);
    open(bbtnSbjNo, sort == 4);
    open(DTPicker3, sort == 5);
    open(DTPicker4, sort == 5);
}

void TNoteDetailRDNFm::storePanel()
{
    m_confirmed = panelOptions();
    // The partner name is kept beside the options, since NoteDetailOptions as filled by
    // panelOptions carries only the code.
    m_keptPartnerAb = PartnerLb->text();
}

void TNoteDetailRDNFm::restorePanel()
{
    setPanelOptions(m_confirmed);
    // Setting Edit5 from code emits no editingFinished, so the name would not follow by itself.
    PartnerLb->setText(m_keptPartnerAb);
}

// build and prepareReport both ask for this list, which keeps the screen and the printout alike.
QList<WorkColumn> TNoteDetailRDNFm::columns() const
{
    using namespace notedetailrows;
    if (m_side == NoteSide::Receivable)
        return {{kRec0Da, QStringLiteral("收票日期"), 90},
                {kTicket, QStringLiteral("支票号码"), 100},
                {kDueDa, QStringLiteral("票到日期"), 90},
                {kSbjNo, QStringLiteral("托收银行"), 160},
                {kCusAb, QStringLiteral("客户简称"), 100},
                {kTicAmt, QStringLiteral("票面金额"), 110}, {QString(), QStringLiteral("备   注"), 100}};
    return {{kPay0Da, QStringLiteral("开票日期"), 90},
            {kTicket, QStringLiteral("支票号码"), 100},
            {kDueDa, QStringLiteral("票到日期"), 90},
            {kSbjNo, QStringLiteral("开票银行"), 160},
            {kVdrAb, QStringLiteral("厂商简称"), 100},
            {kStatus, QStringLiteral("票据状态"), 70},
            {kTicAmt, QStringLiteral("票面金额"), 110},
            {kPayNo, QStringLiteral("对应凭证"), 90}};
}

void TNoteDetailRDNFm::build()
{
    Label5->setText(NoteDetailCondition(m_confirmed));
    // The old tables are released before m_work is refilled; showWork comes last.
    releaseTables();
    BuildNoteDetailList(*m_work, m_confirmed);
    showWork(columns());
}

void TNoteDetailRDNFm::prepareReport()
{
    setReportVariables();
    setupReport(*FrBaseRep, m_work.get(), columns(), Label5->text().trimmed());
}

} // namespace qw
