/*
 * Searches and filters a dataset owned by the caller, leaving the result as the dataset's current
 * record. Table names are first turned into a filter kind or a lookup with its fields and
 * captions. A PickSearch then moves the cursor as text is typed and may swap the dataset's filter
 * function for its own; Finish puts the old one back and returns to the chosen record. The free
 * functions at the end look one record ahead to see whether a match needs a choice, then go back
 * to it.
 */
#include "frame/shell/PickSearch.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/session/Globals.h"

namespace qw {

int PickFilterKind(const QString& tableName)
{
    QString n = tableName.toUpper();
    const int dot = n.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        n = n.left(dot);
    static const QStringList names{ivcus::kTable, ivvdr::kTable, acprd::kTable, acmat::kTable, depart::kTable};
    const int i = names.indexOf(n);
    // Each name before the last takes five letters and a separator, so index 2 (products) gives 2
    // * 6 + 1 = 13. Reordering the names changes the kinds PickFilterFieldsOf expects.
    return i < 0 ? 0 : i * 6 + 1;
}

PickFilterFields PickFilterFieldsOf(int kind)
{
    switch (kind) {
    case 1: return {ivcus::kCusAb, QStringLiteral("客户简称"), ivcus::kCusName, QStringLiteral("客户全衔")};
    case 7: return {ivvdr::kVdrAb, QStringLiteral("厂商简称"), ivvdr::kVdrName, QStringLiteral("厂商全衔")};
    case 13: return {acprd::kDesp1, QStringLiteral("单品名称"), acprd::kPrdNo, QStringLiteral("单品代号")};
    case 19: return {acmat::kDesp1, QStringLiteral("料品名称"), acmat::kMatNo, QStringLiteral("料品代号")};
    // Kind 0 lands here as well as 25, so a caller must test for "no filter" beforehand.
    default: return {depart::kDepName, QStringLiteral("部门名称"), depart::kDepNo, QStringLiteral("部门代号")};
    }
}

const PickLookup* FindPickLookup(const QString& tableName)
{
    const auto cols = [](const QStringList& fields) { return fields.join(QLatin1Char(';')); };
    // The control accounts' name is the chart's, looked up beside them; the
    // chart's third column is left empty.
    static const PickLookup lookups[] = {
        {depart::kTable, depart::kDepNo, cols({depart::kDepNo, depart::kDepName}), "部门代号;部门名称", "挑选部门",
         "部门代号"},
        {cpbemp::kTable, cpbemp::kEmpNo, cols({cpbemp::kEmpNo, cpbemp::kEmpName}), "员工代号;员工名称", "挑选员工",
         "员工代号"},
        {ivcus::kTable, ivcus::kCusNo, cols({ivcus::kCusNo, ivcus::kCusAb, ivcus::kTel1, ivcus::kCusName}),
         "客户代号;客户简称;电话;客户名称", "挑选客户", "客户代号"},
        {ivvdr::kTable, ivvdr::kVdrNo, cols({ivvdr::kVdrNo, ivvdr::kVdrAb, ivvdr::kVdrName}),
         "厂商代号;厂商简称;厂商名称", "挑选厂商", "厂商代号"},
        {acprj::kTable, acprj::kPrjNo, cols({acprj::kPrjNo, acprj::kPrjName}), "专案代号;专案名称", "挑选专案",
         "专案代号"},
        {acprd::kTable, acprd::kPrdNo, cols({acprd::kPrdNo, acprd::kDesp1}), "品号;品名及规格", "挑选单品", "品    号"},
        {acmat::kTable, acmat::kMatNo, cols({acmat::kMatNo, acmat::kDesp1}), "料号;料号及规格", "挑选料号", "料    号"},
        {acdol::kTable, acdol::kDolNo, cols({acdol::kDolNo, acdol::kDolName}), "币别代号;币别名称", "挑选币别",
         "币    别"},
        {acfor::kTable, acfor::kForNo, cols({acfor::kForNo, acfor::kForName, acfor::kDolNo}), "帐号;银行名称;币别",
         "挑选币别帐号", "帐    号"},
        {acmid::kTable, acmid::kMidNo, cols({acmid::kMidNo, acmid::kMidName}), "会计类别;类别名称", "挑选会计中类",
         "会计类别"},
        {acbig::kTable, acbig::kBigNo, cols({acbig::kBigNo, acbig::kBigName}), "大类代号;大类名称", "挑选会计大类",
         "大类代号"},
        {acc12::kTable, acc12::kSbjNo, cols({acc12::kSbjNo, acsbj::kSbjName}), "管制科目;科目名称", "挑选管制科目",
         "科目代号"},
        {acsbj::kTable, acsbj::kSbjNo, cols({acsbj::kSbjNo, acsbj::kSbjName, QString()}),
         "科目代号;科目名称;英文名称", "挑选会计科目", "科目代号"},
    };
    // The comparison below is exact, so the tables' names must be in upper case. An extension is
    // not cut off here as it is in PickFilterKind.
    const QString n = tableName.trimmed().toUpper();
    for (const PickLookup& l : lookups)
        if (l.tableName == n)
            return &l;
    // A found entry belongs to the static array; the caller must not delete it.
    return nullptr;
}

void PickSearch::Search(const QString& text)
{
    if (!m_t.isOpen())
        return;
    if (m_key.isEmpty()) {
        if (RestrictedUser && m_t.tableName().compare(acsbjr::kTable, Qt::CaseInsensitive) == 0)
            m_t.findNearest({CurrentUserName, text});   // that order begins with the user
        else
            m_t.findNearest({text});
        return;
    }
    if (m_t.locate(m_key, text, LocateOptions{false, true}))
        return;
    // Without a current record there is no key to compare with.
    if (!m_t.hasRecord())
        return;
    // No key begins with the text: stand at the nearest one.
    if (m_t.field(m_key).asString() > text) {
        // Needs the dataset in key order and compares as text, so "9" is above "10". With keys
        // 100, 200, 300 and text 250, a start at 300 goes back to 200, while a start at 100 goes
        // forward to 300.
        while (!m_t.bof() && m_t.field(m_key).asString() > text)
            m_t.prior();
    } else {
        while (!m_t.eof() && m_t.field(m_key).asString() < text)
            m_t.next();
    }
}

void PickSearch::FilterOn(const QString& field, const QString& text)
{
    // Saved only when the filter goes on; a second FilterOn with new text would otherwise save our
    // own filter as the dataset's.
    if (!m_filterOn)
        m_savedFn = m_t.filterFunction();
    m_filterOn = true;
    // Field and text are captured by value because the filter outlives this call. The match is
    // case-sensitive, and an empty text lets every record through.
    m_t.setFilterFunction([field, text](const Table& t) {
        return const_cast<Table&>(t).field(field).asString().contains(text);
    });
}

void PickSearch::FilterOff()
{
    // Without this check, a call with no filter on would replace the dataset's own function with
    // an empty one.
    if (!m_filterOn)
        return;
    m_filterOn = false;
    m_t.setFilterFunction(m_savedFn);
    m_savedFn = nullptr;
}

void PickSearch::Finish()
{
    if (!m_filterOn)
        return;
    // The first field's name and value must be read before FilterOff, since changing the filter
    // may move the cursor; the record is then located again by them.
    const bool had = m_t.hasRecord() && m_t.fieldCount() > 0;
    const QString first = had ? m_t.field(0).fieldName() : QString();
    const QVariant v = had ? m_t.field(0).value() : QVariant();
    FilterOff();
    if (had)
        m_t.locate(first, v);
}

bool PickSearch::HasChoice()
{
    return m_t.isOpen() && m_t.hasRecord() && !m_t.isEmpty();
}

QString PickSearch::ChosenKey()
{
    // An empty result means either no current record or no key field.
    if (!HasChoice() || m_key.isEmpty())
        return QString();
    return m_t.field(m_key).asString();
}

bool FindUniquePrefix(Table& dataset, const QString& keyField, const QString& text)
{
    if (text.isEmpty() || !dataset.isOpen())
        return false;
    if (!dataset.locate(keyField, text, LocateOptions{false, true}))
        return false;
    const auto mark = dataset.bookmark();
    dataset.next();
    // Only the next record is examined, which relies on key order. With keys A1 and A2, the text
    // "A" gives false and "A1" gives true.
    const bool unique = dataset.eof() || !dataset.field(keyField).asString().contains(text);
    dataset.gotoBookmark(mark);
    return unique;
}

bool LookupStandardDsp(Table& acdsp, const QString& code, QString& description)
{
    // Set first, so that a closed table or an unknown code still returns the code as description.
    description = code;
    if (!acdsp.isOpen() || !acdsp.locate(acdsp::kDspNo, code))
        return false;
    description = acdsp.field(acdsp::kDspName).asString();
    const auto mark = acdsp.bookmark();
    acdsp.next();
    // Compares the whole code, so rows sharing it must be adjacent. On false the description is
    // still that of the row found.
    const bool unique = acdsp.eof() || acdsp.field(acdsp::kDspNo).asString() != code;
    acdsp.gotoBookmark(mark);
    return unique;
}

} // namespace qw
