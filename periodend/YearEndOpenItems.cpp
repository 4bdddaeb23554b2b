/*
 * Carries what is still unsettled at year-end into the next year: items of control accounts, open
 * bills, foreign-currency balances, notes and letters of credit. Each step works out from the open
 * year what remains, then puts rows by key or replaces the whole table, and records settled since
 * an earlier run leave the next year again. The field lists at the top are shared with the
 * master-record steps through PositionalFields. The letter-of-credit step also flags settled
 * letters in the open year, and ends by testing the next year's letters against next-year
 * repayments, so its order matters.
 */
#include "periodend/YearEndOpenItems.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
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
QString trimmedText(const QVariant& v)
{
    return v.toString().trimmed();
}

// A bill line's amount, red ink taken off (the payable bills name the fields alike).
double effect(const QVariantMap& r)
{
    const double a = r.value(acrec::kJramt).toDouble();
    return r.value(acrec::kForceDc).toBool() ? -a : a;
}
} // namespace

// ---------------------------------------------------------------- positional copies

const QList<PositionalCopy>& YearEndPositionalCopies()
{
    static const QList<PositionalCopy> copies = [] {
        // The text is split at single blanks, so a list broken over two literals needs a blank at
        // the end of the first; without it RATE and REMARK of ACLC1 would join into one unknown
        // field name, and a doubled blank would add an empty one.
        auto list = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QList<PositionalCopy> c;
        c.append({QStringLiteral("CKREC"), 1, 0, 8,
                  list("TIC_AMT REC0_DA DUE_DA REC0_NO CUS_NO CUS_AB REC_NO SBJ_NO")});
        c.append({QStringLiteral("CKPAY"), 2, 0, 8,
                  list("TIC_AMT PAY0_DA DUE_DA PAY0_NO VDR_NO VDR_AB PAY_NO SBJ_NO")});
        // The slip lists include the writer field, so slips keep the writer they have and
        // CarryForwardNotes adds no mark to them.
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
    // Returned for a table without a list. A caller then picks no fields and writes only what it
    // adds itself, with no error, so a new table must be entered above first. Both results are
    // static, so the reference stays valid.
    static const QStringList none;
    for (const PositionalCopy& c : YearEndPositionalCopies())
        if (c.table == table)
            return c.fields;
    return none;
}

// ---------------------------------------------------------------- control accounts

void CarryForwardControlAccounts(const YearEndBooks& b)
{
    const QStringList copied{acc12::kId1No,   acc12::kId1Name, acc12::kId2No,   acc12::kId2Name,
                             acc12::kId2Flag, acc12::kId3No,   acc12::kId3Name, acc12::kSbjType};
    NextYearRows next(b.next, acc12::kTable, {acc12::kSbjNo});
    for (const QVariantMap& r : RowsOf(b.open, acc12::kTable, {acc12::kSbjNo})) {
        QVariantMap v = PickFields(r, copied);
        v.insert(acc12::kUsername, kYearEndMark);
        next.put({r.value(acc12::kSbjNo)}, v);
    }
}

void CarryForwardControlItems(const YearEndBooks& b)
{
    const QStringList order{lyc12::kSbjNo, lyc12::kJrnNo, lyc12::kItem};
    const QStringList fields = TableFieldNames(b.next, lyc12::kTable);
    const std::vector<QVariantMap> controls = RowsOf(b.open, acc12::kTable, {acc12::kSbjNo});
    QSet<QString> controlled;
    for (const QVariantMap& c : controls)
        controlled.insert(trimmedText(c.value(acc12::kSbjNo)));

    std::vector<QVariantMap> wanted;
    QHash<QString, double> lastItem;   // account and voucher: the highest line number taken
    QSet<QString> taken;
    auto place = [&](QVariantMap& r) {
        const QString head = trimmedText(r.value(lyc12::kSbjNo)) + QChar(0x1f) + trimmedText(r.value(lyc12::kJrnNo));
        double item = r.value(lyc12::kItem).toDouble();
        // An opening item may carry the number and line of a voucher line: both stay, the later one on the next free line.
        if (taken.contains(head + QChar(0x1f) + QString::number(item, 'g', 15))) {
            item = lastItem.value(head) + 1;
            r.insert(lyc12::kItem, item);
        }
        taken.insert(head + QChar(0x1f) + QString::number(item, 'g', 15));
        lastItem[head] = std::max(lastItem.value(head), item);
    };
    for (QVariantMap r : RowsOf(b.next, lyc12::kTable, order)) {
        StepProgress(QStringLiteral("管制科目 %1 结转中...").arg(trimmedText(r.value(lyc12::kSbjNo))));
        // Rows of controlled accounts are dropped here and written afresh below from the open
        // items, so a rerun does not double them. Accounts the open year does not control keep
        // their rows.
        if (controlled.contains(trimmedText(r.value(lyc12::kSbjNo))))
            continue;
        place(r);
        wanted.push_back(r);
    }
    int n = 0;
    auto work = TempDatabase().get();
    for (const QVariantMap& c : controls) {
        const QString account = trimmedText(c.value(acc12::kSbjNo));
        // Only accounts whose first character sorts before 4 have items to carry; 1144 passes and
        // 4101 does not. The classes from 4 up are income and expense, whose balance goes into the
        // year's result. With their old rows dropped above, a controlled account of those classes
        // ends with none.
        if (account.isEmpty() || account.at(0) >= QLatin1Char('4'))
            continue;
        bool isNumber = false;
        // A flag that is not a number counts as 0. Below 2 the width is kId1No itself, otherwise
        // kId2No plus 8: flag 1 with kId1No 10 gives 10, flag 2 with kId2No 6 gives 14.
        int kind = trimmedText(c.value(acc12::kId2Flag)).toInt(&isNumber);
        if (!isNumber)
            kind = 0;
        const int width = kind < 2 ? c.value(acc12::kId1No).toInt() : c.value(acc12::kId2No).toInt() + 8;
        {
            // BuildOpenItems fills a work table in the temporary database, one account at a time.
            // It is closed, and its scope left, before RowsOf reads the rows back.
            Table items(work, QString());
            BuildOpenItems(items, account, width, QStringLiteral("_ALL_AB_"), false, true);
            items.close();
        }
        const std::vector<QVariantMap> open =
            RowsOf(work, openitemrows::kTable, {openitemrows::kId1Nos, openitemrows::kJrnNo, openitemrows::kItem});
        for (const QVariantMap& o : open) {
            StepProgress(QStringLiteral("管制科目结转中... 第 %1 笔").arg(++n));
            QVariantMap r;
            r.insert(lyc12::kSbjNo, account);
            // The open items name these fields as the opening items do.
            for (const QString& f : {lyc12::kJrnNo, lyc12::kItem, lyc12::kDspName, lyc12::kJramt, lyc12::kForceDc,
                                     lyc12::kRate, lyc12::kForAmt})
                r.insert(f, o.value(f));
            r.insert(lyc12::kBFlag, true);
            r.insert(lyc12::kUsername, QString());
            place(r);
            wanted.push_back(r);
        }
    }
    // ReplaceRows is given the same key order, so the list is brought into it: account, voucher,
    // line. Lines compare as numbers, which puts 10 after 9; kept rows and new items fall into one
    // sequence.
    std::stable_sort(wanted.begin(), wanted.end(), [](const QVariantMap& x, const QVariantMap& y) {
        const QString ax = trimmedText(x.value(lyc12::kSbjNo)), ay = trimmedText(y.value(lyc12::kSbjNo));
        if (ax != ay)
            return ax < ay;
        const QString jx = trimmedText(x.value(lyc12::kJrnNo)), jy = trimmedText(y.value(lyc12::kJrnNo));
        if (jx != jy)
            return jx < jy;
        return x.value(lyc12::kItem).toDouble() < y.value(lyc12::kItem).toDouble();
    });
    ReplaceRows(b.next, lyc12::kTable, wanted, order, fields);
}

// ---------------------------------------------------------------- open bills

void CarryForwardOpenBills(const YearEndBooks& b)
{
    int n = 0;
    for (const bool receivable : {true, false}) {
        // The payable bills name their fields as the receivable ones do.
        const QString table = receivable ? acrec::kTable : acpay::kTable;
        const QString role = receivable ? accpar::kSbj1144 : accpar::kSbj2143;
        // Voucher lines are matched on the first four characters of the account, so a parameter of
        // 114401 selects everything under 1144. A blank parameter skips the vouchers, and only the
        // bills already in the open year's table are considered.
        const QString main =
            Query(b.open, accpar::kTable).select({role}).limit(1).scalar().toString().trimmed().left(4);
        std::vector<QVariantMap> lines = RowsOf(b.open, table, {acrec::kSbjAb, acrec::kItem});
        if (!main.isEmpty()) {
            const QStringList src{acjrm::kJrnNo,  acjrm::kDspName, acjrm::kJramt, acjrm::kRate,
                                  acjrm::kForAmt, acjrm::kForceDc, acjrm::kSbjNo};
            Query(b.open, acjrm::kTable)
                .select(src)
                .where(Cond::eq(acjrm::kSbj4No, main).noCase())
                .orderBy(acjrm::kJrnDa)
                .orderBy(acjrm::kJrnNo)
                .orderBy(acjrm::kItem)
                .forEach([&](const QVariantList& v) {
                    StepProgress(QStringLiteral("结转中... 第 %1 笔").arg(++n));
                    const OpenBillParts parts = SplitOpenBillDescription(v.at(1).toString());
                    QVariantMap r;
                    r.insert(acrec::kJrnNo, v.at(0));
                    r.insert(acrec::kSbjAb, parts.partner);
                    r.insert(acrec::kCshNo, parts.bill);
                    r.insert(acrec::kJramt, v.at(2));
                    r.insert(acrec::kR16, parts.remark);
                    r.insert(acrec::kRate, v.at(3));
                    r.insert(acrec::kForAmt, v.at(4));
                    r.insert(acrec::kForceDc, v.at(5));
                    r.insert(acrec::kSbjNo, v.at(6));
                    lines.push_back(r);
                });
        }
        // Bill by bill (partner and bill number, letter case ignored), lines in the order they came.
        auto billOf = [](const QVariantMap& r) {
            return trimmedText(r.value(acrec::kSbjAb)).toUpper() + QChar(0x1f)
                + trimmedText(r.value(acrec::kCshNo)).toUpper();
        };
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const QVariantMap& x, const QVariantMap& y) { return billOf(x) < billOf(y); });
        // The sum over a bill's lines is what remains open, and must be complete before any line
        // is chosen. 1000 less red 400 and red 600 gives 0 and all three lines stay behind; with
        // only the red 400 the total is 600 and both lines are carried as they are, not one line
        // of 600.
        QHash<QString, double> totals;
        for (const QVariantMap& r : lines)
            totals[billOf(r)] += effect(r);
        const QStringList carried{acrec::kSbjAb,  acrec::kJrnNo,  acrec::kCshNo, acrec::kSbjNo, acrec::kJramt,
                                  acrec::kForceDc, acrec::kForAmt, acrec::kRate,  acrec::kR16,   acrec::kUsername};
        std::vector<QVariantMap> wanted;
        for (const QVariantMap& r : lines) {
            StepProgress(QStringLiteral("结转中... 第 %1 笔").arg(++n));
            // Settled is zero at the amount decimals, as everywhere else bills are settled.
            if (RoundAmount(AmountDecimals, totals.value(billOf(r))) == 0)
                continue;
            QVariantMap c = PickFields(r, carried);
            c.insert(acrec::kUsername, kYearEndMark);
            wanted.push_back(c);
        }
        // The table numbers its rows: compare and write them in that order.
        const std::vector<QVariantMap> stored = RowsOf(b.next, table, {acrec::kItem});
        if (SameRows(stored, wanted, carried))
            continue;
        // One difference rewrites the whole table, since the wanted rows carry no key to be
        // matched by. If a run stops between the deletion and the inserts, the next run finds the
        // stored rows unequal to the wanted ones and writes them again.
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
    // The query may find nothing; rate and balance then start from 0 and the movements are
    // replayed all the same.
    const ResultSet acc =
        Query(b.open, acfor::kTable).select({acfor::kAmt, acfor::kRate}).where(Cond::eq(acfor::kForNo, account)).exec();
    double bal = acc.isEmpty() ? 0 : acc.number(0, acfor::kAmt);
    double rate = acc.isEmpty() ? 0 : acc.number(0, acfor::kRate);
    double last = rate, prev = bal;
    double local = RoundAmount(2, rate * bal);
    Query(b.open, acfio::kTable)
        .select({acfio::kOAmt, acfio::kIAmt, acfio::kRate})
        .where(Cond::eq(acfio::kForNo, account))
        .orderBy(acfio::kFioDa)
        .orderBy(acfio::kItem)
        .forEach([&](const QVariantList& r) {
            // Rows are replayed by date and line. Opening 100 at 7 gives local 700; receiving 100
            // at 7.2 adds 720, so the rate becomes 1420 / 200 = 7.1; paying out 50 then takes off
            // 355, leaving 150 with 1065 at the unchanged 7.1.
            const double out = r.at(0).toDouble(), in = r.at(1).toDouble(), inRate = r.at(2).toDouble();
            bal = bal - out + in;
            double outLocal = 0, inLocal = 0;
            if (out != 0) {
                // A payment leaves at the average rate of the moment.
                outLocal = RoundAmount(2, out * rate);
            } else {
                inLocal = RoundAmount(2, inRate * in);
                // prev is the balance before this row, so in + prev is the balance after the
                // receipt; a sum of 0 gives rate 0 instead of a division by zero.
                rate = (in + prev) != 0 ? RoundAmount(4, (inLocal + local) / (in + prev)) : 0;
                // An overdrawn account can give a negative average, and the last usable rate is
                // taken instead: with -100 standing at -700, a receipt of 150 worth 600 gives -100
                // / 50 = -2, and the rate stays 7.
                if (rate >= 0)
                    last = rate;
                else
                    rate = last;
            }
            double newLocal = local - outLocal + inLocal;
            // Clears the rounding remainder once the account is empty, or it would enter the next
            // average. From zero, 1000 at 0.3333 and 2000 at 0.3334 make 1000.10 at rate 0.3334;
            // paying out 3000 takes 1000.20 and would leave -0.10.
            if (bal == 0)
                newLocal = 0;
            prev = bal;
            local = newLocal;
        });
    return {rate, bal};
}

void CarryForwardForeignAccounts(const YearEndBooks& b)
{
    NextYearRows next(b.next, acfor::kTable, {acfor::kForNo});
    for (const QVariantMap& r : RowsOf(b.open, acfor::kTable, {acfor::kForNo})) {
        const QString no = trimmedText(r.value(acfor::kForNo));
        const ForeignYearEnd e = ForeignAccountYearEnd(b, no);
        QVariantMap v = PickFields(r, {acfor::kForName, acfor::kDolNo, acfor::kForDa, acfor::kSbj1102});
        v.insert(acfor::kRate, e.rate);
        v.insert(acfor::kAmt, e.balance);
        v.insert(acfor::kUsername, kYearEndMark);
        next.put({r.value(acfor::kForNo)}, v);
    }
}

// ---------------------------------------------------------------- notes

void CarryForwardNotes(const YearEndBooks& b)
{
    int n = 0;
    for (const bool receivable : {true, false}) {
        // The payable notes and slips name the fields used here as the receivable ones do.
        const QString notes = receivable ? ckrec::kTable : ckpay::kTable;
        const QString slips = receivable ? ckrem::kTable : ckpam::kTable;
        const QString text = receivable ? QStringLiteral("应收票据年度结转中... 第 %1 笔")
                                        : QStringLiteral("应付票据年度结转中... 第 %1 笔");
        NextYearRows nextNotes(b.next, notes, {ckrec::kTicket});
        NextYearRows nextSlips(b.next, slips, {ckrem::kTicket, ckrem::kItem});
        QHash<QString, std::vector<QVariantMap>> slipsOf;
        for (const QVariantMap& s : RowsOf(b.open, slips, {ckrem::kTicket, ckrem::kItem}))
            slipsOf[trimmedText(s.value(ckrem::kTicket))].push_back(s);
        for (const QVariantMap& r : RowsOf(b.open, notes, {ckrec::kTicket})) {
            StepProgress(text.arg(++n));
            const QVariant ticket = r.value(ckrec::kTicket);
            // Only notes with status 0 and no delete flag are outstanding; a missing status reads
            // as 0 and counts too. The rest are removed from the next year together with their
            // slips, because an earlier run may have carried them before they were settled.
            if (r.value(ckrec::kStatus).toInt() != 0 || r.value(ckrec::kDelFlag).toBool()) {
                nextNotes.remove({ticket});
                for (const QVariantList& k : nextSlips.keys())
                    if (trimmedText(k.at(0)) == trimmedText(ticket))
                        nextSlips.remove(k);
                continue;
            }
            QVariantMap v = PickFields(r, PositionalFields(notes));
            v.insert(ckrec::kUsername, kYearEndMark);
            // A status the next year gave the note stays; only an empty one becomes outstanding.
            const QVariantMap stored = nextNotes.row({ticket});
            if (stored.isEmpty() || stored.value(ckrec::kStatus).isNull())
                v.insert(ckrec::kStatus, 0);
            if (stored.isEmpty() || stored.value(ckrec::kDelFlag).isNull())
                v.insert(ckrec::kDelFlag, false);
            nextNotes.put({ticket}, v);
            // The slip is keyed by the ticket as stored with the note, not by its own, so blanks
            // that differ between the two tables do not part them.
            for (const QVariantMap& s : slipsOf.value(trimmedText(ticket)))
                nextSlips.put({ticket, s.value(ckrem::kItem)}, PickFields(s, PositionalFields(slips)));
        }
    }
}

// ---------------------------------------------------------------- letters of credit

namespace {
// Used on the open and the next year's books. A letter without repayments sums to null, which
// reads as 0. The result is rounded to the same decimals as issuedOf, which is what lets the
// callers compare with == and >.
double repaidOf(const std::shared_ptr<Database>& db, const QString& letter)
{
    return RoundAmount(AmountDecimals, Query(db, aclc3::kTable)
                              .sum(aclc3::kLc3Amt, QStringLiteral("S"))
                              .where(Cond::eq(aclc3::kLciNo, letter))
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
    NextYearRows nextLetters(b.next, aclc1::kTable, {aclc1::kLciNo});
    NextYearRows nextBorrowings(b.next, aclc2::kTable, {aclc2::kLciNo, aclc2::kItem});
    NextYearRows nextRepayments(b.next, aclc3::kTable, {aclc3::kLciNo, aclc3::kItem});
    auto rowsOfLetter = [&](NextYearRows& rows, const QString& letter) {
        QList<QVariantList> out;
        for (const QVariantList& k : rows.keys())
            if (trimmedText(k.at(0)) == letter)
                out << k;
        return out;
    };
    auto issuedOf = [](const QVariantMap& l) {
        return RoundAmount(AmountDecimals, l.value(aclc1::kLc1Amt).toDouble() + l.value(aclc1::kLc2Amt).toDouble());
    };
    const std::vector<QVariantMap> letters = RowsOf(b.open, aclc1::kTable, {aclc1::kLciNo});
    for (const QVariantMap& l : letters) {
        const QString no = trimmedText(l.value(aclc1::kLciNo));
        StepProgress(no + QStringLiteral("结转中..."));
        const double repaid = repaidOf(b.open, no);
        const double issued = issuedOf(l);
        // Three cases: issued 600 + 400 and repaid 1000 is settled, repaid 700 is carried, repaid
        // 1200 is only reported. A letter with both sides 0 also counts as settled.
        if (repaid == issued) {
            // The flag is set in the open year, the one place in these steps that writes to it; a
            // letter already flagged is not written again.
            if (!l.value(aclc1::kPos).toBool())
                Update(b.open, aclc1::kTable).set(aclc1::kPos, true).where(Cond::eq(aclc1::kLciNo, no)).exec();
            nextLetters.remove({l.value(aclc1::kLciNo)});
            for (const QVariantList& k : rowsOfLetter(nextBorrowings, no))
                nextBorrowings.remove(k);
            for (const QVariantList& k : rowsOfLetter(nextRepayments, no))
                nextRepayments.remove(k);
        } else if (repaid > issued) {
            // An over-repaid letter is neither put nor removed here; the rows the next year holds
            // for it, with their borrowings and repayments, stay.
            LogError(no + QStringLiteral(" 还款金额大于开状金额 ") + QString::number(repaid, 'g', 15) + QLatin1Char(' ')
                     + QString::number(issued, 'g', 15));
        } else {
            QVariantMap v = PickFields(l, PositionalFields(aclc1::kTable));
            v.insert(aclc1::kUsername, kSystemCarryMark);
            nextLetters.put({l.value(aclc1::kLciNo)}, v);
            // The repayments name the fields used here as the borrowings do.
            for (auto [table, rows] : {std::pair<QString, NextYearRows*>{aclc2::kTable, &nextBorrowings},
                                       std::pair<QString, NextYearRows*>{aclc3::kTable, &nextRepayments}}) {
                // Copied only while the next year has no line for this letter, since it may have
                // added its own by now; judged separately for borrowings and repayments. Putting
                // open-year lines over them could replace a next-year line with the same number.
                if (!rowsOfLetter(*rows, no).isEmpty())
                    continue;
                for (const QVariantMap& r :
                     RowsOf(b.open, table, {aclc2::kLciNo, aclc2::kItem}, Cond::eq(aclc2::kLciNo, no))) {
                    QVariantMap c = PickFields(r, PositionalFields(table));
                    c.insert(aclc2::kUsername, kSystemCarryMark);
                    rows->put({r.value(aclc2::kLciNo), r.value(aclc2::kItem)}, c);
                }
            }
        }
    }

    // Bank lines.
    NextYearRows nextBanks(b.next, acrat::kTable, {acrat::kBnkNo});
    QSet<QString> openBanks;
    // Has to precede the two checks below, which look the banks up in nextBanks.
    for (const QVariantMap& r : RowsOf(b.open, acrat::kTable, {acrat::kBnkNo})) {
        QVariantMap c = PickFields(r, PositionalFields(acrat::kTable));
        c.insert(acrat::kUsername, kSystemCarryMark);
        nextBanks.put({r.value(acrat::kBnkNo)}, c);
    }
    QHash<QString, QString> bankOf;
    for (const QVariantMap& l : letters)
        bankOf.insert(trimmedText(l.value(aclc1::kLciNo)), trimmedText(l.value(aclc1::kBnkNo)));
    for (const QVariantMap& l : letters) {
        if (l.value(aclc1::kLc1Da).toDate().year() != b.openYear)
            continue;
        const QString no = trimmedText(l.value(aclc1::kLciNo)), bank = trimmedText(l.value(aclc1::kBnkNo));
        StepProgress(no + QStringLiteral(" 结转中..."));
        if (!nextBanks.contains({bank}))
            LogError(padded(b.open, aclc1::kTable, aclc1::kLciNo, no) + QLatin1Char(' ')
                     + padded(b.open, aclc1::kTable, aclc1::kBnkNo, bank) + QStringLiteral(" 不存在银行额度档"));
    }
    for (const QVariantMap& r : RowsOf(b.open, aclc3::kTable, {aclc3::kLciNo, aclc3::kItem})) {
        if (r.value(aclc3::kLc3Da).toDate().year() != b.openYear)
            continue;
        const QString no = trimmedText(r.value(aclc3::kLciNo));
        StepProgress(no + QStringLiteral(" 结转中..."));
        if (!bankOf.contains(no)) {
            LogError(padded(b.open, aclc3::kTable, aclc3::kLciNo, no) + QStringLiteral(" 不存在开状档"));
            continue;
        }
        if (!nextBanks.contains({bankOf.value(no)}))
            LogError(padded(b.open, aclc1::kTable, aclc1::kBnkNo, bankOf.value(no))
                     + QStringLiteral(" 不存在银行额度档"));
    }

    // Every next-year letter is closed or open by its own repayments.
    for (const QVariantList& k : nextLetters.keys()) {
        const QVariantMap l = nextLetters.row(k);
        const QString no = trimmedText(k.at(0));
        // Read from the next year's table, so the copied repayments and any entered there count
        // alike; this is why the loop comes last.
        const double repaid = repaidOf(b.next, no);
        const double issued = issuedOf(l);
        if (repaid > issued)
            LogError(QStringLiteral("错误：还款超过开状金额"));
        // Replaces the flag copied from the open year. A letter for 1000 with 1000 repaid by
        // next-year lines becomes closed, with 700 it stays open, and an over-repaid one is logged
        // and counts as open.
        nextLetters.put(k, {{aclc1::kPos, repaid == issued}});
    }
}

} // namespace qw
