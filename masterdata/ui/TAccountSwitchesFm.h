#pragma once
// base of 定义自定义项 and 科目金额限制 · no function · engine: masterdata/AccountItems.h
// What the items window (TAcsbjAFm) and the limits window (TAcsbjBFm) share:
// one grid row per leaf account over AccountSwitchesEditor, "切换" (name or
// number in the first column), "存档" and "放弃" (Ctrl+Q too), which asks
// before unsaved changes are dropped.
#include "masterdata/AccountItems.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QPushButton;
class QTableView;

namespace qw {

class DataSource;
class PostingGridModel;
class TableGridModel;

class TAccountSwitchesFm : public QDialog {
    Q_OBJECT
public:
    ~TAccountSwitchesFm() override;

    AccountSwitchesEditor& editor() { return *m_editor; }
    const AccountSwitchesEditor& editor() const { return *m_editor; }
    QTableView* DBGrid1 = nullptr;
    QPushButton* SwitchBtn = nullptr;   // "切换"
    QPushButton* SaveBtn = nullptr;     // "存档"
    QPushButton* QuitBtn = nullptr;     // "放弃"

    void SwitchFirstColumn();

protected:
    // `editable`: the columns after the first, typed or ticked and drawn
    // black on yellow; every other column is read-only.
    TAccountSwitchesFm(AccountSwitchesEditor::Mode mode, const QString& caption, const QStringList& editable,
                       QWidget* parent);
    void reject() override;

    // The columns after the first: fields, titles and the width in characters.
    struct Columns {
        QStringList fields;
        QStringList titles;
        int width = 10;
    };
    virtual Columns editColumns() const = 0;
    // Lays the columns out again; the derived window calls it once built.
    void setColumns();

    PostingGridModel* m_cells = nullptr;

private:
    std::unique_ptr<AccountSwitchesEditor> m_editor;
    DataSource* m_ds = nullptr;
    TableGridModel* m_model = nullptr;
};

} // namespace qw
