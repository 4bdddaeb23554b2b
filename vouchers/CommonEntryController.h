#pragma once
// The life cycle of the common-entry window TAcmonFm: a common entry (ACMON)
// and its lines (ACMOM) composed in the entry base's edit buffers, each typed
// line field checked and completed as it is entered (account, department,
// project, amount, rate, foreign amount), the running debit and credit
// totals, the line tools and the guards of every action. The window binds
// widgets to it; tests drive it without a screen. Pickers are asked through
// the shared picker hooks.
#include "vouchers/LineEntryController.h"

#include <QHash>
#include <optional>

namespace qw {

class CommonEntryController : public LineEntryController {
    Q_OBJECT
public:
    explicit CommonEntryController(QObject* parent = nullptr);
    ~CommonEntryController() override;

    void Create() override;

    Table& Entries() { return *MasterDataSet(); }      // ACMON
    Table& StoredLines() { return *DetailDataSet(); }  // ACMOM

    // ---- status panes
    int EntryCount() const { return m_headerCount; }
    void ShowTotals() { SumShownLines(); }   // from every line shown
    void ShowCounts();   // of ACMON and ACMOM

    QString AccountName(const QString& account);
    bool IsForeignAccount(const QString& account) override;
    // The rate of an account's currency (the bank account of ACFOR whose
    // SBJ_1102 it is) for the month of `date`; 1 when there is none.
    static double AccountRate(const QString& account, const QDate& date);

    // ---- line tools
    void CopyLineDsp();    // F7
    // A cell is left: an empty account or department opens its picker; false
    // when the focus has to stay.
    bool LeaveCell(const QString& fieldName) override;
    // A new line still without an account is dropped (leaving it upwards); true when it was.
    bool DropLineWithoutAccount() { return DropLineNotBegun(); }

protected:
    std::shared_ptr<Database> BookDatabase() override;
    std::optional<QString> askRecord(const QString& table, const QString& start) override;
    bool PickLineAccount(Table& line, const QString& start) override;
    std::optional<QString> ChooseStandardDsp(const QString& text) override;
    bool CanDoAction(int action) override;
    void StartNewLines() override;
    void StartEditLines() override;
    void SetFieldText(Field& field, const QString& text) override;
    void TypeAccount(Field& field, const QString& text) override;
    void TypeAmount(Field& field, const QString& text) override;
    void TypeForeignAmount(Field& field, const QString& text) override;
    void PostBuffers() override;
    double LineMonthRate() override;
    void CheckLineBeforePost(Table& line) override;
    bool LineNotBegun(Table& line) override;

private:
    void checkCode(const QString& code);

    struct AccountInfo {
        QString name;
        bool foreign = false;
    };
    AccountInfo info(const QString& account);

    QHash<QString, AccountInfo> m_accounts;
};

} // namespace qw
