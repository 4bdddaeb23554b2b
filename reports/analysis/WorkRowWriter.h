#pragma once
// The rows of a report's work table written in one go: the table made afresh,
// the progress window shown while the rows come, the rows in one
// transaction, the table opened on its first row at the end.
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <functional>
#include <memory>

namespace qw {

namespace analysis_rows {
// The field that marks a work table's subtotal and total rows, and their captions.
inline const QString kTot = QStringLiteral("TOT");
inline const QString kSubtotal = QStringLiteral("【小 计】");
inline const QString kTotal = QStringLiteral("【总 计】");
} // namespace analysis_rows

inline QStringList WorkFieldNames(const QList<FieldDef>& fields)
{
    QStringList out;
    for (const FieldDef& f : fields)
        out << f.name;
    return out;
}

// The progress window and the work table's rows: the rows go in one
// transaction, the table is opened on its first row at the end.
class WorkRowWriter {
public:
    WorkRowWriter(Table& work, const QString& name, const QList<FieldDef>& fields) : m_work(work)
    {
        work.close();
        PrepareWorkTable(work, name, fields);
        m_db = TempDatabase().get();
        m_name = name;
        m_fields = WorkFieldNames(fields);
        ShowProgress(QStringLiteral("资料整理中．．．"));
    }
    ~WorkRowWriter() { HideProgress(); }
    // The rows go in one transaction, begun with the first (the sources may
    // build work tables of their own before).
    void add(const QVariantList& values)
    {
        if (!m_out) {
            m_tx = std::make_unique<Transaction>(m_db);
            m_out = std::make_unique<BulkInsert>(m_db, m_name, m_fields);
        }
        m_out->insert(values);
        ++m_rows;
    }
    // Long builds tell the window every so many rows.
    void step(const QString& text)
    {
        if (++m_steps % 200 == 1)
            StepProgress(text);
    }
    int rows() const { return m_rows; }
    void finish()
    {
        m_out.reset();
        if (m_tx)
            m_tx->commit();
        m_work.open();
        // A table object reused for another report keeps no settings of the last.
        for (int i = 0; i < m_work.fieldCount(); ++i)
            m_work.field(i).props() = FieldProps();
        m_work.first();
    }

private:
    Table& m_work;
    std::shared_ptr<Database> m_db;
    QString m_name;
    QStringList m_fields;
    std::unique_ptr<Transaction> m_tx;
    std::unique_ptr<BulkInsert> m_out;
    int m_rows = 0;
    int m_steps = 0;
};

// The row's flag field says "TOT" (subtotal and total rows).
inline bool IsTotFlagRow(Table& t, const QString& flagField)
{
    return t.field(flagField).asString().trimmed() == QLatin1String("TOT");
}

// Zero amounts show blank on the rows `blank` picks, others with thousands and
// `decimals` places.
inline void BlankZeroAmounts(Table& work, const QStringList& fields, int decimals,
                             const std::function<bool(Table&)>& blank)
{
    for (const QString& name : fields)
        work.field(name).props().getText = [decimals, blank](const Field& f) {
            const double v = f.asFloat();
            if (RoundAmount(decimals, v) == 0 && blank(*f.table()))
                return QString();
            return FormatAmount(decimals, true, false, v);
        };
}

} // namespace qw
