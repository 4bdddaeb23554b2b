/*
 * Shows a modal list over an open dataset, lets the user search, filter and move through it, and
 * hands the chosen record to a field, a line edit or a callback. The list has no cursor of its
 * own: the search box keys, the grid and the search all work on the caller's table, so whatever is
 * current there is the choice. PickByField turns a table name into a shared table and may accept
 * the typed text without a dialog; otherwise it ends in PickRecord, as PickStandardDsp does with a
 * table it opens itself. Filters set for the dialog come off in done() and in the destructor, so
 * the dataset must outlive the dialog.
 */
#include "frame/ui/windows/TPickDlgMFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditMasks.h"
#include "frame/data/DataSource.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TGetFltFm.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TPickDlgMFm::TPickDlgMFm(Table& dataset, const QString& keyField, QWidget* parent)
    : QDialog(parent), m_t(dataset), m_search(dataset, keyField)
{
    // The kind found from the table name decides three things: whether the built-in item is
    // hidden, which fields the filter button searches, and whether that button is shown at all
    // (not for kind 0).
    m_kind = PickFilterKind(m_t.tableName());
    // Products and materials: the built-in item is the program's, not a choice.
    const PickFilterFields fields = PickFilterFieldsOf(m_kind);
    if ((m_kind == 13 || m_kind == 19) && m_t.isOpen() && m_t.hasField(fields.altField)) {
        // The caller's condition is kept before it is replaced, and the new one is joined to it
        // with "and", so rows the caller had ruled out stay out. A set m_keptFilter also tells the
        // destructor that there is something to put back.
        m_keptFilter = m_t.filterCond();
        m_t.setFilter(*m_keptFilter && Cond::ne(fields.altField, BuiltInStockItem));
    }
    setWindowTitle(QStringLiteral("挑选对话框"));
    resize(493, 287);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("查询内容"), this);
    Edit1 = new QLineEdit(this);
    BitBtn3 = new QPushButton(QStringLiteral("过滤"), this);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("离开"), this);
    BitBtn3->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    BitBtn1->setDefault(true);
    top->addWidget(Label2);
    top->addWidget(Edit1, 1);
    top->addWidget(BitBtn3);
    top->addWidget(BitBtn1);
    top->addWidget(BitBtn2);
    layout->addLayout(top);

    m_ds = new DataSource(this);
    m_ds->setTable(&m_t);
    m_model = new TableGridModel(this);
    m_model->setDataSource(m_ds);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
    Edit1->installEventFilter(this);

    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        RunGuarded([&] { m_search.Search(text); });
    });
    // This and the next connection tie the model's row and the grid's row together in both
    // directions. The comparison with the grid's current row ends the round trip: a move that
    // began in the grid comes back with the same row and does nothing.
    connect(m_model, &TableGridModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && DBGrid1->currentIndex().row() != row) {
            DBGrid1->setCurrentIndex(m_model->index(row, 0));
            DBGrid1->scrollTo(m_model->index(row, 0));
        }
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { m_model->setCurrentRow(now.row()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { pick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { toggleFilter(); });

    if (m_kind == 0) {
        BitBtn3->setEnabled(false);
        BitBtn3->hide();
    }
    // The model got its dataset before the signals above were connected, so the row it already
    // stands on is selected by hand.
    const int row = m_model->currentRow();
    if (row >= 0)
        DBGrid1->setCurrentIndex(m_model->index(row, 0));
    KeepCurrentRowSelected(DBGrid1);
}

TPickDlgMFm::~TPickDlgMFm()
{
    // Covers a dialog destroyed without passing through done(); after a normal close this is a
    // second call.
    m_search.Finish();
    if (!m_keptFilter)
        return;
    // The caller may read the chosen row after the dialog: it stays current.
    const QString key = PickFilterFieldsOf(m_kind).altField;
    // The key is read before the filter changes, because the row may no longer be current
    // afterwards.
    const bool had = m_t.isOpen() && m_t.hasRecord();
    const QVariant chosen = had ? m_t.field(key).value() : QVariant();
    // An exception must not leave a destructor, as that would end the program; if restoring fails,
    // the table simply stays where it is.
    try {
        m_t.setFilter(*m_keptFilter);
        if (had)
            m_t.locate(key, chosen);
    } catch (...) {
    }
}

void TPickDlgMFm::setColumns(const QString& columns, const QString& captions)
{
    // Empty column names are dropped but empty captions keep their place, so "A;B" with ";Name"
    // leaves A without a caption and gives B "Name".
    m_model->setColumns(columns.split(QLatin1Char(';'), Qt::SkipEmptyParts),
                        captions.split(QLatin1Char(';')));
}

void TPickDlgMFm::pick()
{
    // The key is written first, then the callback runs, and the dialog closes last. The callback
    // therefore sees the table while the dialog's filters are still on, and an exception from
    // either step skips accept() and leaves the dialog open.
    RunGuarded([this] {
        if (!m_search.HasChoice()) {
            ShowMsg(QStringLiteral("无任何资料可供挑选!"), 2);
            return;
        }
        // With an empty key field nothing is written, even if a target is set; the caller learns
        // of the choice through the callback or the result.
        if (!m_search.keyField().isEmpty()) {
            const QString key = m_search.ChosenKey();
            if (m_target.field) {
                Table* owner = m_target.field.table();
                if (!owner->isEditing())
                    owner->edit();
                m_target.field.setValue(key);
            } else if (m_target.edit) {
                m_target.edit->setText(key);
                // setText() clears the line edit's modified flag, so it is set again to make the
                // picked key count as an input.
                m_target.edit->setModified(true);
            }
        }
        if (m_onPicked)
            m_onPicked(m_t);
        accept();
    });
}

void TPickDlgMFm::toggleFilter()
{
    DBGrid1->setFocus();
    RunGuarded([this] {
        if (m_search.IsFilterOn()) {
            BitBtn3->setText(QStringLiteral("过滤"));
            m_search.FilterOff();
        } else {
            const PickFilterFields f = PickFilterFieldsOf(m_kind);
            QString text;
            const bool alt = GetFilterText(f.shortLabel, text, m_kind, this);
            // No text means no filter: the button keeps its caption and the list is not reloaded.
            if (text.isEmpty())
                return;
            BitBtn3->setText(QStringLiteral("反过滤"));
            m_search.FilterOn(alt ? f.altField : f.shortField, text);
        }
        m_model->reload();
    });
}

void TPickDlgMFm::done(int r)
{
    // The caller's dataset gets its own filtering back, still on the choice.
    RunGuarded([this] { m_search.Finish(); });
    QDialog::done(r);
}

bool TPickDlgMFm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (watched == Edit1 && m_t.isOpen()) {
        // A page is the number of whole rows that fit the grid: a 250 pixel viewport with 30 pixel
        // rows gives 8. It is at least 1, so the page keys still move in a very low window.
        int page = 1;
        if (DBGrid1->verticalHeader()->defaultSectionSize() > 0)
            page = std::max(1, DBGrid1->viewport()->height() / DBGrid1->verticalHeader()->defaultSectionSize());
        bool handled = true;
        RunGuarded([&] {
            switch (k->key()) {
            case Qt::Key_PageUp: m_t.moveBy(-page); break;
            case Qt::Key_PageDown: m_t.moveBy(page); break;
            case Qt::Key_Up: m_t.prior(); break;
            case Qt::Key_Down: m_t.next(); break;
            case Qt::Key_End:
                if (ctrl)
                    m_t.last();
                break;
            case Qt::Key_Home:
                if (ctrl)
                    m_t.first();
                break;
            // Other keys go on to the edit itself. Enter is among them: the line edit ignores it,
            // and it reaches keyPressEvent, which picks.
            default: handled = false;
            }
        });
        return handled;
    }
    if (watched == DBGrid1) {
        // Typing in the list goes on in the search box.
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !ctrl && !(k->modifiers() & Qt::AltModifier)) {
            Edit1->setFocus();
            // insert() changes the text and so fires textChanged, which runs the search for the
            // new character at once.
            Edit1->insert(t);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            pick();
            // Passed on, the Enter would travel from the grid to keyPressEvent and pick a second
            // time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TPickDlgMFm::keyPressEvent(QKeyEvent* e)
{
    if ((e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_F4 || e->key() == Qt::Key_Q)) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter on the leave or filter button presses that button; from anywhere else in the
        // dialog it picks.
        if (focusWidget() == BitBtn2 || focusWidget() == BitBtn3) {
            static_cast<QPushButton*>(focusWidget())->click();
            return;
        }
        pick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool PickRecord(Table* dataset, const QString& initialText, const QString& columns, const QString& captions,
                const QString& title, const QString& label, const OnPicked& onPicked, const QString& keyField,
                const PickTarget& target, int width, QWidget* parent)
{
    if (!dataset || !dataset->isOpen())
        ShowMsg(QStringLiteral("UnversePick Params Error"), 1);
    TPickDlgMFm dlg(*dataset, keyField, parent);
    if (!title.isEmpty())
        dlg.setWindowTitle(title);
    if (!label.isEmpty())
        dlg.Label2->setText(label);
    if (!columns.isEmpty())
        dlg.setColumns(columns, captions);
    if (width != 501)
        dlg.resize(width, dlg.height());
    dlg.setTarget(target);
    dlg.setOnPicked(onPicked);
    // Setting a text that is not empty fires textChanged, so the search has already run when the
    // dialog appears. The text is left selected, so typing replaces it.
    dlg.Edit1->setText(initialText);
    dlg.Edit1->selectAll();
    dlg.Edit1->setFocus();
    return dlg.exec() == QDialog::Accepted;
}

namespace {

bool pickByLookup(const QString& tableName, const QString& text, const PickTarget& target, bool always,
                  const OnPicked& onPicked, QWidget* parent)
{
    const PickLookup* lookup = FindPickLookup(tableName);
    Table* t = lookup ? BrDmFm().TableFor(lookup->tableName) : nullptr;
    if (!t)
        return false;
    OpenDataSetCounted(*t);
    // Closes the table on each way out, exceptions included. PickRecord's dialog is gone by then,
    // so its filters are restored while the table is still open; a caller that needs more than the
    // key must read the row in onPicked.
    struct Close {
        Table& t;
        ~Close() { CloseDataSetCounted(t); }
    } close{*t};
    if (!always && FindUniquePrefix(*t, lookup->keyField, text)) {
        if (onPicked)
            onPicked(*t);
        return true;
    }
    return PickRecord(t, text, lookup->columns, lookup->captions, lookup->title, lookup->label, onPicked,
                      lookup->keyField, target, 501, parent);
}

} // namespace

bool PickByField(QWidget* control, const QString& tableName, bool always, const OnPicked& onPicked)
{
    PickTarget target;
    QString text;
    bool focusable = false;
    // A data control without a field is refused. A control of neither kind, or a null one, still
    // opens the list with an empty text and no target, so only the callback and the result tell of
    // the choice.
    if (auto* dc = dynamic_cast<DataControl*>(control)) {
        target.field = dc->field();
        if (!target.field)
            return false;
        text = dc->controlText();
        focusable = true;
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        target.edit = e;
        text = EditMaskText(*e);
        focusable = true;
    }
    const bool chosen = pickByLookup(tableName, text, target, always, onPicked, control ? control->window() : nullptr);
    // When nothing was chosen the user goes back to the input to correct it; focusable is set only
    // for a control that exists.
    if (!chosen && focusable && control->isEnabled() && control->isVisible())
        control->setFocus();
    return chosen;
}

bool PickByField(Field field, const QString& tableName, bool always, const OnPicked& onPicked)
{
    PickTarget target;
    target.field = field;
    return pickByLookup(tableName, field ? field.asString() : QString(), target, always, onPicked, nullptr);
}

bool TakeStoredKey(QLineEdit* edit, const QString& tableName)
{
    const PickLookup* lookup = FindPickLookup(tableName);
    if (!edit || !lookup)
        return false;
    const QString stored = StoredKeyOf(edit->text(), lookup->tableName, lookup->keyField, DataDatabase().get());
    if (stored.isEmpty())
        return false;
    // An edit that already holds the stored key is left alone, so its cursor and modified flag
    // stay and no textChanged is fired.
    if (stored != edit->text())
        edit->setText(stored);
    return true;
}

bool PickStandardDsp(const QString& code, QString& description, const OnPicked& onPicked)
{
    // The code stands in as the description until a better text is found.
    description = code;
    TablePtr t = NewTable(acdsp::kTable, DataDatabase());
    if (!t)
        return false;
    t->open();
    if (LookupStandardDsp(*t, code, description)) {
        CloseTable(t);
        return true;
    }
    // The key field and target are empty, so the dialog writes nothing itself. The description is
    // read from the row left current, which has to happen before the table is closed. onPicked
    // runs only on this path, not when the lookup above succeeds.
    const bool chosen = PickRecord(t.get(), code, acdsp::kDspNo + QLatin1Char(';') + acdsp::kDspName, QStringLiteral("代号;摘要内容"),
                                   QStringLiteral("挑选标准摘要"), QStringLiteral("摘要代号"), onPicked, QString(),
                                   PickTarget(), 501);
    if (chosen)
        description = t->field(acdsp::kDspName).asString();
    CloseTable(t);
    return chosen;
}

} // namespace qw
