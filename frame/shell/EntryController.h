#pragma once
// The editing life cycle that every window maintaining one table record by
// record shares: the window state and its caption, an edit buffer in the
// private work database that the controls edit instead of the stored row, the
// record lock while a record is edited, the serialised save of new records,
// the before-images written to the change logs, and the rights asked per
// action. The window (TOTOMTFm) only binds widgets to it; a descendant supplies
// the table and its checks by overriding the virtual operations.
//
// A save writes the record, its change log and the lock release in one
// transaction: when anything fails the stored record stays as it was, the
// lock stays held and the buffer keeps what the user typed. A change writes
// only the fields the user changed, and only where they still hold what was
// read when the edit began: a record another workstation changed meanwhile
// in those fields is not overwritten, the edit ends and the window shows the
// record as it now is (tables without a record lock rely on this).
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/DataSource.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/Table.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>

namespace qw {

class Database;

// Window states, shown in the caption.
enum EntryState : int {
    StBrowse = 0,
    StDelete = 1,
    StEdit = 2,
    StNew = 3,
    StCancel = 4,
    StSave = 5,
    StCreated = 12,   // constructed, no state set yet
};

// Action codes asked of CanDoAction (descendants may add their own).
enum EntryAction : int {
    ActDelete = 1,
    ActEdit = 2,
    ActNew = 3,
    ActCancel = 4,
    ActSave = 5,
    ActPreview = 6,
    ActFind = 8,
};

// Write kinds of record and line writes.
enum WriteKind : int { WkDelete = 1, WkEdit = 2, WkAppend = 3 };

// Modal results of a modal entry window.
enum EntryModalResult : int { MrNone = 0, MrOk = 1, MrCancel = 2 };

// "浏览中", "删除中", "编辑中", "新增中", "取消中", "保存中" for 0..5; empty otherwise.
QString EntryStateText(int state);

// The field name framed by ";" occurs in the list framed by ";" (letter case ignored).
bool InFieldList(const QString& fieldName, const QString& list);
// A field every save writes for itself (the writer, the record lock): no
// change of a user's to guard against another's.
bool IsSaveBookkeeping(const QString& fieldName);
// Copies into target's pending row every data field of the buffer whose value
// differs, except the fields of the ";"-list exclusions. With `asRead` (the
// row as it was read when the edit began) only the fields the user changed
// are written, and only while target still holds the values that were read
// in them; otherwise EEditConflict, and nothing is copied.
void CopyChangedFields(Table& target, Table& buffer, const QString& exclusions,
                       const QVariantMap* asRead = nullptr);
// Writes the buffer's current row into target: kind 1 deletes target's current
// row, 2 changes it, 3 appends a row; beforeWrite(kind) runs first. A failed
// change or append leaves target in browse state. For a change, `asRead` as
// in CopyChangedFields.
void ApplyEditBuffer(Table& target, Table& buffer, const QString& exclusions, int kind,
                     const std::function<void(int)>& beforeWrite, const QVariantMap* asRead = nullptr);

// Before-images waiting for the change log between the start of a save or
// delete and the write.
struct RecordImage {
    QString tableName;
    QList<QVariantMap> rows;
    QList<bool> deleted;
    bool isEmpty() const { return rows.isEmpty(); }
    void append(const QVariantMap& row, bool del)
    {
        rows.append(row);
        deleted.append(del);
    }
};

// A stored record that the record a window saves hangs on (a slip's note, a
// loan's letter of credit, a line's project), with what the window showed
// of it that the row counts on.
struct ShownParent {
    StoredRecord record;
    ShownFields shown;
};

// The widgets of an entry window as its controller sees them. Without a view
// (as in tests) every field counts as having an edit.
class EntryView {
public:
    virtual ~EntryView() = default;
    virtual bool hasDataEdit(const QString& fieldName) const = 0;
    // Focuses the edit of the field when it can take the focus.
    virtual void focusDataEdit(const QString& fieldName) = 0;
    // The words the window shows for a field of the table (the caption of
    // its control, the title of its grid column); empty when it shows none.
    virtual QString fieldCaption(const QString& /*table*/, const QString& /*fieldName*/) const { return {}; }
};

class EntryController : public QObject {
    Q_OBJECT
public:
    explicit EntryController(QObject* parent = nullptr);
    ~EntryController() override;

    // ---- set up by the descendant or the code that opens the window

    // The table maintained. With `owned` the controller frees it.
    virtual void SetMasterDataSet(Table* table);
    void SetMasterDataSet(std::unique_ptr<Table> table);
    Table* MasterDataSet() const { return m_master.data(); }
    // The edit buffer (valid from construction; opened by PrepareNew/PrepareEdit).
    Table& Buffer() { return *m_buffer; }
    // What the data controls show: the master while browsing, the buffer while editing.
    DataSource& DS() { return m_ds; }
    void setView(EntryView* view) { m_view = view; }
    EntryView* view() const { return m_view; }

    int OpenMode = 0;           // 3 starts New when shown, 2 Edit, 1 asks for the delete mode on activation
    bool Modal = false;         // used as a modal dialog
    QString RightCode;          // the window's right code, "001" .. "250"
    QString SetTextFieldList;   // ";"-list of fields whose typed text goes through SetFieldText
    QString KeyFieldName;       // the key field MasterDataCanDoAction re-checks on save
    std::array<int, 20> StateRights;   // rights position per action code; -1 no check

    void SetBaseCaption(const QString& caption);
    const QString& BaseCaption() const { return m_baseCaption; }
    QString Caption() const;
    int State() const { return m_state; }
    bool IsEditing() const { return m_state == StEdit || m_state == StNew; }
    // In the middle of a save, delete or cancel: the window must not go.
    bool Busy() const { return m_state == StSave || m_state == StDelete || m_state == StCancel; }
    const QString& StatusText() const { return m_statusText; }
    const QString& ExcludedFieldList() const { return m_excluded; }
    // Stores the ";"-list with a ";" at both ends (nothing added to an empty list).
    void SetExcludedFields(const QString& list);
    const QString& LogUserName() const { return m_logUserName; }
    bool DataSetOpenedHere() const { return m_openedHere; }
    int GetStateRight(int action) const;
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    // ---- window events

    virtual void Create();      // opens the master (counted), goes to the last record, state 0
    void Show();                // OpenMode 3 runs New, 2 runs Edit
    void Activate();            // resends the status text; refreshes the master while browsing
    virtual bool CloseQuery();  // false keeps the window open (a declined cancel)
    // For as long as this lives the program is being left (the main window
    // closed, the user's logoff next): a window whose typing the user gives
    // up goes without asking the server anything, which may be what the
    // user leaves for; its record lock goes with the logoff (LeaveLockHeld).
    class LeavingProgram {
    public:
        LeavingProgram();
        ~LeavingProgram();
        LeavingProgram(const LeavingProgram&) = delete;
        LeavingProgram& operator=(const LeavingProgram&) = delete;

    private:
        bool m_before;
    };
    virtual void Destroy();     // closes what Create opened and drops the buffers

    // ---- actions (false: refused, declined or nothing to do)

    bool New();
    bool Edit();
    bool Delete();
    bool Save();
    bool Cancel();
    bool Find();                // the base only asks CanDoAction(8)
    bool Preview();             // the base only asks CanDoAction(6)
    void First();
    void Prior();
    void Next();
    void Last();

    // ---- services for descendants and windows

    void SetFormState(int state);
    void SetStatusText(const QString& text);
    // The usual checks of master-data windows: the action's right, refusals
    // on an empty table, the delete and cancel confirmations, the input checks
    // on save.
    bool MasterDataCanDoAction(int action);
    // The delete check of a record: refused with "尚无纪录可删除" without one,
    // then by the entry's own rule (run on a record only; the text of its
    // refusal, empty when the record may go), then AskDeleteShown of
    // caption. Refusals are shown as refusalKind: 1 aborts,
    // another kind refuses after the message.
    bool ConfirmDelete(const std::function<QString()>& rule = {}, int refusalKind = 1,
                       const QString& caption = QString());
    // "是否确定删除该笔 <caption> <key> ?" of the record shown (its key
    // fields as stored, KeyTextAsStored; the base caption when none is
    // given), answered yes.
    bool AskDeleteShown(const QString& caption = QString());
    // A key field's text as a question about the record shows it: as
    // stored, in quotes when it begins or ends with a blank, so that
    // " 01" reads apart from "01".
    static QString KeyTextAsStored(const QString& stored);
    // "是否确定删除该笔 <what> ?", answered yes.
    static bool AskDelete(const QString& what);
    // A record a list of the window showed (`shown`: its values there, its
    // key at least), chosen there by the user, that another workstation
    // deleted: the lists read again, the window stands where the table now
    // stands, and then the user is told in the record's words.
    void ListedRecordGone(const QVariantMap& shown);
    // Asks the right at StateRights[action] under RightCode; true when none is set.
    bool CheckStateRight(int action);
    // For every field of SetTextFieldList with an edit whose value is empty and
    // that is not excluded: focus its edit and run SetFieldText with "".
    void ValidateEmptyFields(const QString& excluded = QString());
    void HookTextFields(Table& dataset);
    static void ClearFieldTextHandlers(Table& dataset);
    // The exit check of a data edit being left while a new record is typed: an
    // empty field with a text handler gets it called, so a required field
    // complains at once. EAppErr and aborts pass on; other errors are dropped.
    void CheckFieldOnExit(const QString& fieldName, const QString& controlText);
    // The field's text differs between the stored record and the buffer.
    bool FieldChanged(const QString& fieldName);
    // A field of the record in the words the user knows it by: the caption
    // the window shows for it, else the window's own label of it
    // (FieldLabel); empty when it has neither.
    QString FieldWords(const QString& table, const QString& fieldName);
    // Refuses an empty text with "%s 必须输入!" (the field's label).
    static void RequireText(Field& field, const QString& text);
    // Refuses a key already used by another record with "%s 已经存在, 不能重复! ".
    void RequireFreeKey(Field& field, const QString& text);

Q_SIGNALS:
    void captionChanged(const QString& caption);
    void statusTextChanged(const QString& text);
    void stateChanged(int state);        // from StateChanged: 0, 1, 2, 3
    void modalResultChanged(int result); // a modal window closes with it
    void deleteModeRequested();          // OpenMode 1: posted on every activation

protected:
    // ---- virtual operations, overridden by descendants

    virtual bool CanDoAction(int action);
    virtual void StateChanged(int state);
    virtual void PrepareNew();
    virtual void PrepareEdit();
    virtual void CancelEdit();
    virtual void WriteRecord(int kind);
    virtual void BeforeWrite(int /*kind*/) {}
    // The text-input handler of the fields of SetTextFieldList. The base stores
    // the text as the field's type takes typing (dates in the calendar's format,
    // amounts rounded); descendants check it and then call the base.
    virtual void SetFieldText(Field& field, const QString& text);
    virtual RecordImage SnapshotDetail(int /*kind*/) { return {}; }
    // The records a save of `kind` (WkEdit, WkAppend) hangs its row on,
    // each checked inside the save's transaction: no row is added or changed
    // under one another workstation deleted, renumbered or changed meanwhile
    // (ERecordGone, EEditConflict; the edit then ends on what is stored).
    virtual QList<ShownParent> ShownParents(int /*kind*/) { return {}; }
    virtual void FlushSnapshot(RecordImage& image);
    // Posts what the user typed in the buffers before the save transaction.
    virtual void PostBuffers();
    // After a failed write: the edit buffers go back to what the user typed
    // (the rolled-back work folder) and open for editing again. They lie in
    // the private work folder: nothing here may need the server, whose loss
    // may be why the write failed.
    virtual void RestoreAfterFailedWrite(int kind);
    // The stored tables read again after a failed write (their cursors may
    // stand on rows the rolled-back write made).
    virtual void RereadStoredTables();
    // After a committed write: buffers closed, controls back on the stored tables.
    virtual void FinishWrite(int kind);
    // A committed write whose FinishWrite failed (the stored tables could
    // not be read back): the controls show the buffers, which hold what was
    // stored, until FinishWrite runs again at the window's next step.
    virtual void ShowSavedBuffers();
    // A write failed and was rolled back (the error passes on afterwards).
    // While ServerAway() nothing may ask the server before the user is told.
    virtual void WriteFailed(int /*kind*/, const std::exception_ptr& /*error*/) {}
    // A write failed because the server's link was cut and the server has
    // not answered since: asking it now would wait for it all over again.
    bool ServerAway() const { return m_serverAway; }
    // What a save whose outcome the server could not tell says the user
    // does about it: by default, the next F11 asks the server first.
    virtual QString UnknownOutcomeHint();
    // Databases whose writes belong to one save (the master's first).
    virtual QList<std::shared_ptr<Database>> SaveDatabases();
    // A note for the user found while the save or delete writes (a warning,
    // a row passed over): shown as information once the write is stored,
    // never while its transaction is open; dropped when the write fails.
    void TellAfterWrite(const QString& text) { m_afterWrite << text; }

    // The stored row as it was, for the change log; a descendant whose write
    // service logs by itself gives none.
    virtual RecordImage TakeBeforeImage(Table& dataset, int kind);
    void WriteChangeLog(RecordImage& image);
    // Name of an edit buffer for a table, unique among the open windows.
    QString BufferNameFor(const QString& tableName);
    // The edited record as it was read when the edit began (empty while not editing a stored record).
    const QVariantMap& ReadRow() const { return m_readRow; }
    // The master's current record in the user's words, for a message that
    // it is gone: the base caption and its key ("凭证 260112001" in the
    // voucher windows).
    virtual QString RecordWords();
    // The key of the master's current record as the user knows it: its
    // key fields' texts ("05" of a department).
    virtual QString RecordKeyText();
    // The window's own label of a field of a table it edits, for a field no
    // control shows (a rate of 币别建档's month grid): the base gives the
    // label set on the master's field; empty when there is none.
    virtual QString FieldLabel(const QString& table, const QString& fieldName);

    bool m_copying = false;   // a buffer is being filled: no new-record defaults

private:
    void browse(void (Table::*move)());
    // Ends a committed save: FinishWrite, or, when it fails, the saved
    // buffers shown and the user told that the save is stored all the same.
    void finishSaved(int kind);
    void tellDoneButUnread(const QString& done, const std::exception_ptr& error);
    // Browsing after a committed write; a failure of it joins `unread`.
    void browseAfterWrite(std::exception_ptr& unread);
    void endConflictingEdit();
    // What a refusal over another user's change names: the field in the
    // window's words, never its code.
    QString conflictWords(const EEditConflict& conflict);
    // The save whose outcome the server could not tell (m_lostSave), asked
    // about before this F11 saves anything: true when it had been stored
    // (the window is then done as after that save), false when it had not;
    // ESaveCut when it still cannot be known.
    bool settleLostSave();
    // Reads the stored tables again when a failed write left that to do.
    // Unless `mustSucceed`, a server that does not answer yet leaves it for
    // the next occasion (in the log); otherwise its error passes on. True
    // when a delete the server could not confirm turns out done: the window
    // then shows another record than the one the user had in view.
    bool rereadStored(bool mustSucceed);
    // The record the window shows when the user asks to edit or delete it,
    // taken before anything reads again.
    struct ShownRecord {
        qint64 rowid = 0;
        QVariantMap key;
        QString words;
    };
    ShownRecord shownRecord();
    // Whether the record shown is still stored (and the master on it);
    // otherwise the user is told, the window shows where the table now
    // stands, and nothing is asked of another record.
    bool stillShown(const ShownRecord& shown);
    class SaveScope;
    void releaseBufferNames();
    // CloseQuery while the program is left: the typing given up as the
    // window goes, nothing read or freed on the server now.
    bool dropToLeave();
    // Takes the record's words off the table Create gave them to.
    void dropRowWords();

    QPointer<Table> m_master;
    QPointer<Table> m_wordsOn;   // the table given RecordWords by Create
    std::unique_ptr<Table> m_ownedMaster;
    std::unique_ptr<Table> m_buffer;
    DataSource m_ds;
    EntryView* m_view = nullptr;
    int m_state = StCreated;
    int m_modalResult = MrNone;
    QString m_baseCaption;
    QString m_statusText;
    QString m_excluded;
    QString m_logUserName;
    QVariantMap m_readRow;   // the edited record as it was read when the edit began
    qint64 m_lockedRow = 0;  // the row whose record lock the edit holds
    qint64 m_editedRow = 0;  // the edited record's row, and its RecordWords, when the edit began
    QString m_editedWords;
    bool m_rereadPending = false;   // a failed write left the stored tables to read again
    int m_finishPending = 0;        // ... or a committed one its FinishWrite (its kind)
    qint64 m_unlockPending = 0;     // ... and the record lock of this row to free (a failed delete)
    qint64 m_lostDelete = 0;        // the row of a delete told "may have been done"
    qint64 m_deletedUnread = 0;     // the row of a delete done whose re-read failed
    bool m_serverAway = false;
    QString m_lostSave;   // a save told "may have been stored", as the data layer names it
    QStringList m_afterWrite;   // TellAfterWrite
    void tellAfterWrite();
    bool m_openedHere = false;
    RecordImage m_beforeImage;
    RecordImage m_detailImage;
    QSet<QString> m_bufferNames;
};

} // namespace qw
