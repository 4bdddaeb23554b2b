/*
 * Edits a header record together with its detail lines. While a record is only shown, the stored
 * detail table follows the header through syncDetail, which runs whenever the master table
 * scrolls, posts or deletes. PrepareNew and PrepareEdit copy the lines into a work buffer and show
 * that instead, and the buffer's hooks note in each line's STATE what the save has to do with it.
 * WriteRecord then checks an edit against the lines as first read, writes the lines by their STATE
 * and leaves the header to the base class. CancelEdit and FinishWrite close the buffer and show
 * the stored table again.
 */
#include "frame/shell/MasterDetailController.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Numbering.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/SqlValues.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QDate>
#include <QHash>
#include <functional>

namespace qw {

namespace {

// What the save does with a buffer line: 0 leaves it alone, 1 appends it, 2 edits its stored line,
// -1 deletes its stored line. The buffer's filter hides lines at -1.
const QString kState = QStringLiteral("STATE");
const QString kItem = QStringLiteral("ITEM");
const QString kSeriousError = QStringLiteral("SaveData serious error");

QStringList splitList(const QString& list)
{
    QStringList out;
    for (const QString& s : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// The line buffer walked with everything visible and nothing reacting:
// controls, scroll hooks, the deleted-row filter and the position come back
// when it goes.
class OpenWalk {
public:
    // The bookmark is taken before the filter goes, so it names the line the user stood on. With
    // m_loading set, edits made during the walk do not reach the STATE logic in the buffer's
    // hooks.
    OpenWalk(Table& t, bool& loading, bool filtered)
        : m_t(t), m_loading(loading), m_oldLoading(loading), m_filtered(filtered)
    {
        m_t.disableControls();
        m_before = m_t.afterScroll;
        m_t.afterScroll.clear();
        m_mark = m_t.bookmark();
        m_loading = true;
        if (m_filtered)
            m_t.clearFilter();
    }
    ~OpenWalk()
    {
        // A destructor that runs while an exception unwinds must not throw, so failures here are
        // swallowed. The flag, the scroll hook and the controls are restored outside the try and
        // come back in either case.
        try {
            if (m_t.isOpen()) {
                if (m_t.isEditing())
                    m_t.cancel();
                // The standard filter is set, not a remembered one: filtered may be true only for
                // a buffer that normally hides its -1 lines.
                if (m_filtered)
                    m_t.setFilter(Cond::ne(kState, -1));
                if (m_mark.valid()) {
                    try {
                        m_t.gotoBookmark(m_mark);
                    } catch (...) {
                        m_t.first();
                    }
                }
            }
        } catch (...) {
        }
        m_loading = m_oldLoading;
        m_t.afterScroll = m_before;
        m_t.enableControls();
    }

private:
    Table& m_t;
    bool& m_loading;
    bool m_oldLoading;
    bool m_filtered;
    Hook<Table&> m_before;
    Table::Bookmark m_mark;
};

// The rows of an edit buffer as rows of the table it edits.
QList<QVariantMap> bufferRowsAs(Table& buffer, const TableDef& def)
{
    // Reads by table name rather than through the buffer's cursor, so the position stays put, but
    // a line still being edited must be posted first to be seen. Columns that only the buffer has,
    // such as STATE, drop out unless def names them too.
    QList<QVariantMap> out;
    const ResultSet rs = Query(buffer.databasePtr(), buffer.tableName()).exec();
    for (int i = 0; i < rs.size(); ++i) {
        QVariantMap row;
        for (const FieldDef& f : def.fields)
            if (rs.columnIndex(f.name) >= 0)
                row.insert(f.name, rs.value(i, f.name));
        out << row;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- MasterDetailController

MasterDetailController::MasterDetailController(QObject* parent) : EntryController(parent)
{
    m_lines = std::make_unique<Table>(nullptr, QString());
    m_lines->setFilter(Cond::ne(kState, -1));
    m_lines->onNewRecord.add([this](Table& t) {
        if (!m_loading && !m_copying) {
            InitNewRecord(t);
            if (t.hasField(kState))
                t.setValue(kState, 1);
        }
        // The position is set even while loading, unlike STATE. An insert between lines brings its
        // own place and leaves m_lastPlace untouched, so later appends still go to the end.
        if (t.hasField(LinePositionField))
            t.setValue(LinePositionField, m_insertPlace ? *m_insertPlace : ++m_lastPlace);
    });
    m_lines->afterEdit.add([this](Table& t) {
        if (m_loading || m_marking)
            return;
        if (!t.hasField(kState))
            ShowMsg(QStringLiteral("%1 无State字段").arg(QStringLiteral("DTempTa")), 1);
        // Where there is an ITEM column, a line whose ITEM is still 0 keeps its STATE: an appended
        // line edited again before it is numbered stays 1 and is still written as an append.
        if (!t.hasField(kItem) || t.field(kItem).asFloat() != 0)
            t.setValue(kState, 2);
    });
    m_lines->beforeDelete.add([this](Table& t) {
        if (m_loading)
            return;
        if (ShowMsg(QStringLiteral("是否确定删除该笔明细?"), 3) != 1)
            Abort();
        if (!t.hasField(kState))
            ShowMsg(QStringLiteral("%1 无State字段").arg(QStringLiteral("DTempTa")), 1);
        if (t.field(kState).asInteger() == 1)
            return;   // a line of this edit goes at once
        // A stored line is only marked: the save deletes it.
        m_marking = true;
        // m_marking keeps afterEdit out of this edit, so the only STATE written is -1. It is
        // dropped on failure as well, otherwise later edits would no longer be noted.
        try {
            t.edit();
            t.setValue(kState, -1);
            t.post();
        } catch (...) {
            m_marking = false;
            throw;
        }
        m_marking = false;
        // The Abort below stops the physical delete, just as a refused confirmation does. This
        // flag lets DeleteItem tell the two apart.
        m_lastDeleteMarked = true;
        t.next();
        if (t.eof())
            t.last();
        Abort();
    });
    m_lines->afterOpen.add([this](Table& t) { HookDetailTextFields(t); });
}

MasterDetailController::~MasterDetailController()
{
    closeDetail();
}

void MasterDetailController::SetMasterDataSet(Table* table)
{
    // The hooks come off the former master first, otherwise its scrolling would go on moving the
    // range of the detail lines.
    if (m_hookedMaster) {
        m_hookedMaster->afterScroll.remove(m_hookScroll);
        m_hookedMaster->afterPost.remove(m_hookPost);
        m_hookedMaster->afterDelete.remove(m_hookDelete);
    }
    EntryController::SetMasterDataSet(table);
    m_hookedMaster = table;
    if (table) {
        m_hookScroll = table->afterScroll.add([this](Table&) { syncDetail(); });
        m_hookPost = table->afterPost.add([this](Table&) { syncDetail(); });
        m_hookDelete = table->afterDelete.add([this](Table&) { syncDetail(); });
    }
}

void MasterDetailController::SetDetailDataSet(Table* table)
{
    m_detail = table;
    // During an edit the data source shows the line buffer and has to stay on it; CancelEdit and
    // FinishWrite bring the stored table back.
    if (!IsEditing())
        m_detailDs.setTable(table);
}

void MasterDetailController::SetDetailDataSet(std::unique_ptr<Table> table)
{
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    Table* t = table.get();
    m_ownedDetail = std::move(table);
    SetDetailDataSet(t);
}

void MasterDetailController::SetMasterLink(const QString& masterFields, const QString& detailFields)
{
    // The two lists pair up by position: "A;B" with "X;Y" links header field A to line field X and
    // B to Y. Lists of different length are refused, since later loops index both with one
    // counter.
    m_masterLink = splitList(masterFields);
    m_detailLink = splitList(detailFields);
    if (m_masterLink.size() != m_detailLink.size())
        throw EDbError(QStringLiteral("明细档 %1 的连结字段不对应").arg(m_detail ? m_detail->tableName() : QString()));
    syncDetail();
}

void MasterDetailController::SetDetailKeyFields(const QString& list) { m_detailKeys = splitList(list); }

void MasterDetailController::syncDetail()
{
    Table* master = MasterDataSet();
    if (!m_detail || !m_detail->isOpen() || m_detail->isEditing() || m_masterLink.isEmpty() || !master)
        return;
    // Both ends of the range get the same values, which leaves the lines whose link fields equal
    // the header's. A master without a record gives null values instead of keeping the previous
    // header's range.
    QVariantList vals;
    for (const QString& f : std::as_const(m_masterLink))
        vals << (master->hasRecord() ? master->value(f) : QVariant());
    m_detail->setRange(vals, vals);
    DetailFollowed();
}

void MasterDetailController::Create()
{
    EntryController::Create();
    // The flag records that this controller made the counted open, so closeDetail gives back that
    // one open and does not touch a table it never opened.
    if (m_detail && !m_detailOpenedHere) {
        OpenDataSetCounted(*m_detail);
        m_detailOpenedHere = true;
    }
    m_loading = false;
    m_detailDs.setTable(m_detail.data());
    syncDetail();
}

void MasterDetailController::closeDetail()
{
    // Runs from both Destroy and the destructor. The opened flag is cleared before the counted
    // close, so a second call, or one after a failed close, does not give the same open back
    // twice. Errors are swallowed so that the rest of the teardown goes on.
    if (m_lines && m_lines->isOpen()) {
        try {
            m_lines->cancel();
            m_lines->close();
        } catch (...) {
        }
    }
    if (m_detailOpenedHere && m_detail) {
        m_detailOpenedHere = false;
        try {
            CloseDataSetCounted(*m_detail);
        } catch (...) {
        }
    }
}

void MasterDetailController::Destroy()
{
    closeDetail();
    EntryController::Destroy();
}

bool MasterDetailController::InsertItem(bool beforeCurrent)
{
    Table* t = m_detailDs.table();
    if (!IsEditing() || !t || t != m_lines.get() || !t->isOpen())
        return false;
    // A line still being typed is posted first, so that it is in the table with its position when
    // the neighbours are looked up.
    if (t->isEditing())
        t->post();
    std::optional<double> place;
    if (beforeCurrent && t->hasRecord() && t->hasField(LinePositionField)) {
        // Halfway between the line before (a hidden deleted one included) and this one.
        const double at = t->field(LinePositionField).asFloat();
        double before = at - 1;
        // The search runs on a clone, so the shown line stays current. Its index on the position
        // makes the last value below this line's the nearest one, and the loop can stop at the
        // first that is not below.
        TablePtr walk = CloneTable(*t);
        walk->setIndexFieldNames({LinePositionField});
        walk->open();
        for (walk->first(); !walk->eof() && walk->hasRecord(); walk->next()) {
            const double p = walk->field(LinePositionField).asFloat();
            if (p >= at)
                break;
            before = p;
        }
        place = (before + at) / 2;
    }
    // onNewRecord picks this up during the append. It is reset on success and on failure,
    // otherwise the next ordinary append would land on the same place.
    m_insertPlace = place;
    try {
        t->append();
    } catch (...) {
        m_insertPlace.reset();
        throw;
    }
    m_insertPlace.reset();
    return true;
}

void MasterDetailController::orderLineBuffer()
{
    m_lastPlace = 0;
    if (!m_lines->isOpen() || !m_lines->hasField(LinePositionField))
        return;
    m_lines->setIndexFieldNames({LinePositionField});
    // Takes the copied lines to stand at 1 to n, so their count is the last place used: after five
    // lines the next append gets 6.
    m_lastPlace = m_lines->recordCount();
}

bool MasterDetailController::DeleteItem()
{
    Table* t = m_detailDs.table();
    if (!IsEditing() || !t || t != m_lines.get() || !t->isOpen())
        return false;
    // An insert not yet posted can be taken back even when the buffer holds no other line, so the
    // empty test does not apply to it.
    if (t->state() != Table::State::Insert && t->isEmpty())
        return false;
    m_lastDeleteMarked = false;
    try {
        // True is returned both for a line that is really removed and for a stored one that was
        // marked, although marking ends in an abort. Only an abort without the mark, such as a
        // refused confirmation, gives false.
        t->remove();
    } catch (const ESilentAbort&) {
        return m_lastDeleteMarked;
    }
    return true;
}

void MasterDetailController::HookDetailTextFields(Table& dataset)
{
    for (const QString& name : splitList(DetailSetTextFieldList)) {
        Field f = dataset.findField(name);
        if (!f)
            continue;
        f.props().setText = [this](Field& fld, const QString& text) { SetDetailFieldText(fld, text); };
    }
}

void MasterDetailController::SetDetailFieldText(Field& field, const QString& text) { field.assignText(text); }

void MasterDetailController::PrepareNew()
{
    // Lines read for an earlier edit must not be compared with this record; with m_linesRead
    // false, refuseLinesChangedSinceRead does nothing.
    m_readLines.clear();
    m_linesRead = false;
    EntryController::PrepareNew();
    if (!m_detail)
        return;
    {
        // The former value is put back rather than false, so a caller that is itself loading stays
        // in that state. While it is set, the copied lines are not marked as new or changed.
        const bool old = m_loading;
        m_loading = true;
        try {
            CopyToWorkTable(*m_detail, *m_lines, 0, BufferNameFor(m_detail->tableName()));
            orderLineBuffer();
        } catch (...) {
            m_loading = old;
            throw;
        }
        m_loading = old;
    }
    m_detailDs.setTable(m_lines.get());
}

void MasterDetailController::PrepareEdit()
{
    m_readLines.clear();
    m_linesRead = false;
    EntryController::PrepareEdit();
    if (!m_detail)
        return;
    {
        const bool old = m_loading;
        m_loading = true;
        try {
            CopyToWorkTable(*m_detail, *m_lines, 2, BufferNameFor(m_detail->tableName()));
            orderLineBuffer();
            // What the user starts from: the save compares the stored lines with it.
            m_readLines = bufferRowsAs(*m_lines, m_detail->def());
            // Set only once the rows are in, and kept apart from the list, because an empty list
            // is a valid reading: a header that had no lines when the edit began.
            m_linesRead = true;
        } catch (...) {
            m_loading = old;
            throw;
        }
        m_loading = old;
    }
    m_lines->first();
    m_detailDs.setTable(m_lines.get());
}

void MasterDetailController::CancelEdit()
{
    EntryController::CancelEdit();
    const bool old = m_loading;
    m_loading = true;
    if (m_lines->isOpen()) {
        // The text handlers go before the close; the afterOpen hook attaches them again the next
        // time the buffer opens.
        ClearFieldTextHandlers(*m_lines);
        m_lines->cancel();
        m_lines->close();
    }
    m_loading = old;
    m_detailDs.setTable(m_detail.data());
    syncDetail();
}

void MasterDetailController::PostBuffers()
{
    EntryController::PostBuffers();
    if (m_lines->isOpen() && m_lines->isEditing())
        m_lines->post();
}

QStringList MasterDetailController::locateFields() const
{
    // Within the current header's lines the link fields need not be searched
    // (and must not be: a changed header key already stands in the buffer).
    QStringList out;
    // With keys BILLNO;ITEM and BILLNO as link field, only ITEM is left to search by. If every key
    // is a link field, the full key list is used, so the result is empty only when no keys are
    // set.
    for (const QString& k : m_detailKeys)
        if (!m_detailLink.contains(k, Qt::CaseInsensitive))
            out << k;
    return out.isEmpty() ? m_detailKeys : out;
}

// Searches the stored table within its current range and, when it succeeds, leaves m_detail
// standing on the line found; callers then write or read that row. Without key fields no line
// counts as found. The pairs text is filled only for keys of several fields.
bool MasterDetailController::locateStoredLine(const QStringList& fields, QString* pairs)
{
    QVariantList values;
    QString text;
    for (const QString& f : fields) {
        values << m_lines->value(f);
        text += QStringLiteral("%1: %2;").arg(f, m_lines->field(f).asString());
    }
    if (pairs)
        *pairs = fields.size() > 1 ? text : QString();
    if (fields.isEmpty())
        return false;
    return m_detail->locate(fields, values);
}

// Needs the OpenWalk of writeLines around it: lines marked -1 must be visible to get the new key
// too, and m_loading must be set, or afterEdit would turn their -1 or an appended line's 1 into 2.
void MasterDetailController::propagateMasterKeys()
{
    if (m_masterLink.isEmpty())
        return;
    Table& header = Buffer();
    QVariantList want;
    for (const QString& f : std::as_const(m_masterLink))
        want << header.value(f);
    for (m_lines->first(); !m_lines->eof() && m_lines->hasRecord(); m_lines->next()) {
        bool differs = false;
        for (int i = 0; i < m_detailLink.size() && !differs; ++i) {
            Field lf = m_lines->field(m_detailLink[i]);
            // The header's value is converted to the line field's type first, so a mere difference
            // in type does not count as a changed key.
            differs = lf.value() != coerce(lf.def(), want[i]);
        }
        if (!differs)
            continue;
        m_lines->edit();
        for (int i = 0; i < m_detailLink.size(); ++i)
            m_lines->setValue(m_detailLink[i], want[i]);
        // An unchanged stored line has to move with its header.
        if (m_lines->field(kState).asInteger() == 0)
            m_lines->setValue(kState, 2);
        m_lines->post();
    }
}

void MasterDetailController::writeLines(int kind)
{
    if (kind == WkDelete) {
        StartDetailWrite(WkDelete);
        m_detail->disableControls();
        try {
            // Starts from the first line each time because the one just handled is gone. The loop
            // ends only when the range is empty, so it depends on ApplyEditBuffer removing the
            // current line on every pass.
            for (;;) {
                m_detail->first();
                if (!m_detail->hasRecord())
                    break;
                ApplyEditBuffer(*m_detail, *m_lines, DetailExcludedFieldList, WkDelete,
                                [this](int k) { BeforeDetailWrite(k); });
            }
        } catch (...) {
            m_detail->enableControls();
            throw;
        }
        m_detail->enableControls();
        return;
    }
    if (!m_lines->isOpen())
        return;
    if (m_lines->isEditing())
        m_lines->post();
    StartDetailWrite(kind);
    OpenWalk walk(*m_lines, m_loading, true);
    if (m_lines->hasField(kItem))
        NumberDetailItems(*m_lines);
    propagateMasterKeys();
    const QStringList fields = locateFields();
    m_detail->disableControls();
    try {
        for (m_lines->first(); !m_lines->eof() && m_lines->hasRecord(); m_lines->next()) {
            const int st = int(m_lines->field(kState).asInteger());
            int wk = kind;
            // The line's own STATE picks the write, not the kind of the header's save. Editing a
            // header whose lines stand at 0, 2, 1 and -1 skips the first, edits the second,
            // appends the third and deletes the last. Other values fall back to the header's kind.
            switch (st) {
            case -1: wk = WkDelete; break;
            case 0: continue;
            case 1: wk = WkAppend; break;
            case 2: wk = WkEdit; break;
            default: break;
            }
            if (wk == WkDelete || wk == WkEdit) {
                QString pairs;
                // This test also puts m_detail on the row that ApplyEditBuffer is about to change.
                // A line no longer stored is reported after the write and skipped, and the
                // remaining lines are still written.
                if (!locateStoredLine(fields, &pairs)) {
                    TellAfterWrite(QStringLiteral("%1 源表找不到该笔纪录 %2!").arg(m_detail->tableName(), pairs));
                    continue;
                }
            }
            ApplyEditBuffer(*m_detail, *m_lines, DetailExcludedFieldList, wk,
                            [this](int k) { BeforeDetailWrite(k); });
        }
    } catch (...) {
        m_detail->enableControls();
        throw;
    }
    m_detail->enableControls();
}

bool MasterDetailController::savesLines()
{
    // Tells whether the save would touch any line. A pending line is posted first, since the query
    // at the end reads the table and not the edit in progress.
    if (!m_lines->isOpen())
        return false;
    if (m_lines->isEditing())
        m_lines->post();
    // A header moved to another key carries every line along.
    const QVariantMap& read = ReadRow();
    for (const QString& f : std::as_const(m_masterLink)) {
        Field bf = Buffer().findField(f);
        if (bf && !SameFieldValue(bf.def(), bf.value(), read.value(bf.fieldName())))
            return true;
    }
    // The query has only this one condition and goes past the buffer's filter, so lines marked -1
    // count as work to be done.
    return Query(m_lines->databasePtr(), m_lines->tableName()).where(Cond::ne(kState, 0)).exists();
}

void MasterDetailController::refuseLinesChangedSinceRead()
{
    const QVariantMap& read = ReadRow();
    if (!m_linesRead || read.isEmpty() || m_masterLink.isEmpty() || !savesLines())
        return;
    // Read inside the save's transaction, which holds the folder's writers
    // off: the comparison and the write are one step.
    Query stored(m_detail->databasePtr(), m_detail->tableName());
    // Uses the header's key as it was read, not as it stands in the buffer: until the save writes
    // them, the stored lines are still under the old key.
    Cond ofHeader;
    for (int i = 0; i < m_masterLink.size(); ++i)
        ofHeader &= Cond::eq(m_detailLink[i], read.value(m_masterLink[i]));
    const ResultSet rs = stored.where(ofHeader).exec();
    const TableDef& def = m_detail->def();
    const QString table = m_detail->tableName();
    const auto keyOf = [&](const std::function<QVariant(const QString&)>& value) {
        QStringList parts;
        for (const QString& k : std::as_const(m_detailKeys))
            if (const FieldDef* f = def.field(k))
                parts << coerce(*f, value(f->name)).toString();
        // The separator keeps neighbouring parts apart: without it the keys 1, 23 and 12, 3 would
        // both read 123. Converting each part to its field type gives the same text for the stored
        // row and the remembered one.
        return parts.join(QChar(0x1f));
    };
    QHash<QString, int> storedAt;
    for (int i = 0; i < rs.size(); ++i)
        storedAt.insert(keyOf([&](const QString& f) { return rs.value(i, f); }), i);
    // A line another workstation added or deleted: the lines as a whole.
    const QString lines = QStringLiteral("明细");
    if (storedAt.size() != m_readLines.size())
        throw EEditConflict(lines, table);
    for (const QVariantMap& row : std::as_const(m_readLines)) {
        const auto at = storedAt.constFind(keyOf([&](const QString& f) { return row.value(f); }));
        if (at == storedAt.constEnd())
            throw EEditConflict(lines, table);
        for (const FieldDef& f : def.fields) {
            // Auto-increment and bookkeeping fields, and columns the stored result lacks, do not
            // count as a change made by someone else.
            if (f.type == FieldType::AutoInc || IsSaveBookkeeping(f.name) || rs.columnIndex(f.name) < 0)
                continue;
            if (!SameFieldValue(f, rs.value(*at, f.name), row.value(f.name)))
                throw EEditConflict(FieldLabel(table, f.name), table, f.name);
        }
    }
}

void MasterDetailController::WriteRecord(int kind)
{
    // The lines go before the header because they are looked up in the range syncDetail set, and a
    // post or delete on the master table moves that range. The comparison comes before the first
    // line is written.
    if (m_detail) {
        if (kind == WkEdit)
            refuseLinesChangedSinceRead();
        writeLines(kind);
    }
    EntryController::WriteRecord(kind);
}

// Collects the stored values of lines about to be edited or deleted, so it has to run before
// writeLines changes them. Deleting the header takes every line in the range, each flagged as
// deleted. Otherwise only lines at 2 or -1 count; appended lines have no earlier values.
RecordImage MasterDetailController::SnapshotDetail(int kind)
{
    RecordImage img;
    if (!m_detail)
        return img;
    img.tableName = m_detail->tableName();
    if (kind == WkDelete) {
        m_detail->disableControls();
        const auto mark = m_detail->bookmark();
        try {
            for (m_detail->first(); !m_detail->eof() && m_detail->hasRecord(); m_detail->next())
                img.append(m_detail->rowValues(), true);
        } catch (...) {
            m_detail->enableControls();
            throw;
        }
        if (mark.valid())
            m_detail->gotoBookmark(mark);
        m_detail->enableControls();
        return img;
    }
    if (!m_lines->isOpen())
        return img;
    if (m_lines->isEditing())
        m_lines->post();
    OpenWalk walk(*m_lines, m_loading, true);
    // ITEM alone identifies a line within the range when both tables have it; otherwise the key
    // fields are used. Lines not found are left out.
    const bool byItem = m_detail->hasField(kItem) && m_lines->hasField(kItem);
    const QStringList fields = locateFields();
    m_detail->disableControls();
    try {
        for (m_lines->first(); !m_lines->eof() && m_lines->hasRecord(); m_lines->next()) {
            const int st = int(m_lines->field(kState).asInteger());
            if (st != 2 && st != -1)
                continue;
            const bool found = byItem ? m_detail->locate(kItem, m_lines->value(kItem))
                                      : locateStoredLine(fields, nullptr);
            if (found)
                img.append(m_detail->rowValues(), st == -1);
        }
    } catch (...) {
        m_detail->enableControls();
        throw;
    }
    m_detail->enableControls();
    return img;
}

void MasterDetailController::FlushSnapshot(RecordImage& image)
{
    // One time is taken for the whole image, so all lines of a save are logged with the same
    // moment. Emptying the image at the end keeps a second call from logging them again.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < image.rows.size(); ++i) {
        QVariantMap row = image.rows[i];
        // The logged lines carry the header's user before the edit or delete.
        row.insert(RowWriterField, LogUserName());
        ::qw::WriteChangeLog(image.tableName, row, image.deleted[i], now);
    }
    image = {};
}

void MasterDetailController::RestoreAfterFailedWrite(int kind)
{
    // Half-made edits are dropped before the refresh. The buffer's database takes part in the
    // save, see SaveDatabases, so the buffer is read again after a failure instead of trusting
    // what the cursor held.
    if (m_detail && m_detail->isEditing())
        m_detail->cancel();
    if (m_lines->isOpen()) {
        if (m_lines->isEditing())
            m_lines->cancel();
        m_lines->refresh();
    }
    EntryController::RestoreAfterFailedWrite(kind);
}

void MasterDetailController::RereadStoredTables()
{
    if (m_detail && m_detail->isOpen() && !m_detail->isEditing())
        m_detail->refresh();
    EntryController::RereadStoredTables();
    syncDetail();
}

void MasterDetailController::FinishWrite(int kind)
{
    EntryController::FinishWrite(kind);
    if (m_lines->isOpen()) {
        ClearFieldTextHandlers(*m_lines);
        m_lines->close();
    }
    m_detailDs.setTable(m_detail.data());
    syncDetail();
}

void MasterDetailController::ShowSavedBuffers()
{
    EntryController::ShowSavedBuffers();
    // FinishWrite closes the buffer, so it may have to be opened again before its lines can be
    // shown.
    if (!m_lines->isOpen())
        m_lines->open();
    m_detailDs.setTable(m_lines.get());
}

void MasterDetailController::WriteFailed(int /*kind*/, const std::exception_ptr& error)
{
    try {
        // Rethrowing lets the catch clauses sort the stored exception by type. Any other type
        // passes through the empty handler and is logged and reported below.
        std::rethrow_exception(error);
    } catch (const ESilentAbort&) {
        return;   // already explained to the user
    } catch (const EEditConflict&) {
        return;   // nothing went wrong: its own message says why nothing was saved
    } catch (...) {
    }
    // The server may be what failed: an error list it cannot take now goes
    // to the exception log, and the save's own message still follows. A
    // server that has not answered since the cut is not waited for again.
    if (ServerAway()) {
        WriteExceptionLog(QStringLiteral("ESaveCut"),
                          QStringLiteral("错误列表未能记下 %1: 资料库伺服器尚未恢复").arg(kSeriousError));
    } else {
        try {
            LogError(kSeriousError);
        } catch (...) {
            LogUnshownException(std::current_exception(), QStringLiteral("错误列表未能记下 ") + kSeriousError);
        }
    }
    ShowMsg(kSeriousError, 2);
}

QString MasterDetailController::FieldLabel(const QString& table, const QString& fieldName)
{
    if (!m_detail || m_detail->tableName().compare(table, Qt::CaseInsensitive) != 0)
        return EntryController::FieldLabel(table, fieldName);
    // The buffer's label wins over the stored table's. If neither has one, the general word for
    // the lines is returned, so a message about a field still has something to show.
    for (Table* t : {m_lines.get(), m_detail.data()}) {
        const Field f = t->findField(fieldName);
        if (f && !f.props().displayLabel.trimmed().isEmpty())
            return f.props().displayLabel.trimmed();
    }
    return QStringLiteral("明细");
}

QList<std::shared_ptr<Database>> MasterDetailController::SaveDatabases()
{
    QList<std::shared_ptr<Database>> dbs = EntryController::SaveDatabases();
    // Skips null and repeated databases, so the position of the first mention decides the commit
    // order.
    auto add = [&dbs](const std::shared_ptr<Database>& db) {
        if (db && !dbs.contains(db))
            dbs.append(db);
    };
    if (m_detail) {
        // The work database goes last: the stored data commit first.
        std::shared_ptr<Database> work;
        // The base list's last entry is taken off only if it holds the header buffer. From stored,
        // work it becomes stored, then the detail and log databases if they differ, then work
        // again.
        if (!dbs.isEmpty() && Buffer().isOpen() && dbs.last() == Buffer().databasePtr())
            work = dbs.takeLast();
        add(m_detail->databasePtr());
        if (ChangeLogExists(m_detail->tableName()))
            add(DataDatabase().get());
        if (work)
            add(work);
        // When the line buffer shares the header buffer's database, this adds nothing; a separate
        // one goes to the very end, still behind the stored data.
        if (m_lines->isOpen())
            add(m_lines->databasePtr());
    }
    return dbs;
}

} // namespace qw
