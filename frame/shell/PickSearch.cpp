#include "frame/shell/PickSearch.h"

#include "frame/session/Globals.h"

namespace qw {

int PickFilterKind(const QString& tableName)
{
    QString n = tableName.toUpper();
    const int dot = n.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        n = n.left(dot);
    static const QStringList names{QStringLiteral("IVCUS"), QStringLiteral("IVVDR"), QStringLiteral("ACPRD"),
                                   QStringLiteral("ACMAT"), QStringLiteral("DEPART")};
    const int i = names.indexOf(n);
    return i < 0 ? 0 : i * 6 + 1;
}

PickFilterFields PickFilterFieldsOf(int kind)
{
    switch (kind) {
    case 1: return {QStringLiteral("CUS_AB"), QStringLiteral("客户简称"), QStringLiteral("CUS_NAME"), QStringLiteral("客户全衔")};
    case 7: return {QStringLiteral("VDR_AB"), QStringLiteral("厂商简称"), QStringLiteral("VDR_NAME"), QStringLiteral("厂商全衔")};
    case 13: return {QStringLiteral("DESP1"), QStringLiteral("单品名称"), QStringLiteral("PRD_NO"), QStringLiteral("单品代号")};
    case 19: return {QStringLiteral("DESP1"), QStringLiteral("料品名称"), QStringLiteral("MAT_NO"), QStringLiteral("料品代号")};
    default: return {QStringLiteral("DEP_NAME"), QStringLiteral("部门名称"), QStringLiteral("DEP_NO"), QStringLiteral("部门代号")};
    }
}

const PickLookup* FindPickLookup(const QString& tableName)
{
    static const PickLookup lookups[] = {
        {"DEPART", "DEP_NO", "DEP_NO;DEP_NAME", "部门代号;部门名称", "挑选部门", "部门代号"},
        {"CPBEMP", "EMP_NO", "EMP_NO;EMP_NAME", "员工代号;员工名称", "挑选员工", "员工代号"},
        {"IVCUS", "CUS_NO", "CUS_NO;CUS_AB;TEL1;CUS_NAME", "客户代号;客户简称;电话;客户名称", "挑选客户", "客户代号"},
        {"IVVDR", "VDR_NO", "VDR_NO;VDR_AB;VDR_NAME", "厂商代号;厂商简称;厂商名称", "挑选厂商", "厂商代号"},
        {"ACPRJ", "PRJ_NO", "PRJ_NO;PRJ_NAME", "专案代号;专案名称", "挑选专案", "专案代号"},
        {"ACPRD", "PRD_NO", "PRD_NO;DESP1", "品号;品名及规格", "挑选单品", "品    号"},
        {"ACMAT", "MAT_NO", "MAT_NO;DESP1", "料号;料号及规格", "挑选料号", "料    号"},
        {"ACDOL", "DOL_NO", "DOL_NO;DOL_NAME", "币别代号;币别名称", "挑选币别", "币    别"},
        {"ACFOR", "FOR_NO", "FOR_NO;FOR_NAME;DOL_NO", "帐号;银行名称;币别", "挑选币别帐号", "帐    号"},
        {"ACMID", "MID_NO", "MID_NO;MID_NAME", "会计类别;类别名称", "挑选会计中类", "会计类别"},
        {"ACBIG", "BIG_NO", "BIG_NO;BIG_NAME", "大类代号;大类名称", "挑选会计大类", "大类代号"},
        {"ACC12", "SBJ_NO", "SBJ_NO;SBJ_NAME", "管制科目;科目名称", "挑选管制科目", "科目代号"},
        {"ACSBJ", "SBJ_NO", "SBJ_NO;SBJ_NAME;", "科目代号;科目名称;英文名称", "挑选会计科目", "科目代号"},
    };
    const QString n = tableName.trimmed().toUpper();
    for (const PickLookup& l : lookups)
        if (l.tableName == n)
            return &l;
    return nullptr;
}

void PickSearch::Search(const QString& text)
{
    if (!m_t.isOpen())
        return;
    if (m_key.isEmpty()) {
        if (RestrictedUser && m_t.tableName().compare(QLatin1String("ACSBJR"), Qt::CaseInsensitive) == 0)
            m_t.findNearest({CurrentUserName, text});   // that order begins with the user
        else
            m_t.findNearest({text});
        return;
    }
    if (m_t.locate(m_key, text, LocateOptions{false, true}))
        return;
    if (!m_t.hasRecord())
        return;
    // No key begins with the text: stand at the nearest one.
    if (m_t.field(m_key).asString() > text) {
        while (!m_t.bof() && m_t.field(m_key).asString() > text)
            m_t.prior();
    } else {
        while (!m_t.eof() && m_t.field(m_key).asString() < text)
            m_t.next();
    }
}

void PickSearch::FilterOn(const QString& field, const QString& text)
{
    if (!m_filterOn)
        m_savedFn = m_t.filterFunction();
    m_filterOn = true;
    m_t.setFilterFunction([field, text](const Table& t) {
        return const_cast<Table&>(t).field(field).asString().contains(text);
    });
}

void PickSearch::FilterOff()
{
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
    const bool unique = dataset.eof() || !dataset.field(keyField).asString().contains(text);
    dataset.gotoBookmark(mark);
    return unique;
}

bool LookupStandardDsp(Table& acdsp, const QString& code, QString& description)
{
    description = code;
    if (!acdsp.isOpen() || !acdsp.locate(QStringLiteral("DSP_NO"), code))
        return false;
    description = acdsp.field(QStringLiteral("DSP_NAME")).asString();
    const auto mark = acdsp.bookmark();
    acdsp.next();
    const bool unique = acdsp.eof() || acdsp.field(QStringLiteral("DSP_NO")).asString() != code;
    acdsp.gotoBookmark(mark);
    return unique;
}

} // namespace qw
