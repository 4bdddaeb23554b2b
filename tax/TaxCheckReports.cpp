/*
 * Fills a work table with a check list of output or input tax documents: group titles, one line
 * for each document with an error letter, subtotals and a grand total. The output side reads its
 * table directly, in format order. The input side first gathers this year's rows, and at times
 * last year's, into a staging table, so that both can be sorted and grouped together. Both sides
 * write through Rows, whose finish must come last because it commits the lines and opens the
 * table. The grouping loops rely on the query order to keep each group in one run.
 */
#include "tax/TaxCheckReports.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/FormatFloat.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/TaxCodes.h"

namespace qw {

namespace {

const QString kOutWork = QStringLiteral("_F4I2N");
const QString kInWork = QStringLiteral("_F4I3N");
const QString kStaging = QStringLiteral("_F4I3Tx");

FieldDef typed(const QString& name, FieldType t) { return {name, t, 0}; }

// Gives the column names for a bulk insert in definition order, so the values of each inserted row
// must follow that same order.
QStringList namesOf(const QList<FieldDef>& fields)
{
    QStringList out;
    for (const FieldDef& f : fields)
        out << f.name;
    return out;
}

QString pad(const QString& s, int width) { return DbcsPadRight(s, width); }

// The rows of a work table, written in one transaction under the progress window.
class Rows {
public:
    // The table is closed and prepared anew before the transaction starts, so earlier contents do
    // not mix with the new run.
    Rows(Table& work, const QString& name) : m_work(work)
    {
        work.close();
        PrepareWorkTable(work, name, TaxCheckFields());
        m_temp = TempDatabase().get();
        m_tx = std::make_unique<Transaction>(m_temp);
        m_out = std::make_unique<BulkInsert>(m_temp, name, namesOf(TaxCheckFields()));
    }
    void add(const QString& e, const QString& data, const QString& unicode, double stot, double tax,
             const QString& t, const QString& d, const QString& w, const QString& jrn, const QString& flag)
    {
        // The ten values stand in the order of TaxCheckFields; a field added there needs its value
        // at the same place here.
        m_out->insert({e, data, unicode, stot, tax, t, d, w, jrn, flag});
        ++m_count;
    }
    // The "NONE" flag is what finish looks for when it blanks the amounts of a title.
    void title(const QString& data) { add({}, data, {}, 0, 0, {}, {}, {}, {}, QStringLiteral("NONE")); }
    void total(const QString& data, double stot, double tax)
    {
        add({}, data, {}, stot, tax, {}, {}, {}, {}, QStringLiteral("TOT"));
    }
    // Counts titles and totals as well as documents, so zero means that nothing at all was
    // written.
    int count() const { return m_count; }
    void finish()
    {
        // The bulk insert is released while its transaction is still open, then the rows are
        // committed, and only then is the table opened to read them.
        m_out.reset();
        m_tx->commit();
        m_work.open();
        for (const QString& f : {taxcheckrows::kStot, taxcheckrows::kTax}) {
            const Field field = m_work.field(f);
            SetAmountFieldFormat(field, AmountDecimals, 9);
            // A group title has no amounts: they show empty, not 0.00.
            field.props().getText = [](const Field& x) {
                // A field without a table, or a table without the flag column, falls through to
                // the plain number format.
                const Field flag = x.table() ? x.table()->findField(taxcheckrows::kFlag) : Field();
                if (flag && flag.asString().trimmed() == QLatin1String("NONE"))
                    return QString();
                return FormatFloat(x.props().displayFormat, x.asFloat());
            };
        }
        m_work.first();
    }

private:
    Table& m_work;
    std::shared_ptr<Database> m_temp;
    std::unique_ptr<Transaction> m_tx;
    std::unique_ptr<BulkInsert> m_out;
    int m_count = 0;
};

// Ties the progress window to a scope, so it is hidden on every way out, an exception included.
struct Progress {
    Progress() { ShowProgress(QStringLiteral("资料整理中．．．")); }
    ~Progress() { HideProgress(); }
};

bool inRange(const QString& code, char lo, char hi)
{
    // The code must be exactly one character, so an empty or longer code is out of range. A
    // character outside Latin-1 converts to 0 and fails too, which rejects full-width digits.
    return code.size() == 1 && code.at(0).toLatin1() >= lo && code.at(0).toLatin1() <= hi;
}

QString wholeCount(double n) { return FormatAmount(0, true, false, n); }

} // namespace

QList<FieldDef> TaxCheckFields()
{
    using namespace taxcheckrows;
    return {TextField(kE, 1),  TextField(kData, 80),         TextField(kUnicode, 14), typed(kStot, FieldType::Float),
            typed(kTax, FieldType::Float), TextField(kT, 1), TextField(kD, 1),   TextField(kW, 1),
            TextField(kJrnNo, 9), TextField(kFlag, 10)};
}

QString TaxCheckPeriodText(const QDate& from, const QDate& to)
{
    return QStringLiteral("日期期间:%1 至 %2")
        .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")));
}

QString TaxCheckSortText(int sort)
{
    return QStringLiteral("排列方式：")
         + (sort == 1 ? QStringLiteral("发票号码") : sort == 3 ? QStringLiteral("厂商代号") : QStringLiteral("进货日期"));
}

// Each pass of the outer loop handles one format: title, documents, subtotal. The inner loop moves
// the same index i, and the first row of a group always matches its own format, so every pass
// consumes at least one row.
void BuildOutputTaxCheck(Table& work, const TaxCheckOptions& o, const TaxCheckDateText& dateText)
{
    Progress progress;
    // Declared after the progress window and so destroyed before it.
    Rows out(work, kOutWork);
    const ResultSet rs = Query(DataDatabase().get(), taxou::kTable)
                             .where(Cond::between(taxou::kTaxDa, o.from, o.to))
                             .orderBy(taxou::kFormat)
                             .orderBy(taxou::kTaxNo)
                             .orderBy(taxou::kTaxDa)
                             .exec();
    int grandCount = 0;
    int grandErrors = 0;
    double grandStot = 0;
    double grandTax = 0;
    const auto errorText = [](int errors) {
        // Both results are 15 columns wide when a Chinese character counts as two: 1 + 4 + 4 + 1 +
        // 2 + 3. The subtotals thus line up with or without errors.
        return errors > 0 ? QString::asprintf(" 错误%4d 笔   ", errors)
                          : QString(15, QLatin1Char(' '));
    };
    // These live outside the group loop, since the repeat test compares each document with the one
    // just before it.
    QString prevNo, prevFormat;
    for (int i = 0; i < rs.size();) {
        const QString format = rs.text(i, taxou::kFormat).trimmed();
        out.title(inRange(format, '1', '8') ? QStringLiteral("发票格式：") + OutputFormatText(format)
                                            : QStringLiteral("发票格式：错误") + format);
        int count = 0;
        int errors = 0;
        double stot = 0;
        double tax = 0;
        for (; i < rs.size() && rs.text(i, taxou::kFormat).trimmed() == format; ++i) {
            const QString no = rs.text(i, taxou::kTaxNo).trimmed();
            StepProgress(QStringLiteral("%1 整理中...").arg(no));
            const QString kind = rs.text(i, taxou::kTaxtype).trimmed();
            const double s = rs.number(i, taxou::kStot);
            const double t = rs.number(i, taxou::kTax);
            // Documents of types 4 and 5 are listed and checked, but they enter neither the count
            // nor the sums.
            if (kind != QLatin1String("4") && kind != QLatin1String("5")) {
                ++count;
                stot += s;
                tax += t;
            }
            QString e;
            // Only one letter fits on a line, so the last failed test wins, while every failure is
            // counted. A document failing both F and R shows R and adds 2 to the error count.
            const auto hit = [&](const QString& letter) {
                e = letter;
                ++errors;
            };
            if (!inRange(format, '1', '6'))
                hit("F");
            if (!inRange(kind, '1', '5'))
                hit("T");
            const QString unicode = rs.text(i, taxou::kUnicode);
            // Only formats 1 and 5 must carry a number of eight characters; for the others it is
            // not tested.
            if ((format == QLatin1String("1") || format == QLatin1String("5")) && unicode.trimmed().size() != 8)
                hit("U");
            // The query sorts by format and then by number, so repeated documents are neighbours
            // and one look back finds them. The test has to come before the two values are
            // updated.
            if (no == prevNo && format == prevFormat)
                hit("R");
            prevNo = no;
            prevFormat = format;
            // The parts add up to 43 columns when each fits its width. The subtotal reaches the
            // same column: 15 for the error text, 7 for the caption, 10 blanks and 11 for the
            // count.
            const QString data =
                pad(dateText(rs.value(i, taxou::kTaxDa).toDate()), 10) + QLatin1Char(' ') + pad(format, 1)
                + QLatin1Char(' ') + (rs.value(i, taxou::kAddFlag).toBool() ? QStringLiteral("A") : QStringLiteral(" "))
                + QLatin1Char(' ') + pad(no, 10) + QLatin1Char(' ')
                + pad(rs.text(i, taxou::kTaxEnd).trimmed(), 8) + QLatin1Char(' ')
                + PadLeft(wholeCount(rs.number(i, taxou::kTaxNum)), 8);
            out.add(e, data, unicode, s, t, pad(kind, 1), QString(),
                    rs.value(i, taxou::kWineFlag).toBool() ? QStringLiteral("B") : QString(),
                    pad(rs.text(i, taxou::kJrnNo).trimmed(), 9), QString());
        }
        grandCount += count;
        // Return formats are subtracted in the grand total, while their own subtotal prints
        // unsigned. A group of 1000 and a return group of 200 give 800.
        const int sign = IsReturnFormat(format) ? -1 : 1;
        grandStot += sign * stot;
        grandTax += sign * tax;
        grandErrors += errors;
        out.total(errorText(errors) + QStringLiteral("小 计：") + QString(10, QLatin1Char(' '))
                      + QString::asprintf("%11d", count),
                  stot, tax);
    }
    // With no documents there is no total line either, and the table stays empty.
    if (out.count() > 0)
        out.total(errorText(grandErrors) + QStringLiteral("总 计：") + QString(10, QLatin1Char(' '))
                      + QString::asprintf("%11d", grandCount),
                  grandStot, grandTax);
    out.finish();
}

QString TaxFilingPeriod(const QDate& date)
{
    // Drops the last two characters of the date text. What is left is compared as text with the
    // period stored in a document.
    const QString t = FormatDateText(false, date);
    return t.left(t.size() - 2);
}

bool FilterCurrentYear(const QDate& date, const QString& yymm, const TaxCheckOptions& o)
{
    const QString y = yymm.trimmed();
    // A document without a period of its own is chosen by its date, both ends included. Once it
    // has a period the date no longer matters, and the period must equal that of the first or the
    // last day of the range.
    if (y.isEmpty())
        return date.isValid() && date >= o.from && date <= o.to;
    return y == TaxFilingPeriod(o.from) || y == TaxFilingPeriod(o.to);
}

bool FilterPriorYear(const QString& yymm, const TaxCheckOptions& o)
{
    const QString y = yymm.trimmed();
    // In last year's data a date alone is not enough: a document without a stored period is never
    // taken.
    return !y.isEmpty() && (y == TaxFilingPeriod(o.from) || y == TaxFilingPeriod(o.to));
}

namespace {

// The first 14 fields are copied from the input table in this order, and the class flag and the
// prior mark follow. The insert in BuildInputTaxCheck builds its values in the same sequence.
QList<FieldDef> stagingFields()
{
    using namespace taxstagingrows;
    return {TextField(kTaxNo, 10),   TextField(kFormat, 1),      typed(kTaxDa, FieldType::DateTime),
            typed(kAddFlag, FieldType::Boolean), TextField(kTaxEnd, 8), typed(kTaxNum, FieldType::Float),
            TextField(kSbjNo, 6),    TextField(kUnicode, 8),     typed(kStot, FieldType::Float),
            typed(kTax, FieldType::Float), TextField(kTaxtype, 1), TextField(kDiscNo, 1),
            typed(kWineFlag, FieldType::Boolean), TextField(kJrnNo, 9), TextField(kFlag, 1),
            // Last year's document under a key of this year's is kept beside it.
            typed(kPrior, FieldType::Boolean)};
}

// Serves both the index of the staging table and the order of the report query. Format and flag
// come first in every variant because the report forms its groups from them; the choice only
// changes the order within a group.
QStringList sortFields(int sort)
{
    using namespace taxstagingrows;
    if (sort == 1)
        return {kFormat, kFlag, kTaxNo, kTaxDa};
    if (sort == 3)
        return {kFormat, kFlag, kSbjNo};
    return {kFormat, kFlag, kTaxDa};
}

QString formatTwoClass(double tax, const QString& remark)
{
    // A tax amount decides first, so a remark starting with an asterisk counts only when the tax
    // is zero. The digits also set the order of the groups: 1, 2, 3.
    if (tax != 0)
        return QStringLiteral("1");
    return remark.startsWith(QLatin1Char('*')) ? QStringLiteral("3") : QStringLiteral("2");
}

QString className(const QString& flag)
{
    return flag == QLatin1String("1") ? QStringLiteral("应税") : flag == QLatin1String("3") ? QStringLiteral("进口报单")
                                                                                          : QStringLiteral("收据");
}

} // namespace

void CreateInputStagingTable(int sort)
{
    using namespace taxstagingrows;
    Table staging(nullptr, QString());
    // The prior mark is part of the key, so a document found in both years under the same number,
    // format and date gives two rows and no clash.
    PrepareWorkTable(staging, kStaging, stagingFields(),
                     {kTaxNo, kFormat, kTaxDa, kPrior},
                     {IndexDef{QStringLiteral("_F4I3Tx2"), sortFields(sort), true, false}});
}

// Works in two phases: selected documents are copied into staging and committed, then read back in
// the chosen order and written out as groups, with a subtotal after each block of 100 lines.
void BuildInputTaxCheck(Table& work, const TaxCheckOptions& o, const TaxCheckDateText& dateText)
{
    using namespace taxstagingrows;
    Progress progress;
    // The staging table must exist before the bulk insert below is opened on it.
    CreateInputStagingTable(o.sort);
    const auto temp = TempDatabase().get();
    {
        // The block closes the staging transaction before the second phase queries the rows.
        Transaction tx(temp);
        BulkInsert stage(temp, kStaging, namesOf(stagingFields()));
        const auto copy = [&](const std::shared_ptr<Database>& db, bool prior) {
            const ResultSet rs = Query(db, taxin::kTable)
                                     .orderBy(taxin::kFormat)
                                     .orderBy(taxin::kTaxNo)
                                     .orderBy(taxin::kTaxDa)
                                     .exec();
            for (int i = 0; i < rs.size(); ++i) {
                const QString yymm = rs.text(i, taxin::kYymm);
                const QDate date = rs.value(i, taxin::kTaxDa).toDate();
                // Each source has its own filter: this year's documents may qualify by date or
                // period, last year's by period only.
                if (prior ? !FilterPriorYear(yymm, o) : !FilterCurrentYear(date, yymm, o))
                    continue;
                StepProgress(QStringLiteral("%1 整理中...").arg(rs.text(i, taxin::kTaxNo).trimmed()));
                const QString format = rs.text(i, taxin::kFormat).trimmed();
                const double tax = rs.number(i, taxin::kTax);
                QVariantList v;
                for (const QString& f : {taxin::kTaxNo, taxin::kFormat, taxin::kTaxDa, taxin::kAddFlag, taxin::kTaxEnd,
                                         taxin::kTaxNum, taxin::kSbjNo, taxin::kUnicode, taxin::kStot, taxin::kTax,
                                         taxin::kTaxtype, taxin::kDiscNo, taxin::kWineFlag, taxin::kJrnNo})
                    v << rs.value(i, f);
                // Only format 2 is divided into classes. Other formats keep an empty flag, so each
                // of them stays a single group.
                v << (format == QLatin1String("2") ? formatTwoClass(tax, rs.text(i, taxin::kRemark)) : QString())
                  << prior;
                stage.insert(v);
            }
        };
        copy(DataDatabase().get(), false);
        // Last year's folder is that of the year before the start date: a range starting in 2009
        // looks in 2008.
        const QString priorDir = YearDataDir(CompanyFolderOf(DataDatabase().dir()), o.from.year() - 1);
        // Last year's data is read only when the start period ends in text that sorts before "02",
        // such as "01", and when that folder holds a database. A database without the input table
        // adds nothing.
        if (TaxFilingPeriod(o.from).right(2) < QLatin1String("02") && Database::folderHasDatabase(priorDir)) {
            const auto prior = Database::open(priorDir);
            if (prior->hasTable(taxin::kTable))
                copy(prior, true);
        }
        tx.commit();
    }

    Rows out(work, kInWork);
    Query q(temp, kStaging);
    for (const QString& f : sortFields(o.sort))
        q.orderBy(f);
    // Number and date settle ties, so vendor or date order still lists documents in a fixed
    // sequence. For sort 1 they repeat keys already given and change nothing.
    q.orderBy(kTaxNo).orderBy(kTaxDa);
    const ResultSet rs = q.exec();
    int grandCount = 0;
    int grandErrors = 0;
    double grandStot = 0;
    double grandTax = 0;
    const QString blanks19(19, QLatin1Char(' '));
    for (int i = 0; i < rs.size();) {
        const QString format = rs.text(i, kFormat).trimmed();
        const QString flag = rs.text(i, kFlag).trimmed();
        // Format 2 names its class in the title, since its classes form separate groups that would
        // otherwise look alike.
        if (format == QLatin1String("2"))
            out.title(QStringLiteral("发票格式：") + InputFormatText(format) + QStringLiteral(" ==> ") + className(flag));
        else if (!inRange(format, '1', '9'))
            out.title(QStringLiteral("发票格式：错误") + format);
        else
            out.title(QStringLiteral("发票格式：") + InputFormatText(format));
        int count = 0;
        int errors = 0;
        int seq = 0;
        double stot = 0, tax = 0, blockStot = 0, blockTax = 0;
        for (; i < rs.size() && rs.text(i, kFormat).trimmed() == format
               && rs.text(i, kFlag).trimmed() == flag;
             ++i) {
            const QString no = rs.text(i, kTaxNo).trimmed();
            const QString kind = rs.text(i, kTaxtype).trimmed();
            const double s = rs.number(i, kStot);
            const double t = rs.number(i, kTax);
            // Types 4 and 5 are left out of the group and block sums alike, yet they still take a
            // sequence number further down. A block of 100 lines with three of them shows 100,
            // while those lines add 97 to the group count.
            if (kind != QLatin1String("4") && kind != QLatin1String("5")) {
                ++count;
                stot += s;
                tax += t;
                blockStot += s;
                blockTax += t;
            }
            QString e;
            const auto hit = [&](const QString& letter) {
                e = letter;
                ++errors;
            };
            if (!inRange(format, '1', '8'))
                hit("F");
            if (!inRange(kind, '1', '5'))
                hit("T");
            const QString unicode = rs.text(i, kUnicode);
            // An empty number is accepted for every input format; only one that is present must
            // have eight characters.
            if (!unicode.trimmed().isEmpty() && unicode.trimmed().size() != 8)
                hit("U");
            // The sequence number is printed with two digits, 00 to 99. When each part fits, the
            // line is 46 columns wide, as are the block subtotal, 16 + 19 + 11, and the group
            // subtotal, 9 + 26 + 11.
            const QString data =
                pad(dateText(rs.value(i, kTaxDa).toDate()), 10) + QLatin1Char(' ') + pad(format, 1)
                + QLatin1Char(' ') + (rs.value(i, kAddFlag).toBool() ? QStringLiteral("A") : QStringLiteral(" "))
                + QString::asprintf(" %.2d ", seq) + pad(no, 10) + QLatin1Char(' ')
                + pad(rs.text(i, kTaxEnd).trimmed(), 8)
                + PadLeft(wholeCount(rs.number(i, kTaxNum)), 9);
            out.add(e, data, unicode, s, t, pad(kind, 1), pad(rs.text(i, kDiscNo).trimmed(), 1),
                    rs.value(i, kWineFlag).toBool() ? QStringLiteral("B") : QString(),
                    pad(rs.text(i, kJrnNo).trimmed(), 9), QString());
            // Sequence 99 is the hundredth line, so the block is closed, its sums cleared and the
            // numbering begun again at 00.
            if (seq == 99) {
                out.total(QStringLiteral("序 00-99 小 计：") + blanks19 + QString::asprintf("%11s", "100"), blockStot,
                          blockTax);
                blockStot = blockTax = 0;
                seq = 0;
            } else {
                ++seq;
            }
        }
        // Closes the unfinished block. A group of 150 lines ends with seq at 50 and prints 00-49
        // with a count of 50; a group of exactly 100 has seq at 0 and prints no second block line.
        if (seq > 0)
            out.total(QString::asprintf("序 00-%.2d 小 计：", seq - 1) + blanks19 + QString::asprintf("%11d", seq),
                      blockStot, blockTax);
        grandCount += count;
        grandErrors += errors;
        const int sign = IsReturnFormat(format) ? -1 : 1;
        grandStot += sign * stot;
        grandTax += sign * tax;
        // Errors appear as a star in front of the caption here, not as a number, so the caption
        // keeps its column either way.
        out.total((errors > 0 ? QStringLiteral("*") : QStringLiteral(" ")) + QStringLiteral(" 小 计：")
                      + QString(26, QLatin1Char(' ')) + QString::asprintf("%11d", count),
                  stot, tax);
    }
    if (out.count() > 0)
        out.total((grandErrors > 0 ? QStringLiteral("*") : QStringLiteral(" ")) + QStringLiteral(" 总 计：")
                      + QString(26, QLatin1Char(' ')) + QString::asprintf("%11d", grandCount),
                  grandStot, grandTax);
    out.finish();
}

} // namespace qw
