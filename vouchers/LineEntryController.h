#pragma once
// What the common-entry and voucher-entry life cycles share about their
// lines: the running debit and credit totals, the line tools (sign, balance,
// red ink), the foreign layout, the department, project and rate cells, and
// the signals the windows bind to. The header, the saving and every rule of
// its own stay with each controller.
#include "frame/shell/MasterDetailController.h"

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

    // ---- layouts
    bool ForeignLayout() const { return m_foreign; }
    void ShowForeignColumns(bool on);
    void ToggleForeignLayout() { ShowForeignColumns(!m_foreign); }

    // Whether an account is kept in a foreign currency (its lines take a rate).
    virtual bool IsForeignAccount(const QString& account) = 0;

    // ---- line tools
    // F8 or the cell button on a line field; true when something was chosen.
    // The picker starts from `typed` when given (the text in the cell editor).
    virtual bool PickLineField(const QString& fieldName, const std::optional<QString>& typed = std::nullopt) = 0;
    // A cell of the grid is being left: an empty account or department opens
    // its picker; false when the focus has to stay.
    virtual bool LeaveCell(const QString& fieldName) = 0;
    virtual void ChangeSign();     // F9
    virtual void AutoBalance();    // F10
    virtual void ToggleRedInk();   // Ctrl+F11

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

    void SetTotals(double debit, double credit);
    // The totals again from every line shown.
    void SumShownLines();
    // Takes the line's old amount out of the totals and the new one in.
    void AdjustRunningTotals(double newAmount, bool show = true);
    // The line buffer is put into edit when it is not already.
    void EditLine();
    void RequestFocus(const QString& field) { Q_EMIT focusFieldRequested(field); }
    QString FirstDepartment();

    // Typed line cells.
    // The number typed into an amount, foreign-amount or rate cell; a text
    // that is no number ("abc", "NaN", "inf") is refused with a message and
    // the cell keeps its value.
    double TypedNumber(Field& field, const QString& text);
    void TypeDepartment(Field& field, const QString& text);
    void TypeProject(Field& field, const QString& text);
    void TypeRate(Field& field, const QString& text);
    // The amount the rate and the foreign amount give the current line.
    virtual void PlaceLineAmount(double amount);
    // The department or project picker on the line; true when one was chosen.
    bool PickLineRecord(Table& line, const QString& fieldName, const QString& start);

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
    bool m_foreign = false;
    bool m_picking = false;
    int m_lastState = StCreated;
};

} // namespace qw
