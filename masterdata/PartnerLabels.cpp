/*
 * Prepares mailing labels for customers or vendors. ResolveLabelPartner turns typed text or a pick
 * into a number and short name. BuildLabelRows goes through a range of partners and has
 * WriteLabelText place two lines for each in a work table of fixed-width text, then returns where
 * each label ends.
 */
#include "masterdata/PartnerLabels.h"

#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
const QString kData = QStringLiteral("DATA");

// Closes the progress window however the build ends.
struct Progress {
    Progress() { ShowProgress(QStringLiteral("资料整理中．．．")); }
    ~Progress() { HideProgress(); }
};
} // namespace

// Vendors are laid out as customers under a prefix of their own: the fields
// both have go by the customers' names.
std::optional<LabelPartner> ResolveLabelPartner(bool customers, const QString& text, const KeyPicker& picker)
{
    const QString who = customers ? QStringLiteral("客户") : QStringLiteral("厂商");
    const QString no = customers ? ivcus::kCusNo : ivvdr::kVdrNo;
    const QString ab = customers ? ivcus::kCusAb : ivvdr::kVdrAb;
    const QString name = customers ? ivcus::kCusName : ivvdr::kVdrName;
    auto t = OpenPartnerTable(customers ? ivcus::kTable : ivvdr::kTable);
    std::optional<LabelPartner> out;
    // A number that exists is taken without asking. Empty or unknown text goes to the picker, and
    // without a picker, or when it returns no key, the result stays empty.
    if (!text.isEmpty() && t->findKey({text})) {
        out = LabelPartner{t->field(no).asString(), t->field(ab).asString()};
    } else if (picker) {
        LookupRequest r;
        r.tableName = t->tableName();
        r.dataset = t.get();
        r.keyField = no;
        r.columns = QStringList{no, ab, ivcus::kTel1, name}.join(QLatin1Char(';'));
        r.captions = QStringLiteral("%1代号;%1简称;电话;%1名称").arg(who);
        r.title = QStringLiteral("挑选") + who;
        r.label = who + QStringLiteral("代号");
        r.text = text;
        r.always = true;
        // The picked key is looked up again so that the table stands on that row before its fields
        // are read.
        if (const auto key = picker(r); key && t->findKey({*key}))
            out = LabelPartner{t->field(no).asString(), t->field(ab).asString()};
    }
    CloseTable(t);
    return out;
}

// Row and column count from 0. An empty text changes nothing and does not even add the missing
// rows.
void WriteLabelText(Table& work, int row, int column, const QString& text)
{
    if (text.isEmpty())
        return;
    int rows = work.recordCount();
    // Appends until the wanted row exists: with 2 records and row 4, three are added.
    while (rows <= row) {
        work.last();
        work.append();
        work.post();
        ++rows;
    }
    work.first();
    work.moveBy(row);
    const QString data = work.field(kData).asString();
    // Fixed columns: half of a wide character cut by the text becomes a blank.
    const int after = column + DbcsWidth(text);
    // With ABCDEFGH stored, column 2 and the text xy, after is 4, the head is AB, the tail EFGH
    // and the result ABxyEFGH. A head shorter than the column is filled with blanks, so the text
    // still starts in its place.
    const QString head = DbcsPadRight(DbcsLeft(data, column), column);
    // DbcsMid counts from 1, hence after + 1. Padding on the left keeps the rest in its columns
    // when the cut removes half a character.
    const QString tail = DbcsPadLeft(DbcsMid(data, after + 1, DbcsWidth(data)), DbcsWidth(data) - after);
    work.edit();
    work.setValue(kData, head + text + tail);
    work.post();
}

QList<int> BuildLabelRows(Table& work, const QString& from, const QString& to, bool customers)
{
    PrepareWorkTable(work, QStringLiteral("_IVCUSR"),
                     {{QStringLiteral("DATA"), FieldType::String, 100}, {QStringLiteral("FLAG"), FieldType::String, 4}});
    work.open();
    auto partners = OpenPartnerTable(customers ? ivcus::kTable : ivvdr::kTable, QString());
    partners->setRange({from}, {to});
    const QString name = customers ? ivcus::kCusName : ivvdr::kVdrName;
    QList<int> pageEnds;
    Progress progress;
    int k = 0;
    for (partners->first(); !partners->eof(); partners->next(), ++k) {
        StepProgress(QStringLiteral("整理第 %1 笔资料").arg(k + 1));
        const QString to1 = QStringLiteral("TO:") + PadFieldText(partners->field(name)) + QLatin1Char(' ')
                          + PadFieldText(partners->field(ivcus::kContract));
        // Partner k owns rows 2k and 2k + 1, so the third one (k = 2) fills rows 4 and 5 and its
        // page end is 6, the number of rows up to there. An empty range writes no rows and returns
        // an empty list.
        WriteLabelText(work, 2 * k, 0, to1);
        WriteLabelText(work, 2 * k + 1, 0, PadFieldText(partners->field(ivcus::kAddr2)));
        pageEnds.append(2 * k + 2);
    }
    CloseTable(partners);
    work.first();
    return pageEnds;
}

} // namespace qw
