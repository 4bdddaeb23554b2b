#pragma once
// The pickers the windows open in the middle of an engine operation (the
// account picker, the generic record picker). The window layer sets them;
// tests script them. An empty optional means the user cancelled.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace qw {

class Database;

struct PickRequest {
    std::shared_ptr<Database> database;
    QString table;
    QString columns;        // ";"-list of fields
    QString captions;       // ";"-list of column titles
    QString title;
    QString keyCaption;
    QString keyField;
    QString start;          // the value the picker starts at
};

struct PickerHooks {
    // An account of the open year's chart; leafOnly: accounts without sub-accounts.
    std::function<std::optional<QString>(const QString& start, bool leafOnly)> pickAccount;
    // The same under a title that says what the account is for ("挑选托收银行").
    std::function<std::optional<QString>(const QString& start, bool leafOnly, const QString& title)> pickAccountAs;
    // A row of a table: the chosen row's key field.
    std::function<std::optional<QString>(const PickRequest& request)> pickRecord;
};

inline PickerHooks Pickers;

} // namespace qw
