/*
 * Shows the quantity-amount detail ledger of the stock accounts one group at a time. The panel's
 * choices become the confirmed options, from which QtyDetailLedgerBuilder fills a master table of
 * groups and a table of rows. Each move on the master narrows the rows to the current group,
 * reloads the grids and sets the navigation buttons. Preview and export read clones instead, so
 * they cover every group without disturbing the cursor on screen. The general ledger can open the
 * window with its own options; such a window works on separate tables.
 */
#include "reports/general/TF3E3RDNFm.h"

#include "frame/AppErrors.h"
#include "frame/CommandLaunch.h"
#include "frame/Globals.h"
#include "frame/Table.h"
#include "frame/UiPort.h"
#include "frame/windows/GridSheetExport.h"
#include "frame/windows/TPickDlgMFm.h"
#include "frame/windows/WindowColors.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// The QPointer turns null by itself when the window is destroyed, so a closed window is never
// handed out. It holds one window: each new one constructed takes the place of the one before.
QPointer<TF3E3RDNFm>& rememberedWindow()
{
    static QPointer<TF3E3RDNFm> w;
    return w;
}

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The captions contain line breaks for the two-line headings of the grid in view. Fields and their
// order match kExportColumns, so a column added here belongs there too.
const QList<WorkColumn> kShownColumns = {
    {"JRN_DA", QStringLiteral("凭证日期"), 85},          {"MON_NO", QStringLiteral("当月\n序号"), 45, kRight},
    {"Remark", QStringLiteral("凭证摘要"), 180},         {"CrCount", QStringLiteral("借方\n数量"), 70, kRight},
    {"CrPrice", QStringLiteral("借方\n单价"), 75, kRight}, {"C_JRAMT", QStringLiteral("借方\n金额"), 95, kRight},
    {"DeCount", QStringLiteral("贷方\n数量"), 70, kRight}, {"DePrice", QStringLiteral("贷方\n单价"), 75, kRight},
    {"D_JRAMT", QStringLiteral("贷方\n金额"), 95, kRight}, {"F_DeBit", QStringLiteral("方\n向"), 30, Qt::AlignCenter, true},
    {"LevCount", QStringLiteral("余额\n数量"), 70, kRight}, {"LevPrice", QStringLiteral("余额\n单价"), 75, kRight},
    {"L_JRAMT", QStringLiteral("余额\n金额"), 95, kRight},
};
// The same fields with one-line captions, used by the hidden plain grid, the printed report and
// the sheet. WriteExcelRows takes a field's place in this list as its column number.
const QList<WorkColumn> kExportColumns = {
    {"JRN_DA", QStringLiteral("凭证日期"), 85},   {"MON_NO", QStringLiteral("当月序号"), 45},
    {"Remark", QStringLiteral("摘要"), 180},      {"CrCount", QStringLiteral("借方数量"), 70},
    {"CrPrice", QStringLiteral("借方单价"), 75, kRight}, {"C_JRAMT", QStringLiteral("借方金额"), 95},
    {"DeCount", QStringLiteral("贷方数量"), 70},  {"DePrice", QStringLiteral("贷方单价"), 75, kRight},
    {"D_JRAMT", QStringLiteral("贷方金额"), 95},  {"F_DeBit", QStringLiteral("方向"), 30},
    {"LevCount", QStringLiteral("余额数量"), 70}, {"LevPrice", QStringLiteral("余额单价"), 75, kRight},
    {"L_JRAMT", QStringLiteral("余额金额"), 95},
};

} // namespace

TF3E3RDNFm* TF3E3RDNFm::remembered() { return rememberedWindow().data(); }

// Reuses the remembered window only if it was itself opened as a drill-down; a ledger opened on
// its own keeps its options and rows. The fill callback receives the window's confirmed options as
// a base and returns those wanted, so settings it does not touch carry over from the last run.
TF3E3RDNFm* TF3E3RDNFm::openFromGeneral(const std::function<QtyDetailLedgerOptions(QtyDetailLedgerOptions)>& fill)
{
    TF3E3RDNFm* w = remembered();
    if (w && w->drillDown()) {
        const QtyDetailLedgerOptions wanted = fill(w->confirmedOptions());
        // Builds again only if the rows are closed or the options differ in some field. Asking
        // twice for the same account, item and dates merely brings the window forward, on the
        // group it was showing.
        if (!(w->rowsTable()->isOpen() && w->confirmedOptions() == wanted))
            w->runOptions(wanted);
        CommandWindowHost().bringForward(w);
        return w;
    }
    w = new TF3E3RDNFm(true, nullptr);
    w->setProperty(WindowClassProperty, QStringLiteral("TF3E3RDNFm"));
    // A new window has just confirmed its defaults, so here the callback starts from today's month
    // instead of an earlier run.
    const QtyDetailLedgerOptions wanted = fill(w->confirmedOptions());
    CommandWindowHost().showChild(w);
    w->runOptions(wanted);
    return w;
}

TF3E3RDNFm::TF3E3RDNFm(bool drillDown, QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_drillDown(drillDown), m_master(std::make_unique<Table>(nullptr, QString())),
      m_rows(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TF3E3RDNFm"));
    setWindowTitle(QStringLiteral("数量金额式明细帐"));
    // Set for both kinds of window, so openFromGeneral must still ask for drillDown before reusing
    // what it finds.
    rememberedWindow() = this;

    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    addAccountRange(row);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("核算项目"), Panel1), row, 0);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(QtyItemKindCaptions());
    g->addWidget(ComboBox1, row, 1);
    ++row;
    Label7 = new QLabel(QStringLiteral("项目代号"), Panel1);
    Label7->setObjectName(QStringLiteral("Label7"));
    g->addWidget(Label7, row, 0);
    auto* items = new QHBoxLayout();
    const auto itemEdit = [this](const char* name) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(18);
        return e;
    };
    const auto itemButton = [this](const char* name) {
        auto* b = new QPushButton(QStringLiteral("..."), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    MaskEdit1 = itemEdit("MaskEdit1");
    MaskEdit2 = itemEdit("MaskEdit2");
    BitBtn1 = itemButton("BitBtn1");
    BitBtn2 = itemButton("BitBtn2");
    items->addWidget(MaskEdit1);
    items->addWidget(BitBtn1);
    items->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    items->addWidget(MaskEdit2);
    items->addWidget(BitBtn2);
    g->addLayout(items, row, 1, 1, 3);
    ++row;
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("包含未审核凭证"), row, 0);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("本月金额累计"), row, 1);
    CB3 = addCheck(QStringLiteral("CB3"), QStringLiteral("本期金额累计"), row, 2);
    wireAccountRange(ComboBox1);
    setTabOrder(CB3, bbtnOK);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pickItem(MaskEdit1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { pickItem(MaskEdit2); });

    // The two-line grid in view; the plain grid of the export columns hidden.
    addForeignGrids();
    SBJ_NOLb = new QLabel(this);
    SBJ_NOLb->setObjectName(QStringLiteral("SBJ_NOLb"));
    body()->insertWidget(1, SBJ_NOLb);
    for (WorkGrid* grid : {DBGrid1, wwDBGrid1})
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    DBGrid1->hide();
    wwDBGrid1->show();

    for (QAction* a : {FirstBtn, priorBtn, NextBtn, LastBtn, PrintSetBtn})
        a->setVisible(true);
    PrintSetBtn->setText(QStringLiteral("凭证"));

    m_confirmed = QtyDetailLedgerOptions::defaults(QDate::currentDate());
    // Also brings the item fields into their first state. Index 0 is already current in the box
    // and sends no change signal, so the direct call of ComboBox1Change inside does it.
    setPanelOptions(m_confirmed);
    updateNavigation();
}

TF3E3RDNFm::~TF3E3RDNFm() { releaseTables(); }

QtyDetailLedgerOptions TF3E3RDNFm::panelOptions() const
{
    QtyDetailLedgerOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.accountFrom = accountOf(mkedSbjNo1);
    o.accountTo = accountOf(mkedSbjNo2);
    o.itemKind = ComboBox1->currentIndex();
    o.itemFrom = MaskEdit1->text().trimmed();
    o.itemTo = MaskEdit2->text().trimmed();
    o.includeUnapproved = CB1->isChecked();
    o.monthTotals = CB2->isChecked();
    o.periodTotal = CB3->isChecked();
    return o;
}

void TF3E3RDNFm::setPanelOptions(const QtyDetailLedgerOptions& o)
{
    DTPicker1->setDate(o.begin);
    DTPicker2->setDate(o.end);
    setAccount(mkedSbjNo1, o.accountFrom);
    setAccount(mkedSbjNo2, o.accountTo);
    // Keeps a kind from outside within the list: with three captions, 7 becomes 2 and -1 becomes
    // 0.
    ComboBox1->setCurrentIndex(std::clamp(o.itemKind, 0, int(ComboBox1->count()) - 1));
    // The box signals only a real change of index, so the handler is called directly as well. It
    // has to run before the item numbers are set, because it may clear both edits.
    ComboBox1Change();
    MaskEdit1->setText(o.itemFrom);
    MaskEdit2->setText(o.itemTo);
    CB1->setChecked(o.includeUnapproved);
    CB2->setChecked(o.monthTotals);
    CB3->setChecked(o.periodTotal);
}

// build() reads only m_confirmed, never the panel, so whatever is typed takes effect only once it
// has been stored here.
void TF3E3RDNFm::storePanel() { m_confirmed = panelOptions(); }

void TF3E3RDNFm::restorePanel()
{
    // The three checks go back; dates, accounts and items stay as typed.
    QtyDetailLedgerOptions o = panelOptions();
    o.includeUnapproved = m_confirmed.includeUnapproved;
    o.monthTotals = m_confirmed.monthTotals;
    o.periodTotal = m_confirmed.periodTotal;
    setPanelOptions(o);
}

// Takes the same way as a click on OK, so options given from outside are read back from the panel
// like typed ones.
void TF3E3RDNFm::runOptions(const QtyDetailLedgerOptions& o)
{
    setPanelOptions(o);
    bbtnOKClick();
}

// Label7 doubles as the memory of the last kind. If its text differs from the new caption, the
// typed numbers belonged to another kind and are cleared; a repeated call with the same kind
// leaves them. Index 0 means all items, so the edits are emptied and disabled along with their
// buttons.
void TF3E3RDNFm::ComboBox1Change()
{
    const QString caption = ComboBox1->currentText();
    if (Label7->text() != caption) {
        MaskEdit1->clear();
        MaskEdit2->clear();
    }
    Label7->setText(caption);
    const bool keyed = ComboBox1->currentIndex() > 0;
    if (!keyed) {
        MaskEdit1->clear();
        MaskEdit2->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{MaskEdit1, MaskEdit2, BitBtn1, BitBtn2})
        w->setEnabled(keyed);
}

void TF3E3RDNFm::pickItem(QLineEdit* edit)
{
    const int kind = ComboBox1->currentIndex();
    if (kind <= 0)
        return;
    // Kind 1 picks from the materials by MAT_NO; the other keyed kind picks from the products by
    // PRD_NO.
    const QString table = kind == 1 ? QStringLiteral("ACMAT") : QStringLiteral("ACPRD");
    const QString key = kind == 1 ? QStringLiteral("MAT_NO") : QStringLiteral("PRD_NO");
    try {
        const bool chosen = PickByField(edit, table, true, [edit, key](Table& t) {
            edit->setText(t.field(key).asString().trimmed());
        });
        if (!chosen)
            edit->setFocus();
    } catch (const ESilentAbort&) {
    } catch (const QwError& e) {
        ShowError(e.message());
    }
}

void TF3E3RDNFm::build()
{
    Label2->setText(PeriodText(m_confirmed.begin, m_confirmed.end));
    // The old work tables are let go before the builder makes them anew, and the print clone is
    // dropped with them, since it was made from the previous rows.
    releaseTables();
    m_printRows.reset();
    QtyDetailLedgerTableNames names;
    // A drill-down window gets its own table names, so it and a ledger opened on its own can stand
    // side by side without overwriting each other's rows.
    if (m_drillDown)
        names = {QStringLiteral("_F3E3MZ"), QStringLiteral("_F3E3Z")};
    QtyDetailLedgerBuilder b(*m_master, *m_rows, names);
    try {
        b.build(m_confirmed);
    } catch (...) {
        // The buttons must follow whatever state the failed build left the master in; with the
        // master closed, all four are disabled. The error then goes on to the caller.
        updateNavigation();
        throw;
    }
    showRows(m_rows.get(), true, {kExportColumns, kShownColumns, kExportColumns, QStringLiteral("F3E3.xls")});
    DBGrid1->hide();
    // Needed after every build: it sets the range for the first group, the account line and the
    // buttons.
    MoveMasterRecord(1);
}

void TF3E3RDNFm::FormShow()
{
    TLedgerBaseRDNFm::FormShow();
    DTPicker1->setFocus();
}

void TF3E3RDNFm::showCurrentGroup()
{
    ShowQtyGroupRows(*m_master, *m_rows);
    // A change of range does not by itself redraw the grids, so each one that has a table attached
    // is reloaded.
    for (WorkGrid* grid : {DBGrid1, wwDBGrid1, DBGrid2})
        if (grid->workTable())
            grid->reload();
    SBJ_NOLb->setText(m_master->isOpen() && m_master->hasRecord() ? m_master->field(QStringLiteral("SBJ_AB")).asString()
                                                                  : QString());
}

// Record numbers count from 1. With three groups, record 1 disables first and prior, and record 3
// disables next and last; a single group or none disables all four.
void TF3E3RDNFm::updateNavigation()
{
    const bool any = m_master->isOpen() && m_master->hasRecord();
    bool atFirst = true, atLast = true;
    if (any) {
        const int n = m_master->recNo();
        atFirst = n <= 1;
        atLast = n >= m_master->recordCount();
    }
    FirstBtn->setEnabled(any && !atFirst);
    priorBtn->setEnabled(any && !atFirst);
    NextBtn->setEnabled(any && !atLast);
    LastBtn->setEnabled(any && !atLast);
}

// The codes are 1 first, 2 prior, 3 next and 4 last; any other value changes nothing. All movement
// between groups should pass through here, because moving the master directly would leave rows,
// account line and buttons on the old group.
void TF3E3RDNFm::MoveMasterRecord(int move)
{
    if (!m_master->isOpen())
        return;
    switch (move) {
    case 1:
        m_master->first();
        break;
    case 2:
        m_master->prior();
        // Stepping back past the first group can leave the master without a current record; going
        // to the first again keeps a group on view. Case 3 does the same at the end.
        if (m_master->bof() && !m_master->hasRecord())
            m_master->first();
        break;
    case 3:
        m_master->next();
        if (m_master->eof() && !m_master->hasRecord())
            m_master->last();
        break;
    case 4:
        m_master->last();
        break;
    default:
        return;
    }
    showCurrentGroup();
    updateNavigation();
}

void TF3E3RDNFm::FirstBtnExecute()
{
    if (actionUsable(FirstBtn, true))
        MoveMasterRecord(1);
}
void TF3E3RDNFm::priorBtnExecute()
{
    if (actionUsable(priorBtn, true))
        MoveMasterRecord(2);
}
void TF3E3RDNFm::NextBtnExecute()
{
    if (actionUsable(NextBtn, true))
        MoveMasterRecord(3);
}
void TF3E3RDNFm::LastBtnExecute()
{
    if (actionUsable(LastBtn, true))
        MoveMasterRecord(4);
}

// The button is captioned "凭证" in this window and opens the voucher of the current row, just as a
// double click does.
void TF3E3RDNFm::PrintSetBtnExecute() { DBGrid1DblClick(); }

void TF3E3RDNFm::DBGrid1DblClick()
{
    // Only line rows carry a name; opening and total rows lead nowhere.
    openVoucherOfRow(shownGrid(), m_rows.get());
}

void TF3E3RDNFm::prepareReport()
{
    setReportVariables();
    // The clone is a member because the report is given only a bare pointer to it; it has to
    // outlive the preview.
    m_printRows = CloneTable(*m_rows);
    // The index keeps the rows of a group together, which the page break on SBJ_NO relies on.
    m_printRows->setIndexName(QStringLiteral("TempTb1"));
    m_printRows->open();
    QtyDetailLedgerBuilder::applyFormats(*m_printRows);
    const QStringList extra = {QStringLiteral("[UnitLine]"), QStringLiteral("[SBJ_AB]")};
    FrBaseRep->setLayout(ledgerLayout(true, {46, 22, 32, 12}, extra));
    FrBaseRep->setTable(m_printRows.get());
    FrBaseRep->setColumns(kExportColumns);
    const QString first = m_master->hasRecord() ? m_master->field(QStringLiteral("SBJ_NO")).asString() : QString();
    FrBaseRep->setVariable(QStringLiteral("IPage"), 0);
    FrBaseRep->setVariable(QStringLiteral("SBJ_NO"), first);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), PeriodText(m_confirmed.begin, m_confirmed.end));
    // A new page for every group, headed by its unit and name.
    FrBaseRep->setPageBreakField(QStringLiteral("SBJ_NO"));
    // The callback captures this shared pointer by value, so the lookup table stays open as long
    // as any copy of the callback exists, also after this method has returned.
    auto lookup = std::shared_ptr<Table>(CloneTable(*m_master).release());
    lookup->open();
    FrBaseRep->setPageStart([lookup](ReportDocument& doc, Table& rows) {
        // For a group that is not found, the page keeps the variables set before.
        if (!lookup->findKey({rows.field(QStringLiteral("SBJ_NO")).asString()}))
            return;
        doc.setVariable(QStringLiteral("BillName"), lookup->field(QStringLiteral("SBJ_NAME")).asString() + QStringLiteral(" 明细分类帐"));
        doc.setVariable(QStringLiteral("UnitLine"), QStringLiteral("计量单位:%1").arg(lookup->field(QStringLiteral("UNIT")).asString()));
        doc.setVariable(QStringLiteral("SBJ_AB"), QStringLiteral("明细科目:%1").arg(lookup->field(QStringLiteral("SBJ_AB")).asString()));
    });
}

void TF3E3RDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    if (!m_rows->isOpen() || !m_master->isOpen() || m_master->recordCount() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    prepareReport();
    ShowReportPreview();
    // Puts the window back on its first group, whichever group was shown before the preview.
    MoveMasterRecord(1);
    if (WorkGrid* g = shownGrid())
        g->setFocus();
}

void TF3E3RDNFm::WriteExcelHeader(ExcelSheet& sheet)
{
    WriteGridSheetHeader(sheet, *m_rows, kExportColumns, RepLabel->text() + GetConditionText());
}

// Writes a grey heading line for each group, then its rows. A group of four rows starting at line
// r has its heading on r and its rows on r+1 to r+4, and the next heading falls on r+5.
void TF3E3RDNFm::WriteExcelRows(ExcelSheet& sheet)
{
    TablePtr groups = CloneTable(*m_master);
    groups->open();
    TablePtr rows = CloneTable(*m_rows);
    rows->setIndexName(QStringLiteral("TempTb1"));
    rows->open();
    QtyDetailLedgerBuilder::applyFormats(*rows);
    QList<Field> fields;
    for (const WorkColumn& c : kExportColumns)
        fields << rows->findField(c.field);
    int r = ExcelStartRow;
    for (groups->first(); !groups->eof(); groups->next()) {
        const QString group = groups->field(QStringLiteral("SBJ_NO")).asString();
        sheet.setCell(r, 1, QStringLiteral("会计科目:%1").arg(groups->field(QStringLiteral("SBJ_AB")).asString()));
        sheet.setRowColour(r, QColor(192, 192, 192));   // the sheet program's colour 15
        ++r;
        // The range works on the leading key of the chosen index, so the index has to be set
        // before this loop.
        rows->setRange({group}, {group});
        for (rows->first(); !rows->eof(); rows->next()) {
            for (int n = 0; n < fields.size(); ++n)
                if (fields.at(n) && !fields.at(n).isNull())
                    sheet.setCell(r, n + 1, fields.at(n).value());
            if (rows->field(QStringLiteral("FLAG")).asString().trimmed() == QLatin1String("TOT"))
                sheet.setRowColour(r, TotalRowColor);
            ++r;
            StepExportProgress();
            Ui().processEvents();
        }
    }
    MoveMasterRecord(1);
}

} // namespace qw
