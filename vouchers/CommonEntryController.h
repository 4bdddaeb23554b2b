#pragma once
// The life cycle of the common-entry window TAcmonFm: a common entry (ACMON)
// and its lines (ACMOM) composed in the entry base's edit buffers, each typed
// line field checked and completed as it is entered (account, department,
// project, amount, rate, foreign amount), the running debit and credit
// totals, the line tools and the guards of every action. The window binds
// widgets to it; tests drive it without a screen. Pickers are asked through
// the shared picker hooks.
#include "frame/MasterDetailController.h"

#include <QHash>
#include <optional>

namespace qw {

class CommonEntryController : public MasterDetailController {
    Q_OBJECT
public:
    explicit CommonEntryController(QObject* parent = nullptr);
    ~CommonEntryController() override;

    void Create() override;

    Table& Entries() { return *MasterDataSet(); }      // ACMON
    Table& StoredLines() { return *DetailDataSet(); }  // ACMOM
    Table& Lines() { return LineBuffer(); }
    Table* ShownLines() { return DetailDS().table(); }

    // "分录性质": blank, "O:纯Ａ帐", "X:ＡＢ帐", "T:测试帐", "A", "B", "C".
    static QStringList KindItems();

    // ---- status panes
    double DebitTotal() const { return m_debit; }
    double CreditTotal() const { return m_credit; }
    int LineCount() const { return m_lineCount; }
    int EntryCount() const { return m_entryCount; }
    int StoredLineCount() const { return m_storedLineCount; }
    void ShowTotals();   // from every line shown
    void ShowCounts();   // of ACMON and ACMOM

    QString AccountName(const QString& account);
    bool IsForeignAccount(const QString& account);
    // The rate of an account's currency (the bank account of ACFOR whose
    // SBJ_1102 it is) for the month of `date`; 1 when there is none.
    static double AccountRate(const QString& account, const QDate& date);

    // ---- layouts
    bool ForeignLayout() const { return m_foreign; }
    void ShowForeignColumns(bool on);
    void ToggleForeignLayout() { ShowForeignColumns(!m_foreign); }

    // ---- line tools
    void ChangeSign();     // F9
    void AutoBalance();    // F10
    void ToggleRedInk();   // Ctrl+F11
    void CopyLineDsp();    // F7
    // F8 on a line field; true when something was chosen.
    bool PickLineField(const QString& fieldName, const std::optional<QString>& typed = std::nullopt);
    // A cell is left: an empty account or department opens its picker; false
    // when the focus has to stay.
    bool LeaveCell(const QString& fieldName);
    // A new line still without an account is dropped (leaving it upwards); true when it was.
    bool DropLineWithoutAccount();
    bool AppendLine();

Q_SIGNALS:
    void totalsChanged(double debit, double credit);
    void countsChanged();
    void lineCountChanged(int lines);
    void foreignLayoutChanged(bool on);
    void focusFieldRequested(const QString& fieldName);
    void linesRefreshed();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    void SetDetailFieldText(Field& field, const QString& text) override;
    void PostBuffers() override;

private:
    void setLineDisplay(Table& t);
    void typeAccount(Field& field, const QString& text);
    void typeDepartment(Field& field, const QString& text);
    void typeProject(Field& field, const QString& text);
    void typeAmount(Field& field, const QString& text);
    void typeRate(Field& field, const QString& text);
    void typeForeignAmount(Field& field, const QString& text);
    void placeAmount(double amount);   // JRAMT from the rate, totals kept
    void adjustTotals(double newAmount);
    void checkLine(Table& line);
    void checkCode(const QString& code);
    void editLine();
    void setTotals(double debit, double credit);
    std::optional<QString> askRecord(const QString& table, const QString& start);
    QString firstDepartment();

    struct AccountInfo {
        QString name;
        bool foreign = false;
    };
    AccountInfo info(const QString& account);

    QHash<QString, AccountInfo> m_accounts;
    double m_debit = 0, m_credit = 0;
    int m_lineCount = 0, m_entryCount = 0, m_storedLineCount = 0;
    bool m_foreign = false;
    bool m_picking = false;
    int m_lastState = StCreated;
};

} // namespace qw
