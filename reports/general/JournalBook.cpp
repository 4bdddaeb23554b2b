#include "reports/general/JournalBook.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/LedgerSources.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qw {

namespace {

// Any book's table: every book marks its total rows so.
bool isTotal(Table& t) { return t.field(QStringLiteral("FLAG")).asString().trimmed() == QLatin1String("TOT"); }

// Account names found by the account's bytes as read, without a key made per line.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

void keepBytes(QByteArray& kept, QByteArrayView v)
{
    kept.resize(v.size());
    if (!v.isEmpty())
        memcpy(kept.data(), v.data(), size_t(v.size()));
}

WorkTableLayout journalLayout()
{
    const auto amount = [](bool side, const QString& other) {
        return [side, other](const Field& f) {
            SetBookAmountFormat(f, other, side);
            f.props().displayWidth = 12;
        };
    };
    return WorkTableLayout({
        {.name = journalrows::kJrnNo, .size = 10, .caption = "日  期 编号", .width = 100},
        {.name = journalrows::kJrnNobak, .size = 9, .shown = false},
        // Left to its empty default: no row of the book fills it.
        {.name = journalrows::kSbjNo, .size = 10, .shown = false},
        {.name = journalrows::kSbjName, .size = 24, .caption = "科目名称", .width = 150},
        {.name = journalrows::kDspName, .size = 40, .caption = "凭证摘要", .width = 260},
        {.name = journalrows::kDebit, .type = FieldType::Float, .caption = "借方金额",
         .format = amount(true, journalrows::kCredit), .width = 110},
        {.name = journalrows::kCredit, .type = FieldType::Float, .caption = "贷方金额",
         .format = amount(false, journalrows::kDebit), .width = 110},
        {.name = journalrows::kFlag, .size = 4, .shown = false},
    });
}

} // namespace

bool BookSums::dayEmpty() const { return IsZeroAmount(dayDebit) && IsZeroAmount(dayCredit); }

void SetBookAmountFormat(const Field& field, const QString& otherField, bool side)
{
    SetReportAmountFormat(field, AmountDecimals, false);
    const QString format = field.props().displayFormat;
    field.props().getText = [format, side, otherField](const Field& f) {
        Table& t = *f.table();
        const double v = f.asFloat();
        // A line on the other side leaves this column empty, a line on
        // this side shows even 0.
        const bool shown = v != 0 || (side && !isTotal(t) && t.field(otherField).asFloat() == 0);
        return shown ? FormatFloat(format, v) : QString();
    };
}

void SetBookAmountFormats(Table& work, const QString& sideField, const QString& otherField)
{
    SetBookAmountFormat(work.field(sideField), otherField, true);
    SetBookAmountFormat(work.field(otherField), sideField, false);
}

JournalBookOptions JournalBookOptions::defaults(const QDate& today)
{
    JournalBookOptions o;
    o.begin = o.end = TodayInOpenYear(today);
    return o;
}

JournalBookBuilder::JournalBookBuilder(Table& work, QString name) : m_work(work), m_name(std::move(name)) {}

const WorkTableLayout& JournalBookBuilder::layout()
{
    static const WorkTableLayout journal = journalLayout();
    return journal;
}

void JournalBookBuilder::build(const JournalBookOptions& o)
{
    CheckLedgerPeriod(o.begin, o.end);
    const auto books = DataDatabase().get();
    const auto work = TempDatabase().get();
    m_debit = m_credit = 0;
    m_lines = 0;
    PrepareWorkTable(m_work, m_name, layout().fields());

    // A line whose account is missing from the chart shows no name. Looked
    // up by the bytes the line is read as, as every other text of the line.
    std::unordered_map<std::string, QByteArray, TextHash, std::equal_to<>> names;
    Query(books, acsbj::kTable)
        .select({acsbj::kSbjNo, acsbj::kSbjName})
        .forEach([&names](const QVariantList& r) {
            names.insert_or_assign(r.at(0).toString().toStdString(), r.at(1).toString().toUtf8());
        });

    Cond where = ledger::DateWindow(o.begin, o.end, true) &&
                 AccountRangeCond(o.accountFrom, o.accountTo, QStringLiteral("ACJRM.SBJ_NO"));
    if (!o.includeUnapproved)
        where &= Cond::eq(QStringLiteral("ACJRN.CLSFLD"), true);
    const Query lines = Query(books, acjrm::kTable)
                            .join(acjrn::kTable, QStringLiteral("ACJRM.JRN_NO"), acjrn::kJrnNo)
                            .select({QStringLiteral("ACJRM.JRN_NO"), QStringLiteral("ACJRM.JRN_DA"),
                                     QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACJRM.DSP_NAME"),
                                     QStringLiteral("ACJRM.JRAMT"), QStringLiteral("ACJRM.FORCE_DC")})
                            .where(where)
                            .orderBy(QStringLiteral("ACJRM.JRN_NO"))
                            .orderBy(QStringLiteral("ACJRM.ITEM"));

    LedgerBuildProgress progress;
    Transaction tx(work);
    // A year's lines are a million rows: written in large batches, each value
    // bound as it is read, in the declared order.
    QStringList written = layout().names();
    written.removeOne(journalrows::kSbjNo);
    RowBatch out(work, m_name, written);
    const QString dayCaption = QString::fromUtf8(kDayTotalCaption);
    const QString totalFlag = QStringLiteral("TOT");
    const QString none = QString(QLatin1String(""));
    const auto dayTotal = [&](BookSums& s) {
        out.text(none).text(none).text(none).text(dayCaption).number(s.dayDebit).number(s.dayCredit)
            .text(totalFlag).endRow();
        s.newDay();
    };
    BookSums sums;
    QByteArray lastDate;   // as stored: a new text is a new day
    QByteArray lastVoucher;
    const auto keepBuilt = [&](bool failed) {
        // A failure leaves the rows built before it to be seen.
        try {
            out.flush();
        } catch (...) {
            if (!failed)
                throw;
        }
        tx.commit();
        m_work.setIndexName(QString());
        m_work.open();
        layout().applyTo(m_work);
    };
    const auto walk = [&] {
        // Read by place and passed on as read: no value list and no QString per line.
        // Number, date, account, description, amount, red ink.
        Statement st = lines.start();
        while (st.next()) {
            const QByteArrayView date = st.utf8At(1);
            if (m_lines > 0 && date != lastDate && o.dayTotals)
                dayTotal(sums);
            keepBytes(lastDate, date);
            const QByteArrayView no = st.utf8At(0);
            if (no != lastVoucher) {
                keepBytes(lastVoucher, no);
                out.text(VoucherNoText(QString::fromUtf8(no)));
            } else {
                out.text(none);
            }
            const QByteArrayView account = st.utf8At(2);
            const auto name = names.find(std::string_view(account.data() ? account.data() : "", size_t(account.size())));
            const LineAmounts a = LineAmountsOf(st.doubleAt(4), 0, st.int64At(5) != 0);
            out.utf8(no);
            if (name != names.end())
                out.utf8(name->second);
            else
                out.text(none);
            out.utf8(st.utf8At(3)).number(a.debit).number(a.credit).text(none).endRow();
            sums.add(a.debit, a.credit);
            ++m_lines;
            progress.step();
        }
    };
    try {
        walk();
    } catch (...) {
        keepBuilt(true);
        throw;
    }
    if (m_lines > 0 && o.dayTotals)
        dayTotal(sums);
    if (m_lines > 0 && o.periodTotal)
        out.text(IsoDateText(o.end)).text(none).text(none).text(QString::fromUtf8(kPeriodTotalCaption))
            .number(sums.debit).number(sums.credit).text(totalFlag).endRow();
    m_debit = sums.debit;
    m_credit = sums.credit;
    keepBuilt(false);
    m_work.first();
}

} // namespace qw
