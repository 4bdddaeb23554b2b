#include "frame/shell/EntryController.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/rules/TextLists.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Rights.h"
#include "frame/data/SqlValues.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>
#include <optional>
#include <utility>

namespace qw {

namespace {

// Edit-buffer names held by the entry windows of this process: two windows
// over one table must never share (and so overwrite) one buffer.
QSet<QString>& buffersInUse()
{
    static QSet<QString> s;
    return s;
}

struct Copying {
    bool& flag;
    explicit Copying(bool& f) : flag(f) { flag = true; }
    ~Copying() { flag = false; }
};

// The server's cut behind a failed write, when that is what failed.
std::optional<ESaveCut> saveCutOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ESaveCut& e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

// A write cut off from the server that has not answered since.
bool serverAwayAfter(const std::exception_ptr& error)
{
    const auto cut = saveCutOf(error);
    return cut && !cut->serverBack();
}

// Set while a failed write is dealt with, until its error goes on to the user.
struct AwayWhile {
    bool& flag;
    AwayWhile(bool& f, bool away) : flag(f) { flag = away; }
    ~AwayWhile() { flag = false; }
};

} // namespace

QString EntryStateText(int state)
{
    return state >= 0 && state < StateCaptions.size() ? StateCaptions[state] : QString();
}

bool InFieldList(const QString& fieldName, const QString& list)
{
    if (fieldName.isEmpty() || list.isEmpty())
        return false;
    return (QLatin1Char(';') + list + QLatin1Char(';'))
        .contains(QLatin1Char(';') + fieldName + QLatin1Char(';'), Qt::CaseInsensitive);
}

bool IsSaveBookkeeping(const QString& field)
{
    return field.compare(QLatin1String("USERNAME"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("LOCKFLD"), Qt::CaseInsensitive) == 0;
}

void CopyChangedFields(Table& target, Table& buffer, const QString& exclusions, const QVariantMap* asRead)
{
    const TableDef& def = target.def();
    struct Change {
        int index;
        QVariant value;   // invalid: clear
    };
    std::vector<Change> changes;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& fd = def.fields[i];
        if (fd.type == FieldType::AutoInc || InFieldList(fd.name, exclusions))
            continue;
        Field bf = buffer.findField(fd.name);
        if (!bf || bf.isCalculated())
            continue;
        Field tf = target.field(i);
        const bool bufNull = bf.isNull();
        const QVariant bv = coerce(fd, bf.value());
        if (asRead) {
            const QVariant read = coerce(fd, asRead->value(fd.name));
            const bool readNull = valueIsNull(fd, read);
            if (bufNull == readNull && (bufNull || read == bv))
                continue;   // not changed by this user: the stored value stays, whoever wrote it
            if (!IsSaveBookkeeping(fd.name) && (tf.isNull() != readNull || (!readNull && tf.value() != read)))
                throw EEditConflict(tf.displayLabel(), target.tableName(), fd.name);
        }
        if (bufNull) {
            if (!tf.isNull())
                changes.push_back({i, QVariant()});
        } else if (tf.isNull() || tf.value() != bv) {
            changes.push_back({i, bv});
        }
    }
    for (const Change& c : changes) {
        if (c.value.isValid())
            target.field(c.index).setValue(c.value);
        else
            target.field(c.index).clear();
    }
}

void ApplyEditBuffer(Table& target, Table& buffer, const QString& exclusions, int kind,
                     const std::function<void(int)>& beforeWrite, const QVariantMap* asRead)
{
    if (beforeWrite)
        beforeWrite(kind);
    if (kind == WkDelete) {
        target.remove();
    } else {
        try {
            if (kind == WkEdit) {
                // Read afresh inside the save's transaction: the comparison
                // with what was read and the write are one step.
                EditWithRetry(target);
                CopyChangedFields(target, buffer, exclusions, asRead);
            } else {
                target.append();
                CopyChangedFields(target, buffer, QString());
            }
            target.post();
        } catch (...) {
            if (target.isEditing())
                target.cancel();
            throw;
        }
    }
}

// ---------------------------------------------------------------- SaveScope

// The transactions of one save: the serialised-save lock (new records) or a
// plain transaction on the master's database, then one on every other
// database the save writes. Leaving without commit() undoes everything.
class EntryController::SaveScope {
public:
    SaveScope(const QList<std::shared_ptr<Database>>& dbs, bool newRecord, const QString& tableName)
    {
        for (int i = 0; i < dbs.size(); ++i) {
            if (i == 0 && newRecord)
                m_lock = std::make_unique<SaveLock>(dbs[i], tableName);
            else if (i == 0)
                m_txs.push_back(std::make_unique<Transaction>(dbs[i]));
            else
                // On a server the other folders are stored in the first one's transaction.
                m_txs.push_back(std::make_unique<Transaction>(dbs[i], dbs[0]));
        }
    }
    ~SaveScope()
    {
        // Undo in the reverse order of taking.
        while (!m_txs.empty())
            m_txs.pop_back();
        m_lock.reset();
    }
    // Commits every folder; EPartlySaved when a folder committed after
    // the first could not be: the first ones stay stored, and the text
    // says which were and which not.
    void commit()
    {
        // The joined parts end first: the first folder's commit stores them.
        for (auto& t : m_txs)
            if (t->joinedToOther())
                t->commit();
        QStringList stored;
        if (m_lock) {
            m_lock->commit();
            stored << m_lock->database().storageText();
        }
        for (auto& t : m_txs) {
            if (t->joinedToOther())
                continue;
            if (t->database().scope() == unsigned(ScopeWork) && !stored.isEmpty()) {
                // The work folder holds only this window's buffers: what is
                // stored stays stored whatever becomes of them.
                try {
                    t->commit();
                } catch (...) {
                    LogUnshownException(std::current_exception(), QStringLiteral("存档后保存输入视窗的暂存资料"));
                }
                continue;
            }
            if (stored.isEmpty()) {
                t->commit();
                stored << t->database().storageText();
                continue;
            }
            try {
                t->commit();
                stored << t->database().storageText();
            } catch (const QwError& e) {
                throw EPartlySaved(QStringLiteral("存档只完成了一部分: 资料已存入%1; %2 的部分 (变更记录等) 未能存入: %3")
                                       .arg(stored.join(QStringLiteral("、")), t->database().storageText(), e.message()),
                                   e.detail());
            }
        }
    }

    // As commit(); a save stored in part is no failure: the window goes on
    // from what was stored, and the returned text says what was not.
    QString commitSayingWhatWasNot()
    {
        try {
            commit();
        } catch (const EPartlySaved& e) {
            WriteExceptionLog(QStringLiteral("EPartlySaved"), e.message() + QStringLiteral(" [%1]").arg(e.detail()));
            return e.message();
        }
        return QString();
    }

private:
    std::unique_ptr<SaveLock> m_lock;
    std::vector<std::unique_ptr<Transaction>> m_txs;
};

// ---------------------------------------------------------------- EntryController

EntryController::EntryController(QObject* parent) : QObject(parent)
{
    StateRights.fill(-1);
    m_buffer = std::make_unique<Table>(nullptr, QString());
    m_buffer->onNewRecord.add([this](Table& t) {
        if (!m_copying)
            InitNewRecord(t);
    });
    m_buffer->afterOpen.add([this](Table& t) { HookTextFields(t); });
}

EntryController::~EntryController()
{
    Destroy();
}

void EntryController::SetMasterDataSet(Table* table)
{
    if (m_master.data() == table)
        return;
    dropRowWords();
    m_master = table;
    if (!IsEditing())
        m_ds.setTable(table);
}

void EntryController::SetMasterDataSet(std::unique_ptr<Table> table)
{
    Table* t = table.get();
    m_ownedMaster = std::move(table);
    SetMasterDataSet(t);
}

void EntryController::SetBaseCaption(const QString& caption)
{
    m_baseCaption = caption;
    Q_EMIT captionChanged(Caption());
}

QString EntryController::Caption() const
{
    const QString text = EntryStateText(m_state);
    return text.isEmpty() ? m_baseCaption : QStringLiteral("%1[%2]").arg(m_baseCaption, text);
}

void EntryController::SetExcludedFields(const QString& list)
{
    QString l = list;
    if (!l.isEmpty()) {
        if (!l.startsWith(QLatin1Char(';')))
            l.prepend(QLatin1Char(';'));
        if (!l.endsWith(QLatin1Char(';')))
            l.append(QLatin1Char(';'));
    }
    m_excluded = l;
}

int EntryController::GetStateRight(int action) const
{
    return action >= 0 && action < int(StateRights.size()) ? StateRights[size_t(action)] : -1;
}

void EntryController::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != MrNone)
        Q_EMIT modalResultChanged(result);
}

// ---- window events

void EntryController::Create()
{
    if (!m_master)
        throw EDbError(QStringLiteral("输入视窗 %1 没有指定资料表").arg(m_baseCaption));
    if (!m_openedHere) {
        OpenDataSetCounted(*m_master);
        m_openedHere = true;
    }
    // A record another workstation deleted is refused, and a row of it
    // clicked in a list told, in the words the window names it by.
    if (!m_master->hasRowWords()) {
        m_master->setRowWords([this](Table&) { return RecordWords(); });
        m_wordsOn = m_master;
    }
    m_ds.setTable(m_master.data());
    m_master->last();
    SetFormState(StBrowse);
}

void EntryController::Show()
{
    if (OpenMode == 3)
        New();
    else if (OpenMode == 2)
        Edit();
}

void EntryController::Activate()
{
    SetStatusText(m_statusText);
    // Posted: the delete it asks for may show messages, which must not run
    // inside the activation itself.
    if (OpenMode == 1)
        Later(this, [this] { Q_EMIT deleteModeRequested(); });
    // Not while the server is given up on: the user's next step reads.
    if (m_state == StBrowse && m_master && m_master->isOpen() && !Database::serverGivenUp()) {
        // The lists too: another workstation may have deleted or changed
        // records of them meanwhile.
        m_master->database().touch();
        m_master->refresh();
    }
}

namespace {
bool leavingProgram = false;
} // namespace

EntryController::LeavingProgram::LeavingProgram() : m_before(std::exchange(leavingProgram, true)) {}
EntryController::LeavingProgram::~LeavingProgram() { leavingProgram = m_before; }

bool EntryController::CloseQuery()
{
    if (Busy())
        return false;
    if ((m_state != StBrowse || Modal) && IsEditing())
        return leavingProgram ? dropToLeave() : Cancel();
    return true;
}

bool EntryController::dropToLeave()
{
    if (!CanDoAction(ActCancel))
        return false;
    // The row the edit locked: the table may stand on another since.
    if (m_state == StEdit && m_master && m_lockedRow)
        LeaveLockHeld(*m_master, std::exchange(m_lockedRow, 0));
    // The window goes as it stands: its buffers, in this computer's work
    // folder, go with it (Destroy), and nothing it showed is read again.
    m_state = StBrowse;
    if (Modal)
        SetModalResult(MrCancel);
    return true;
}

void EntryController::Destroy()
{
    // A failed delete's record lock that no next step of this window will
    // free (the server away since): it goes with the user's logoff.
    if (const qint64 row = std::exchange(m_unlockPending, 0); row && m_master) {
        try {
            LeaveLockHeld(*m_master, row);
        } catch (...) {
        }
    }
    if (m_buffer && m_buffer->isOpen()) {
        try {
            m_buffer->cancel();
            m_buffer->close();
        } catch (...) {
        }
    }
    if (m_openedHere && m_master) {
        m_openedHere = false;
        try {
            CloseDataSetCounted(*m_master);
        } catch (...) {
        }
    }
    dropRowWords();
    releaseBufferNames();
}

void EntryController::dropRowWords()
{
    // A table of the caller's outlives the window: its words must not call it.
    if (m_wordsOn)
        m_wordsOn->setRowWords({});
    m_wordsOn = nullptr;
}

void EntryController::releaseBufferNames()
{
    if (m_bufferNames.isEmpty())
        return;
    std::shared_ptr<Database> db;
    try {
        if (TempDatabase().isSet())
            db = TempDatabase().get();
    } catch (...) {
    }
    for (const QString& n : std::as_const(m_bufferNames)) {
        buffersInUse().remove(n);
        try {
            if (db && db->hasTable(n))
                db->dropTable(n);
        } catch (...) {
        }
    }
    m_bufferNames.clear();
}

QString EntryController::BufferNameFor(const QString& tableName)
{
    const QString base = (Modal ? QStringLiteral("M") : QString()) + WorkTableName(tableName).toUpper();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1_%2").arg(base).arg(n);
        if (m_bufferNames.contains(name))
            return name;
        if (!buffersInUse().contains(name)) {
            buffersInUse().insert(name);
            m_bufferNames.insert(name);
            return name;
        }
    }
}

// ---- actions

bool EntryController::New()
{
    if (m_state != StBrowse)
        return false;
    rereadStored(true);   // a new record needs no stop for a delete found done
    if (!CanDoAction(ActNew))
        return false;
    try {
        PrepareNew();
    } catch (...) {
        CancelEdit();
        throw;
    }
    SetFormState(StNew);
    return true;
}

bool EntryController::Edit()
{
    if (m_state != StBrowse)
        return false;
    // A record lock a failed delete could not free yet goes first; a record
    // found deleted after all leaves another in view, not to be edited unseen.
    const ShownRecord shown = shownRecord();
    if (rereadStored(true) || !stillShown(shown))
        return false;
    if (m_master->isEmpty()) {
        // Nothing to lock: the descendant's check says why nothing happens.
        CanDoAction(ActEdit);
        return false;
    }
    // The edit starts from the record as stored now, not as the window last
    // read it: its fields, with every list and grid of it, are read again,
    // and what the save compares with is what the user then sees.
    RereadStoredTables();
    if (shown.rowid && m_master->rowId() != shown.rowid) {
        ShowMsg(ShownGoneText(shown.words), 2);
        return false;
    }
    if (!EditLock(*m_master, m_baseCaption))
        return false;
    m_lockedRow = m_master->rowId();
    m_logUserName = m_master->hasField(RowWriterField) ? m_master->field(RowWriterField).asString() : QString();
    m_readRow = m_master->rowValues();
    m_editedRow = m_master->rowId();
    m_editedWords = RecordWords();
    try {
        if (CanDoAction(ActEdit)) {
            PrepareEdit();
            SetFormState(StEdit);
        }
    } catch (...) {
        if (m_state != StEdit) {
            try {
                CancelEdit();
                EditUnlock(*m_master, std::exchange(m_lockedRow, 0));
            } catch (...) {
            }
        }
        throw;
    }
    if (m_state != StEdit) {
        CancelEdit();
        EditUnlock(*m_master, std::exchange(m_lockedRow, 0));
        return false;
    }
    return true;
}

bool EntryController::Delete()
{
    if (m_state != StBrowse)
        return false;
    // Only the record the user chose is asked about.
    const ShownRecord shown = shownRecord();
    if (rereadStored(true) || !stillShown(shown))
        return false;
    m_logUserName = m_master->hasField(RowWriterField) ? m_master->field(RowWriterField).asString() : QString();
    const bool empty = m_master->isEmpty();
    // A record another workstation is editing cannot be deleted under it.
    bool locked = false;
    qint64 lockedRow = 0;
    if (!empty) {
        if (!EditLock(*m_master, m_baseCaption))
            return false;
        locked = true;
        lockedRow = m_master->rowId();
    }
    // False when the lock could not be freed (the server not answering).
    auto unlock = [&] {
        if (!locked)
            return true;
        locked = false;
        try {
            if (m_master->isEditing())
                m_master->cancel();
            EditUnlock(*m_master, lockedRow);
        } catch (...) {
            return false;
        }
        return true;
    };
    bool go = false;
    try {
        go = CanDoAction(ActDelete);
    } catch (...) {
        unlock();
        throw;
    }
    if (!go || empty) {
        unlock();
        if (Modal)
            SetModalResult(MrCancel);
        return false;
    }
    const int prev = m_state;
    const qint64 deletingRow = m_master->rowId();
    SetFormState(StDelete);
    QString partly;
    {
        const Database::WorkWords deleting(QStringLiteral("删除"));
        const Database::OutcomeHint hint(QStringLiteral("伺服器恢复后, 此视窗的下一个动作会先确认这笔资料是否已删除"));
        const Database::SaveUnderWay saving;
        std::unique_ptr<SaveScope> scope;
        try {
            if (!m_beforeImage.isEmpty())
                ShowMsg(m_master->tableName() + QStringLiteral(" Logging TWO..."), 2);
            m_beforeImage = TakeBeforeImage(*m_master, WkDelete);
            m_detailImage = SnapshotDetail(WkDelete);
            m_afterWrite.clear();
            scope = std::make_unique<SaveScope>(SaveDatabases(), false, m_master->tableName());
            WriteRecord(WkDelete);
            // The record goes, and its lock with it.
            FreeRecordLock(m_master->databasePtr(), m_master->tableName(), lockedRow);
            WriteChangeLog(m_beforeImage);
            FlushSnapshot(m_detailImage);
            partly = scope->commitSayingWhatWasNot();
        } catch (...) {
            const std::exception_ptr err = std::current_exception();
            scope.reset();
            m_beforeImage = {};
            m_detailImage = {};
            m_afterWrite.clear();
            try {
                RestoreAfterFailedWrite(WkDelete);
            } catch (...) {
                LogUnshownException(std::current_exception(), QStringLiteral("删除失败后复原输入视窗"));
            }
            m_rereadPending = true;
            const AwayWhile away(m_serverAway, serverAwayAfter(err));
            // Freed once the server answers again (rereadStored), also
            // when 取消 stopped the delete and the server then did not answer.
            if (m_serverAway && locked) {
                m_unlockPending = lockedRow;
                locked = false;
            }
            if (!unlock())
                m_unlockPending = lockedRow;
            if (m_state != prev)
                SetFormState(prev);
            // A delete the server could not confirm is looked up at the
            // window's next step, once the server answers.
            const auto cut = saveCutOf(err);
            if (cut && cut->outcome() == ESaveCut::Unknown)
                m_lostDelete = deletingRow;
            // The window browses the stored table again at once, or once
            // the server answers.
            if (!m_serverAway && !m_lostDelete)
                rereadStored(false);
            WriteFailed(WkDelete, err);
            std::rethrow_exception(err);
        }
    }
    // A write service may have deleted the record behind the master's back:
    // the window goes on to the record the table now stands on (the next, the
    // one before the last, or none), never stays on the one that is gone.
    std::exception_ptr unread;
    try {
        m_master->refresh();
    } catch (...) {
        unread = std::current_exception();
        m_rereadPending = true;
        // Still in view until the next step reads again.
        m_deletedUnread = deletingRow;
    }
    browseAfterWrite(unread);
    tellAfterWrite();
    if (Modal)
        SetModalResult(MrCancel);
    if (unread)
        tellDoneButUnread(QStringLiteral("删除已完成, 这笔资料已从%1删除"), unread);
    if (!partly.isEmpty())
        ShowMsg(partly, 2);
    return true;
}

bool EntryController::Save()
{
    if (!IsEditing())
        return false;
    if (!m_lostSave.isEmpty() && settleLostSave())
        return true;
    std::optional<Database::SaveUnderWay> saving;
    saving.emplace();
    // What this save compares with and logs is read from the server, not
    // from cursors a failed save left behind.
    rereadStored(true);
    if (!CanDoAction(ActSave)) {
        if (Modal)
            SetModalResult(MrOk);
        return false;
    }
    const int kind = m_state;
    if (kind == StEdit) {
        if (!m_beforeImage.isEmpty())
            ShowMsg(m_master->tableName() + QStringLiteral(" Logging TWO..."), 2);
        m_beforeImage = TakeBeforeImage(*m_master, WkEdit);
        m_detailImage = SnapshotDetail(WkEdit);
    }
    if (ShowMsg(QStringLiteral("是否确定保存?"), 0) != 1) {
        m_beforeImage = {};
        m_detailImage = {};
        if (Modal)
            SetModalResult(MrOk);
        return false;
    }
    try {
        PostBuffers();
    } catch (...) {
        m_beforeImage = {};
        m_detailImage = {};
        throw;
    }
    QString partly;
    {
        std::unique_ptr<SaveScope> scope;
        bool disabled = false;
        const Database::OutcomeHint hint(UnknownOutcomeHint());
        try {
            m_afterWrite.clear();
            scope = std::make_unique<SaveScope>(SaveDatabases(), kind == StNew, m_master->tableName());
            m_buffer->disableControls();
            disabled = true;
            SetFormState(StSave);
            for (const ShownParent& p : ShownParents(kind))
                RequireAsShown(m_master->databasePtr(), p.record, p.shown);
            // A re-read after a failed save may have found the record gone
            // and moved on to another, which this save must not write over.
            if (kind == StEdit && m_editedRow && m_master->rowId() != m_editedRow)
                throw ERecordGone(m_editedWords, m_master->tableName());
            WriteRecord(kind);
            if (kind == StEdit) {
                EditUnlock(*m_master, m_lockedRow);
                WriteChangeLog(m_beforeImage);
                FlushSnapshot(m_detailImage);
            }
            partly = scope->commitSayingWhatWasNot();
        } catch (...) {
            const std::exception_ptr err = std::current_exception();
            scope.reset();
            if (disabled)
                m_buffer->enableControls();
            m_beforeImage = {};
            m_detailImage = {};
            m_afterWrite.clear();
            try {
                RestoreAfterFailedWrite(kind);
            } catch (...) {
                LogUnshownException(std::current_exception(), QStringLiteral("存档失败后复原输入视窗"));
            }
            // Read once the server answers: at the next save or cancel.
            m_rereadPending = true;
            const AwayWhile away(m_serverAway, serverAwayAfter(err));
            if (m_state != kind)
                SetFormState(kind);
            WriteFailed(kind, err);
            try {
                std::rethrow_exception(err);
            } catch (const EEditConflict& e) {
                // Named while the window still shows the fields the user edited.
                const QString words = conflictWords(e);
                endConflictingEdit();
                if (words != e.label())
                    throw EEditConflict(words, e.table(), e.field());
                throw;
            } catch (const ERecordGone&) {
                endConflictingEdit();
                throw;
            } catch (const ESaveCut& e) {
                // The next F11 asks the server first (as its hint said):
                // saved once, never twice.
                if (e.outcome() == ESaveCut::Unknown && !e.saveMark().isEmpty())
                    m_lostSave = e.saveMark();
                throw;
            }
        }
        m_buffer->enableControls();
    }
    saving.reset();
    finishSaved(kind);
    tellAfterWrite();
    if (!partly.isEmpty())
        ShowMsg(partly, 2);
    if (Modal)
        SetModalResult(MrOk);
    return true;
}

QString EntryController::UnknownOutcomeHint()
{
    return QStringLiteral("此视窗保留了所输入的资料, 伺服器恢复后再存档 (F11) 时, "
                          "会先向伺服器确认这次存档是否已存入, 已存入就不会再存一次");
}

void EntryController::tellAfterWrite()
{
    const QStringList notes = std::exchange(m_afterWrite, {});
    for (const QString& text : notes)
        ShowMsg(text, 2);
}

void EntryController::finishSaved(int kind)
{
    m_lockedRow = 0;   // freed with what was stored
    // Stored: whatever fails from here on (reading back what was stored,
    // with the server away) never makes it a failed save. The window leaves
    // its saving state and shows what it saved until it can read it back.
    std::exception_ptr unread;
    try {
        // On a server the stored tables are read back first: one gone again
        // at once leaves the window showing what it saved, never another
        // record's header over an empty list of lines.
        if (m_master->databasePtr()->onServer())
            RereadStoredTables();
        FinishWrite(kind);
    } catch (...) {
        unread = std::current_exception();
        m_finishPending = kind;
        m_rereadPending = true;
        try {
            ShowSavedBuffers();
        } catch (...) {
            LogUnshownException(std::current_exception(), QStringLiteral("存档后显示所存入的内容"));
        }
    }
    browseAfterWrite(unread);
    if (unread)
        tellDoneButUnread(QStringLiteral("存档已完成, 资料已存入%1"), unread);
}

void EntryController::browseAfterWrite(std::exception_ptr& unread)
{
    // What the new state would read from the server, after a write whose
    // stored tables could not be read, waits for the next step.
    const AwayWhile away(m_serverAway, unread != nullptr);
    try {
        SetFormState(StBrowse);
    } catch (...) {
        if (!unread)
            unread = std::current_exception();
        else
            LogUnshownException(std::current_exception(), QStringLiteral("写入后回到浏览状态"));
        m_rereadPending = true;
    }
}

void EntryController::tellDoneButUnread(const QString& done, const std::exception_ptr& error)
{
    QString why;
    try {
        std::rethrow_exception(error);
    } catch (const QwError& e) {
        why = e.message();
        if (!dynamic_cast<const EAppErr*>(&e))
            WriteExceptionLog(QStringLiteral("EDbError"), e.message() + (e.detail().isEmpty() ? QString() : QStringLiteral(" [%1]").arg(e.detail())));
    } catch (const ESilentAbort&) {
        why = QStringLiteral("已告知的问题");
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = QStringLiteral("未知的错误");
    }
    QString where;
    try {
        where = m_master->databasePtr()->storageText();
    } catch (...) {
    }
    ShowMsg(done.arg(where) + QStringLiteral("; 之后重新读取存入的资料未能完成 (%1); 视窗暂时显示的是%2, 下一个操作时会再读取一次")
                                  .arg(why, m_finishPending ? QStringLiteral("所存入的内容") : QStringLiteral("之前读取的资料")),
            2);
}

void EntryController::ShowSavedBuffers()
{
    // The buffer is a table of this computer's work folder: still there.
    if (!m_buffer->isOpen())
        m_buffer->open();
    m_ds.setTable(m_buffer.get());
}

bool EntryController::settleLostSave()
{
    QString why;
    const Database::CommitOutcome outcome = Database::outcomeOfLostSave(m_lostSave, &why);
    if (outcome == Database::CommitOutcome::Unknown)
        throw ESaveCut(ESaveCut::Unknown, false,
                       QStringLiteral("上次存档的结果仍然不明 (%1), 这次没有存档, 以免重复存入; "
                                      "请确认伺服器及网路正常后再存档一次, 会先确认上次的存档")
                           .arg(why),
                       QString(), m_lostSave);
    m_lostSave.clear();
    if (outcome == Database::CommitOutcome::NotCommitted)
        return false;
    // Stored: done as after that save, showing the record as stored. The
    // server's word is asked once: nothing from here on may save it again.
    const int kind = m_state;
    ShowMsg(QStringLiteral("上次存档已确认存入资料库伺服器, 不再重复存档; 视窗显示的是存入的资料"), 2);
    try {
        rereadStored(true);
        const QStringList key = m_master->def().primaryKey;
        QVariantList values;
        for (const QString& f : key)
            if (m_buffer->isOpen() && m_buffer->hasField(f))
                values << m_buffer->value(f);
        if (!key.isEmpty() && values.size() == key.size())
            m_master->locate(key, values);
    } catch (...) {
        m_rereadPending = true;   // finishSaved says so
    }
    finishSaved(kind);
    if (Modal)
        SetModalResult(MrOk);
    return true;
}

bool EntryController::rereadStored(bool mustSucceed)
{
    if (!m_rereadPending)
        return false;
    bool deletedAfterAll = false;
    try {
        if (m_unlockPending || m_lostDelete) {
            // The record a failed delete left behind, unless it went after all.
            TablePtr row = CloneTable(*m_master);
            if (!row->isOpen())
                row->open();
            bool there = true;
            try {
                row->gotoBookmark({m_unlockPending ? m_unlockPending : m_lostDelete});
            } catch (const ESaveCut&) {
                throw;
            } catch (const EDbError&) {
                there = false;
            }
            if (m_unlockPending)
                EditUnlock(*row, m_unlockPending);
            m_unlockPending = 0;
            deletedAfterAll = m_lostDelete && !there;
        }
        RereadStoredTables();
        if (const int kind = m_finishPending) {
            // What a committed save could not finish: the window shows the stored record.
            FinishWrite(kind);
            m_finishPending = 0;
        }
        m_rereadPending = false;
    } catch (...) {
        if (mustSucceed)
            throw;
        LogUnshownException(std::current_exception(), QStringLiteral("重新读取 %1").arg(m_master->tableName()));
        return false;
    }
    m_lostDelete = 0;
    if (deletedAfterAll)
        ShowMsg(QStringLiteral("上次删除已确认完成, 这笔资料已从资料库伺服器删除; 视窗显示的是目前的资料"), 2);
    return deletedAfterAll;
}

QString EntryController::RecordKeyText()
{
    QStringList key;
    for (const QString& f : m_master->def().primaryKey)
        if (m_master->hasField(f))
            key << m_master->field(f).asString().trimmed();
    return key.join(QLatin1Char(' '));
}

QString EntryController::RecordWords()
{
    const QString key = RecordKeyText();
    return key.isEmpty() ? m_baseCaption : m_baseCaption + QLatin1Char(' ') + key;
}

EntryController::ShownRecord EntryController::shownRecord()
{
    ShownRecord shown;
    if (!m_master || !m_master->isOpen() || !m_master->hasRecord())
        return shown;
    shown.rowid = m_master->rowId();
    for (const QString& f : m_master->def().primaryKey)
        if (m_master->hasField(f))
            shown.key.insert(f, m_master->field(f).value());
    shown.words = RecordWords();
    return shown;
}

bool EntryController::stillShown(const ShownRecord& shown)
{
    if (!shown.rowid)
        return true;
    TablePtr row = CloneTable(*m_master);
    bool there = true;
    const QStringList key = m_master->def().primaryKey;
    if (!key.isEmpty() && shown.key.size() == key.size()) {
        // Found by its key, so that a server out of reach is its error, not
        // a record gone; one stored anew under the key (a number given
        // again) is another record.
        row->setIndexFieldNames(key);
        row->open();
        QVariantList values;
        for (const QString& f : key)
            values << shown.key.value(f);
        there = row->findKey(values) && row->rowId() == shown.rowid;
    } else {
        row->open();
        try {
            row->gotoBookmark({shown.rowid});
        } catch (const ESaveCut&) {
            throw;
        } catch (const EDbError&) {
            there = false;
        }
    }
    if (there) {
        if (m_master->rowId() != shown.rowid)
            m_master->gotoBookmark({shown.rowid});
        return true;
    }
    const bool ownDelete = shown.rowid == std::exchange(m_deletedUnread, 0);
    // Where the table now stands is shown before the user is told.
    if (m_master->rowId() == shown.rowid)
        m_master->refresh();
    ShowMsg(ownDelete ? QStringLiteral("%1 已经删除, 视窗显示的是目前的资料!").arg(shown.words)
                      : ShownGoneText(shown.words),
            2);
    return false;
}

void EntryController::ListedRecordGone(const QVariantMap& shown)
{
    const QString words = m_master->rowWords(shown);
    m_master->database().touch();
    m_master->refresh();
    ShowMsg(ShownGoneText(words), 2);
}

QString EntryController::FieldLabel(const QString& table, const QString& fieldName)
{
    if (!m_master || m_master->tableName().compare(table, Qt::CaseInsensitive) != 0)
        return {};
    const Field f = m_master->findField(fieldName);
    return f ? f.props().displayLabel.trimmed() : QString();
}

QString EntryController::FieldWords(const QString& table, const QString& fieldName)
{
    if (fieldName.isEmpty())
        return {};
    if (m_view) {
        const QString shown = m_view->fieldCaption(table, fieldName);
        if (!shown.isEmpty())
            return shown;
    }
    return CaptionWords(FieldLabel(table, fieldName));
}

QString EntryController::conflictWords(const EEditConflict& conflict)
{
    QString words;
    try {
        words = FieldWords(conflict.table(), conflict.field());
    } catch (...) {
        // The refusal goes on in the words it came with.
    }
    if (!words.isEmpty())
        return words;
    // A label that is only the field's code tells the user nothing.
    const QString& label = conflict.label();
    if (label.trimmed().isEmpty() || label.compare(conflict.field(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("内容");
    return label;
}

void EntryController::endConflictingEdit()
{
    // What was typed cannot be saved over the other change: the window goes
    // back to browsing the record as it now is.
    try {
        CancelEdit();
        if (m_master->isEditing())
            m_master->cancel();
        EditUnlock(*m_master, std::exchange(m_lockedRow, 0));
        m_master->refresh();
    } catch (...) {
    }
    m_readRow.clear();
    SetFormState(StBrowse);
}

bool EntryController::Cancel()
{
    if (!IsEditing() || !CanDoAction(ActCancel))
        return false;
    const int prev = m_state;
    SetFormState(StCancel);
    try {
        // The record is freed first, and on a server what the window goes
        // back to is read: while the server cannot be reached the window
        // keeps its edit and what was typed, to cancel or save later.
        if (prev == StEdit) {
            EditUnlock(*m_master, m_lockedRow);
            m_lockedRow = 0;
        }
        if (m_master->databasePtr()->onServer())
            RereadStoredTables();
        CancelEdit();
    } catch (...) {
        // A buffer already thrown away leaves nothing to edit.
        SetFormState(m_buffer->isOpen() ? prev : StBrowse);
        throw;
    }
    rereadStored(false);
    SetFormState(StBrowse);
    if (Modal)
        SetModalResult(MrCancel);
    return true;
}

bool EntryController::Find() { return CanDoAction(ActFind); }
bool EntryController::Preview() { return CanDoAction(ActPreview); }

// The record moves only while browsing.
void EntryController::browse(void (Table::*move)())
{
    if (m_state == StBrowse && m_master)
        (m_master.data()->*move)();
}
void EntryController::First() { browse(&Table::first); }
void EntryController::Prior() { browse(&Table::prior); }
void EntryController::Next() { browse(&Table::next); }
void EntryController::Last() { browse(&Table::last); }

// ---- services

void EntryController::SetFormState(int state)
{
    if (m_state == state)
        return;
    m_state = state;
    // Out of the edit, whatever a save told "may have been stored" did
    // stays as it is: no later F11 asks after it.
    if (state == StBrowse)
        m_lostSave.clear();
    if (state == StBrowse || state == StNew)
        m_editedRow = 0;
    Q_EMIT captionChanged(Caption());
    if (state != StCancel && state != StSave)
        StateChanged(state);
}

void EntryController::SetStatusText(const QString& text)
{
    m_statusText = text;
    Q_EMIT statusTextChanged(text);
}

bool EntryController::CheckStateRight(int action)
{
    const int pos = GetStateRight(action);
    if (pos < 0)
        return true;
    return CheckRight(CurrentUserName, RightCode, pos);
}

bool EntryController::MasterDataCanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        return CheckStateRight(action) && ConfirmDelete();
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        if (m_master->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActNew:
    case ActFind:
        return CheckStateRight(action);
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        Table* t = m_ds.table();
        if (t && !KeyFieldName.isEmpty()) {
            Field key = t->findField(KeyFieldName);
            if (key) {
                if (m_view)
                    m_view->focusDataEdit(key.fieldName());
                SetFieldText(key, key.isNull() ? QString() : key.asString());
            }
        }
        ValidateEmptyFields();
        return true;
    }
    default:
        return CheckStateRight(action);
    }
}

bool EntryController::ConfirmDelete(const std::function<QString()>& rule, int refusalKind, const QString& caption)
{
    const auto refuse = [refusalKind](const QString& text) {
        ShowMsg(text, refusalKind);
        return false;
    };
    if (m_master->isEmpty())
        return refuse(QStringLiteral("尚无纪录可删除  "));
    if (rule) {
        const QString refusal = rule();
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    return AskDeleteShown(caption);
}

bool EntryController::AskDeleteShown(const QString& caption)
{
    const QString what = caption.isEmpty() ? m_baseCaption : caption;
    QStringList key;
    if (m_master && m_master->isOpen() && m_master->hasRecord())
        for (const QString& f : m_master->def().primaryKey)
            if (m_master->hasField(f))
                key << KeyTextAsStored(m_master->field(f).asString());
    const QString keyText = key.join(QLatin1Char(' '));
    return AskDelete(keyText.isEmpty() ? what : what + QLatin1Char(' ') + keyText);
}

QString EntryController::KeyTextAsStored(const QString& stored)
{
    // Blanks at an end are part of the key (" 01" is another record than
    // "01"): quoted, so that the user sees them.
    if (stored.isEmpty() || stored == stored.trimmed())
        return stored;
    return QLatin1Char('"') + stored + QLatin1Char('"');
}

bool EntryController::AskDelete(const QString& caption)
{
    return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(caption), 3) == 1;
}

void EntryController::ValidateEmptyFields(const QString& excluded)
{
    Table* t = m_ds.table();
    if (!t || !t->isOpen())
        return;
    for (const QString& raw : SetTextFieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Field f = t->findField(raw.trimmed());
        if (!f)
            continue;
        const QString name = f.fieldName();
        if (m_view && !m_view->hasDataEdit(name))
            continue;
        if (!f.isNull() || InFieldList(name, excluded))
            continue;
        if (m_view)
            m_view->focusDataEdit(name);
        SetFieldText(f, QString());
    }
}

void EntryController::HookTextFields(Table& dataset)
{
    for (const QString& raw : SetTextFieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Field f = dataset.findField(raw.trimmed());
        if (!f)
            continue;
        f.props().setText = [this](Field& fld, const QString& text) { SetFieldText(fld, text); };
    }
}

void EntryController::ClearFieldTextHandlers(Table& dataset)
{
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        FieldProps& p = dataset.field(i).props();
        p.getText = nullptr;
        p.setText = nullptr;
    }
}

void EntryController::CheckFieldOnExit(const QString& fieldName, const QString& controlText)
{
    if (m_state != StNew)
        return;
    Table* t = m_ds.table();
    if (!t || !t->isEditing())
        return;
    Field f = t->findField(fieldName);
    if (!f || !f.props().setText || !controlText.trimmed().isEmpty() || !f.isNull())
        return;
    try {
        f.setText(controlText);
    } catch (const EAppErr&) {
        throw;
    } catch (const ESilentAbort&) {
        throw;
    } catch (...) {
        // Only the check's own refusal matters here.
    }
}

bool EntryController::FieldChanged(const QString& fieldName)
{
    if (!IsEditing() || !m_buffer->isOpen())
        return false;
    Field bf = m_buffer->findField(fieldName);
    if (!bf)
        return false;
    if (m_state == StNew)
        return !bf.isNull();
    Field mf = m_master->findField(fieldName);
    return mf && mf.asString() != bf.asString();
}

void EntryController::RequireText(Field& field, const QString& text)
{
    if (text.trimmed().isEmpty())
        ShowMsg(QStringLiteral("%1 必须输入!").arg(field.displayLabel()), 1);
}

void EntryController::RequireFreeKey(Field& field, const QString& text)
{
    if (!IsKeyFree(*m_master, field.fieldName(), {text}, m_state == StEdit))
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(field.displayLabel()), 1);
}

// ---- virtual operations

bool EntryController::CanDoAction(int action) { return CheckStateRight(action); }

void EntryController::StateChanged(int state)
{
    if ((state == StEdit || state == StNew) && m_buffer->isOpen()) {
        SetupFieldFormats(*m_buffer, true);
    } else if (state == StBrowse && m_master && m_master->isOpen()) {
        m_master->disableControls();
        SetupFieldFormats(*m_master, false);
        m_master->enableControls();
    }
    if (state >= StBrowse && state <= StNew)
        SetStatusText(EntryStateText(state));
    Q_EMIT stateChanged(state);
}

void EntryController::PrepareNew()
{
    {
        Copying c(m_copying);
        CopyToWorkTable(*m_master, *m_buffer, 0, BufferNameFor(m_master->tableName()));
    }
    m_ds.setEditedCopy(m_buffer.get(), m_master.data(), true);
    m_buffer->append();
}

void EntryController::PrepareEdit()
{
    {
        Copying c(m_copying);
        CopyToWorkTable(*m_master, *m_buffer, 1, BufferNameFor(m_master->tableName()));
    }
    m_ds.setEditedCopy(m_buffer.get(), m_master.data(), false);
    m_buffer->edit();
}

void EntryController::CancelEdit()
{
    if (m_buffer->isOpen()) {
        ClearFieldTextHandlers(*m_buffer);
        m_buffer->cancel();
        m_buffer->close();
    }
    m_ds.setTable(m_master.data());
}

void EntryController::WriteRecord(int kind)
{
    if (kind == WkEdit || kind == WkAppend) {
        if (m_buffer->hasField(RowWriterField) && m_buffer->field(RowWriterField).asString() != CurrentUserName) {
            if (!m_buffer->isEditing())
                m_buffer->edit();
            m_buffer->setValue(RowWriterField, CurrentUserName);
        }
        if (m_buffer->isEditing())
            m_buffer->post();
    }
    m_master->disableControls();
    try {
        ApplyEditBuffer(*m_master, *m_buffer, m_excluded, kind, [this](int k) { BeforeWrite(k); },
                        kind == WkEdit && !m_readRow.isEmpty() ? &m_readRow : nullptr);
    } catch (...) {
        m_master->enableControls();
        throw;
    }
    m_master->enableControls();
}

void EntryController::SetFieldText(Field& field, const QString& text)
{
    // What the field would do without the check: dates in the calendar's
    // format, amounts rounded to the field's decimals.
    if (field.dataType() == FieldType::Date || field.dataType() == FieldType::DateTime)
        DateFieldSetText(field, text);
    else if (isNumericType(field.dataType()))
        AmountFieldSetText(field, text);
    else
        field.assignText(text);
}

void EntryController::FlushSnapshot(RecordImage& image) { image = {}; }

void EntryController::PostBuffers()
{
    if (m_buffer->hasField(RowWriterField) && m_buffer->isEditing())
        m_buffer->setValue(RowWriterField, CurrentUserName);
    if (m_buffer->isEditing())
        m_buffer->post();
}

void EntryController::RestoreAfterFailedWrite(int /*kind*/)
{
    if (m_master->isEditing())
        m_master->cancel();
    if (m_buffer->isOpen()) {
        if (m_buffer->isEditing())
            m_buffer->cancel();
        m_buffer->refresh();
        m_buffer->edit();
    }
}

void EntryController::RereadStoredTables()
{
    if (m_master && m_master->isOpen() && !m_master->isEditing())
        m_master->refresh();
}

void EntryController::FinishWrite(int /*kind*/)
{
    ClearFieldTextHandlers(*m_buffer);
    m_buffer->close();
    m_ds.setTable(m_master.data());
}

QList<std::shared_ptr<Database>> EntryController::SaveDatabases()
{
    QList<std::shared_ptr<Database>> dbs;
    auto add = [&dbs](const std::shared_ptr<Database>& db) {
        if (db && !dbs.contains(db))
            dbs.append(db);
    };
    add(m_master->databasePtr());
    if (ChangeLogExists(m_master->tableName()))
        add(DataDatabase().get());
    if (m_buffer->isOpen())
        add(m_buffer->databasePtr());
    return dbs;
}

RecordImage EntryController::TakeBeforeImage(Table& dataset, int kind)
{
    RecordImage img;
    img.tableName = dataset.tableName();
    if (dataset.hasRecord())
        img.append(dataset.rowValues(), kind == WkDelete);
    return img;
}

void EntryController::WriteChangeLog(RecordImage& image)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < image.rows.size(); ++i)
        ::qw::WriteChangeLog(image.tableName, image.rows[i], image.deleted[i], now);
    image = {};
}

} // namespace qw
