/*
 * Builds a detail ledger into a master table of accounts and a table of rows, shows one account at
 * a time, and previews, prints or exports the result. Panel values reach the builder only through
 * m_confirmed, which storePanel fills, so it has to run before build. Other reports enter through
 * openFromReport, which reuses or creates a window and runs it with their selection. Printing
 * works on a clone of the rows, and m_items and m_foreign keep the later layouts in step with the
 * last build.
 */
#include "reports/general/ui/TF3E1RDNFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/CursorKeeper.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/WindowColors.h"
#include "reports/general/LedgerReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

// A QPointer turns null by itself when the window is destroyed, so remembered() does not return a
// dangling pointer.
QPointer<TF3E1RDNFm>& rememberedWindow()
{
    static QPointer<TF3E1RDNFm> w;
    return w;
}

// Each opening report gets its own pair of table names, so a ledger opened from the general ledger
// does not overwrite one opened from the balance list. Any other tag, such as 0, takes the default
// names.
DetailLedgerTableNames namesOfTag(int tag)
{
    if (tag == TF3E1RDNFm::OpenedByGeneralLedger)
        return {QStringLiteral("_F3E1MZ"), QStringLiteral("_F3E1Z")};
    if (tag == TF3E1RDNFm::OpenedByBalanceList)
        return {QStringLiteral("_F3E1MY"), QStringLiteral("_F3E1Y")};
    return {};
}

// The code of a list item: its first `width` columns, trimmed.
QString codeOf(const QComboBox* combo, int width)
{
    // Item 0 stands for no restriction and gives an empty code, as does an empty selection.
    return combo->currentIndex() <= 0 ? QString() : DbcsLeft(combo->currentText(), width).trimmed();
}

// Selects the item whose leading columns equal the code, the inverse of codeOf. An empty or
// unknown code falls back to item 0, and if several items match, the last one wins. With width 3,
// code "USD" selects the item whose text starts with "USD".
void selectCode(QComboBox* combo, const QString& code, int width)
{
    int index = 0;
    for (int i = 1; i < combo->count() && !code.isEmpty(); ++i)
        if (DbcsLeft(combo->itemText(i), width).trimmed() == code.trimmed())
            index = i;
    combo->setCurrentIndex(index);
}

} // namespace

TF3E1RDNFm* TF3E1RDNFm::remembered() { return rememberedWindow().data(); }

TF3E1RDNFm* TF3E1RDNFm::openFromReport(int tag,
                                       const std::function<DetailLedgerOptions(DetailLedgerOptions)>& fill)
{
    TF3E1RDNFm* w = remembered();
    // A remembered window with another tag is left alone; the new window made below takes its
    // place as the remembered one.
    if (w && w->tag() == tag) {
        // fill starts from the window's confirmed options, so whatever the caller does not change
        // carries over from the last run.
        const DetailLedgerOptions wanted = fill(w->confirmedOptions());
        // The build is skipped only if the rows are open and the selection is the same; closed
        // rows force a run even for equal options.
        if (!(w->rowsTable()->isOpen() && SameLedgerSelection(w->confirmedOptions(), wanted)))
            w->runOptions(wanted);
        CommandWindowHost().bringForward(w);
        return w;
    }
    w = new TF3E1RDNFm(tag, nullptr);
    w->setProperty(WindowClassProperty, QStringLiteral("TF3E1RDNFm"));
    // Computed before the window is shown, from the defaults the constructor put into m_confirmed.
    const DetailLedgerOptions wanted = fill(w->confirmedOptions());
    CommandWindowHost().showChild(w);
    w->runOptions(wanted);
    return w;
}

TF3E1RDNFm::TF3E1RDNFm(int tag, QWidget* parent)
    : TGroupLedgerRDNFm(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("TF3E1RDNFm"));
    setWindowTitle(QStringLiteral("明细分类帐"));
    // Registered on construction, so every new window replaces the remembered one, whether a
    // report or the user opened it.
    rememberedWindow() = this;

    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    addAccountRange(row);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("币别"), Panel1), row, 0);
    DOL_CB = new QComboBox(Panel1);
    DOL_CB->setObjectName(QStringLiteral("DOL_CB"));
    g->addWidget(DOL_CB, row, 1);
    g->addWidget(new QLabel(QStringLiteral("部门"), Panel1), row, 2);
    DEP_CB = new QComboBox(Panel1);
    DEP_CB->setObjectName(QStringLiteral("DEP_CB"));
    g->addWidget(DEP_CB, row, 3);
    ++row;
    PRJCB = addCheck(QStringLiteral("PRJCB"), QStringLiteral("包含核算项目"), row, 0);
    CB5 = addCheck(QStringLiteral("CB5"), QStringLiteral("显示总帐科目"), row, 1);
    CB6 = addCheck(QStringLiteral("CB6"), QStringLiteral("按科目分页"), row, 2);
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("包含未审核凭证"), row, 3);
    ++row;
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("每日金额合计"), row, 0);
    Cb3 = addCheck(QStringLiteral("Cb3"), QStringLiteral("本期金额合计"), row, 1);
    CB4 = addCheck(QStringLiteral("CB4"), QStringLiteral("本年金额累计"), row, 2);
    ++row;
    ItemGroup = new QGroupBox(QStringLiteral("核算项目"), Panel1);
    ItemGroup->setObjectName(QStringLiteral("ItemGroup"));
    auto* items = new QHBoxLayout(ItemGroup);
    ComboBox1 = new QComboBox(ItemGroup);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Items are added in the order of DetailLedgerItemKinds, because the combo index is used
    // directly as the index into that list and as itemKind.
    for (const ItemKindInfo& k : DetailLedgerItemKinds())
        ComboBox1->addItem(k.caption);
    Label7 = new QLabel(ComboBox1->itemText(0), ItemGroup);
    Label7->setObjectName(QStringLiteral("Label7"));
    MaskEdit1 = new QLineEdit(ItemGroup);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    SetDbcsMaxLength(MaskEdit1, 18);
    MaskEdit2 = new QLineEdit(ItemGroup);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    SetDbcsMaxLength(MaskEdit2, 18);
    BitBtn1 = new QPushButton(QStringLiteral("..."), ItemGroup);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("..."), ItemGroup);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, Label7, MaskEdit1, BitBtn1})
        items->addWidget(w);
    items->addWidget(new QLabel(QStringLiteral("至"), ItemGroup));
    items->addWidget(MaskEdit2);
    items->addWidget(BitBtn2);
    g->addWidget(ItemGroup, row, 0, 1, 4);

    wireAccountRange(DOL_CB);
    connect(PRJCB, &QCheckBox::toggled, this, [this] { PRJCBClick(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pickItem(MaskEdit1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { pickItem(MaskEdit2); });
    setTabOrder(CB4, bbtnOK);

    // Grids of the current account.
    addForeignGrids();
    // Tool bar: the navigation over the accounts, the drill-down to the voucher, the account preview.
    addGroupNavigation({DBGrid1, wwDBGrid1, DBGrid2});
    // F10 previews the current account; the export keeps its button.
    OutBtnAc->setShortcut(QKeySequence());
    OutBtn = new QAction(QStringLiteral("科目预览"), this);
    OutBtn->setObjectName(QStringLiteral("OutBtn"));
    OutBtn->setShortcut(Qt::Key_F10);
    // The key works only while focus is inside this window, so several open ledgers do not compete
    // for F10. The action has to be added to the window itself for this context to apply.
    OutBtn->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(OutBtn);
    toolBar()->insertAction(OutBtnAc, OutBtn);
    connect(OutBtn, &QAction::triggered, this, [this] {
        // Qt does not support exceptions passing out of a slot, so both expected kinds end here: a
        // silent abort without a message, a QwError with its text.
        try {
            OutBtnClick();
        } catch (const ESilentAbort&) {
        } catch (const QwError& e) {
            ShowError(e.message());
        }
    });

    HoldCurrencyCombo(this, DOL_CB);
    HoldDepartmentCombo(this, DEP_CB);
    m_confirmed = DetailLedgerOptions::defaults(QDate::currentDate());
    // Comes after the two combo lists are attached, since selectCode can only pick items that are
    // there.
    setPanelOptions(m_confirmed);
    enableRecordSteps(*m_master);
}

TF3E1RDNFm::~TF3E1RDNFm() = default;

DetailLedgerOptions TF3E1RDNFm::panelOptions() const
{
    DetailLedgerOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.accountFrom = accountOf(mkedSbjNo1);
    o.accountTo = accountOf(mkedSbjNo2);
    o.currency = codeOf(DOL_CB, 3);
    o.department = codeOf(DEP_CB, 2);
    o.byItem = PRJCB->isChecked();
    o.itemKind = ComboBox1->currentIndex();
    o.itemFrom = MaskEdit1->text().trimmed();
    o.itemTo = MaskEdit2->text().trimmed();
    o.showParents = CB5->isChecked();
    o.pagePerAccount = CB6->isChecked();
    o.includeUnapproved = CB1->isChecked();
    o.dayTotals = CB2->isChecked();
    o.monthTotals = Cb3->isChecked();
    o.yearTotals = CB4->isChecked();
    return o;
}

// Writes the options into the panel in an order that matters. PRJCBClick resets the department, so
// the department is selected after it; the item kind is applied before the two item keys are
// filled in.
void TF3E1RDNFm::setPanelOptions(const DetailLedgerOptions& o)
{
    DTPicker1->setDate(o.begin);
    DTPicker2->setDate(o.end);
    setAccount(mkedSbjNo1, o.accountFrom);
    setAccount(mkedSbjNo2, o.accountTo);
    selectCode(DOL_CB, o.currency, 3);
    PRJCB->setChecked(o.byItem);
    // Called directly because toggled is not emitted when the box already has the wanted state.
    PRJCBClick();
    // Item ledgers carry no department, so a department given together with byItem is dropped.
    selectCode(DEP_CB, o.byItem ? QString() : o.department, 2);
    // Keeps an out-of-range kind inside the list: with 5 kinds, 9 becomes 4 and -1 becomes 0.
    ComboBox1->setCurrentIndex(std::clamp(o.itemKind, 0, int(ComboBox1->count()) - 1));
    ComboBox1Change();
    MaskEdit1->setText(o.itemFrom);
    MaskEdit2->setText(o.itemTo);
    CB5->setChecked(o.showParents);
    CB6->setChecked(o.pagePerAccount);
    CB1->setChecked(o.includeUnapproved);
    CB2->setChecked(o.dayTotals);
    Cb3->setChecked(o.monthTotals);
    CB4->setChecked(o.yearTotals);
}

void TF3E1RDNFm::storePanel() { m_confirmed = panelOptions(); }

// Starts from the current panel and overwrites only the fields that go back. If department "01"
// was confirmed without items and the user then ticked PRJCB, the restore clears the box,
// re-enables the list and selects "01" again.
void TF3E1RDNFm::restorePanel()
{
    // The switches and the two lists go back; dates, accounts and keys stay as typed.
    DetailLedgerOptions o = panelOptions();
    o.byItem = m_confirmed.byItem;
    o.currency = m_confirmed.currency;
    o.department = m_confirmed.department;
    o.showParents = m_confirmed.showParents;
    o.pagePerAccount = m_confirmed.pagePerAccount;
    o.includeUnapproved = m_confirmed.includeUnapproved;
    o.dayTotals = m_confirmed.dayTotals;
    o.monthTotals = m_confirmed.monthTotals;
    o.yearTotals = m_confirmed.yearTotals;
    setPanelOptions(o);
}

void TF3E1RDNFm::runOptions(const DetailLedgerOptions& o)
{
    setPanelOptions(o);
    bbtnOKClick();
}

// Resets the department in both directions, also when the box is cleared; code that wants a
// department has to select it after this call.
void TF3E1RDNFm::PRJCBClick()
{
    // Items have no department: the list goes back to all departments and stays off.
    DEP_CB->setCurrentIndex(0);
    DEP_CB->setEnabled(!PRJCB->isChecked());
    ItemGroup->setEnabled(PRJCB->isChecked());
}

void TF3E1RDNFm::ComboBox1Change()
{
    // QList::value returns a default entry for an index outside the list, so an empty selection
    // counts as a kind without a pick table.
    switchItemKind(!DetailLedgerItemKinds().value(ComboBox1->currentIndex()).pickTable.isEmpty());
}

void TF3E1RDNFm::pickItem(QLineEdit* edit)
{
    const ItemKindInfo kind = DetailLedgerItemKinds().value(ComboBox1->currentIndex());
    if (!kind.pickTable.isEmpty())
        pickItemKey(edit, kind.pickTable, kind.keyField);
}

void TF3E1RDNFm::build()
{
    const QString dept = DEP_CB->currentText().trimmed();
    const QString currency = DOL_CB->currentText().trimmed();
    Label2->setText(QStringLiteral("%1 部门:%2 币别:%3").arg(PeriodText(m_confirmed.begin, m_confirmed.end), dept, currency));
    releaseTables();
    // The print clone belongs to the previous rows and is dropped before they are rebuilt.
    m_printRows.reset();
    DetailLedgerBuilder b(*m_master, *m_rows, namesOfTag(m_tag));
    try {
        b.build(m_confirmed);
    } catch (...) {
        // After a failed build no foreign layout is assumed and the record steps are set again
        // from the master as it now stands; the error then goes on to the caller.
        m_foreign = false;
        enableRecordSteps(*m_master);
        throw;
    }
    // Kept for printing and export, which have to use the same column layout as the rows just
    // built.
    m_items = b.itemVariant();
    showRows(m_rows.get(), b.foreignLayout(),
             columnsOf(DetailLedgerBuilder::layout(m_items), QStringLiteral("F3E1.xls"),
                       {detailrows::kJrnNo, detailrows::kDspName}));
    MoveMasterRecord(1);
}

void TF3E1RDNFm::showGroupRows() { ShowMasterAccountRows(*m_master, *m_rows); }

// Sets up FrBaseRep for all accounts or for the master's current one. The clone is held in
// m_printRows because the report keeps a plain pointer to it, and its range does not disturb the
// rows on screen.
void TF3E1RDNFm::prepareReport(bool currentAccountOnly)
{
    setReportVariables();
    m_printRows = CloneTable(*m_rows);
    m_printRows->setIndexName(QStringLiteral("TempTb1"));
    m_printRows->open();
    DetailLedgerBuilder::layout(m_items).applyTo(*m_printRows);
    const QString current = m_master->hasRecord() ? m_master->field(detailmaster::kSbjNo).asString() : QString();
    // Both ends of the range are the same account, so with the master on 1001 only the rows of
    // 1001 remain.
    if (currentAccountOnly)
        m_printRows->setRange({current}, {current});
    // The printed home ledger has no direction column.
    QList<WorkColumn> cols = ShownWorkColumns(DetailLedgerBuilder::layout(m_items), m_foreign);
    if (!m_foreign)
        cols.removeIf([](const WorkColumn& c) { return c.field == detailrows::kFDebit; });
    const QStringList extra = {QStringLiteral("[SBJ_AB]"), QStringLiteral("[DOL_NO]")};
    FrBaseRep->setLayout(m_foreign ? ledgerLayout(true, {46, 22, 12, 12}, extra) : ledgerLayout(false, {12, 12, 46, 22}, extra));
    FrBaseRep->setTable(m_printRows.get());
    FrBaseRep->setColumns(cols);
    const QString dept = DEP_CB->currentText().trimmed();
    const QString currency = DOL_CB->currentText().trimmed();
    FrBaseRep->setVariable(QStringLiteral("SBJ_NO"), current);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), PeriodText(m_confirmed.begin, m_confirmed.end));
    FrBaseRep->setVariable(QStringLiteral("DOL_NO"), QStringLiteral("部门:%1 币别:%2").arg(dept, currency));
    // Page breaks by account make sense only when several accounts are printed, so the
    // current-account report ignores the option.
    const bool perAccount = m_confirmed.pagePerAccount && !currentAccountOnly;
    FrBaseRep->setPageBreakField(perAccount ? detailrows::kSbjNo : QString());
    // The title is the current account's name for a single account, "全部科目" when neither an account
    // range nor paging by account is set, and otherwise the window's title. With paging by
    // account, the page start callback below replaces BillName on each page.
    QString title = Title.isEmpty() ? windowTitle() : Title;
    if (currentAccountOnly && m_master->hasRecord())
        title = m_master->field(detailmaster::kSbjName).asString() + QStringLiteral(" 明细分类帐");
    else if (!perAccount && m_confirmed.accountFrom.isEmpty() && m_confirmed.accountTo.isEmpty())
        title = QStringLiteral("全部科目 明细分类帐");
    FrBaseRep->setVariable(QStringLiteral("BillName"), title);
    FrBaseRep->setTitle(title);
    // Each page names the account of its first row.
    auto lookup = std::shared_ptr<Table>(CloneTable(*m_master).release());
    lookup->open();
    FrBaseRep->setPageStart([lookup, perAccount](ReportDocument& doc, Table& rows) {
        const QString acc = rows.field(detailrows::kSbjNo).asString();
        // An account missing from the master leaves the variables as the previous page set them.
        if (!lookup->findKey({acc}))
            return;
        doc.setVariable(QStringLiteral("SBJ_AB"), QStringLiteral("明细科目:%1").arg(lookup->field(detailmaster::kSbjAb).asString()));
        if (perAccount)
            doc.setVariable(QStringLiteral("BillName"), lookup->field(detailmaster::kSbjName).asString() + QStringLiteral(" 明细分类帐"));
    });
}

void TF3E1RDNFm::PreviewBtnExecute()
{
    previewAllGroups([this] { prepareReport(false); });
}

void TF3E1RDNFm::OutBtnClick()
{
    if (!hasGroups())
        return;
    // The qualified call goes past this class's own PreviewBtnExecute, which would prepare all
    // accounts.
    TLedgerBaseRDNFm::PreviewBtnExecute();
    prepareReport(true);
    ShowReportPreview();
}

void TF3E1RDNFm::PrintBtnExecute()
{
    // "列印" prints the current account.
    if (!actionUsable(PrintBtn, true))
        return;
    setReportVariables();
    if (!hasGroups()) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    prepareReport(true);
    // Nothing is sent to the printer until the report is known to have content; the printer is
    // looked for only after that.
    if (FrBaseRep->prepare() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    if (!HasPrinter()) {
        ShowError(QStringLiteral("错误: 找不到印表机  "));
        Abort();
    }
    FrBaseRep->print(ReportPrinter());
}

void TF3E1RDNFm::WriteExcelHeader(ExcelSheet& sheet)
{
    // The foreign template carries its own header.
    const QList<WorkColumn> cols = ShownWorkColumns(DetailLedgerBuilder::layout(m_items), m_foreign);
    if (!m_foreign) {
        WriteGridSheetHeader(sheet, *m_rows, cols, RepLabel->text() + GetConditionText());
        return;
    }
    // Sheet columns count from 1 and the list from 0, so column 1 takes the format of cols.at(0).
    // Fields without a number format leave the template's column as it is.
    for (int n = 1; n <= cols.size(); ++n) {
        const QString fmt = FieldNumberFormat(*m_rows, cols.at(n - 1).field);
        if (!fmt.isEmpty())
            sheet.setColumnNumberFormat(n, fmt);
    }
}

void TF3E1RDNFm::WriteExcelRows(ExcelSheet& sheet)
{
    // Uses the same column list as WriteExcelHeader, so that values land under their headings and
    // number formats.
    writeGroupedRows(sheet, ShownWorkColumns(DetailLedgerBuilder::layout(m_items), m_foreign), false);
}

} // namespace qw
