/*
 * Drives one window for several master lists, with the MasterList kind deciding which fields,
 * pickers and columns it gets. The constructor makes only the fields its kind needs; pointers for
 * the others stay null, so later methods test the kind or the pointer before use. Confirming
 * copies the panel into m_stored, MasterListBuilder fills m_work from those options, and the grid
 * and the report show that table. Columns and report title follow m_stored rather than the panel,
 * so ticking a box without confirming does not change them.
 */
#include "reports/general/ui/TMasterListRNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "reports/general/LedgerReports.h"
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

namespace {

// The master a list's code is looked up in and picked from.
struct CodeSource {
    QString table, key;
};

CodeSource codeSourceOf(MasterList kind)
{
    switch (kind) {
    case MasterList::Customers:
        return {ivcus::kTable, ivcus::kCusNo};
    case MasterList::Vendors:
        return {ivvdr::kTable, ivvdr::kVdrNo};
    case MasterList::Employees:
        return {cpbemp::kTable, cpbemp::kEmpNo};
    case MasterList::Accounts:
        return {acsbj::kTable, acsbj::kSbjNo};
    // Kinds without a source get an empty table name, which the constructor takes as the sign to
    // make no pickers for the code range.
    default:
        return {};
    }
}

bool isAccountEdit(const QLineEdit* e)
{
    const QString n = e->objectName();
    return n == QLatin1String("mkedSbjNo1") || n == QLatin1String("mkedSbjNo2") || n == QLatin1String("mked07")
        || n == QLatin1String("mked08");
}

QString codeText(const QLineEdit* e)
{
    return isAccountEdit(e) ? TLedgerBaseRDNFm::accountOf(e) : e->text().trimmed();
}

} // namespace

// Builds the panel from top to bottom, with row counting the grid lines used so far. The order of
// creation matters, since each picker copies the pointer of the widget that gets the focus after a
// pick.
TMasterListRNFm::TMasterListRNFm(MasterList kind, QWidget* parent)
    : TFCustomBrowerBaseFrm(parent), m_kind(kind), m_work(std::make_unique<Table>(nullptr, QString()))
{
    const MasterListInfo& info = MasterListOf(kind);
    setObjectName(info.window);
    setWindowTitle(info.caption);
    hideRecordActions();
    Label2 = addConditionLabel(QStringLiteral("Label2"));
    Panel1 = makeOptionPanel();
    QGridLayout* g = panelLayout();

    const bool assets = kind == MasterList::Assets;
    const CodeSource source = codeSourceOf(kind);
    const bool pickers = !source.table.isEmpty();
    int row = 0;
    Label1 = new QLabel(info.codeCaption, Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, row, 0);
    // Assets are tested first because they have their own edit names; the remaining kinds are told
    // apart by whether they have pickers.
    const char* fromName = assets ? "mked03" : pickers ? "mkedSbjNo1" : "Edit2";
    const char* toName = assets ? "mked04" : pickers ? "mkedSbjNo2" : "Edit3";
    codeFrom = addEdit(fromName, info.codeWidth);
    codeTo = addEdit(toName, info.codeWidth);
    if (kind == MasterList::Accounts)
        for (QLineEdit* e : {codeFrom, codeTo})
            SetAccountEditMask(*e, false);
    auto* range = new QHBoxLayout();
    range->addWidget(codeFrom);
    // codeTo already exists here, so a pick in the first edit can move on to it.
    if (pickers)
        addPicker(codeFrom, bbtnSbjNo, "bbtnSbjNo", codeTo);
    if (bbtnSbjNo)
        range->addWidget(bbtnSbjNo);
    range->addWidget(new QLabel(assets ? QStringLiteral("终止资产代号") : QStringLiteral("至"), Panel1));
    range->addWidget(codeTo);
    g->addLayout(range, row, 1);
    ++row;

    if (info.nameWidth > 0) {
        g->addWidget(new QLabel(info.nameCaption, Panel1), row, 0);
        Edit4 = addEdit("Edit4", info.nameWidth);
        g->addWidget(Edit4, row, 1);
        ++row;
    }
    // The second picker waits until the name edit has been made, as a pick moves on to it. For a
    // list with nameWidth 0, Edit4 is still null and the focus stays where it is.
    if (pickers) {
        addPicker(codeTo, bbtnSbjNo1, "bbtnSbjNo1", Edit4);
        range->addWidget(bbtnSbjNo1);
    }
    if (assets) {
        // Adds one from-to line with two edits and two pickers. The edits are stored in members
        // through the references a and b, while the buttons are needed only by the layout and the
        // handlers, so local pointers are enough.
        const auto pair = [&](const QString& caption, const QString& toCaption, QLineEdit*& a, QLineEdit*& b,
                              const char* an, const char* bn, int width, bool account) {
            g->addWidget(new QLabel(caption, Panel1), row, 0);
            a = addEdit(an, width);
            b = addEdit(bn, width);
            if (account)
                for (QLineEdit* e : {a, b})
                    SetAccountEditMask(*e, false);
            auto* h = new QHBoxLayout();
            QPushButton* pa = nullptr;
            QPushButton* pb = nullptr;
            h->addWidget(a);
            addPicker(a, pa, account ? "bbtnSbj1" : "bbtnDep1", b);
            h->addWidget(pa);
            h->addWidget(new QLabel(toCaption, Panel1));
            h->addWidget(b);
            // The last edit of a pair has no successor: with a null pointer pick() leaves the
            // focus alone.
            addPicker(b, pb, account ? "bbtnSbj2" : "bbtnDep2", nullptr);
            h->addWidget(pb);
            g->addLayout(h, row, 1);
            ++row;
        };
        pair(QStringLiteral("起始部门代号"), QStringLiteral("终止部门代号"), mked05, mked06, "mked05", "mked06", 2, false);
        pair(QStringLiteral("起始会计科目"), QStringLiteral("终止会计科目"), mked07, mked08, "mked07", "mked08", 11, true);
        CB1 = new QCheckBox(QStringLiteral(" 包含已销帐"), Panel1);
    } else if (kind == MasterList::Products) {
        CB1 = new QCheckBox(QStringLiteral("组合商品"), Panel1);
        connect(CB1, &QCheckBox::toggled, this, [this] { CB1Click(); });
    }
    // The check exists only for assets and products, which is why panelOptions() and
    // setPanelOptions() test the kind before touching CB1.
    if (CB1) {
        CB1->setObjectName(QStringLiteral("CB1"));
        g->addWidget(CB1, row, 1);
    }

    addOkCancel(bbtnOK, bbtnCancel, [this] { bbtnOKClick(); }, [this] { bbtnCancelClick(); });
}

// The work table is a member and goes before the base class with its grid and report, so both must
// let go of it here.
TMasterListRNFm::~TMasterListRNFm()
{
    DBGrid1->setWorkTable(nullptr);
    FrBaseRep->setTable(nullptr);
}

QLineEdit* TMasterListRNFm::addEdit(const char* name, int maxLength)
{
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QString::fromLatin1(name));
    SetDbcsMaxLength(e, maxLength);
    return e;
}

void TMasterListRNFm::addPicker(QLineEdit* edit, QPushButton*& button, const char* name, QWidget* after)
{
    button = makePanelPicker(QString::fromLatin1(name));
    // The handler captures this copy of the pointer, not the reference. Some callers pass a local
    // variable as button, and a captured reference to it would dangle by the time the edit is
    // left.
    QPushButton* b = button;
    setExitCheck(edit, [this, edit, b] { checkCode(edit, b); });
    connect(button, &QPushButton::clicked, this, [this, edit, after] { guarded([&] { pick(edit, after); }); });
}

// Runs when the edit is left. An empty edit passes, a code that is found stays, and any other
// opens the picker while the panel is shown or is cleared when it is not.
void TMasterListRNFm::checkCode(QLineEdit* edit, QPushButton* button)
{
    const QString code = codeText(edit);
    if (code.isEmpty())
        return;
    const auto books = DataDatabase().get();
    bool found = false;
    if (isAccountEdit(edit)) {
        // The nearest account must be the one typed.
        const QVariant near = Query(books, acsbj::kTable)
                                  .select({acsbj::kSbjNo})
                                  .where(Cond::ge(acsbj::kSbjNo, code))
                                  .orderBy(acsbj::kSbjNo)
                                  .limit(1)
                                  .scalar();
        found = near.toString().trimmed() == code;
        if (found)
            TLedgerBaseRDNFm::setAccount(edit, near.toString());
    } else if (edit == mked05 || edit == mked06) {
        found = KeyExistsInTable({code}, depart::kTable, depart::kDepNo, books);
    } else {
        const CodeSource s = codeSourceOf(m_kind);
        found = KeyExistsInTable({code}, s.table, s.key, books);
    }
    if (found)
        return;
    if (panelShown())
        button->click();
    else
        edit->clear();
}

// Puts the picked code into the edit and then moves on to after, if there is one. When nothing is
// picked, neither the focus nor the text is changed here.
void TMasterListRNFm::pick(QLineEdit* edit, QWidget* after)
{
    bool chosen = false;
    if (isAccountEdit(edit)) {
        if (Pickers.pickAccount) {
            const std::optional<QString> a = Pickers.pickAccount(codeText(edit), false);
            if (a) {
                TLedgerBaseRDNFm::setAccount(edit, *a);
                chosen = true;
            }
        } else {
            chosen = PickByField(edit, acsbj::kTable, true);
        }
    } else {
        const CodeSource s = (edit == mked05 || edit == mked06)
                                 ? CodeSource{depart::kTable, depart::kDepNo}
                                 : codeSourceOf(m_kind);
        const QString key = s.key;
        chosen = PickByField(edit, s.table, true, [edit, key](Table& t) { edit->setText(t.field(key).asString().trimmed()); });
    }
    if (chosen && after)
        after->setFocus();
}

// Reads the panel into a fresh options object. Options that the kind has no field for keep their
// defaults, and the two tests on the kind guard members that are null in the other lists.
MasterListOptions TMasterListRNFm::panelOptions() const
{
    MasterListOptions o;
    o.codeFrom = codeText(codeFrom);
    o.codeTo = codeText(codeTo);
    o.name = Edit4 ? Edit4->text() : QString();
    if (m_kind == MasterList::Products)
        o.assembled = CB1->isChecked();
    if (m_kind == MasterList::Assets) {
        o.withWrittenOff = CB1->isChecked();
        o.departmentFrom = mked05->text().trimmed();
        o.departmentTo = mked06->text().trimmed();
        o.accountFrom = codeText(mked07);
        o.accountTo = codeText(mked08);
    }
    return o;
}

// The counterpart of panelOptions(), with the same tests on the kind. Account numbers go through
// setAccount(), which puts back the point that the mask shows.
void TMasterListRNFm::setPanelOptions(const MasterListOptions& o)
{
    const auto put = [](QLineEdit* e, const QString& v) {
        if (isAccountEdit(e))
            TLedgerBaseRDNFm::setAccount(e, v);
        else
            e->setText(v);
    };
    put(codeFrom, o.codeFrom);
    put(codeTo, o.codeTo);
    if (Edit4)
        Edit4->setText(o.name);
    if (m_kind == MasterList::Products)
        CB1->setChecked(o.assembled);
    if (m_kind == MasterList::Assets) {
        // Changing the check in a product list above also fires toggled and so updates the
        // caption; the asset check has no such handler.
        CB1->setChecked(o.withWrittenOff);
        put(mked05, o.departmentFrom);
        put(mked06, o.departmentTo);
        put(mked07, o.accountFrom);
        put(mked08, o.accountTo);
    }
}

void TMasterListRNFm::CB1Click()
{
    Label1->setText(CB1->isChecked() ? QStringLiteral("组合品号") : QStringLiteral("单品编号"));
}

QList<WorkColumn> TMasterListRNFm::gridColumns() const
{
    QList<WorkColumn> cols;
    // The columns follow the confirmed check, so ticking the box afterwards does not alter the
    // headings of rows already built.
    for (const MasterListColumn& c : MasterListBuilder::columns(m_kind, m_stored.assembled))
        cols.append({c.field, c.title});
    return cols;
}

void TMasterListRNFm::bbtnOKClick()
{
    const MasterListOptions o = panelOptions();
    // Stored before the build because gridColumns() reads m_stored when the result is shown, which
    // also happens after a failed build that left the table open.
    m_stored = o;
    Label2->setText(MasterListBuilder::heading(m_kind, o));
    if (m_kind == MasterList::Products)
        RepLabel->setText(o.assembled ? QStringLiteral("组合单品表") : QStringLiteral("期初单品表"));
    Panel1->hide();
    // The grid and the report let go of the table, so neither reads it while the builder is
    // changing it.
    DBGrid1->setWorkTable(nullptr);
    FrBaseRep->setTable(nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor runs on every way out, including an exception from the builder: the cursor
    // comes back, the table is shown if it is open, and the grid gets the focus. It must therefore
    // be declared before the build starts.
    struct Restore {
        TMasterListRNFm* w;
        ~Restore()
        {
            QApplication::restoreOverrideCursor();
            if (w->m_work->isOpen()) {
                w->setWorkTable(w->m_work.get(), w->gridColumns());
                w->m_work->first();
                FitDBGridLastColumn(w->DBGrid1, false);
            }
            w->DBGrid1->setFocus();
        }
    } restore{this};
    MasterListBuilder(*m_work, m_kind).build(o);
    // Reached only when the builder returns normally; an exception leaves the flag as it was.
    m_built = true;
}

// In the other lists the text typed into the panel survives a cancel and is still there when the
// panel is opened again.
void TMasterListRNFm::bbtnCancelClick()
{
    // The asset list puts its confirmed options back.
    if (m_kind == MasterList::Assets)
        setPanelOptions(m_stored);
    Panel1->hide();
    DBGrid1->setFocus();
}

void TMasterListRNFm::FindBtnExecute()
{
    if (!actionUsable(FindBtn, true))
        return;
    TFCustomBrowerBaseFrm::FindBtnExecute();
    // Assets go back to the confirmed options as a whole. Products keep the codes and name typed
    // so far and take back only the check: a code typed and then cancelled is still there, but a
    // box ticked without confirming is cleared again.
    if (m_kind == MasterList::Assets || m_kind == MasterList::Products) {
        MasterListOptions o = panelOptions();
        if (m_kind == MasterList::Assets)
            o = m_stored;
        o.assembled = m_stored.assembled;
        setPanelOptions(o);
        // Called directly because toggled fires only on a change, so a check that already had the
        // stored state would not refresh the caption.
        if (m_kind == MasterList::Products)
            CB1Click();
    }
    Panel1->show();
    codeFrom->setFocus();
}

void TMasterListRNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(TLedgerBaseRDNFm::ledgerLayout(false, {12, 12, 46, 22}));
    FrBaseRep->setTable(m_work.get());
    QList<WorkColumn> cols;
    // The last argument asks the builder for another column selection than the one gridColumns()
    // uses, so the printed columns need not match the grid.
    for (const MasterListColumn& c : MasterListBuilder::columns(m_kind, m_stored.assembled, true))
        cols.append({c.field, c.title});
    FrBaseRep->setColumns(cols);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    // The line under the title repeats the heading made at the last confirmation; for assets the
    // variable is not set here.
    if (m_kind != MasterList::Assets)
        FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text());
    QString bill = Title;
    if (m_kind == MasterList::Products)
        bill = m_stored.assembled ? QStringLiteral("组合单品表") : QStringLiteral("期初单品表");
    FrBaseRep->setVariable(QStringLiteral("BillName"), bill);
    FrBaseRep->setTitle(bill);
}

void TMasterListRNFm::PreviewBtnExecute()
{
    TFCustomBrowerBaseFrm::PreviewBtnExecute();
    // With no rows the preview ends without a message, and prepareReport() is not called.
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return;
    prepareReport();
    ShowReportPreview();
    m_work->first();
}

void TMasterListRNFm::FormShow()
{
    TFCustomBrowerBaseFrm::FormShow();
    Panel1->show();
    // The panel has to be visible before its first edit can take the focus.
    codeFrom->setFocus();
}

void TMasterListRNFm::resizeEvent(QResizeEvent* e)
{
    TFCustomBrowerBaseFrm::resizeEvent(e);
    if (DBGrid1->workTable())
        FitDBGridLastColumn(DBGrid1, false);
}

void TMasterListRNFm::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // QLineEdit does not consume Enter, so the key arrives here. It moves the focus only while the
    // panel is shown and a line edit has the focus.
    if (enter && panelShown() && qobject_cast<QLineEdit*>(focusWidget())) {
        // Enter in the option fields moves on.
        focusNextChild();
        return;
    }
    // Any other Enter stops here and does not reach the base window's key handling.
    if (enter)
        return;
    TFCustomBrowerBaseFrm::keyPressEvent(e);
}

} // namespace qw
