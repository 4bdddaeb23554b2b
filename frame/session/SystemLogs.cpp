/*
 * Writes the error log, prepares its printable extract, and presents the change logs of vouchers.
 * PrepareErrorListWorkTable works on a copy in the work database, so the log itself is never
 * thinned out. VoucherChangeHistory keeps one open log table in m_log, chosen by SetChoice;
 * TimeText, RowDeleted, KindText and Details then describe whatever record that table stands on.
 * Details takes its captions and field order from the definition rows stored for the log.
 */
#include "frame/session/SystemLogs.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QDateTime>

namespace qw {

namespace {

// The line log's account name, looked up in the chart.
const QString kLoggedAccountName = QStringLiteral("SBJ_NAME_LK");

} // namespace

void LogError(const QString& message)
{
    auto db = DataDatabase().get();
    InsertRow(db, errrep::kTable, {{errrep::kErrDa, QDate::currentDate()}, {errrep::kErrMess, message}});
}

bool PrepareErrorListWorkTable(const QDate& from, const QDate& to)
{
    // Rows are deleted from this copy only. The result is the filled work table, and the return
    // value says whether any row is left in it.
    CopyTableBetweenDatabases(errrep::kTable, ErrorListWorkTable, DataDatabase(), TempDatabase());
    auto work = TempDatabase().get();
    Table t(work, ErrorListWorkTable);
    t.open();
    ShowProgress(QStringLiteral("资料整理中．．．"));
    int n = 0;
    {
        Transaction tx(work);
        t.first();
        while (!t.eof() && t.hasRecord()) {
            StepProgress(QStringLiteral("整理第 %1 笔资料").arg(++n));
            const QDate d = t.field(errrep::kErrDa).asDate();
            // Both end dates belong to the range, and rows without a valid date are dropped. Only
            // a kept row calls next(): the loop counts on remove() leaving the cursor on the
            // following record, where another step would skip one.
            if (!d.isValid() || d < from || d > to)
                t.remove();
            else
                t.next();
        }
        tx.commit();
    }
    HideProgress();
    // Read before close(), while the table can still be asked.
    const bool any = !t.isEmpty();
    t.close();
    if (!any)
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
    return any;
}

// ---------------------------------------------------------------- change history

VoucherChangeHistory::VoucherChangeHistory(int choice) { SetChoice(choice); }

// Defined here, where Table is a complete type, as deleting the table held by m_log requires.
VoucherChangeHistory::~VoucherChangeHistory() = default;

QStringList VoucherChangeHistory::ChoiceTexts()
{
    return {QStringLiteral("0. 凭证内容"), QStringLiteral("1. 凭证单头")};
}

QString VoucherChangeHistory::Caption() const
{
    // mid(3) cuts the "0. " or "1. " prefix. The position in ChoiceTexts() must equal the choice
    // number, or the caption names the wrong log.
    return QStringLiteral("凭证异动历史- ") + ChoiceTexts().value(m_choice).mid(3);
}

void VoucherChangeHistory::SetChoice(int choice)
{
    // Anything but 1 ends up as the line log, so m_choice is always a valid index for Caption().
    if (choice != 0 && choice != 1)
        choice = 0;
    m_choice = choice;
    const QString name = ChangeLogName(choice == 0 ? acjrm::kTable : acjrn::kTable);
    auto db = DataDatabase().get();
    // The assignment destroys the previous Table, so pointers to it are dead after a change of
    // choice.
    m_log = std::make_unique<Table>(db, name);
    if (choice == 0) {
        // The account's name from the chart, beside the logged account.
        FieldDef def{kLoggedAccountName, FieldType::String, 24};
        // The calculated field is added before open(). Its function holds db by value because it
        // runs long after this method has returned; it gives an empty name when the line has no
        // account or the database has no chart.
        m_log->addCalcField(def, [db](Table& t) -> QVariant {
            const QString acc = t.field(acjrm::kSbjNo).asString();
            if (acc.isEmpty() || !db->hasTable(acsbj::kTable))
                return QString();
            return Query(db, acsbj::kTable)
                .select({acsbj::kSbjName})
                .where(Cond::eq(acsbj::kSbjNo, acc))
                .scalar()
                .toString();
        });
    }
    m_log->open();
    // The header and the line log share the voucher's number and date.
    static const std::pair<QString, const char*> labels[] = {
        {acjrn::kJrnNo, "凭证编号"}, {acjrn::kJrnDa, "凭证日期"}, {ChangeLogTimeField, "异动时间"}};
    // Fields are looked up by name and skipped when the log lacks them, so one list serves both
    // logs.
    for (const auto& [f, l] : labels)
        if (Field fld = m_log->findField(f))
            fld.props().displayLabel = QString::fromUtf8(l);
    for (int i = 0; i < m_log->fieldCount(); ++i) {
        Field f = m_log->field(i);
        if (f.dataType() == FieldType::Date || f.dataType() == FieldType::DateTime) {
            SetDateFieldFormat(f);
            // The two lambdas have different types, so both are wrapped in std::function to give
            // the conditional expression one common type.
            f.props().getText = f.dataType() == FieldType::Date
                                    ? std::function<QString(const Field&)>([](const Field& x) { return DateFieldGetText(x); })
                                    : std::function<QString(const Field&)>([](const Field& x) { return DateTimeFieldGetText(x); });
        }
    }
    if (choice == 0) {
        if (Field f = m_log->findField(acjrm::kSbjNo))
            SetAccountFieldMask(f);
        if (Field f = m_log->findField(acjrm::kJramt))
            SetAmountFieldFormat(f, AmountDecimals);
        if (Field f = m_log->findField(acjrm::kForAmt)) {
            SetAmountFieldFormat(f, 2);
            f.props().displayWidth = 10;
        }
        if (Field f = m_log->findField(acjrm::kRate)) {
            SetAmountFieldFormat(f, RateDecimals);
            f.props().displayWidth = 10;
        }
    }
    // Counts the definition rows of this log, selected by the same table name that Details() uses.
    m_defs = Query(db, logdef::kTable).count().where(Cond::eq(logdef::kTname, name)).scalar().toInt();
    // Each change of choice starts at the last record, not at the position held in the former log.
    m_log->last();
}

QString VoucherChangeHistory::TimeText()
{
    if (!m_log || !m_log->hasRecord())
        return QString();
    return FormatDateTimeText(m_log->field(ChangeLogTimeField).asDateTime());
}

bool VoucherChangeHistory::RowDeleted()
{
    return m_log && m_log->hasRecord() && m_log->field(ChangeLogDeletedField).asBoolean();
}

QString VoucherChangeHistory::KindText()
{
    // Tested here as well, because RowDeleted() is also false without a record and an empty log
    // would otherwise read as "修改".
    if (!m_log || !m_log->hasRecord())
        return QString();
    return RowDeleted() ? QStringLiteral("删除") : QStringLiteral("修改");
}

QList<VoucherChangeHistory::Detail> VoucherChangeHistory::Details()
{
    QList<Detail> out;
    if (!m_log)
        return out;
    const ResultSet defs = Query(DataDatabase().get(), logdef::kTable)
                               .select({logdef::kFname, logdef::kFdesp})
                               .where(Cond::eq(logdef::kTname, m_log->tableName()))
                               .orderBy(logdef::kItem)
                               .exec();
    for (int i = 0; i < defs.size(); ++i) {
        Detail d;
        // Numbers follow the sorted result from 1, so gaps in the stored item numbers do not show.
        d.no = i + 1;
        d.caption = defs.text(i, logdef::kFdesp);
        QString name = defs.text(i, logdef::kFname).trimmed();
        // The account name of a line comes from the chart.
        if (m_choice == 0 && name.compare(acsbj::kSbjName, Qt::CaseInsensitive) == 0
            && !m_log->def().hasField(name))
            name = kLoggedAccountName;
        Field f = m_log->findField(name);
        // A definition without a matching field still gives a line, marked "Not found."; a known
        // field in an empty log gives a blank value.
        if (!f)
            d.value = QStringLiteral("Not found.");
        else if (m_log->hasRecord())
            d.value = f.displayText();
        out << d;
    }
    return out;
}

} // namespace qw
