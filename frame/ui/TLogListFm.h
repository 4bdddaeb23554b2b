#pragma once
// base of the log lists (系统进出记录, 非法离开系统明细, 系统错误查询及列表) · no function · engine: none
// The base of the read-only log lists (error list, logon history, logons
// ended without logoff): one table in a grid, opened on its last row, the
// last column filling the window.
#include <QWidget>

#include <memory>

class QEventLoop;
class QVBoxLayout;

namespace qw {

class DataSource;
class NamedDatabase;
class Table;
class TableGridView;

class TLogListFm : public QWidget {
    Q_OBJECT
public:
    TLogListFm(const QString& caption, const NamedDatabase& db, const QString& table, const QStringList& fields,
               const QStringList& captions, QWidget* parent = nullptr);
    ~TLogListFm() override;

    Table* table() const { return m_table.get(); }
    TableGridView* DBGrid1 = nullptr;
    // Shows the window modally until it is closed.
    void execModal();

protected:
    void closeEvent(QCloseEvent* e) override;
    QVBoxLayout* m_layout = nullptr;

private:
    std::unique_ptr<Table> m_table;
    DataSource* m_ds = nullptr;
    QEventLoop* m_loop = nullptr;
};

} // namespace qw
