#include "periodend/YearEndOpenItems.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/shell/UiPort.h"
#include "periodend/NextYearRows.h"
#include "vouchers/OpenBills.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qw {

namespace {
const QString kMark = QStringLiteral("年度结转");
const QString kSystemMark = QStringLiteral("系统结转");
const QString kUser = QStringLiteral("USERNAME");

QString trimmedText(const QVariant& v)
{
    return v.toString().trimmed();
}

double effect(const QVariantMap& r)
{
    const double a = r.value(QStringLiteral("JRAMT")).toDouble();
    return r.value(QStringLiteral("FORCE_DC")).toBool() ? -a : a;
}
} // namespace

// ---------------------------------------------------------------- positional copies

const QList<PositionalCopy>& YearEndPositionalCopies()
{
    static const QList<PositionalCopy> copies = [] {
        auto list = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QList<PositionalCopy> c;
        c.append({QStringLiteral("CKREC"), 1, 0, 8,
                  list("TIC_AMT REC0_DA DUE_DA REC0_NO CUS_NO CUS_AB REC_NO SBJ_NO")});
        c.append({QStringLiteral("CKPAY"), 2, 0, 8,
                  list("TIC_AMT PAY0_DA DUE_DA PAY0_NO VDR_NO VDR_AB PAY_NO SBJ_NO")});
        c.append({QStringLiteral("CKREM"), 1, 0, 6, list("ITEM ISU_NO TOTAL USERNAME CRE_DA B_FLAG")});
        c.append({QStringLiteral("CKPAM"), 1, 0, 6, list("ITEM RCV_NO TOTAL USERNAME CRE_DA B_FLAG")});
        c.append({QStringLiteral("ACLC1"), 0, 2, 0,
                  list("LCI_NO LC1_DA BNK_NO LCC_NO LC1_RAT LC1_AMT LC2_RAT LC2_AMT LONG_DA LONG_AMT PRJ_NO RATE "
                       "REMARK POS")});
        c.append({QStringLiteral("ACLC2"), 0, 2, 0,
                  list("LCI_NO ITEM T_FLAG LC2_DA LC2_AMT R_FLAG DUE_DA LONG_DA LONG_AMT LC22_AMT")});
        c.append({QStringLiteral("ACLC3"), 0, 2, 0,
                  list("LCI_NO ITEM T_FLAG LC3_DA LC3_AMT R_FLAG LC3_INT LC33_AMT")});
        c.append({QStringLiteral("ACRAT"), 0, 2, 0, list("BNK_NO BNK_NAME DOL_NO LCS_AMT LCE_AMT LCO_AMT")});
        c.append({QStringLiteral("FXFIX"), 0, 0, 19,
                  list("FIX_NO FIX_ENO FIX_NAME SER_NO SBJ_NO DEP_NO QTY UNIT GAIN_DA RATE O_YEAR N_YEAR C_YEAR "
                       "O_AMT F_AMT P_AMT STATUS CAN_DA REMARK")});
        c.append({QStringLiteral("FXFIXR"), 0, 0, 10,
                  list("FIX_NO FIX_NAME SER_NO SBJ_NO DEP_NO QTY UNIT GAIN_DA O_AMT STATUS")});
        c.append({QStringLiteral("APRJM"), 0, 2, 0, list("PRJ_NO JRN_NO ITEM SBJ_NO DEP_NO JRAMT DSP_NAME FORCE_DC")});
        c.append({QStringLiteral("ACMON"), 0, 2, 0, list("JRN_NO ADJUST REMARK PIECES")});
        // Partners: every field but the user mark (the last data field must not be lost).
        c.append({QStringLiteral("IVCUS"), 0, 1, 0,
                  list("CUS_NO CUS_AB CUS_NAME CONTRACT TEL1 TEL2 FAX UNICODE EMP_NUM ADDR_1 ADDR_2 ADDR_3 PAY EMP_NO "
                       "CUS_RATE CUS_TYPE ENG_NAME FAX_DA CUS_CNT CUS_TOT CUS_BAD FIRST_DA LAST_DA ACC_RCV ACC_PRE")});
        c.append({QStringLiteral("IVVDR"), 0, 1, 0,
                  list("VDR_NO VDR_AB VDR_NAME CONTRACT TEL1 TEL2 FAX UNICODE EMP_NUM ADDR_1 ADDR_2 ADDR_3 PAY EMP_NO "
                       "VDR_RATE VDR_TYPE ENG_NAME CRE_DA VDR_CNT VDR_TOT VDR_BAD FIRST_DA LAST_DA ACC_PAY ACC_PRE")});
        c.append({QStringLiteral("CPBEMP"), 0, 1, 0,
                  list("EMP_NO EMP_NAME IDN TEL1 TEL2 CONTACT BIRTH DEP_NO TIT_NAME SEX MARRY BLOOD ONDUTY OFFDUTY "
                       "ADDR1 ADDR2")});
        return c;
    }();
    return copies;
}

const QStringList& PositionalFields(const QString& table)
{
    static const QStringList none;
    for (const PositionalCopy& c : YearEndPositionalCopies())
        if (c.table == table)
            return c.fields;
    return none;
}

// ---------------------------------------------------------------- control accounts

void CarryForwardControlAccounts(const YearEndBooks& b)
{
    const QStringList copied{QStringLiteral("ID1_NO"),  QStringLiteral("ID1_NAME"), QStringLiteral("ID2_NO"),
                             QStringLiteral("ID2_NAME"), QStringLiteral("ID2_FLAG"), QStringLiteral("ID3_NO"),
                             QStringLiteral("ID3_NAME"), QStringLiteral("SBJ_TYPE")};
    NextYearRows next(b.next, QStringLiteral("ACC12"), {QStringLiteral("SBJ_NO")});
    for (const QVariantMap& r : RowsOf(b.open, QStringLiteral("ACC12"), {QStringLiteral("SBJ_NO")})) {
        QVariantMap v = PickFields(r, copied);
        v.insert(kUser, kMark);
        next.put({r.value(QStringLiteral("SBJ_NO"))}, v);
    }
}

void CarryForwardControlItems(const YearEndBooks& b)
{
    const QStringList order{QStringLiteral("SBJ_NO"), QStringLiteral("JRN_NO"), QStringLiteral("ITEM")};
    const QStringList fields = TableFieldNames(b.next, QStringLiteral("LYC12"));
    const std::vector<QVariantMap> controls = RowsOf(b.open, QStringLiteral("ACC12"), {QStringLiteral("SBJ_NO")});
    QSet<QString> controlled;
    for (const QVariantMap& c : controls)
        controlled.insert(trimmedText(c.value(QStringLiteral("SBJ_NO"))));

    std::vector<QVariantMap> wanted;
    QHash<QString, double> lastItem;   // account and voucher: the highest line number taken
    QSet<QString> taken;
    auto place = [&](QVariantMap& r) {
        const QString head = trimmedText(r.value(QStringLiteral("SBJ_NO"))) + QChar(0x1f) + trimmedText(r.value(QStringLiteral("JRN_NO")));
        double item = r.value(QStringLiteral("ITEM")).toDouble();
        // An opening item may carry the number and line of a voucher line: both stay, the later one on the next free line.
        if (taken.contains(head + QChar(0x1f) + QString::number(item, 'g', 15))) {
            item = lastItem.value(head) + 1;
            r.insert(QStringLiteral("ITEM"), item);
        }
        taken.insert(head + QChar(0x1f) + QString::number(item, 'g', 15));
        lastItem[head] = std::max(lastItem.value(head), item);
    };
    for (QVariantMap r : RowsOf(b.next, QStringLiteral("LYC12"), order)) {
        StepProgress(QStringLiteral("管制科目 %1 结转中...").arg(trimmedText(r.value(QStringLiteral("SBJ_NO")))));
        if (controlled.contains(trimmedText(r.value(QStringLiteral("SBJ_NO")))))
            continue;
        place(r);
        wanted.push_back(r);
    }
    int n = 0;
    auto work = TempDatabase().get();
    for (const QVariantMap& c : controls) {
        const QString account = trimmedText(c.value(QStringLiteral("SBJ_NO")));
        if (account.isEmpty() || account.at(0) >= QLatin1Char('4'))
            continue;
        bool isNumber = false;
        int kind = trimmedText(c.value(QStringLiteral("ID2_FLAG"))).toInt(&isNumber);
        if (!isNumber)
            kind = 0;
        const int width = kind < 2 ? c.value(QStringLiteral("ID1_NO")).toInt() : c.value(QStringLiteral("ID2_NO")).toInt() + 8;
        {
            Table items(work, QString());
            BuildOpenItems(items, account, width, QStringLiteral("_ALL_AB_"), false, true);
            items.close();
        }
        const std::vector<QVariantMap> open =
            RowsOf(work, QStringLiteral("_T_C12"), {QStringLiteral("ID1_NOS"), QStringLiteral("JRN_NO"), QStringLiteral("ITEM")});
        for (const QVariantMap& o : open) {
            StepProgress(QStringLiteral("管制科目结转中... 第 %1 笔").arg(++n));
            QVariantMap r;
            r.insert(QStringLiteral("SBJ_NO"), account);
            for (const char* f : {"JRN_NO", "ITEM", "DSP_NAME", "JRAMT", "FORCE_DC", "RATE", "FOR_AMT"})
                r.insert(QString::fromLatin1(f), o.value(QString::fromLatin1(f)));
            r.insert(QStringLiteral("B_FLAG"), true);
            r.insert(kUser, QString());
            place(r);
            wanted.push_back(r);
        }
    }
    std::stable_sort(wanted.begin(), wanted.end(), [](const QVariantMap& x, const QVariantMap& y) {
        const QString ax = trimmedText(x.value(QStringLiteral("SBJ_NO"))), ay = trimmedText(y.value(QStringLiteral("SBJ_NO")));
        if (ax != ay)
            return ax < ay;
        const QString jx = trimmedText(x.value(QStringLiteral("JRN_NO"))), jy = trimmedText(y.value(QStringLiteral("JRN_NO")));
        if (jx != jy)
            return jx < jy;
        return x.value(QStringLiteral("ITEM")).toDouble() < y.value(QStringLiteral("ITEM")).toDouble();
    });
    ReplaceRows(b.next, QStringLiteral("LYC12"), wanted, order, fields);
}

// ---------------------------------------------------------------- open bills

void CarryForwardOpenBills(const YearEndBooks& b)
{
    int n = 0;
    for (const bool receivable : {true, false}) {
        const QString table = receivable ? QStringLiteral("ACREC") : QStringLiteral("ACPAY");
        const QString role = receivable ? QStringLiteral("SBJ_1144") : QStringLiteral("SBJ_2143");
        const QString main = Query(b.open, QStringLiteral("ACCPAR")).select({role}).limit(1).scalar().toString().trimmed().left(4);
        std::vector<QVariantMap> lines = RowsOf(b.open, table, {QStringLiteral("SBJ_AB"), QStringLiteral("ITEM")});
        if (!main.isEmpty()) {
            const QStringList src{QStringLiteral("JRN_NO"), QStringLiteral("DSP_NAME"), QStringLiteral("JRAMT"),
                                  QStringLiteral("RATE"),   QStringLiteral("FOR_AMT"),  QStringLiteral("FORCE_DC"),
                                  QStringLiteral("SBJ_NO")};
            Query(b.open, QStringLiteral("ACJRM"))
                .select(src)
                .where(Cond::eq(QStringLiteral("SBJ4_NO"), main).noCase())
                .orderBy(QStringLiteral("JRN_DA"))
                .orderBy(QStringLiteral("JRN_NO"))
                .orderBy(QStringLiteral("ITEM"))
                .forEach([&](const QVariantList& v) {
                    StepProgress(QStringLiteral("结转中... 第 %1 笔").arg(++n));
                    const OpenBillParts parts = SplitOpenBillDescription(v.at(1).toString());
                    QVariantMap r;
                    r.insert(QStringLiteral("JRN_NO"), v.at(0));
                    r.insert(QStringLiteral("SBJ_AB"), parts.partner);
                    r.insert(QStringLiteral("CSH_NO"), parts.bill);
                    r.insert(QStringLiteral("JRAMT"), v.at(2));
                    r.insert(QStringLiteral("R16"), parts.remark);
                    r.insert(QStringLiteral("RATE"), v.at(3));
                    r.insert(QStringLiteral("FOR_AMT"), v.at(4));
                    r.insert(QStringLiteral("FORCE_DC"), v.at(5));
                    r.insert(QStringLiteral("SBJ_NO"), v.at(6));
                    lines.push_back(r);
                });
        }
        // Bill by bill (partner and bill number, letter case ignored), lines in the order they came.
        auto billOf = [](const QVariantMap& r) {
            return trimmedText(r.value(QStringLiteral("SBJ_AB"))).toUpper() + QChar(0x1f)
                + trimmedText(r.value(QStringLiteral("CSH_NO"))).toUpper();
        };
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const QVariantMap& x, const QVariantMap& y) { return billOf(x) < billOf(y); });
        QHash<QString, double> totals;
        for (const QVariantMap& r : lines)
            totals[billOf(r)] += effect(r);
        const QStringList carried{QStringLiteral("SBJ_AB"), QStringLiteral("JRN_NO"), QStringLiteral("CSH_NO"),
                                  QStringLiteral("SBJ_NO"), QStringLiteral("JRAMT"),  QStringLiteral("FORCE_DC"),
                                  QStringLiteral("FOR_AMT"), QStringLiteral("RATE"),  QStringLiteral("R16"),
                                  kUser};
        std::vector<QVariantMap> wanted;
        for (const QVariantMap& r : lines) {
            StepProgress(QStringLiteral("结转中... 第 %1 笔").arg(++n));
            // Settled is zero at the amount decimals, as everywhere else bills are settled.
            if (RoundAmount(AmountDecimals, totals.value(billOf(r))) == 0)
                continue;
            QVariantMap c = PickFields(r, carried);
            c.insert(kUser, kMark);
            wanted.push_back(c);
        }
        // The table numbers its rows: compare and write them in that order.
        const std::vector<QVariantMap> stored = RowsOf(b.next, table, {QStringLiteral("ITEM")});
        if (SameRows(stored, wanted, carried))
            continue;
        DeleteRows(b.next, table, Cond());
        BulkInsert ins(b.next, table, carried);
        for (const QVariantMap& r : wanted) {
            QVariantList values;
            for (const QString& f : carried)
                values << r.value(f);
            ins.insert(values);
        }
    }
}

// ---------------------------------------------------------------- foreign accounts

ForeignYearEnd ForeignAccountYearEnd(const YearEndBooks& b, const QString& account)
{
    const ResultSet acc = Query(b.open, QStringLiteral("ACFOR"))
                              .select({QStringLiteral("AMT"), QStringLiteral("RATE")})
                              .where(Cond::eq(QStringLiteral("FOR_NO"), account))
                              .exec();
    double bal = acc.isEmpty() ? 0 : acc.number(0, QStringLiteral("AMT"));
    double rate = acc.isEmpty() ? 0 : acc.number(0, QStringLiteral("RATE"));
    double last = rate, prev = bal;
    double local = RoundAmount(2, rate * bal);
    Query(b.open, QStringLiteral("ACFIO"))
        .select({QStringLiteral("O_AMT"), QStringLiteral("I_AMT"), QStringLiteral("RATE")})
        .where(Cond::eq(QStringLiteral("FOR_NO"), account))
        .orderBy(QStringLiteral("FIO_DA"))
        .orderBy(QStringLiteral("ITEM"))
        .forEach([&](const QVariantList& r) {
            const double out = r.at(0).toDouble(), in = r.at(1).toDouble(), inRate = r.at(2).toDouble();
            bal = bal - out + in;
            double outLocal = 0, inLocal = 0;
            if (out != 0) {
                // A payment leaves at the average rate of the moment.
                outLocal = RoundAmount(2, out * rate);
            } else {
                inLocal = RoundAmount(2, inRate * in);
                rate = (in + prev) != 0 ? RoundAmount(4, (inLocal + local) / (in + prev)) : 0;
                if (rate >= 0)
                    last = rate;
                else
                    rate = last;
            }
            double newLocal = local - outLocal + inLocal;
            if (bal == 0)
                newLocal = 0;
            prev = bal;
            local = newLocal;
        });
    return {rate, bal};
}

void CarryForwardForeignAccounts(const YearEndBooks& b)
{
    NextYearRows next(b.next, QStringLiteral("ACFOR"), {QStringLiteral("FOR_NO")});
    for (const QVariantMap& r : RowsOf(b.open, QStringLiteral("ACFOR"), {QStringLiteral("FOR_NO")})) {
        const QString no = trimmedText(r.value(QStringLiteral("FOR_NO")));
        const ForeignYearEnd e = ForeignAccountYearEnd(b, no);
        QVariantMap v = PickFields(r, {QStringLiteral("FOR_NAME"), QStringLiteral("DOL_NO"), QStringLiteral("FOR_DA"),
                                 QStringLiteral("SBJ_1102")});
        v.insert(QStringLiteral("RATE"), e.rate);
        v.insert(QStringLiteral("AMT"), e.balance);
        v.insert(kUser, kMark);
        next.put({r.value(QStringLiteral("FOR_NO"))}, v);
    }
}

// ---------------------------------------------------------------- notes

void CarryForwardNotes(const YearEndBooks& b)
{
    int n = 0;
    for (const bool receivable : {true, false}) {
        const QString notes = receivable ? QStringLiteral("CKREC") : QStringLiteral("CKPAY");
        const QString slips = receivable ? QStringLiteral("CKREM") : QStringLiteral("CKPAM");
        const QString text = receivable ? QStringLiteral("应收票据年度结转中... 第 %1 笔")
                                        : QStringLiteral("应付票据年度结转中... 第 %1 笔");
        NextYearRows nextNotes(b.next, notes, {QStringLiteral("TICKET")});
        NextYearRows nextSlips(b.next, slips, {QStringLiteral("TICKET"), QStringLiteral("ITEM")});
        QHash<QString, std::vector<QVariantMap>> slipsOf;
        for (const QVariantMap& s : RowsOf(b.open, slips, {QStringLiteral("TICKET"), QStringLiteral("ITEM")}))
            slipsOf[trimmedText(s.value(QStringLiteral("TICKET")))].push_back(s);
        for (const QVariantMap& r : RowsOf(b.open, notes, {QStringLiteral("TICKET")})) {
            StepProgress(text.arg(++n));
            const QVariant ticket = r.value(QStringLiteral("TICKET"));
            if (r.value(QStringLiteral("STATUS")).toInt() != 0 || r.value(QStringLiteral("DEL_FLAG")).toBool()) {
                nextNotes.remove({ticket});
                for (const QVariantList& k : nextSlips.keys())
                    if (trimmedText(k.at(0)) == trimmedText(ticket))
                        nextSlips.remove(k);
                continue;
            }
            QVariantMap v = PickFields(r, PositionalFields(notes));
            v.insert(kUser, kMark);
            // A status the next year gave the note stays; only an empty one becomes outstanding.
            const QVariantMap stored = nextNotes.row({ticket});
            if (stored.isEmpty() || stored.value(QStringLiteral("STATUS")).isNull())
                v.insert(QStringLiteral("STATUS"), 0);
            if (stored.isEmpty() || stored.value(QStringLiteral("DEL_FLAG")).isNull())
                v.insert(QStringLiteral("DEL_FLAG"), false);
            nextNotes.put({ticket}, v);
            for (const QVariantMap& s : slipsOf.value(trimmedText(ticket)))
                nextSlips.put({ticket, s.value(QStringLiteral("ITEM"))}, PickFields(s, PositionalFields(slips)));
        }
    }
}

// ---------------------------------------------------------------- letters of credit

namespace {
double repaidOf(const std::shared_ptr<Database>& db, const QString& letter)
{
    return RoundAmount(AmountDecimals, Query(db, QStringLiteral("ACLC3"))
                              .sum(QStringLiteral("LC3_AMT"), QStringLiteral("S"))
                              .where(Cond::eq(QStringLiteral("LCI_NO"), letter))
                              .scalar()
                              .toDouble());
}

QString padded(const std::shared_ptr<Database>& db, const QString& table, const QString& field, const QString& value)
{
    const FieldDef* f = db->tableDef(table).field(field);
    return DbcsFit(value, f ? f->size : value.size());
}
} // namespace

void CarryForwardLettersOfCredit(const YearEndBooks& b)
{
    ShowProgress(QStringLiteral("LC年度结转"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    const QString kLetter = QStringLiteral("LCI_NO");
    NextYearRows nextLetters(b.next, QStringLiteral("ACLC1"), {kLetter});
    NextYearRows nextBorrowings(b.next, QStringLiteral("ACLC2"), {kLetter, QStringLiteral("ITEM")});
    NextYearRows nextRepayments(b.next, QStringLiteral("ACLC3"), {kLetter, QStringLiteral("ITEM")});
    auto rowsOfLetter = [&](NextYearRows& rows, const QString& letter) {
        QList<QVariantList> out;
        for (const QVariantList& k : rows.keys())
            if (trimmedText(k.at(0)) == letter)
                out << k;
        return out;
    };
    const std::vector<QVariantMap> letters = RowsOf(b.open, QStringLiteral("ACLC1"), {kLetter});
    for (const QVariantMap& l : letters) {
        const QString no = trimmedText(l.value(kLetter));
        StepProgress(no + QStringLiteral("结转中..."));
        const double repaid = repaidOf(b.open, no);
        const double issued = RoundAmount(AmountDecimals, l.value(QStringLiteral("LC1_AMT")).toDouble() + l.value(QStringLiteral("LC2_AMT")).toDouble());
        if (repaid == issued) {
            if (!l.value(QStringLiteral("POS")).toBool())
                Update(b.open, QStringLiteral("ACLC1")).set(QStringLiteral("POS"), true).where(Cond::eq(kLetter, no)).exec();
            nextLetters.remove({l.value(kLetter)});
            for (const QVariantList& k : rowsOfLetter(nextBorrowings, no))
                nextBorrowings.remove(k);
            for (const QVariantList& k : rowsOfLetter(nextRepayments, no))
                nextRepayments.remove(k);
        } else if (repaid > issued) {
            LogError(no + QStringLiteral(" 还款金额大于开状金额 ") + QString::number(repaid, 'g', 15) + QLatin1Char(' ')
                     + QString::number(issued, 'g', 15));
        } else {
            QVariantMap v = PickFields(l, PositionalFields(QStringLiteral("ACLC1")));
            v.insert(kUser, kSystemMark);
            nextLetters.put({l.value(kLetter)}, v);
            for (auto [table, rows] : {std::pair<QString, NextYearRows*>{QStringLiteral("ACLC2"), &nextBorrowings},
                                       std::pair<QString, NextYearRows*>{QStringLiteral("ACLC3"), &nextRepayments}}) {
                if (!rowsOfLetter(*rows, no).isEmpty())
                    continue;
                for (const QVariantMap& r : RowsOf(b.open, table, {kLetter, QStringLiteral("ITEM")}, Cond::eq(kLetter, no))) {
                    QVariantMap c = PickFields(r, PositionalFields(table));
                    c.insert(kUser, kSystemMark);
                    rows->put({r.value(kLetter), r.value(QStringLiteral("ITEM"))}, c);
                }
            }
        }
    }

    // Bank lines.
    NextYearRows nextBanks(b.next, QStringLiteral("ACRAT"), {QStringLiteral("BNK_NO")});
    QSet<QString> openBanks;
    for (const QVariantMap& r : RowsOf(b.open, QStringLiteral("ACRAT"), {QStringLiteral("BNK_NO")})) {
        QVariantMap c = PickFields(r, PositionalFields(QStringLiteral("ACRAT")));
        c.insert(kUser, kSystemMark);
        nextBanks.put({r.value(QStringLiteral("BNK_NO"))}, c);
    }
    QHash<QString, QString> bankOf;
    for (const QVariantMap& l : letters)
        bankOf.insert(trimmedText(l.value(kLetter)), trimmedText(l.value(QStringLiteral("BNK_NO"))));
    for (const QVariantMap& l : letters) {
        if (l.value(QStringLiteral("LC1_DA")).toDate().year() != b.openYear)
            continue;
        const QString no = trimmedText(l.value(kLetter)), bank = trimmedText(l.value(QStringLiteral("BNK_NO")));
        StepProgress(no + QStringLiteral(" 结转中..."));
        if (!nextBanks.contains({bank}))
            LogError(padded(b.open, QStringLiteral("ACLC1"), kLetter, no) + QLatin1Char(' ')
                     + padded(b.open, QStringLiteral("ACLC1"), QStringLiteral("BNK_NO"), bank) + QStringLiteral(" 不存在银行额度档"));
    }
    for (const QVariantMap& r : RowsOf(b.open, QStringLiteral("ACLC3"), {kLetter, QStringLiteral("ITEM")})) {
        if (r.value(QStringLiteral("LC3_DA")).toDate().year() != b.openYear)
            continue;
        const QString no = trimmedText(r.value(kLetter));
        StepProgress(no + QStringLiteral(" 结转中..."));
        if (!bankOf.contains(no)) {
            LogError(padded(b.open, QStringLiteral("ACLC3"), kLetter, no) + QStringLiteral(" 不存在开状档"));
            continue;
        }
        if (!nextBanks.contains({bankOf.value(no)}))
            LogError(padded(b.open, QStringLiteral("ACLC1"), QStringLiteral("BNK_NO"), bankOf.value(no))
                     + QStringLiteral(" 不存在银行额度档"));
    }

    // Every next-year letter is closed or open by its own repayments.
    for (const QVariantList& k : nextLetters.keys()) {
        const QVariantMap l = nextLetters.row(k);
        const QString no = trimmedText(k.at(0));
        const double repaid = repaidOf(b.next, no);
        const double issued = RoundAmount(AmountDecimals, l.value(QStringLiteral("LC1_AMT")).toDouble() + l.value(QStringLiteral("LC2_AMT")).toDouble());
        if (repaid > issued)
            LogError(QStringLiteral("错误：还款超过开状金额"));
        nextLetters.put(k, {{QStringLiteral("POS"), repaid == issued}});
    }
}

} // namespace qw
