#include "frame/rules/SharedLists.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {

std::shared_ptr<Database> listsDb() { return DataDatabase().get(); }

void loadCodeList(QStringList& list, const QString& table, const QString& codeField, const QString& nameField,
                  const Cond& where = Cond())
{
    list.clear();
    const ResultSet rs =
        Query(listsDb(), table).select({codeField, nameField}).where(where).orderBy(codeField).exec();
    for (int i = 0; i < rs.size(); ++i)
        list << CodeListItem(rs.text(i, codeField).trimmed(), rs.text(i, nameField).trimmed());
}

const QString kOpenBills = QStringLiteral("T_RP");

VoucherOpener& signedOpener()
{
    static VoucherOpener f;
    return f;
}
VoucherOpener& debitCreditOpener()
{
    static VoucherOpener f;
    return f;
}

} // namespace

QString CodeListItem(const QString& code, const QString& name)
{
    return code + QLatin1Char(' ') + name + QLatin1Char('\t') + code;
}

QString CodeOfListItem(const QString& item)
{
    const int tab = item.lastIndexOf(QLatin1Char('\t'));
    return tab < 0 ? item : item.mid(tab + 1);
}

QString ShownListItem(const QString& item)
{
    const int tab = item.indexOf(QLatin1Char('\t'));
    return tab < 0 ? item : item.left(tab);
}

QString CodeOfComboText(const QString& text)
{
    if (text.contains(QLatin1Char('\t')))
        return CodeOfListItem(text).trimmed();
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

QString ShownTextOfCode(const QStringList& items, const QString& code)
{
    for (const QString& item : items)
        if (CodeOfListItem(item) == code)
            return ShownListItem(item);
    return code;
}

void LoadDepartmentItems(QStringList& list)
{
    loadCodeList(list, QStringLiteral("DEPART"), QStringLiteral("DEP_NO"), QStringLiteral("DEP_NAME"));
}

void LoadMidClassItems(QStringList& list)
{
    loadCodeList(list, QStringLiteral("ACMID"), QStringLiteral("MID_NO"), QStringLiteral("MID_NAME"));
}

void LoadBigClassItems(QStringList& list)
{
    loadCodeList(list, QStringLiteral("ACBIG"), QStringLiteral("BIG_NO"), QStringLiteral("BIG_NAME"));
}

void LoadForeignCurrencyItems(QStringList& list)
{
    loadCodeList(list, QStringLiteral("ACDOL"), QStringLiteral("DOL_NO"), QStringLiteral("DOL_NAME"),
                 Cond::ne(QStringLiteral("RATE"), 1.0));
}

QStringList CurrencyComboItems()
{
    QStringList items{QStringLiteral("(综合本位币)")};
    const ResultSet rs = Query(listsDb(), QStringLiteral("ACDOL"))
                             .select({QStringLiteral("DOL_NO"), QStringLiteral("DOL_NAME")})
                             .orderBy(QStringLiteral("DOL_NO"))
                             .exec();
    for (int i = 0; i < rs.size(); ++i)
        items << PadLeft(rs.text(i, QStringLiteral("DOL_NO")).trimmed(), 3) + QLatin1Char(' ')
                     + rs.text(i, QStringLiteral("DOL_NAME")).trimmed();
    return items;
}

QStringList DepartmentComboItems()
{
    QStringList items{QStringLiteral("(所有部门)")};
    const ResultSet rs = Query(listsDb(), QStringLiteral("DEPART"))
                             .select({QStringLiteral("DEP_NO"), QStringLiteral("DEP_NAME")})
                             .orderBy(QStringLiteral("DEP_NO"))
                             .exec();
    for (int i = 0; i < rs.size(); ++i)
        items << PadRight(rs.text(i, QStringLiteral("DEP_NO")).trimmed(), 2) + QLatin1Char(' ')
                     + rs.text(i, QStringLiteral("DEP_NAME")).trimmed();
    return items;
}

bool IsBaseCurrency(const QString& currency)
{
    return Query(listsDb(), QStringLiteral("ACDOL"))
        .where(Cond::eq(QStringLiteral("DOL_NO"), currency.trimmed()) && Cond::eq(QStringLiteral("RATE"), 1.0))
        .exists();
}

QString GetBaseCurrency()
{
    const QVariant v = Query(listsDb(), QStringLiteral("ACDOL"))
                           .select({QStringLiteral("DOL_NO")})
                           .where(Cond::eq(QStringLiteral("RATE"), 1.0))
                           .orderBy(QStringLiteral("DOL_NO"))
                           .limit(1)
                           .scalar();
    return v.isValid() ? v.toString().trimmed() : QString();
}

bool ProjectExists(const QString& code)
{
    return Query(listsDb(), QStringLiteral("ACPRJ")).where(Cond::eq(QStringLiteral("PRJ_NO"), code)).exists();
}

bool MidClassExists(const QString& code)
{
    return Query(listsDb(), QStringLiteral("ACMID")).where(Cond::eq(QStringLiteral("MID_NO"), code)).exists();
}

// ---------------------------------------------------------------- open bills

void StartOpenBillTables(Table& openBills, bool create, bool receivable, const QString& partnerIn)
{
    if (openBills.isOpen())
        return;
    if (create) {
        const QString source = receivable ? QStringLiteral("ACREC") : QStringLiteral("ACPAY");
        QString partner = partnerIn;
        while (partner.endsWith(QLatin1Char(' ')))
            partner.chop(1);
        auto year = listsDb();
        auto work = TempDatabase().get();
        if (year->hasTable(source) && partner == QLatin1String("ALLSBJAB")) {
            work->copyTableFrom(*year, source, kOpenBills);
        } else {
            work->copyTableFrom(*year, kOpenBills, kOpenBills);
            work->emptyTable(kOpenBills);
            if (year->hasTable(source)) {
                Table src(year, source);
                src.open();
                Table dst(work, kOpenBills);
                dst.open();
                Transaction tx(work);
                // The partner's rows follow each other in the source's key order.
                if (src.findKey({partner})) {
                    for (; !src.eof() && src.field(QStringLiteral("SBJ_AB")).asString() == partner; src.next())
                        CopyRecords(src, dst, false);
                }
                tx.commit();
            }
        }
        IndexDef ix;
        ix.name = QStringLiteral("T_RP2");
        ix.fields = {QStringLiteral("SBJ_AB"), QStringLiteral("CSH_NO")};
        ix.caseInsensitive = true;
        work->addIndex(kOpenBills, ix);
        openBills.setDatabase(work);
        openBills.setTableName(kOpenBills);
    }
    openBills.setIndexName(QStringLiteral("T_RP2"));
    openBills.open();
}

OpenBillParts SplitOpenBillDescription(const QString& description)
{
    const QString dsp = DbcsFit(description, 40);
    auto part = [&dsp](int from, int columns) {
        QString s = DbcsMid(dsp, from, columns);
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    };
    return {part(1, 8), part(9, 9), part(18, 10), part(18, 23)};
}

void AddOpenBillLine(Table& openBills, Table& line)
{
    const OpenBillParts parts = SplitOpenBillDescription(line.field(QStringLiteral("DSP_NAME")).asString());
    openBills.append();
    try {
        openBills.setValue(QStringLiteral("JRN_NO"), line.field(QStringLiteral("JRN_NO")).value());
        openBills.setValue(QStringLiteral("SBJ_AB"), parts.partner);
        openBills.setValue(QStringLiteral("CSH_NO"), parts.bill);
        openBills.setValue(QStringLiteral("JRAMT"), line.field(QStringLiteral("JRAMT")).asFloat());
        // A due date that is no date leaves the field empty.
        const QString due = parts.due.trimmed();
        const QDate d = due.isEmpty() ? QDate() : ParseDateText(due, false);
        openBills.field(QStringLiteral("DUE_DA")).setAsDate(d);
        openBills.setValue(QStringLiteral("R16"), parts.remark);
        openBills.setValue(QStringLiteral("RATE"), line.field(QStringLiteral("RATE")).asFloat());
        openBills.setValue(QStringLiteral("FOR_AMT"), line.field(QStringLiteral("FOR_AMT")).asFloat());
        openBills.setValue(QStringLiteral("FORCE_DC"), line.field(QStringLiteral("FORCE_DC")).asBoolean());
        openBills.setValue(QStringLiteral("SBJ_NO"), line.field(QStringLiteral("SBJ_NO")).value());
        openBills.post();
    } catch (...) {
        openBills.cancel();
        throw;
    }
}

void ClearOpeningItems()
{
    auto db = listsDb();
    for (const QString& t : {QStringLiteral("ACREC"), QStringLiteral("ACPAY")})
        if (db->hasTable(t))
            db->emptyTable(t);
}

bool CanClearOpenings() { return true; }

// ---------------------------------------------------------------- drill-down

void SetVoucherEntryOpeners(VoucherOpener signedAmountEntry, VoucherOpener debitCreditEntry)
{
    signedOpener() = std::move(signedAmountEntry);
    debitCreditOpener() = std::move(debitCreditEntry);
}

bool VoucherEntryAvailable()
{
    return bool(UseDebitCreditEntry ? debitCreditOpener() : signedOpener());
}

void OpenVoucherByNumber(const QString& voucherNo)
{
    const VoucherOpener& open = UseDebitCreditEntry ? debitCreditOpener() : signedOpener();
    if (!open)
        throw EAppErr(QStringLiteral("凭证 %1 无法开启").arg(voucherNo));
    open(voucherNo);
}

} // namespace qw
