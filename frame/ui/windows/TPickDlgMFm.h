#pragma once
// 挑选对话框 · no function (opened by the lookups of every window) · engine: frame/shell/PickSearch.h
// The one list dialog for every lookup: a grid over any open dataset with a
// search box that follows the typed text, the substring filter of the
// partner, product, material and department lists, and OK writing the
// chosen key into what asked for it.
//
//   PickByField(ui->depEdit, "DEPART", false);      // a typed unique prefix needs no dialog
//   PickRecord(&table, text, "DSP_NO;DSP_NAME", "代号;摘要内容", "挑选标准摘要", "摘要代号",
//              onPicked, QString(), PickTarget(), 501);
#include "frame/shell/PickSearch.h"
#include "frame/data/Table.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qw {

class DataSource;
class TableGridModel;

using OnPicked = std::function<void(Table&)>;

// Where OK writes the chosen key: a field (its table is put into edit when
// needed), a line edit, or nothing.
struct PickTarget {
    Field field;
    QPointer<QLineEdit> edit;
    bool isEmpty() const { return !field && !edit; }
};

class TPickDlgMFm : public QDialog {
    Q_OBJECT
public:
    TPickDlgMFm(Table& dataset, const QString& keyField, QWidget* parent = nullptr);
    ~TPickDlgMFm() override;

    void setColumns(const QString& columns, const QString& captions);
    void setTarget(const PickTarget& target) { m_target = target; }
    void setOnPicked(OnPicked onPicked) { m_onPicked = std::move(onPicked); }
    PickSearch& search() { return m_search; }
    TableGridModel* gridModel() const { return m_model; }

    QLabel* Label2 = nullptr;        // "查询内容"
    QLineEdit* Edit1 = nullptr;      // the search text
    QPushButton* BitBtn3 = nullptr;  // "过滤"
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "离开"
    QTableView* DBGrid1 = nullptr;

    // OK: the chosen key to the target, the callback, then the dialog closes.
    // An empty list says so and leaves the dialog open.
    void pick();
    void toggleFilter();

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Table& m_t;
    PickSearch m_search;
    DataSource* m_ds;
    TableGridModel* m_model;
    PickTarget m_target;
    OnPicked m_onPicked;
    int m_kind = 0;
    // The dataset's own row filter, put back when the dialog goes.
    std::optional<Cond> m_keptFilter;
};

// Shows the dialog over an open dataset; true when a record was chosen with
// OK. Empty texts keep the dialog's own caption, label and columns; a width
// of 501 keeps its width.
bool PickRecord(Table* dataset, const QString& initialText, const QString& columns, const QString& captions,
                const QString& title, const QString& label, const OnPicked& onPicked, const QString& keyField,
                const PickTarget& target, int width = 501, QWidget* parent = nullptr);

// Picks a record of the lookup of a table name (DEPART, CPBEMP, IVCUS, IVVDR,
// ACPRJ, ACPRD, ACMAT, ACDOL, ACFOR, ACMID, ACBIG, ACC12, ACSBJ) for a data
// edit (its field is the target), a line edit or a string field, starting
// from the text it holds. Unless `always`, a text that only one key begins
// with is accepted without the dialog (the callback runs, nothing is written).
bool PickByField(QWidget* control, const QString& tableName, bool always, const OnPicked& onPicked = {});
bool PickByField(Field field, const QString& tableName, bool always, const OnPicked& onPicked = {});

// A code typed into an edit for a record of the lookup of a table name
// (PickByField's tables): when it names one (StoredKeyOf: trailing blanks
// cut, else trimmed), the edit takes the record's key as stored, which may
// begin with a blank, and the result is true.
bool TakeStoredKey(QLineEdit* edit, const QString& tableName);

// The standard description of a code: its text when only one row has the
// code, else chosen from the list; false when nothing was found or chosen.
bool PickStandardDsp(const QString& code, QString& description, const OnPicked& onPicked = {});

} // namespace qw
