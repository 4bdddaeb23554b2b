#include "frame/session/SystemLogs.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QDateTime>

namespace qw {

void LogError(const QString& message)
{
    auto db = DataDatabase().get();
    InsertRow(db, QStringLiteral("ERRREP"), {{QStringLiteral("ERR_DA"), QDate::currentDate()},
                                              {QStringLiteral("ERR_MESS"), message}});
}

bool PrepareErrorListWorkTable(const QDate& from, const QDate& to)
{
    CopyTableBetweenDatabases(QStringLiteral("ERRREP"), ErrorListWorkTable, DataDatabase(), TempDatabase());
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
            const QDate d = t.field(QStringLiteral("ERR_DA")).asDate();
            if (!d.isValid() || d < from || d > to)
                t.remove();
            else
                t.next();
        }
        tx.commit();
    }
    HideProgress();
    const bool any = !t.isEmpty();
    t.close();
    if (!any)
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
    return any;
}

// ---------------------------------------------------------------- change history

VoucherChangeHistory::VoucherChangeHistory(int choice) { SetChoice(choice); }

VoucherChangeHistory::~VoucherChangeHistory() = default;

QStringList VoucherChangeHistory::ChoiceTexts()
{
    return {QStringLiteral("0. 凭证内容"), QStringLiteral("1. 凭证单头")};
}

QString VoucherChangeHistory::Caption() const
{
    return QStringLiteral("凭证异动历史- ") + ChoiceTexts().value(m_choice).mid(3);
}

void VoucherChangeHistory::SetChoice(int choice)
{
    if (choice != 0 && choice != 1)
        choice = 0;
    m_choice = choice;
    const QString name = choice == 0 ? QStringLiteral("L_ACJRM") : QStringLiteral("L_ACJRN");
    auto db = DataDatabase().get();
    m_log = std::make_unique<Table>(db, name);
    if (choice == 0) {
        // The account's name from the chart, beside the logged account.
        FieldDef def{QStringLiteral("SBJ_NAME_LK"), FieldType::String, 24};
        m_log->addCalcField(def, [db](Table& t) -> QVariant {
            const QString acc = t.field(QStringLiteral("SBJ_NO")).asString();
            if (acc.isEmpty() || !db->hasTable(QStringLiteral("ACSBJ")))
                return QString();
            return Query(db, QStringLiteral("ACSBJ"))
                .select({QStringLiteral("SBJ_NAME")})
                .where(Cond::eq(QStringLiteral("SBJ_NO"), acc))
                .scalar()
                .toString();
        });
    }
    m_log->open();
    static const std::pair<const char*, const char*> labels[] = {
        {"JRN_NO", "凭证编号"}, {"JRN_DA", "凭证日期"}, {"LOG_TIME", "异动时间"}};
    for (const auto& [f, l] : labels)
        if (Field fld = m_log->findField(QString::fromLatin1(f)))
            fld.props().displayLabel = QString::fromUtf8(l);
    for (int i = 0; i < m_log->fieldCount(); ++i) {
        Field f = m_log->field(i);
        if (f.dataType() == FieldType::Date || f.dataType() == FieldType::DateTime) {
            SetDateFieldFormat(f);
            f.props().getText = f.dataType() == FieldType::Date
                                    ? std::function<QString(const Field&)>([](const Field& x) { return DateFieldGetText(x); })
                                    : std::function<QString(const Field&)>([](const Field& x) { return DateTimeFieldGetText(x); });
        }
    }
    if (choice == 0) {
        if (Field f = m_log->findField(QStringLiteral("SBJ_NO")))
            SetAccountFieldMask(f);
        if (Field f = m_log->findField(QStringLiteral("JRAMT")))
            SetAmountFieldFormat(f, AmountDecimals);
        if (Field f = m_log->findField(QStringLiteral("FOR_AMT"))) {
            SetAmountFieldFormat(f, 2);
            f.props().displayWidth = 10;
        }
        if (Field f = m_log->findField(QStringLiteral("RATE"))) {
            SetAmountFieldFormat(f, RateDecimals);
            f.props().displayWidth = 10;
        }
    }
    m_defs = Query(db, QStringLiteral("LOGDEF")).count().where(Cond::eq(QStringLiteral("TNAME"), name)).scalar().toInt();
    m_log->last();
}

QString VoucherChangeHistory::TimeText()
{
    if (!m_log || !m_log->hasRecord())
        return QString();
    return FormatDateTimeText(m_log->field(QStringLiteral("LOG_TIME")).asDateTime());
}

bool VoucherChangeHistory::RowDeleted()
{
    return m_log && m_log->hasRecord() && m_log->field(QStringLiteral("LOG_FLAG")).asBoolean();
}

QString VoucherChangeHistory::KindText()
{
    if (!m_log || !m_log->hasRecord())
        return QString();
    return RowDeleted() ? QStringLiteral("删除") : QStringLiteral("修改");
}

QList<VoucherChangeHistory::Detail> VoucherChangeHistory::Details()
{
    QList<Detail> out;
    if (!m_log)
        return out;
    const ResultSet defs = Query(DataDatabase().get(), QStringLiteral("LOGDEF"))
                               .select({QStringLiteral("FNAME"), QStringLiteral("FDESP")})
                               .where(Cond::eq(QStringLiteral("TNAME"), m_log->tableName()))
                               .orderBy(QStringLiteral("ITEM"))
                               .exec();
    for (int i = 0; i < defs.size(); ++i) {
        Detail d;
        d.no = i + 1;
        d.caption = defs.text(i, QStringLiteral("FDESP"));
        QString name = defs.text(i, QStringLiteral("FNAME")).trimmed();
        // The account name of a line comes from the chart.
        if (m_choice == 0 && name.compare(QLatin1String("SBJ_NAME"), Qt::CaseInsensitive) == 0
            && !m_log->def().hasField(name))
            name = QStringLiteral("SBJ_NAME_LK");
        Field f = m_log->findField(name);
        if (!f)
            d.value = QStringLiteral("Not found.");
        else if (m_log->hasRecord())
            d.value = f.displayText();
        out << d;
    }
    return out;
}

} // namespace qw
