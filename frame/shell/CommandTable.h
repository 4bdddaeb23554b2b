#pragma once
// Every command of the main window as one row of data: its action name,
// caption, shortcut, function number, right code and what it starts. The main
// window makes its actions from these rows, the launchers (CommandLaunch.h)
// run them, and the tool box and the operation guide find them by number
// through FunctionTable. Function numbers are stored by the tool box, so a
// number once given keeps its command.
#include <QString>

#include <array>
#include <span>

namespace qw {

enum class LaunchKind {
    None,    // no handler: choosing it does nothing
    Child,   // OpenChildForm: a child window of the main window
    Modal,   // RunModalForm: a modal window, freed when it closes
    Run,     // RunCommand: a procedure
    Frame,   // handled by the main window itself (window list, edit, user ...)
};

enum LaunchFlag : unsigned {
    CloseOthers = 1,         // no other child window may be open
    Exclusive = 2,           // no other user either; maintenance mark held meanwhile
    DebitCreditVariant = 4,  // the second target when the user enters debit and credit apart
    NeedsTaxReturns = 8,     // refused while the year has no tax return to print
};

struct CommandRow {
    int number;                // function number 1..200; 0 none
    const char* name;          // action name
    const char* caption;       // with its accelerator
    const char* right;         // three-digit right code; "" none passed
    LaunchKind kind;
    const char* target;        // window class or procedure; "" none
    unsigned flags = 0;
    const char* confirmation = "";
    const char* shortcut = "";
    const char* altTarget = "";   // DebitCreditVariant
    int secondNumber = 0;         // a second function number for the same command
};

constexpr int FunctionCount = 200;

// All commands, in the order of the table (numbered ones first).
std::span<const CommandRow> CommandRows();
const CommandRow* FindCommand(const QString& name);

QString CommandName(const CommandRow& row);
QString CommandCaption(const CommandRow& row);
// The hint: the caption without its accelerator ("&A 凭证建档作业" → "凭证建档作业").
QString CommandHint(const CommandRow& row);
QString CommandHintOf(const QString& caption);
QString CommandRight(const CommandRow& row);
QString CommandTarget(const CommandRow& row);

// The 200 function slots (number = slot index + 1); empty slots are null.
using FunctionSlots = std::array<const CommandRow*, FunctionCount>;
inline FunctionSlots FunctionTable{};
// Clears all slots and puts every numbered command into its slot(s).
void BuildFunctionTable();
// The command of a function number; null outside 1..200 and for empty slots.
const CommandRow* FunctionCommand(int number);

} // namespace qw
