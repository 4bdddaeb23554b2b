#pragma once
// What the common-entry and voucher-entry life cycles share about their
// lines: the header-over-lines set-up and the state changes, the running
// debit and credit totals, the line tools (sign, balance, red ink), the
// foreign layout, the typed-cell dispatch and pickers, the department,
// project and rate cells, and the signals the windows bind to. The header,
// the saving and every rule of its own stay with each controller.
#include "frame/shell/MasterDetailController.h"

#include <functional>
#include <memory>
#include <optional>

namespace qw {

class Database;

class LineEntryController : public MasterDetailController {
    Q_OBJECT
public:
    explicit LineEntryController(QObject* parent = nullptr);
    ~LineEntryController() override;

    Table& Lines() { return LineBuffer(); }
    // The lines shown: the stored lines while browsing, the line buffer while composing.
    Table* ShownLines() { return DetailDS().table(); }

    // ---- status panel
    double DebitTotal() const { return m_debit; }
    double CreditTotal() const { return m_credit; }
    int LineCount() const { return m_lineCount; }
    int StoredLineCount() const { return m_storedLineCount; }

    // ---- layouts
    bool ForeignLayout() const { return m_foreign; }
    void ShowForeignColumns(bool on);
    void ToggleForeignLayout() { ShowForeignColumns(!m_foreign); }

    // Whether an account is kept in a foreign currency (its lines take a rate).
    virtual bool IsForeignAccount(const QString& account) = 0;

    // ---- line tools
    // F8 or the cell button on a line field; true when something was chosen.
    // The picker starts from `typed` when given (the text in the cell editor).
    virtual bool PickLineField(const QString& fieldName, const std::optional<QString>& typed = std::nullopt);
    // A cell of the grid is being left: an empty account or department opens
    // its picker; false when the focus has to stay.
    virtual bool LeaveCell(const QString& fieldName) = 0;
    // Appends a line; a line being added that is not begun yet is left alone.
    bool AppendLine() { return AddLine(false); }
    virtual void ChangeSign();     // F9
    virtual void AutoBalance();    // F10
    virtual void ToggleRedInk();   // Ctrl+F11
    // F7: the field of the line shown above the current one copied into it
    // (above the place of a line being added, so the last line for one
    // appended); the first line when none stands above, and nothing when
    // there is no other line.
    void CopyFromLineAbove(const QString& fieldName);

    // The account's name beside each line: a calculated field of the stored
    // lines and the line buffer.
    static inline const QString kSbjName = QStringLiteral("SBJ_NAME");
    // The line buffer's amount columns when lines are entered by side (the
    // buffer adds them).
    static inline const QString kDebit = QStringLiteral("DEBIT");
    static inline const QString kCredit = QStringLiteral("CREDIT");

    // "凭证性质" / "分录性质" (ADJUST): blank, "O:纯Ａ帐", "X:ＡＢ帐", "T:测试帐", "A", "B", "C".
    static QStringList KindItems();

Q_SIGNALS:
    void totalsChanged(double debit, double credit);
    void countsChanged();
    void lineCountChanged(int lines);
    void foreignLayoutChanged(bool on);
    // A cell asks for the focus (after a refused entry or a failed pick).
    void focusFieldRequested(const QString& fieldName);
    void linesRefreshed();

protected:
    // The edit buffer's row mark (see MasterDetailController): -1 a row taken
    // out, 1 a row as copied, 2 a copied row changed.
    static inline const QString kRowState = QStringLiteral("STATE");

    // The open year's book the lines are checked against.
    virtual std::shared_ptr<Database> BookDatabase() = 0;
    // A row of `table` chosen by a person, starting from `start`; nothing when cancelled.
    virtual std::optional<QString> askRecord(const QString& table, const QString& start) = 0;

    // ADJUST shows and takes its kind items.
    static void SetKindDisplay(Table& header);
    // Formats and captions of the line fields both windows show.
    static void SetLineLabels(Table& lines);
    // The label SetLineLabels gives a line field (empty for one it labels not).
    static QString LineFieldLabel(const QString& fieldName);

    // The header table over its lines by JRN_NO and ITEM. The header table
    // and its edit buffer open with `headerDisplay`; `prepareLines` gives the
    // stored lines and the line buffer the same fields and display. A new
    // line takes the header's number and the first department, then InitNewLine.
    void SetHeaderAndLines(std::unique_ptr<Table> headers, std::unique_ptr<Table> lines,
                           const std::function<void(Table&)>& headerDisplay,
                           const std::function<void(Table&)>& prepareLines);
    virtual void InitNewLine(Table& /*line*/) {}

    // Both windows set up their lines on entering New or Edit, and show the
    // counts and totals again on coming back to browsing.
    void StateChanged(int state) override;
    void RereadStoredTables() override;
    // New: the window's own set-up of an empty voucher or entry and its first line.
    virtual void StartNewLines() = 0;
    // Edit: what the window prepares before the lines are shown.
    virtual void StartEditLines() = 0;
    // The stored headers and lines of the book counted again (countsChanged).
    void CountStoredRows();
    // Browsing onto another voucher or entry: its line count and totals.
    void DetailFollowed() override;

    void SetTotals(double debit, double credit);
    // The totals and the line count again from every line shown.
    void SumShownLines();
    // 分录数: the lines of the grid, the one being added included.
    void CountShownLines();
    // Takes the line's old amount out of the totals and the new one in.
    void AdjustRunningTotals(double newAmount, bool show = true);
    // The line buffer is put into edit when it is not already.
    void EditLine();
    void RequestFocus(const QString& field) { Q_EMIT focusFieldRequested(field); }
    QString FirstDepartment();

    // Typed line cells: one dispatch for both windows (the debit-credit
    // window's DEBIT and CREDIT columns type as the amount).
    void SetDetailFieldText(Field& field, const QString& text) override;
    virtual void TypeAccount(Field& field, const QString& text) = 0;
    virtual void TypeAmount(Field& field, const QString& text) = 0;
    virtual void TypeForeignAmount(Field& field, const QString& text) = 0;
    // The description as typed, unless the window builds one.
    virtual void TypeDescription(Field& field, const QString& text) { field.assignText(text); }
    // The number typed into an amount, foreign-amount or rate cell; a text
    // that is no number ("abc", "NaN", "inf") is refused with a message and
    // the cell keeps its value.
    double TypedNumber(Field& field, const QString& text);
    void TypeDepartment(Field& field, const QString& text);
    void TypeProject(Field& field, const QString& text);
    void TypeRate(Field& field, const QString& text);
    // The amount the rate and the foreign amount give the current line.
    virtual void PlaceLineAmount(double amount);
    // The pickers of PickLineField that differ between the windows: the
    // account, and the standard description for `text`.
    virtual bool PickLineAccount(Table& line, const QString& start) = 0;
    virtual std::optional<QString> ChooseStandardDsp(const QString& text) = 0;
    // A description or remark cell's picker; true when something was chosen.
    virtual bool PickLineDsp(Table& line, const QString& fieldName, const QString& text);
    // The department or project picker on the line; true when one was chosen.
    bool PickLineRecord(Table& line, const QString& fieldName, const QString& start);
    // The book has no standard description (a new one): the picker of a
    // description cell has nothing to offer. Left empty, the cell then opens
    // no picker and the user goes on where the click or the key took him;
    // an empty picker once kept him in the cell, coming up at every click.
    bool NoStandardDescriptions();
    // The rate and foreign amount of a line after its amount changed (none
    // for an account without foreign currency).
    void SetForeignFromAmount(Table& line, double amount);
    // The rate a foreign line takes when it has none yet.
    virtual double LineMonthRate() = 0;

    // Both windows check a line as the buffer stores it and show the totals
    // again after a line changed; `onScroll` refreshes them on moving too.
    void HookLineBuffer(bool onScroll);
    // The buffers close in a destructor while the controller still stands: their hooks go first.
    void UnhookLineBuffer();
    // The checks of a line about to be stored in the buffer.
    virtual void CheckLineBeforePost(Table& line) = 0;
    // The totals again from every line shown.
    virtual void ShowLineTotals() { SumShownLines(); }
    // A line being added that is not begun yet: the common entry's has no
    // account, the voucher's nothing typed into it.
    virtual bool LineNotBegun(Table& line) = 0;
    // Such a line is dropped; true when it was.
    bool DropLineNotBegun();
    // A line appended, or inserted `before` the current one, unless the line being added is not begun.
    bool AddLine(bool before);
    // A line is refused without an account or a department.
    void RequireLineAccountAndDepartment(Table& line);

    // A picker is open: no second one.
    class PickingScope {
    public:
        explicit PickingScope(bool& flag) : m_flag(flag) { m_flag = true; }
        ~PickingScope() { m_flag = false; }

    private:
        bool& m_flag;
    };

    double m_debit = 0, m_credit = 0;
    int m_lineCount = 0;
    int m_headerCount = 0, m_storedLineCount = 0;
    quint64 m_countedVersion = 0;   // the book's data version the counts were read at
    bool m_foreign = false;
    bool m_picking = false;
    int m_lastState = StCreated;
};

} // namespace qw
