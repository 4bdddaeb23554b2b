#pragma once
// User-defined items of voucher lines and amount limits of accounts, without
// their windows: the ten item definitions (A_DEF), the value list of one item
// (A_DEF01 .. A_DEF10), which items apply to which account and the limits of
// an account (both in the one ACSBJA row per account).
#include "frame/data/Table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace qw {

class Database;

constexpr int kUserItemCount = 10;

// The definitions window "定义自定义栏位": a work copy "_A_def" of A_DEF
// whose names and widths are edited and written back by "存档".
class ItemDefinitions {
public:
    ItemDefinitions();
    ~ItemDefinitions();

    Table& rows() { return *m_work; }
    // The four definition columns are fixed; a width of 0 marks a built-in
    // column whose width cannot change.
    static bool IsFixedColumn(const QString& field);
    bool CellReadOnly(const QString& field);
    // Putting the current row into edit from a column: "默认值, 无法修改" for
    // the width of a built-in column.
    void BeginEdit(const QString& column);
    // The column the cursor goes to when it enters `column` of the current row.
    QString ColumnOnEnter(const QString& column);
    // "默认值" for 0, else "#,##0.00".
    static QString WidthText(double width);
    // "档案": the current row is one of the ten items and has a width.
    bool ValuesEnabled();
    // The item number of the current row (its place, 1 first).
    int CurrentItem();
    // "存档": the name and width of each row the user changed back into
    // its A_DEF row, with the user, over what the window showed of it: a row
    // another workstation changed meanwhile is refused (EEditConflict, and
    // nothing is stored) and shown as stored.
    void Save();

private:
    void showStoredDefinition(const std::shared_ptr<Database>& db, Table& rows, int at);

    std::unique_ptr<Table> m_work;
    QList<QVariantMap> m_shown;   // per work row, what was copied
};

// The value list of one item ("定义项 - " + its name), edited in place.
class ItemValueList {
public:
    // itemNo 1 to 10; name and width come from the definitions.
    ItemValueList(int itemNo, const QString& itemName, int width);
    ~ItemValueList();
    Table& rows() { return *m_table; }
    QString caption() const;
    const QString& title() const { return m_name; }
    int width() const { return m_width; }
    // Closing posts a row still being typed when it holds a value; an empty
    // new row is dropped.
    void Close();

private:
    std::unique_ptr<Table> m_table;
    QString m_name;
    int m_width;
};
QString ItemValueTableName(int itemNo);   // "A_DEF%.2d"

// The items window "定义自定义项" (Items) and the limits window
// "科目金额限制" (Limits): one work row per leaf account of the chart.
class AccountSwitchesEditor {
public:
    enum Mode { Items, Limits };
    explicit AccountSwitchesEditor(Mode mode);
    ~AccountSwitchesEditor();

    Mode mode() const { return m_mode; }
    Table& rows() { return *m_work; }
    // I_NAME of the A_DEF rows 1 to 10: the item column titles.
    const QStringList& itemTitles() const { return m_titles; }
    // "切换": the first column shows the account number instead of its name.
    void ToggleFirstColumn()
    {
        m_showNumber = !m_showNumber;
        m_toggled = true;
    }
    bool ShowsNumber() const { return m_showNumber; }
    QString FirstColumnField() const;   // "SBJ_NO" or "SBJ_NAME"
    // "会计科目" at first, then "会计科目代号" / "会计科目名称".
    QString FirstColumnTitle() const;
    bool Changed() const { return m_changed; }
    // "放弃": true when the window may close (nothing changed, or the user
    // agreed to leave without saving).
    bool Leave();
    // "存档": the rows the user changed, each over what the window showed
    // of it and only while its account is in the chart: a row another
    // workstation changed meanwhile, or an account it deleted, is refused
    // (EEditConflict, ERecordGone, and nothing is stored) and shown as stored.
    void Save();

private:
    // The fields of the mode (the ten item flags, or the three limits).
    const QStringList& fields() const;
    QString fieldLabel(const QString& field) const;
    QVariantMap valuesOf(Table& row) const;
    void requireAsShown(const std::shared_ptr<Database>& db, const QString& account);
    void saveItems(Table& target, const QString& account, const QVariantMap& values);
    void saveLimits(Table& target, const QString& account, const QVariantMap& values);
    // The work row of the account as stored now (gone with its account).
    void showStored(const QString& account);

    Mode m_mode;
    std::unique_ptr<Table> m_work;
    QStringList m_titles;
    bool m_showNumber = false;
    bool m_toggled = false;
    bool m_changed = false;
    bool m_loading = true;
    QHash<QString, QVariantMap> m_shown;   // per account, what the window showed
};

} // namespace qw
