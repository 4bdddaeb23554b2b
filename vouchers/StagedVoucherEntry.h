#pragma once
// What the staged-voucher window (进销存凭证编修) does, without its widgets:
// the lines of TACJRM in one list, typed departments, projects and amounts
// posted row by row, and the actions on a whole staged voucher or a line.
// While it is open it holds the staged tables' use, so no posting runs.
#include "frame/shell/EntryController.h"

#include <QDate>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace qw {

class TableUseLock;

enum StagedAction : int {
    ActStagedDate = 12,
    ActStagedAccount = 13,
    ActStagedDelete = 14,
    ActStagedBalance = 15,
    ActStagedDescription = 16,
    ActStagedAddLine = 17,
};

struct StagedNewLine {
    QString account;
    double amount = 0;
    QString department;
    QString description;
    QString project;
};

class StagedVoucherEntry : public EntryController {
    Q_OBJECT
public:
    // The use of the staged tables for a window, or null after the message
    // when a posting holds them.
    static std::unique_ptr<TableUseLock> TakeUse();

    explicit StagedVoucherEntry(std::unique_ptr<TableUseLock> use, QObject* parent = nullptr);
    ~StagedVoucherEntry() override;

    // The pick list for a typed code that is no key (the window installs
    // it); true when something was picked into the field.
    std::function<bool(Field, const QString& table)> PickCode;

    int LineCount();
    QString CurrentNumber();

    // The current line as the grid shows it: what the actions below write
    // over, taken when the user chooses the action (before its dialog).
    // Each refuses with ERecordGone or EEditConflict, nothing written, when
    // another workstation deleted or changed meanwhile what it writes over;
    // the grid then shows what is stored.
    QVariantMap ShownLine();
    // Moves the staged voucher of the line shown, with its lines, header,
    // staged invoices and notes, to the date under a new staged number
    // (given back; empty when nothing changed).
    QString MoveToDate(const QVariantMap& shown, const QDate& date);
    bool SetAccount(const QVariantMap& shown, const QString& account);
    bool SetDescription(const QVariantMap& shown, const QString& description);
    // A line after the last of the staged voucher shown, only while its
    // header is stored; gives its ITEM.
    double AddLine(const QVariantMap& shown, const StagedNewLine& line);
    void ToggleRedInk();
    // After the confirmation; false when declined.
    bool DeleteVoucher();
    // After the confirmation: the first staged voucher that does not balance
    // or whose lines have no header (the table left on the line after it),
    // or empty when all are sound.
    QString CheckBalance(bool* ran = nullptr);

    void Destroy() override;
    // A line typed into and never left is stored before the window goes.
    bool CloseQuery() override;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;

private:
    void codeInput(Field& field, const QString& text, const QString& table);
    void postEdit();
    bool mayActOn(const QVariantMap& shown);
    // The grid read again after a refusal, before the user is told.
    void showStored();
    template <class Write>
    auto asShown(Write write);
    bool setShownField(const QVariantMap& shown, const QString& field, const QString& label, const QVariant& value);
    std::unique_ptr<TableUseLock> m_use;
};

} // namespace qw
