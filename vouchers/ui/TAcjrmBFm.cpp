/*
 * Shows the control data of one voucher line in a dialog whose state lives in the editor m_e, with
 * the widgets as its mirror. The constructor builds the panels, hides those the line does not need
 * and loads the texts with fromEditor. A typical action or exit check runs toEditor, calls the
 * editor and ends with fromEditor; without the first step the last would overwrite what the user
 * just typed. User-defined items take another path, through data-bound edits on the editor's item
 * buffer. Confirming fills m_amount, which BuildControlItemsDlg hands to its caller.
 */
#include "vouchers/ui/TAcjrmBFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/DataSource.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/ui/TDspNameFm.h"
#include "vouchers/ui/TMsGridFm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// The length limit is counted in DBCS columns, while the minimum width is capped: 6 columns get
// room for 8 letters and 60 columns get room for 42, with longer text scrolling inside the edit.
QLineEdit* newEdit(QWidget* parent, const char* name, int columns)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    SetDbcsMaxLength(e, columns);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('A')) * (qMin(columns, 40) + 2));
    return e;
}

// Auto-default is switched off because a QPushButton inside a QDialog starts with it on, and Enter
// in an edit could then click a picker button instead of the dialog's default button.
QPushButton* newButton(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TAcjrmBFm::TAcjrmBFm(Table* items, Table& line, bool hasItems, const OffsetCallback& addLine, bool editable,
                     QWidget* parent)
    : TRpDlgMFm(parent), m_e(items, line, hasItems, addLine, editable)
{
    setWindowTitle(m_e.caption());
    bbtnOK->setText(QStringLiteral("确认"));
    auto* v = new QVBoxLayout(formArea());
    v->setSpacing(2);
    // The build functions create their fixed edits even for panels that stay hidden, because
    // toEditor and fromEditor touch them without a null check.
    buildItems();
    buildStock();
    buildPartner();
    buildControl();
    buildDocument();
    buildLine();
    for (QWidget* p : {ItemsPanel, StockPanel, PartnerPanel, ControlPanel, DocPanel, LinePanel})
        v->addWidget(p);
    ItemsPanel->setVisible(m_e.userItemsShown());
    StockPanel->setVisible(m_e.stockShown());
    PartnerPanel->setVisible(m_e.partnerShown());
    ControlPanel->setVisible(m_e.controlShown());
    // LinePanel gets no visibility test here, so department and project show for any role;
    // buildLine hides just its free-text row when that is not wanted.
    DocPanel->setVisible(m_e.documentShown());
    fromEditor();

    // For a read-only line the edits and buttons below formArea are disabled, nested ones included
    // because findChildren searches recursively. With bbtnOK hidden and keyPressEvent leaving the
    // function keys to the base class, the line can be viewed but not confirmed.
    if (!editable) {
        for (QLineEdit* e : formArea()->findChildren<QLineEdit*>())
            e->setEnabled(false);
        for (QPushButton* b : formArea()->findChildren<QPushButton*>())
            b->setEnabled(false);
        bbtnOK->hide();
    }
    // Sizing comes last, when visibility is settled, because a layout leaves hidden panels out of
    // its size hint.
    adjustSize();
}

TAcjrmBFm::~TAcjrmBFm() = default;

// ---------------------------------------------------------------- panels

void TAcjrmBFm::buildItems()
{
    ItemsPanel = new QWidget(formArea());
    ItemsPanel->setObjectName(QStringLiteral("ItemsPanel"));
    // The empty panel must exist even then, since the constructor adds it to the layout and sets
    // its visibility whatever the line needs.
    if (!m_e.userItemsShown())
        return;
    // One data source on the editor's item buffer serves these edits, so their values bypass
    // toEditor and fromEditor.
    m_itemsDs = new DataSource(this);
    m_itemsDs->setTable(m_e.itemBuffer());
    const int letter = fontMetrics().horizontalAdvance(QLatin1Char('A'));
    for (int n = 1; n <= 10; ++n) {
        // Item numbers run from 1 to 10 in kIName and the object names, while userItems, ItemEds
        // and ItemBtns are indexed from 0. An item that is off leaves null pointers in the last
        // two.
        const ControlItemsEditor::UserItem& it = m_e.userItems[size_t(n - 1)];
        if (!it.on)
            continue;
        auto* label = new QLabel(it.caption, ItemsPanel);
        label->setGeometry(8, it.top + 2, 110, 18);
        auto* edit = new QwDBEdit(ItemsPanel);
        edit->setObjectName(QStringLiteral("ItemEd%1").arg(n));
        edit->bind(m_itemsDs, acjrma::kIName[n]);
        if (it.width > 0)
            SetDbcsMaxLength(edit, it.width);
        // The visible width is kept between 8 and 40 letters plus 2, and an item without a width
        // counts as 13. With a letter of 7 pixels, width 10 gives 84, so the edit ends at 204 and
        // the button starts at 208.
        const int w = (qBound(8, it.width > 0 ? it.width : 13, 40) + 2) * letter;
        edit->setGeometry(120, it.top, w, 21);
        ItemEds[n - 1] = edit;
        if (it.hasPick) {
            auto* b = newButton(ItemsPanel, QStringLiteral("..."), "ItemBtn");
            // Replaces the common name passed to newButton, so that a button can be found by its
            // item number.
            b->setObjectName(QStringLiteral("ItemBtn%1").arg(n));
            b->setGeometry(124 + w, it.top, 24, 21);
            // The number is captured by value because the click comes after the loop variable is
            // gone.
            connect(b, &QPushButton::clicked, this, [this, n] { RunGuarded([this, n] { pickItemValue(n); }); });
            ItemBtns[n - 1] = b;
        }
    }
    // The children are placed by setGeometry without a layout, so the panel has no size hint of
    // its own and the outer layout could squeeze it flat.
    ItemsPanel->setMinimumHeight(m_e.userItemsHeight);
}

// Lets the user pick a stored value for item n, starting from the text now in its edit. The choice
// is written to the item buffer and the bound edit is then refreshed from there, so buffer and
// display agree.
void TAcjrmBFm::pickItemValue(int n)
{
    const ControlItemsEditor::UserItem& it = m_e.userItems[size_t(n - 1)];
    Table* buffer = m_e.itemBuffer();
    if (!buffer)
        return;
    const QString& field = acjrma::kIName[n];
    TablePtr values = OpenTable(ControlItemsEditor::itemValueTable(n));
    const QString columns = QStringList{a_def01::kIName, a_def01::kUsername}.join(QLatin1Char(';'));
    if (PickRecord(values.get(), ItemEds[n - 1]->text(), columns,
                   it.caption + QStringLiteral(";原建档者"), QStringLiteral("挑选") + it.caption, it.caption, {},
                   a_def01::kIName, PickTarget(), 501, this)) {
        // The buffer may already be in edit state from typing in another item, and that edit is
        // carried on rather than started again.
        if (!buffer->isEditing())
            buffer->edit();
        buffer->setValue(field, values->field(a_def01::kIName).asString());
        ItemEds[n - 1]->refresh();
    }
    CloseTable(values);
}

void TAcjrmBFm::buildStock()
{
    StockPanel = new QWidget(formArea());
    StockPanel->setObjectName(QStringLiteral("StockPanel"));
    auto* g = new QGridLayout(StockPanel);
    PrdEd = newEdit(StockPanel, "PrdEd", kItemNoWidth);
    QtyEd = newEdit(StockPanel, "QtyEd", kQuantityWidth);
    AmtEd = newEdit(StockPanel, "AmtEd", 13);
    QtyEd->setAlignment(Qt::AlignRight);
    AmtEd->setAlignment(Qt::AlignRight);
    g->addWidget(new QLabel(m_e.itemCaption(), StockPanel), 0, 0);
    g->addWidget(PrdEd, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("数    量"), StockPanel), 1, 0);
    g->addWidget(QtyEd, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("凭证金额"), StockPanel), 2, 0);
    g->addWidget(AmtEd, 2, 1);
    g->setColumnStretch(2, 1);
    // Only the wiring is skipped for a hidden panel; the edits above are still needed by the two
    // sync methods.
    if (!m_e.stockShown())
        return;
    setExitCheck(PrdEd, [this](QLineEdit*) { PickItem(); });
    // The typed quantity must be in m_e before quantityLeft works with it. fromEditor then
    // refreshes the whole dialog, so a change the editor makes to another value shows too.
    setExitCheck(QtyEd, [this](QLineEdit*) {
        toEditor();
        m_e.quantityLeft();
        fromEditor();
    });
    setExitCheck(AmtEd, [this](QLineEdit*) {
        toEditor();
        m_e.amountLeft();
        fromEditor();
    });
}

void TAcjrmBFm::buildPartner()
{
    PartnerPanel = new QWidget(formArea());
    PartnerPanel->setObjectName(QStringLiteral("PartnerPanel"));
    auto* g = new QGridLayout(PartnerPanel);
    const bool vendors = m_e.role() == RolePayables;
    CusNoEd = newEdit(PartnerPanel, "CusNoEd", 6);
    CusAbEd = newEdit(PartnerPanel, "CusAbEd", kPartnerWidth);
    BillEd = newEdit(PartnerPanel, "BillEd", kBillWidth);
    RemarkEd = newEdit(PartnerPanel, "RemarkEd", kBillRemarkWidth);
    CusBtn = newButton(PartnerPanel, m_e.partnerPickText() + QStringLiteral("(F2)"), "CusBtn");
    BillBtn = newButton(PartnerPanel, QStringLiteral("立冲帐(F3)"), "BillBtn");
    g->addWidget(new QLabel(vendors ? QStringLiteral("厂商代号") : QStringLiteral("客户代号"), PartnerPanel), 0, 0);
    g->addWidget(CusNoEd, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("简称"), PartnerPanel), 0, 2);
    g->addWidget(CusAbEd, 0, 3);
    g->addWidget(CusBtn, 0, 4);
    g->addWidget(new QLabel(m_e.billCaption(), PartnerPanel), 1, 0);
    g->addWidget(BillEd, 1, 1);
    g->addWidget(BillBtn, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("兑现日或单据"), PartnerPanel), 2, 0);
    g->addWidget(RemarkEd, 2, 1, 1, 3);
    g->setColumnStretch(5, 1);
    if (!m_e.partnerShown())
        return;
    connect(CusBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickPartner(); }); });
    connect(BillBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { Offset(); }); });
    // Shared by the code and the short name. If partnerNeedsPick is false the texts stand as they
    // are; otherwise the partner is looked up through CusNoEd. When nothing is chosen, the focus
    // goes back to the edit that was left and the check ends in Abort.
    const auto partnerExit = [this](QLineEdit* edit) {
        toEditor();
        if (!m_e.partnerNeedsPick())
            return;
        const bool chosen = PickByField(CusNoEd, m_e.partnerTable(), false, [this](Table& t) { m_e.partnerChosen(t); });
        fromEditor();
        if (!chosen) {
            edit->setFocus();
            Abort();
        }
    };
    setExitCheck(CusNoEd, partnerExit);
    setExitCheck(CusAbEd, partnerExit);
}

void TAcjrmBFm::buildControl()
{
    ControlPanel = new QWidget(formArea());
    ControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    auto* g = new QGridLayout(ControlPanel);
    const ControlAccountDef& d = m_e.control;
    // The account may define a code with width 0, and qMax still gives its edit one column.
    Code1Ed = newEdit(ControlPanel, "Code1Ed", qMax(1, d.width1));
    Code2Ed = newEdit(ControlPanel, "Code2Ed", qMax(1, d.width2));
    Code3Ed = newEdit(ControlPanel, "Code3Ed", qMax(1, d.width3));
    CodeBtn = newButton(ControlPanel, m_e.codePickText() + QStringLiteral("(F2)"), "CodeBtn");
    ItemOffsetBtn = newButton(ControlPanel, QStringLiteral("立冲帐(F3)"), "ItemOffsetBtn");
    Code2Btn = newButton(ControlPanel, QStringLiteral("标准摘要"), "Code2Btn");
    Code3Btn = newButton(ControlPanel, QStringLiteral("标准摘要"), "Code3Btn");
    Code3Label = new QLabel(d.caption3, ControlPanel);
    g->addWidget(new QLabel(d.caption1, ControlPanel), 0, 0);
    g->addWidget(Code1Ed, 0, 1);
    g->addWidget(CodeBtn, 0, 2);
    g->addWidget(ItemOffsetBtn, 0, 3);
    g->addWidget(new QLabel(d.caption2, ControlPanel), 1, 0);
    g->addWidget(Code2Ed, 1, 1);
    g->addWidget(Code2Btn, 1, 2);
    g->addWidget(Code3Label, 2, 0);
    g->addWidget(Code3Ed, 2, 1);
    g->addWidget(Code3Btn, 2, 2);
    g->setColumnStretch(4, 1);
    // An account whose codes have no list to pick from has an empty pick text, and then the button
    // disappears.
    CodeBtn->setVisible(!m_e.codePickText().isEmpty());
    const bool three = m_e.code3Shown();
    Code3Label->setVisible(three);
    Code3Ed->setVisible(three);
    Code3Btn->setVisible(three);
    if (!m_e.controlShown())
        return;
    connect(CodeBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickCode(); }); });
    connect(ItemOffsetBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { Offset(); }); });
    // Codes 2 and 3 share one handler. The editor is changed only when a standard text was really
    // picked, so a cancelled pick leaves the code as typed.
    for (int code : {2, 3}) {
        QPushButton* b = code == 2 ? Code2Btn : Code3Btn;
        connect(b, &QPushButton::clicked, this, [this, code] {
            RunGuarded([this, code] {
                toEditor();
                QString picked;
                if (PickStandardDsp((code == 2 ? Code2Ed : Code3Ed)->text(), picked)) {
                    m_e.takeStandardDsp(code, picked);
                    fromEditor();
                }
            });
        });
    }
}

void TAcjrmBFm::buildDocument()
{
    DocPanel = new QWidget(formArea());
    DocPanel->setObjectName(QStringLiteral("DocPanel"));
    auto* g = new QGridLayout(DocPanel);
    DocLabel = new QLabel(m_e.docCaption, DocPanel);
    DocNoEd = newEdit(DocPanel, "DocNoEd", m_e.docMaxLength);
    FormatEd = newEdit(DocPanel, "FormatEd", 1);
    DocBtn = newButton(DocPanel, m_e.docButton, "DocBtn");
    g->addWidget(DocLabel, 0, 0);
    g->addWidget(DocNoEd, 0, 1);
    g->addWidget(FormatEd, 0, 2);
    g->addWidget(DocBtn, 0, 3);
    g->setColumnStretch(4, 1);
    FormatEd->setVisible(m_e.formatShown);
    if (!m_e.documentShown())
        return;
    connect(DocBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OtherDocument(); }); });
    // Number and format are checked together, since documentLeft gets both through toEditor
    // whichever of the two was left. fromEditor also renews the caption of DocBtn from the editor.
    const auto left = [this](QLineEdit*) {
        toEditor();
        m_e.documentLeft();
        fromEditor();
    };
    setExitCheck(DocNoEd, left);
    setExitCheck(FormatEd, left);
}

void TAcjrmBFm::buildLine()
{
    LinePanel = new QWidget(formArea());
    LinePanel->setObjectName(QStringLiteral("LinePanel"));
    auto* g = new QGridLayout(LinePanel);
    DepEd = newEdit(LinePanel, "DepEd", 2);
    DepName = new QLabel(LinePanel);
    PrjEd = newEdit(LinePanel, "PrjEd", 8);
    PrjName = new QLabel(LinePanel);
    DspEd = newEdit(LinePanel, "DspEd", kDspWidth);
    CopyBtn = newButton(LinePanel, QStringLiteral("拷贝管制摘要(F7)"), "CopyBtn");
    g->addWidget(new QLabel(QStringLiteral("部门代号"), LinePanel), 0, 0);
    g->addWidget(DepEd, 0, 1);
    g->addWidget(DepName, 0, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("专案代号"), LinePanel), 1, 0);
    g->addWidget(PrjEd, 1, 1);
    g->addWidget(PrjName, 1, 2, 1, 2);
    auto* dspLabel = new QLabel(QStringLiteral("管制摘要"), LinePanel);
    g->addWidget(dspLabel, 2, 0);
    g->addWidget(DspEd, 2, 1, 1, 2);
    g->addWidget(CopyBtn, 2, 3);
    g->setColumnStretch(4, 1);
    // The free text, its label and its copy button appear or vanish together; CopyDsp tests the
    // same condition because F7 works without the button.
    const bool free = m_e.freeTextShown();
    dspLabel->setVisible(free);
    DspEd->setVisible(free);
    CopyBtn->setVisible(free);
    connect(CopyBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { CopyDsp(); }); });
    setExitCheck(DepEd, [this](QLineEdit*) {
        toEditor();
        // The callback puts the chosen number into DepEd only, and takeDepartment below passes it
        // to the editor, after which fromEditor shows the name. Unlike the project, a blank
        // department gets no shortcut and goes through the lookup.
        const bool chosen = PickByField(DepEd, depart::kTable, false, [this](Table& t) {
            DepEd->setText(t.field(depart::kDepNo).asString().trimmed());
        });
        if (!chosen) {
            DepEd->setFocus();
            Abort();
        }
        m_e.takeDepartment(DepEd->text());
        fromEditor();
    });
    setExitCheck(PrjEd, [this](QLineEdit*) {
        toEditor();
        // A project is optional. Text of blanks only is trimmed to empty by toEditor, so it takes
        // this branch too, and the editor is told to drop the project without a lookup.
        if (m_e.prjNo.isEmpty()) {
            m_e.takeProject(QString());
            fromEditor();
            return;
        }
        const bool chosen = PickByField(PrjEd, acprj::kTable, false, [this](Table& t) {
            PrjEd->setText(t.field(acprj::kPrjNo).asString());
        });
        if (!chosen) {
            PrjEd->setFocus();
            Abort();
        }
        m_e.takeProject(PrjEd->text());
        fromEditor();
    });
}

// ---------------------------------------------------------------- sync

void TAcjrmBFm::toEditor()
{
    // Item and project numbers may keep a leading blank, as their records store them.
    m_e.itemNo = TrimRight(PrdEd->text());
    // Quantity, amount and free text go over exactly as typed. The other values are trimmed, on
    // both sides or on the right only: " A1 " becomes "A1" as a department but " A1" as a project.
    m_e.quantity = QtyEd->text();
    m_e.amountText = AmtEd->text();
    m_e.partnerCode = CusNoEd->text().trimmed();
    m_e.partner = CusAbEd->text().trimmed();
    m_e.bill = BillEd->text().trimmed();
    m_e.remark = RemarkEd->text().trimmed();
    m_e.code1 = Code1Ed->text().trimmed();
    m_e.code2 = Code2Ed->text().trimmed();
    m_e.code3 = Code3Ed->text().trimmed();
    // A note's number keeps its leading blank, as the note stores it.
    m_e.docNumber = TrimRight(DocNoEd->text());
    m_e.docFormat = FormatEd->text().trimmed();
    m_e.depNo = DepEd->text().trimmed();
    m_e.prjNo = TrimRight(PrjEd->text());
    m_e.freeText = DspEd->text();
}

// Writes the editor's state to the widgets. An edit whose text already matches is left alone,
// because setText would move its cursor to the end and clear its selection and undo history.
void TAcjrmBFm::fromEditor()
{
    const auto set = [](QLineEdit* e, const QString& t) {
        if (e->text() != t)
            e->setText(t);
    };
    set(PrdEd, m_e.itemNo);
    set(QtyEd, m_e.quantity);
    set(AmtEd, m_e.amountText);
    set(CusNoEd, m_e.partnerCode);
    set(CusAbEd, m_e.partner);
    set(BillEd, m_e.bill);
    set(RemarkEd, m_e.remark);
    set(Code1Ed, m_e.code1);
    set(Code2Ed, m_e.code2);
    set(Code3Ed, m_e.code3);
    set(DocNoEd, m_e.docNumber);
    set(FormatEd, m_e.docFormat);
    DocBtn->setText(m_e.docButton);
    set(DepEd, m_e.depNo);
    DepName->setText(m_e.depName);
    set(PrjEd, m_e.prjNo);
    PrjName->setText(m_e.prjName);
    set(DspEd, m_e.freeText);
}

// ---------------------------------------------------------------- actions

void TAcjrmBFm::PickPartner()
{
    toEditor();
    TablePtr t = OpenPartnerTable(m_e.partnerTable(), m_e.partnerTable() + QLatin1Char('2'));
    // The search starts from the short name in m_e.partner, so the key is the short-name field of
    // the vendor or customer table, depending on the role.
    const QString key = m_e.role() == RolePayables ? ivvdr::kVdrAb : ivcus::kCusAb;
    if (PickTableRow(*t, key, m_e.partner, true, m_e.partnerTable(), this)) {
        m_e.partnerChosen(*t);
        fromEditor();
        BillEd->setFocus();
    }
    CloseTable(t);
}

// The empty-table test is needed because F2 gets here even when CodeBtn is hidden. The picked row
// is read by codePicked while the table is still open, and the focus then moves on to the second
// code.
void TAcjrmBFm::PickCode()
{
    if (m_e.codePickTable().isEmpty())
        return;
    toEditor();
    TablePtr t = OpenTable(m_e.codePickTable(), m_e.codePickIndex());
    if (PickTableRow(*t, m_e.codePickKeyField(), m_e.code1, true, m_e.codePickTable(), this)) {
        m_e.codePicked(*t);
        fromEditor();
        Code2Ed->setFocus();
    }
    CloseTable(t);
}

// Runs when the item number is left. The row found or picked goes to itemChosen, and fromEditor
// shows what the editor made of it; without a choice the focus stays on PrdEd.
void TAcjrmBFm::PickItem()
{
    toEditor();
    const bool chosen =
        PickByField(PrdEd, m_e.itemPickTable(), false, [this](Table& t) { m_e.itemChosen(t); });
    if (!chosen) {
        PrdEd->setFocus();
        Abort();
    }
    fromEditor();
}

// Lets the user settle open entries: bills on a partner line, control items on a control-account
// line. A null table from the editor ends the action quietly. The dialog closes only if something
// was picked and applyBills or applyItems returns true.
void TAcjrmBFm::Offset()
{
    toEditor();
    if (m_e.partnerShown()) {
        TablePtr bills = m_e.openBills();
        if (!bills)
            return;
        QStringList chosen;
        const bool picked = PickArApBillsForOffset(*bills, m_e.role() == RoleReceivables, chosen, this);
        const bool close = picked && m_e.applyBills(*bills, chosen);
        CloseTable(bills);
        // Must come before confirmAndClose, which starts with toEditor and would otherwise replace
        // the values just applied with the old widget texts.
        fromEditor();
        if (close)
            confirmAndClose();
    } else if (m_e.controlShown()) {
        TablePtr items = m_e.openItems();
        if (!items)
            return;
        const ControlAccountDef& d = m_e.control;
        QStringList chosen;
        // The column heading is composed from the three captions. The third gets what the first
        // two leave of kDspWidth, and qMax keeps it at 0 when they already use it up.
        const bool picked = PickControlItemsForOffset(*items, d.id2Flag, d.width1, chosen, d.account,
                                                      ComposeDsp(d.captions(), {d.width1, d.width2,
                                                                                qMax(0, kDspWidth - d.width1 - d.width2)}),
                                                      d.width2, this);
        const bool close = picked && m_e.applyItems(*items, chosen);
        CloseTable(items);
        fromEditor();
        if (close)
            confirmAndClose();
    }
}

// Runs the editor for the invoice, note or asset behind the line with the current texts, shows the
// result and moves the focus to the confirm button, ready for the next step.
void TAcjrmBFm::OtherDocument()
{
    if (!m_e.documentShown())
        return;
    toEditor();
    m_e.runDocumentEditor();
    fromEditor();
    bbtnOK->setFocus();
}

void TAcjrmBFm::CopyDsp()
{
    if (!m_e.freeTextShown())
        return;
    m_e.copyPreviousDsp();
    fromEditor();
}

// Closes after an offset without a click on the confirm button. If confirm refuses, the dialog
// simply stays open with its values.
void TAcjrmBFm::confirmAndClose()
{
    toEditor();
    if (m_e.confirm(m_amount))
        accept();
}

void TAcjrmBFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // A data-bound edit may still hold text not yet passed on, so the controls are committed to
    // the item buffer before confirm runs. A refusal ends in Abort.
    for (DataControl* c : DataControlsOf(this))
        c->commit();
    toEditor();
    if (!m_e.confirm(m_amount))
        Abort();
}

// The plain function keys follow the same order as the panels: partner first, then control
// account, then for F3 the document. They are swallowed even when no panel fits, while a key with
// a modifier such as Ctrl+F2 goes to the base class.
void TAcjrmBFm::keyPressEvent(QKeyEvent* e)
{
    if (m_e.editable() && e->modifiers() == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_F2:
            if (m_e.partnerShown())
                RunGuarded([this] { PickPartner(); });
            else if (m_e.controlShown())
                RunGuarded([this] { PickCode(); });
            return;
        case Qt::Key_F3:
            if (m_e.partnerShown() || m_e.controlShown())
                RunGuarded([this] { Offset(); });
            else if (m_e.documentShown())
                RunGuarded([this] { OtherDocument(); });
            return;
        case Qt::Key_F7:
            RunGuarded([this] { CopyDsp(); });
            return;
        default:
            break;
        }
    }
    TRpDlgMFm::keyPressEvent(e);
}

bool BuildControlItemsDlg(Table* items, Table& line, bool hasItems, const OffsetCallback& addLine, bool editable,
                          double& amount, QWidget* parent)
{
    TAcjrmBFm dlg(items, line, hasItems, addLine, editable, parent);
    // A read-only dialog reports false however it was closed, so the caller does not take the line
    // as changed.
    if (dlg.exec() != QDialog::Accepted || !editable)
        return false;
    if (dlg.editor().role() != RoleOrdinary)
        amount = dlg.amount();
    return true;
}

} // namespace qw
