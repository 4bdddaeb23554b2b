/*
 * Builds the windows for the L/C borrowing report, in a plain and a project edition, and for the
 * bank credit line report. Each window copies its panel into m_confirmed in storePanel, and build
 * and restorePanel work from that copy, so input not yet stored does not reach the report. build
 * has an engine function fill the work table, formats its amounts and shows it; prepareReport
 * later hands the same table to the printout. The credit line window adds a master table of bank
 * and kind groups, whose kIonly number ties it to the detail rows and drives navigation, page
 * headings and the spreadsheet export.
 */
#include "treasury/ui/TF4N1RDNFm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QColor>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace qw {

namespace {

QLineEdit* limitLineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    SetDbcsMaxLength(e, maxLength);
    return e;
}

QPushButton* bankPickButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QStringLiteral("BankBtn"));
    b->setMaximumWidth(28);
    return b;
}

// The bank picker over ACRAT; a typed code the table lacks opens it on leaving.
void wireBankPicker(QFrame* panel, QLineEdit* edit, QPushButton* button)
{
    // The edit is the context object of the connection, so Qt drops the handler when the edit is
    // destroyed and the captured pointer is not used after that. The bank table is opened for each
    // click and closed once the picker returns.
    QObject::connect(button, &QPushButton::clicked, edit, [edit] {
        Table banks(DataDatabase().get(), acrat::kTable);
        banks.open();
        PickRecord(&banks, edit->text().trimmed(), QStringList{acrat::kBnkNo, acrat::kBnkName}.join(QLatin1Char(';')),
                   QStringLiteral("银    行;银行名称"), QStringLiteral("挑选银行名称"), QStringLiteral("银    行"),
                   [edit](Table& t) { edit->setText(t.field(acrat::kBnkNo).asString().trimmed()); },
                   acrat::kBnkNo, PickTarget(), 501, edit->window());
        banks.close();
    });
    // An empty code is accepted as it stands. The visibility test keeps a focus change on a hidden
    // panel from opening the picker. The code is looked up once editing ends, not at each
    // keystroke, and an unknown one goes through the button, so both ways share one picker.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [panel, edit, button] {
        const QString code = edit->text().trimmed();
        if (!code.isEmpty() && panel->isVisible()
            && !Query(DataDatabase().get(), acrat::kTable).where(Cond::eq(acrat::kBnkNo, code)).exists())
            button->click();
    });
}

// Field, heading and width of each column. The grid and the printout of both borrowing editions
// read this one list, so a change of order or width shows in both.
const QList<WorkColumn> kBorrowColumns = {
    {lcborrowingrows::kDueDa, QStringLiteral("到期日期"), 90},
    {lcborrowingrows::kLciNo, QStringLiteral("L/C编号"), 120}, {lcborrowingrows::kLccNo, QStringLiteral("编号"), 50},
    {lcborrowingrows::kLc2Da, QStringLiteral("借款日期"), 80}, {lcborrowingrows::kRFlag, QStringLiteral("R"), 24},
    {lcborrowingrows::kDolNo, QStringLiteral("币别"), 50},
    {lcborrowingrows::kLc2Amt, QStringLiteral("借款金额"), 110},
    {lcborrowingrows::kLc3Da, QStringLiteral("还款日期"), 80},
    {lcborrowingrows::kLc3Amt, QStringLiteral("已还金额"), 110},
    {lcborrowingrows::kLongDa, QStringLiteral("定存日期"), 80},
    {lcborrowingrows::kLongAmt, QStringLiteral("定存金额"), 110}};

// Shared by the grid, the printout and WriteExcelRows. The position in the list is also the column
// in the sheet, so moving an entry moves it in all three.
const QList<WorkColumn> kLineColumns = {
    {creditlinerows::kLciNo, QStringLiteral("银行Ｌ／Ｃ编号"), 120},
    {creditlinerows::kLc1Da, QStringLiteral("开状日期"), 90},
    {creditlinerows::kLc2Amt, QStringLiteral("开状金额"), 110},
    {creditlinerows::kLc3Da, QStringLiteral("还款日期"), 90},
    {creditlinerows::kLc3Amt, QStringLiteral("还款金额"), 110},
    {creditlinerows::kBalAmt, QStringLiteral("剩余可用额度"), 120},
    {creditlinerows::kLccNo, QStringLiteral("IN-NO"), 60}};

// A field the table lacks is passed over. AmountDecimals is read on each call, so the formats
// follow its value at the time of the build.
void amountFormats(Table& t, const QStringList& fields)
{
    for (const QString& f : fields)
        if (t.findField(f))
            SetAmountFieldFormat(t.field(f), AmountDecimals);
}

// The entries of extra are heading lines with bracketed names, which the report fills through
// setVariable: [BankLine] takes the value set under BankLine.
ReportLayout lcLayout(const QStringList& extra = {})
{
    return TLedgerBaseRDNFm::ledgerLayout(true, {12, 12, 46, 22}, extra);
}

} // namespace

// ------------------------------------------------------------- borrowings

TF4N1RDNFm::TF4N1RDNFm(bool project, QWidget* parent) : TCategoryBaseRDNFm(parent), m_project(project)
{
    // The project edition differs in this file by its object name, its title and the suffix build
    // passes to the engine; the panel, columns and printout are the same.
    setObjectName(project ? QStringLiteral("TF4N3RDNFm") : QStringLiteral("TF4N1RDNFm"));
    setWindowTitle(project ? QStringLiteral("专案L/C借款明细表") : QStringLiteral("L/C借款明细表"));
    lbPeriod->setText(QStringLiteral("到期日期"));
    QGridLayout* g = panelLayout();
    // The base class has its own controls in this grid, so the added ones are placed relative to
    // the next free row.
    const int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("银行代号"), Panel1), row, 0);
    Edit1 = limitLineEdit(Panel1, "Edit1", 4);
    g->addWidget(Edit1, row, 1);
    BankBtn = bankPickButton(Panel1);
    g->addWidget(BankBtn, row, 2);
    g->addWidget(new QLabel(QStringLiteral("排序方式"), Panel1), row + 1, 0);
    Edit2 = limitLineEdit(Panel1, "Edit2", 1);
    // Typing is held to 1 or 2, but the edit can still be empty, so storePanel settles the value
    // again.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[12]")), Edit2));
    g->addWidget(Edit2, row + 1, 1);
    g->addWidget(new QLabel(QStringLiteral("(1:到期日 2:L/C NO)"), Panel1), row + 1, 2, 1, 2);
    wireBankPicker(Panel1, Edit1, BankBtn);
    connect(Edit2, &QLineEdit::editingFinished, this, [this] {
        if (Edit2->text().trimmed().isEmpty())
            Edit2->setText(QString::number(m_confirmed.sort));
    });
    // The options take over the dates the pickers already hold, so confirmedOptions() has a period
    // before the panel is first stored. restorePanel then shows the default bank and sort order.
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    restorePanel();
}

void TF4N1RDNFm::storePanel()
{
    m_confirmed.bank = Edit1->text().trimmed();
    bool ok = false;
    const int sort = Edit2->text().trimmed().toInt(&ok);
    // Sort order 2 has to be entered exactly; an empty or unreadable text gives 1. So "2" stores
    // 2, while "1" and "" both store 1.
    m_confirmed.sort = ok && sort == 2 ? 2 : 1;
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
}

// Puts the stored bank and sort order back, dropping what was typed since the last storePanel.
void TF4N1RDNFm::restorePanel()
{
    Edit1->setText(m_confirmed.bank);
    Edit2->setText(QString::number(m_confirmed.sort));
}

void TF4N1RDNFm::build()
{
    using namespace lcborrowingrows;
    // The order matters: the old tables are released before the engine refills the work table, and
    // the formats belong to its fields, so they are set after the build and before the grid shows
    // them.
    releaseTables();
    BuildLcBorrowingReport(*m_work, m_confirmed, m_project ? QStringLiteral("_F4N3") : QStringLiteral("_F4N1"));
    amountFormats(*m_work, {kLc2Amt, kLc3Amt, kLongAmt});
    showWork(kBorrowColumns);
}

void TF4N1RDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(lcLayout());
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(kBorrowColumns);
    // An empty break field and an empty callback leave this report without group pages; the credit
    // line report sets both.
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    // The callback ignores the column it is given, so a row flagged TOT is bold across its whole
    // width.
    FrBaseRep->setBoldCell([](Table& t, const QString&) {
        return t.field(lcborrowingrows::kFlag).asString().trimmed() == QLatin1String("TOT");
    });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), QString());
}

// ------------------------------------------------------------- credit lines

TF4N2RDNFm::TF4N2RDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4N2RDNFm"));
    setWindowTitle(QStringLiteral("银行额度明细表"));
    // No period: the report runs over the whole year's letters.
    for (QWidget* w : {static_cast<QWidget*>(lbPeriod), static_cast<QWidget*>(DTPicker1),
                       static_cast<QWidget*>(lbPeriodTo), static_cast<QWidget*>(DTPicker2)})
        if (w)
            w->hide();
    QGridLayout* g = panelLayout();
    const int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("银行代号"), Panel1), row, 0);
    Edit1 = limitLineEdit(Panel1, "Edit1", 4);
    g->addWidget(Edit1, row, 1);
    BankBtn = bankPickButton(Panel1);
    g->addWidget(BankBtn, row, 2);
    g->addWidget(new QLabel(QStringLiteral("额度种类"), Panel1), row + 1, 0);
    Edit2 = limitLineEdit(Panel1, "Edit2", 1);
    // Small letters must stay in the pattern: the validator judges the key before the handler
    // below turns it into a capital, so without them a typed "s" would be refused.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[SEOseo]")), Edit2));
    // textEdited reports the user's typing and not setText, so writing the capital back does not
    // call this handler again.
    connect(Edit2, &QLineEdit::textEdited, Edit2, [this] { Edit2->setText(Edit2->text().toUpper()); });
    g->addWidget(Edit2, row + 1, 1);
    g->addWidget(new QLabel(QStringLiteral("S:国内 L/C(信保) E:国内 L/C(一般) \nO:国外 L/C\n(空白:表示全部)"), Panel1),
                 row + 1, 2, 1, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("已结案列印否"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    g->addWidget(CheckBox1, row + 2, 1, 1, 2);
    wireBankPicker(Panel1, Edit1, BankBtn);
    BankLb = new QLabel(this);
    BankLb->setObjectName(QStringLiteral("BankLb"));
    KindLb = new QLabel(this);
    KindLb->setObjectName(QStringLiteral("KindLb"));
    // Adding the labels to the layout gives them a new parent. Without such a layout they stay
    // children of the window, and showGroup can still set their texts.
    if (Label5 && Label5->parentWidget() && Label5->parentWidget()->layout()) {
        Label5->parentWidget()->layout()->addWidget(BankLb);
        Label5->parentWidget()->layout()->addWidget(KindLb);
    }
    // Created once and kept for the life of the window; build has it filled. Until it is open,
    // groupCount answers 0.
    m_master = std::make_unique<Table>(TempDatabase().get(), QStringLiteral("_F4N2M"));
    // The navigation goes from one bank and kind to the next.
    for (QAction* a : {FirstBtn, priorBtn, NextBtn, LastBtn})
        a->setVisible(true);
    restorePanel();
}

TF4N2RDNFm::~TF4N2RDNFm()
{
    if (m_master)
        m_master->close();
}

void TF4N2RDNFm::storePanel()
{
    m_confirmed.bank = Edit1->text().trimmed();
    // Raised to capitals here as well, so the stored kind does not depend on how the text came
    // into the edit. A blank stays blank, which the panel's legend explains as all kinds.
    m_confirmed.kind = Edit2->text().trimmed().toUpper();
    m_confirmed.includeClosed = CheckBox1->isChecked();
}

void TF4N2RDNFm::restorePanel()
{
    Edit1->setText(m_confirmed.bank);
    Edit2->setText(m_confirmed.kind);
    CheckBox1->setChecked(m_confirmed.includeClosed);
}

void TF4N2RDNFm::build()
{
    using namespace creditlinerows;
    releaseTables();
    BuildCreditLineReport(*m_master, *m_work, m_confirmed);
    amountFormats(*m_work, {kLc2Amt, kLc3Amt, kBalAmt});
    showWork(kLineColumns);
    // A fresh result starts at its first group. With no groups, 0 clears both headings and
    // disables the four navigation actions.
    showGroup(groupCount() > 0 ? 1 : 0);
}

// The record count serves as the highest group number, so the master rows have to be numbered 1,
// 2, 3 and on without gaps in kIonly.
int TF4N2RDNFm::groupCount() const { return m_master && m_master->isOpen() ? m_master->recordCount() : 0; }

void TF4N2RDNFm::showGroup(int group)
{
    // Out-of-range requests are clamped: with 3 groups, 4 becomes 3 and -1 becomes 0. Group 0, or
    // a number the master lacks, leaves both headings empty and the grid where it was.
    m_group = qBound(0, group, groupCount());
    QString bank, kind;
    if (m_group > 0 && m_master->locate(creditlinemaster::kIonly, QString::number(m_group))) {
        bank = QStringLiteral("银行名称:%1 %2").arg(m_master->field(creditlinemaster::kBnkNo).asString().trimmed(),
                                                 m_master->field(creditlinemaster::kBnkName).asString().trimmed());
        kind = QStringLiteral("%1 %2").arg(QStringLiteral("营业种类:"), m_master->field(creditlinemaster::kRvFlag).asString().trimmed());
        // The grid goes to the group's first row.
        for (m_work->first(); !m_work->eof(); m_work->next())
            if (m_work->field(creditlinerows::kIonly).asString().trimmed() == QString::number(m_group))
                break;
    }
    BankLb->setText(bank);
    KindLb->setText(kind);
    // At group 1 of 3 only next and last are enabled, at 3 of 3 only first and previous. With a
    // single group all four are disabled.
    FirstBtn->setEnabled(m_group > 1);
    priorBtn->setEnabled(m_group > 1);
    NextBtn->setEnabled(m_group < groupCount());
    LastBtn->setEnabled(m_group < groupCount());
}

void TF4N2RDNFm::bbtnOKClick()
{
    TCategoryBaseRDNFm::bbtnOKClick();
    // The base enables every browse action; the group decides.
    showGroup(groupCount() > 0 ? 1 : 0);
}

void TF4N2RDNFm::FirstBtnExecute() { showGroup(1); }
// Needs no bounds check: showGroup clamps the number, and the action is disabled at group 1, which
// keeps it from asking for group 0.
void TF4N2RDNFm::priorBtnExecute() { showGroup(m_group - 1); }
void TF4N2RDNFm::NextBtnExecute() { showGroup(m_group + 1); }
void TF4N2RDNFm::LastBtnExecute() { showGroup(groupCount()); }

void TF4N2RDNFm::prepareReport()
{
    setReportVariables();
    // A page per bank and kind, headed by them.
    FrBaseRep->setLayout(lcLayout({QStringLiteral("[BankLine]"), QStringLiteral("[KindLine]")}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(kLineColumns);
    // kIonly changes with the bank and kind, so the printout starts a new page there. This relies
    // on the rows of a group standing together in the work table.
    FrBaseRep->setPageBreakField(creditlinerows::kIonly);
    // The callback holds the bare pointer. It stays valid across rebuilds, because the constructor
    // makes the master once and build refills the same object.
    Table* master = m_master.get();
    // Finds the master row through the group number of the row that opens the page. This moves the
    // master's cursor, which does no harm to navigation, since showGroup locates its group afresh.
    FrBaseRep->setPageStart([master](ReportDocument& rep, Table& rows) {
        const QString g = rows.field(creditlinerows::kIonly).asString().trimmed();
        if (master->isOpen() && master->locate(creditlinemaster::kIonly, g)) {
            rep.setVariable(QStringLiteral("BankLine"),
                            QStringLiteral("银行名称:%1 %2").arg(master->field(creditlinemaster::kBnkNo).asString().trimmed(),
                                                             master->field(creditlinemaster::kBnkName).asString().trimmed()));
            rep.setVariable(QStringLiteral("KindLine"),
                            QStringLiteral("营业种类:") + master->field(creditlinemaster::kRvFlag).asString().trimmed());
        }
    });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    // This takes the kind shown on screen when the report is prepared, while KindLine is set again
    // at page starts.
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), KindLb ? KindLb->text() : QString());
}

void TF4N2RDNFm::WriteExcelRows(ExcelSheet& sheet)
{
    // Each group under its bank heading.
    Table* rows = m_work.get();
    if (!rows || !rows->isOpen())
        return;
    // line runs on through headings and rows. If group 1 has two rows and group 2 has one,
    // starting at row s, the headings land on s and s+3 and the rows on s+1, s+2 and s+4.
    int line = ExcelStartRow;
    for (int g = 1; g <= groupCount(); ++g) {
        if (!m_master->locate(creditlinemaster::kIonly, QString::number(g)))
            continue;
        sheet.setRowColour(line, QColor(192, 192, 192));
        sheet.setCell(line++, 1, QStringLiteral("银行名称:(%1) %2").arg(m_master->field(creditlinemaster::kBnkNo).asString().trimmed(),
                                                                    m_master->field(creditlinemaster::kBnkName).asString().trimmed()));
        // The whole work table is scanned for each group, so the export does not need the rows
        // sorted by group; the cost is groups times rows.
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->field(creditlinerows::kIonly).asString().trimmed() != QString::number(g))
                continue;
            for (int c = 0; c < kLineColumns.size(); ++c) {
                const Field f = rows->field(kLineColumns[c].field);
                // Float fields go out as numbers, so the sheet can calculate with them; other
                // types go out as trimmed text. Sheet columns count from 1, hence c + 1.
                if (f.dataType() == FieldType::Float)
                    sheet.setCell(line, c + 1, f.asFloat());
                else
                    sheet.setCell(line, c + 1, f.asString().trimmed());
            }
            ++line;
            StepExportProgress();
        }
    }
}

} // namespace qw
