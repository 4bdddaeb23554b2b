/*
 * Keeps work copies of the item definitions and of the per-account item flags or limits, and
 * writes user changes back in one transaction. The constructors copy stored rows into a work table
 * and remember in m_shown what was displayed. Save compares the work rows with m_shown, skips
 * those left alone, and writes the others only while the stored row still matches what was shown.
 * A refusal rolls everything back, reloads the refused row and rethrows; after a commit m_shown
 * takes over the written values. The value list of an item works directly on its stored table
 * instead, with stale writes refused by the table itself.
 */
#include "masterdata/AccountItems.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/SqlValues.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/EditConflict.h"
#include "frame/shell/UiPort.h"

#include <QHash>

namespace qw {

namespace {

// The order debit, credit, balance is matched by position with limitTitles in the
// AccountSwitchesEditor constructor, so both must change together.
const QStringList& limitFields()
{
    static const QStringList l = {acsbja::kDAmt, acsbja::kCAmt, acsbja::kBAmt};
    return l;
}

// A value still being typed sits in the open edit and is not yet part of the row. Posting it also
// runs the table's post hooks, which lower a width or set m_changed.
void postIfEditing(Table& t)
{
    if (t.isOpen() && t.isEditing())
        t.post();
}

// A work table closed without keeping what was being typed; never throws
// (it runs in destructors).
void discardWork(const std::unique_ptr<Table>& t) noexcept
{
    try {
        if (t && t->isOpen()) {
            // An open edit is cancelled before the close, so that closing does not have to decide
            // what becomes of it.
            if (t->isEditing())
                t->cancel();
            t->close();
        }
    } catch (...) {
    }
}

// Writes from the work rows into `target` in one transaction, so a failure
// leaves the stored rows as they were; then closes `target`.
void writeFromWork(Table& work, Table& target, const std::function<void()>& write)
{
    {
        // The inner block ends the transaction before the target is closed. When write() throws,
        // the commit is skipped.
        Transaction tx(target.databasePtr());
        work.disableControls();
        try {
            write();
        } catch (...) {
            // The failing row may still be half filled in the target, so its edit is dropped
            // before the error goes on.
            if (target.isEditing())
                target.cancel();
            work.enableControls();
            throw;
        }
        // Controls come back before the commit. A failing commit therefore finds them enabled
        // already, and the handler above does not run a second time.
        work.enableControls();
        tx.commit();
    }
    target.close();
}

// The values a row of `table` holds in `fields`, compared as that table stores them.
bool sameStored(const std::shared_ptr<Database>& db, const QString& table, const QVariantMap& a, const QVariantMap& b,
                const QStringList& fields)
{
    // The column definition decides equality, so every name in `fields` must be a column of
    // `table`; the result of def.field() is dereferenced unchecked.
    const TableDef& def = db->tableDef(table);
    for (const QString& f : fields)
        if (!SameFieldValue(*def.field(f), a.value(f), b.value(f)))
            return false;
    return true;
}

QVariantMap valuesIn(Table& row, const QStringList& fields)
{
    QVariantMap v;
    for (const QString& f : fields)
        v.insert(f, row.field(f).value());
    return v;
}

// Controls of a work table told nothing while its rows are walked.
struct QuietRows {
    Table& t;
    // In ItemDefinitions::Save this guard is declared before the transaction and inside the try
    // block. On an error the transaction thus ends first, then the controls come back, and only
    // then does the handler reload the row.
    explicit QuietRows(Table& table) : t(table) { t.disableControls(); }
    ~QuietRows() { t.enableControls(); }
};

const QStringList& definitionFields()
{
    static const QStringList l = {a_def::kIName, a_def::kIWidth};
    return l;
}

// An A_DEF row as a write names it: by its fixed designation.
StoredRecord definitionRow(const QVariantMap& shown)
{
    // The key comes from the remembered values. Both key columns are read-only in the window, so
    // they still name the row that was copied.
    return {a_def::kTable,
            {{a_def::kDFile, shown.value(a_def::kDFile)}, {a_def::kDName, shown.value(a_def::kDName)}},
            QStringLiteral("自定义栏位 %1").arg(shown.value(a_def::kDName).toString().trimmed())};
}

// The account's row put into edit, or appended when it has none.
void editOrAppend(Table& target, bool exists, const QString& no)
{
    // With `exists` true the target must already stand on the account's row, which the findKey
    // just before the call sees to. Posting is left to the caller.
    if (exists) {
        target.edit();
    } else {
        target.append();
        target.setValue(acsbja::kSbjNo, no);
    }
}

} // namespace

// ---------------------------------------------------------------- definitions

ItemDefinitions::ItemDefinitions()
{
    TablePtr src = OpenTable(a_def::kTable);
    m_work = std::make_unique<Table>(nullptr, QString());
    CopyToWorkTable(*src, *m_work, 2, QStringLiteral("_A_def"));
    CloseTable(src);
    Table& w = *m_work;
    const struct {
        const QString& field;
        const char* title;
    } titles[] = {{a_def::kDFile, "分类"},      {a_def::kDName, "项目"},     {a_def::kDKind, "类型"},
                  {a_def::kDWidth, "最大宽度"}, {a_def::kIName, "项目名称"}, {a_def::kIWidth, "输入宽度"}};
    for (const auto& t : titles)
        w.field(t.field).props().displayLabel = QString::fromUtf8(t.title);
    // Only the displayed text is replaced; comparisons and saving go on using the number, where 0
    // keeps its special meaning.
    for (const QString& f : {a_def::kDWidth, a_def::kIWidth})
        w.field(f).props().getText = [](const Field& fld) { return WidthText(fld.asFloat()); };
    // A width above the largest the column allows is lowered to it.
    w.beforePost.add([](Table& t) {
        // With a largest width of 20, a typed 25 is posted as 20. The hook is added after the
        // copy, so copied rows are not adjusted until they are posted again.
        const double largest = t.field(a_def::kDWidth).asFloat();
        if (t.field(a_def::kIWidth).asFloat() > largest)
            t.setValue(a_def::kIWidth, largest);
    });
    // One map per work row, in row order: index 0 belongs to the first row. Save and
    // showStoredDefinition pair rows and maps by this position, so work rows must not be added,
    // removed or reordered.
    for (w.first(); !w.eof() && w.hasRecord(); w.next())
        m_shown.append(valuesIn(w, {a_def::kDFile, a_def::kDName, a_def::kIName, a_def::kIWidth}));
    w.first();
}

ItemDefinitions::~ItemDefinitions() { discardWork(m_work); }

bool ItemDefinitions::IsFixedColumn(const QString& field)
{
    static const QStringList fixed = {a_def::kDFile, a_def::kDName, a_def::kDKind, a_def::kDWidth};
    return fixed.contains(field, Qt::CaseInsensitive);
}

// The answer for the width column depends on the current row, so it has to be asked again after
// the cursor moves. Columns other than name and width are read-only.
bool ItemDefinitions::CellReadOnly(const QString& field)
{
    if (IsFixedColumn(field))
        return true;
    if (field.compare(a_def::kIWidth, Qt::CaseInsensitive) == 0)
        return m_work->field(a_def::kIWidth).asFloat() == 0;
    return field.compare(a_def::kIName, Qt::CaseInsensitive) != 0;
}

void ItemDefinitions::BeginEdit(const QString& column)
{
    // The message does not end the method: the row still goes into edit, so its name can be typed
    // while CellReadOnly keeps the width locked.
    if (column.compare(a_def::kIWidth, Qt::CaseInsensitive) == 0 && m_work->field(a_def::kIWidth).asFloat() == 0)
        ShowMsg(QStringLiteral("默认值, 无法修改"), 1);
    if (IsFixedColumn(column))
        return;
    m_work->edit();
}

QString ItemDefinitions::ColumnOnEnter(const QString& column)
{
    // The width of a built-in column cannot be typed, so the cursor is sent to the name, which
    // can.
    if (column.compare(a_def::kIWidth, Qt::CaseInsensitive) == 0 && m_work->field(a_def::kIWidth).asFloat() == 0)
        return a_def::kIName;
    return column;
}

QString ItemDefinitions::WidthText(double width)
{
    // A width of 12.5 reads "12.50"; exactly 0 is shown as the word for the default.
    return width == 0 ? QStringLiteral("默认值") : FormatFloat(QStringLiteral("#,##0.00"), width);
}

int ItemDefinitions::CurrentItem() { return m_work->recNo(); }

bool ItemDefinitions::ValuesEnabled()
{
    const int n = CurrentItem();
    // Row 3 with a width of 20 qualifies; row 11, or a row of width 0, does not. The row's place
    // doubles as the item number that selects its value table.
    return n >= 1 && n <= kUserItemCount && m_work->field(a_def::kIWidth).asFloat() > 0;
}

void ItemDefinitions::showStoredDefinition(const std::shared_ptr<Database>& db, Table& w, int at)
{
    // The row refused is shown as stored; the other changes stay typed.
    if (at < 0 || at >= m_shown.size())
        return;
    const QVariantMap& shown = m_shown[at];
    const ResultSet rs = Query(db, a_def::kTable)
                             .select(definitionFields())
                             .where(Cond::eq(a_def::kDFile, shown.value(a_def::kDFile))
                                    && Cond::eq(a_def::kDName, shown.value(a_def::kDName)))
                             .limit(1)
                             .exec();
    // The row is no longer stored, so there is nothing to show; the typed values and the
    // remembered ones stay.
    if (rs.isEmpty())
        return;
    w.first();
    // Counting from the first row finds the right one because m_shown follows the work row order.
    w.moveBy(at);
    w.edit();
    for (const QString& f : definitionFields())
        w.setValue(f, rs.value(0, f));
    w.post();
    // Read back from the posted row rather than from the query, as beforePost may have lowered the
    // width. Work row and memory then agree, and the next Save passes over the row unless it is
    // changed again.
    for (const QString& f : definitionFields())
        m_shown[at].insert(f, w.field(f).value());
}

void ItemDefinitions::Save()
{
    Table& w = *m_work;
    postIfEditing(w);
    const auto db = DataDatabase().get();
    int at = -1;   // the row being written
    // Collected here and moved to m_shown only after the commit. If a later row is refused, the
    // earlier writes are undone and m_shown must still describe what is stored.
    std::vector<std::pair<int, QVariantMap>> written;
    try {
        const QuietRows quiet(w);
        Transaction tx(db);
        int i = 0;
        // The row cursor and i advance together, also past skipped rows, which keeps each row
        // paired with its own map.
        for (w.first(); !w.eof() && w.hasRecord() && i < m_shown.size(); w.next(), ++i) {
            const QVariantMap now = valuesIn(w, definitionFields());
            const QVariantMap& shown = m_shown[i];
            if (sameStored(db, a_def::kTable, now, shown, definitionFields()))
                continue;
            // Set before the write, so that the handlers know which row was refused.
            at = i;
            // Passes both the old and the new values. If the window showed name A and the user
            // typed B, a stored A becomes B, while a stored C raises the conflict.
            UpdateAsShown(db, definitionRow(shown),
                          {{a_def::kIName, shown.value(a_def::kIName), QStringLiteral("项目名称")},
                           {a_def::kIWidth, shown.value(a_def::kIWidth), QStringLiteral("输入宽度")}},
                          {{a_def::kIName, now.value(a_def::kIName)},
                           {a_def::kIWidth, now.value(a_def::kIWidth)},
                           {a_def::kUsername, CurrentUserName}});
            written.push_back({i, now});
        }
        tx.commit();
    } catch (const EEditConflict&) {
        showStoredDefinition(db, w, at);
        throw;
    } catch (const ERecordGone&) {
        showStoredDefinition(db, w, at);
        throw;
    }
    // `now` holds just the name and the width, so the key columns in m_shown are left as they are.
    for (const auto& [i, now] : written)
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            m_shown[i].insert(it.key(), it.value());
}

// ---------------------------------------------------------------- value lists

QString ItemValueTableName(int itemNo) { return QStringLiteral("A_DEF%1").arg(itemNo, 2, 10, QLatin1Char('0')); }

ItemValueList::ItemValueList(int itemNo, const QString& itemName, int width) : m_name(itemName), m_width(width)
{
    // Item 3 opens "A_DEF03".
    m_table = OpenTable(ItemValueTableName(itemNo));
    // Edited in place, cell by cell, by several workstations: a value is
    // written only over the row as the grid showed it.
    m_table->setRefuseStaleWrites(true);
    m_table->beforePost.add([](Table& t) {
        // The user column is filled only in a list table that has one.
        if (t.hasField(a_def01::kUsername))
            t.setValue(a_def01::kUsername, CurrentUserName);
    });
    Field f = m_table->field(a_def01::kIName);
    f.props().displayLabel = itemName;
    f.props().displayWidth = width;
}

ItemValueList::~ItemValueList()
{
    // An error from the last post is swallowed here, as a destructor must not throw. Code that has
    // to report it calls Close itself first.
    try {
        Close();
    } catch (...) {
    }
}

QString ItemValueList::caption() const { return QStringLiteral("定义项") + QStringLiteral(" - ") + m_name; }

void ItemValueList::Close()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit Close.
    if (!m_table || !m_table->isOpen())
        return;
    if (m_table->isEditing()) {
        // Blanks count as empty. This also holds for an existing row whose value was erased: the
        // edit is cancelled and the stored value stays.
        if (m_table->field(a_def01::kIName).asString().trimmed().isEmpty())
            m_table->cancel();
        else
            m_table->post();
    }
    CloseTable(m_table);
}

// ---------------------------------------------------------------- items and limits per account

AccountSwitchesEditor::AccountSwitchesEditor(Mode mode) : m_mode(mode)
{
    auto db = DataDatabase().get();
    // Leaf accounts in key order, with their names.
    const ResultSet chart = Query(db, acsbj::kTable)
                                .select({acsbj::kSbjNo, acsbj::kSbjName})
                                .orderBy(acsbj::kSbjNo)
                                .exec();
    auto names = std::make_shared<QHash<QString, QString>>();
    QStringList leaves;
    // Accounts are kept and written back by their numbers as stored.
    for (int i = 0; i < chart.size(); ++i) {
        const QString no = chart.text(i, acsbj::kSbjNo);
        names->insert(no, chart.text(i, acsbj::kSbjName).trimmed());
        // In number order a parent is directly followed by its first sub-account. Of 1101, 110101
        // and 1102, the first is left out because the next number begins with it; the other two
        // are leaves. The last account has no successor and counts as a leaf.
        const QString next = i + 1 < chart.size() ? chart.text(i + 1, acsbj::kSbjNo).trimmed() : QString();
        if (!StartsWith(no.trimmed(), next))
            leaves << no;
    }
    QHash<QString, QVariantMap> stored;
    {
        Table a(db, acsbja::kTable);
        a.open();
        for (a.first(); !a.eof() && a.hasRecord(); a.next())
            stored.insert(a.field(acsbja::kSbjNo).asString(), a.rowValues());
        a.close();
    }
    const ResultSet defs = Query(db, a_def::kTable).select({a_def::kIName}).limit(kUserItemCount).exec();
    // Missing definitions give empty titles, so the list has kUserItemCount entries whatever is
    // stored and can be indexed with n - 1 below.
    for (int i = 0; i < kUserItemCount; ++i)
        m_titles << (i < defs.size() ? defs.text(i, a_def::kIName).trimmed() : QString());

    m_work = std::make_unique<Table>(nullptr, QString());
    PrepareWorkTable(*m_work, mode == Items ? QStringLiteral("_AcsbjA") : QStringLiteral("_AcsbjB"),
                     db->tableDef(acsbja::kTable).fields, {acsbja::kSbjNo});
    FieldDef nameDef;
    nameDef.name = acsbj::kSbjName;
    nameDef.size = 24;
    // The lambda shares ownership of the name map, which must outlive this constructor because the
    // field is calculated whenever rows are read.
    m_work->addCalcField(nameDef, [names](Table& t) -> QVariant {
        return names->value(t.field(acsbja::kSbjNo).asString());
    });
    Table& w = *m_work;
    w.open();
    {
        auto wdb = w.databasePtr();
        Transaction tx(wdb);
        for (const QString& no : leaves) {
            w.append();
            w.setValue(acsbja::kSbjNo, no);
            // An account without a stored row keeps the values a freshly appended row has.
            const auto it = stored.constFind(no);
            if (it != stored.cend()) {
                if (mode == Items) {
                    for (int n = 1; n <= kUserItemCount; ++n)
                        w.setValue(acsbja::kAOn[n], it->value(acsbja::kAOn[n]).toBool());
                } else {
                    for (const QString& f : limitFields())
                        w.setValue(f, it->value(f).toDouble());
                }
            }
            w.post();
            // Taken after the post, so it holds the values as the work table keeps them, including
            // those of accounts with no stored row.
            m_shown.insert(no, valuesOf(w));
        }
        tx.commit();
    }
    w.field(acsbja::kSbjNo).props().displayLabel = QStringLiteral("会计科目代号");
    w.field(acsbj::kSbjName).props().displayLabel = QStringLiteral("会计科目");
    for (int n = 1; n <= kUserItemCount; ++n)
        w.field(acsbja::kAOn[n]).props().displayLabel = m_titles[n - 1];
    const char* limitTitles[] = {"借方最大值", "贷方最大值", "余额最大值"};
    for (int i = 0; i < limitFields().size(); ++i) {
        Field f = w.field(limitFields()[i]);
        f.props().displayLabel = QString::fromUtf8(limitTitles[i]);
        SetAmountFieldFormat(f, AmountDecimals);
        f.props().setText = [](Field& fld, const QString& text) { AmountFieldSetText(fld, text); };
    }
    // Added after the rows are filled. m_loading later lets showStored post a reloaded row without
    // marking the window as changed.
    w.afterPost.add([this](Table&) {
        if (!m_loading)
            m_changed = true;
    });
    m_loading = false;
    m_changed = false;
    w.first();
}

AccountSwitchesEditor::~AccountSwitchesEditor() { discardWork(m_work); }

QString AccountSwitchesEditor::FirstColumnField() const
{
    return m_showNumber ? acsbja::kSbjNo : acsbj::kSbjName;
}

QString AccountSwitchesEditor::FirstColumnTitle() const
{
    // The plain title lasts until the first toggle: then it is the number title, and after the
    // second the name title, since m_toggled is not reset.
    if (!m_toggled)
        return QStringLiteral("会计科目");
    return m_showNumber ? QStringLiteral("会计科目代号") : QStringLiteral("会计科目名称");
}

bool AccountSwitchesEditor::Leave()
{
    // Posting first lets the afterPost hook set m_changed for a value still being typed, which
    // would otherwise be lost without the question.
    postIfEditing(*m_work);
    if (!m_changed)
        return true;
    return ShowMsg(QStringLiteral("数据已异动,是否确定不存档离开?"), 3) == 1;
}

const QStringList& AccountSwitchesEditor::fields() const
{
    static const QStringList items = [] {
        QStringList l;
        for (int n = 1; n <= kUserItemCount; ++n)
            l << acsbja::kAOn[n];
        return l;
    }();
    // Items and limits share one stored row. Restricting compare, conflict check and write to the
    // mode's own fields lets a change to the other half pass without a conflict.
    return m_mode == Items ? items : limitFields();
}

QString AccountSwitchesEditor::fieldLabel(const QString& field) const
{
    const QString label = m_work->field(field).displayLabel().trimmed();
    // An item without a defined name has an empty title, so a conflict message falls back on the
    // field name.
    return label.isEmpty() ? field : label;
}

QVariantMap AccountSwitchesEditor::valuesOf(Table& row) const { return valuesIn(row, fields()); }

void AccountSwitchesEditor::Save()
{
    Table& w = *m_work;
    postIfEditing(w);
    auto db = DataDatabase().get();
    Table target(db, acsbja::kTable);
    target.open();
    QString at;   // the account being written
    QHash<QString, QVariantMap> written;
    try {
        writeFromWork(w, target, [&] {
            for (w.first(); !w.eof() && w.hasRecord(); w.next()) {
                const QString no = w.field(acsbja::kSbjNo).asString();
                const QVariantMap values = valuesOf(w);
                // A row the user left as shown is not written: what another
                // workstation stored for it stays.
                if (sameStored(db, acsbja::kTable, values, m_shown.value(no), fields()))
                    continue;
                // Set before the checks that can refuse the account, so that showStored gets the
                // right one.
                at = no;
                // The account's own row is required first, so that no settings are written for an
                // account deleted since the window opened.
                RequireStored(db, {acsbj::kTable, {{acsbj::kSbjNo, no}}, QStringLiteral("会计科目 %1").arg(no.trimmed())});
                requireAsShown(db, no);
                if (m_mode == Items)
                    saveItems(target, no, values);
                else
                    saveLimits(target, no, values);
                written.insert(no, values);
            }
        });
    } catch (const EEditConflict&) {
        showStored(at);
        throw;
    } catch (const ERecordGone&) {
        showStored(at);
        throw;
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        m_shown.insert(it.key(), it.value());
    // Reached only after a successful write. After a refusal the flag stays, because the other
    // typed rows are still unsaved.
    m_changed = false;
}

void AccountSwitchesEditor::requireAsShown(const std::shared_ptr<Database>& db, const QString& account)
{
    const QVariantMap shown = m_shown.value(account);
    ShownFields asShown;
    for (const QString& f : fields())
        asShown.append({f, shown.value(f), fieldLabel(f)});
    const StoredRecord row{acsbja::kTable, {{acsbja::kSbjNo, account}}, QStringLiteral("会计科目 %1").arg(account.trimmed())};
    if (Query(db, acsbja::kTable).where(Cond::eq(acsbja::kSbjNo, account)).exists()) {
        RequireAsShown(db, row, asShown);
        return;
    }
    // No row is nothing set; a setting shown that has no row since was
    // cleared by another workstation.
    const TableDef& def = db->tableDef(acsbja::kTable);
    for (const ShownField& f : asShown) {
        const FieldDef& fd = *def.field(f.field);
        // Where the column default is 0, a shown limit of 0 passes and a shown 500 is a conflict,
        // since the row that held it is gone.
        if (!SameFieldValue(fd, f.value, defaultValue(fd)))
            throw EEditConflict(f.label, def.name, fd.name);
    }
}

void AccountSwitchesEditor::showStored(const QString& account)
{
    if (account.isEmpty())
        return;
    Table& w = *m_work;
    if (!w.findKey({account}))
        return;
    // Shown as stored without counting as a change of the user's.
    m_loading = true;
    // Clears the flag on every way out, including the early return and an exception; left set, it
    // would hide later changes from Leave.
    struct Loaded {
        bool& flag;
        ~Loaded() { flag = false; }
    } loaded{m_loading};
    const auto db = DataDatabase().get();
    if (!Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists()) {
        // The account is gone from the chart, so its work row and its memory go together and the
        // next Save does not meet it again.
        w.remove();
        m_shown.remove(account);
        return;
    }
    const ResultSet rs = Query(db, acsbja::kTable).where(Cond::eq(acsbja::kSbjNo, account)).limit(1).exec();
    const TableDef& def = db->tableDef(acsbja::kTable);
    w.edit();
    // No stored row means nothing is set, which is shown as the column defaults, the same reading
    // requireAsShown uses.
    for (const QString& f : fields())
        w.setValue(f, rs.isEmpty() ? defaultValue(*def.field(f)) : rs.value(0, f));
    w.post();
    m_shown.insert(account, valuesOf(w));
}

void AccountSwitchesEditor::saveItems(Table& target, const QString& no, const QVariantMap& values)
{
    auto db = target.databasePtr();
    bool any = false;
    for (int n = 1; n <= kUserItemCount; ++n)
        any = any || values.value(acsbja::kAOn[n]).toBool();
    // Besides answering, this places the target on the account's row, on which the edit, remove
    // and field reads below depend.
    const bool exists = target.findKey({no});
    if (any) {
        editOrAppend(target, exists, no);
        for (int n = 1; n <= kUserItemCount; ++n)
            target.setValue(acsbja::kAOn[n], values.value(acsbja::kAOn[n]).toBool());
        target.post();
    } else if (exists) {
        // With no item left the row is needed only for its limits. If none are in force it is
        // removed, so no row without settings remains.
        if (!target.field(acsbja::kAmtOn).asBoolean()) {
            target.remove();
        } else {
            // The limits in force stay; only the items go.
            target.edit();
            for (int n = 1; n <= kUserItemCount; ++n)
                target.setValue(acsbja::kAOn[n], false);
            target.post();
        }
    }
    // Keeps the chart's own flag in step with the items, in the same transaction. The inequality
    // condition leaves an account that already has the right value unwritten.
    Update(db, acsbj::kTable)
        .set(acsbj::kIsDef, any)
        .where(Cond::eq(acsbj::kSbjNo, no) && Cond::ne(acsbj::kIsDef, any))
        .exec();
}

void AccountSwitchesEditor::saveLimits(Table& target, const QString& no, const QVariantMap& values)
{
    auto db = target.databasePtr();
    bool any = false;
    // One limit other than 0 is enough: 500, 0, 0 stores all three values and turns the limits on.
    for (const QString& f : limitFields())
        any = any || values.value(f).toDouble() != 0;
    const bool exists = target.findKey({no});
    if (any) {
        editOrAppend(target, exists, no);
        for (const QString& f : limitFields())
            target.setValue(f, values.value(f).toDouble());
        // saveItems reads this flag to decide whether the row must survive when the last item is
        // switched off.
        target.setValue(acsbja::kAmtOn, true);
        target.post();
    } else if (exists) {
        // Either sign of items keeps the row: the flag in the chart or an item flag in the row
        // itself. The loop runs only while none has been found.
        bool hasItems = Query(db, acsbj::kTable)
                            .where(Cond::eq(acsbj::kSbjNo, no) && Cond::eq(acsbj::kIsDef, true))
                            .exists();
        for (int n = 1; n <= kUserItemCount && !hasItems; ++n)
            hasItems = target.field(acsbja::kAOn[n]).asBoolean();
        if (!hasItems) {
            target.remove();
        } else {
            // The items stay; no limit is in force any more.
            target.edit();
            for (const QString& f : limitFields())
                target.setValue(f, 0.0);
            // Cleared along with the amounts, so that saveItems can remove the row once its items
            // go too.
            target.setValue(acsbja::kAmtOn, false);
            target.post();
        }
    }
}

} // namespace qw
