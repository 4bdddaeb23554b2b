/*
 * Builds the guide's menu once as a constant table and moves a cursor over it. The cursor is only
 * a 1-based group number and item number, and each step checks them against the table. Hidden
 * groups stay in the table under their own numbers; GuideGroupVisible decides at each call whether
 * one is shown. Up and Down change group through selectGroup, which keeps the item within the new
 * group's range.
 */
#include "frame/shell/OperationGuide.h"

#include "frame/session/Globals.h"

namespace qw {

namespace {

// A numbered item leaves the command list empty and a pop-up item has number 0, so the number
// alone tells the two kinds apart.
GuideItem run(const char* caption, int number) { return {QString::fromUtf8(caption), number, {}}; }

GuideItem popup(const char* caption, const QStringList& names) { return {QString::fromUtf8(caption), 0, names}; }

QList<GuideGroup> makeGroups()
{
    // These eight blanks become part of the label text, so comparing a label with its bare
    // characters does not match.
    const QString space = QStringLiteral("        ");
    // A group's place here is its number: tax must stay tenth and letters of credit eleventh to
    // agree with the constants, and the list needs GuideGroupCount entries. No group may be empty,
    // because currentItem always reads one.
    return {
        {QStringLiteral("凭") + space + QStringLiteral("证"),
         {run("凭证建档", 1), run("进销存凭证编修", 8), run("进销存凭证过帐", 9),
          popup("凭证快速查询", {"F1B1Ac", "F1B2Ac", "F1B3Ac", "F1B4Ac", "F1B5Ac", "F1B6Ac", "F1B7Ac", "F1B9Ac"}),
          run("凭证综合查询", 155),
          popup("凭证异动", {"F1C1Ac", "F1C2Ac", "F1C3Ac", "F1C4Ac", "F1C5Ac", "SameAbAc"}),
          run("常用分录", 152), run("凭证批次列印", 21)}},
        {QStringLiteral("帐") + space + QStringLiteral("簿"),
         {run("总分类帐", 83), run("明细分类帐", 82), run("日记簿", 22), run("现金簿", 80), run("零用金簿", 81),
          run("科目余额表", 84), run("试算平衡表", 85), run("类别年度合计", 26)}},
        {QStringLiteral("报") + space + QStringLiteral("表"),
         {popup("资产负债表", {"F4P1Ac", "F4P2Ac", "F4P3Ac", "F3IAc"}),
          popup("损益表", {"F4Q1Ac", "F4Q2Ac", "F4Q3Ac", "F3GAc"}), run("部门损益表", 24), run("收入分析表", 27),
          run("费用分析表", 28), run("营业成本明细", 86), popup("财务比率分析", {"F4D1Ac", "FintblAc"}),
          popup("现金流量分析", {"F4O1Ac", "CfltblAc"}),
          popup("比较报表", {"F4H1Ac", "F4H2Ac", "F4H3Ac", "F4H4Ac", "F4H5Ac"}), run("资金预估作业", 47)}},
        {QStringLiteral("往") + space + QStringLiteral("来"),
         {run("应收对帐单", 106), run("应付对帐单", 107), run("管制科目对帐单", 135), run("应收帐龄分析表", 108),
          run("应付帐龄分析表", 109), run("厂商排行榜", 111), run("客户排行榜", 110), run("库存财务比较表", 158)}},
        {QStringLiteral("专") + space + QStringLiteral("案"),
         {run("专案档", 12), run("专案期初建档", 39), run("专案实际与预算比较", 136), run("专案交易总帐", 138),
          run("专案交易明细帐", 137), run("专案别损益表", 139)}},
        {QStringLiteral("固定资产"),
         {run("固定资产分类", 33), run("固定资产建档", 34), run("资产目录", 130), run("资产折旧月报表", 131),
          run("财产销帐清表", 132), run("固定资产清表", 133)}},
        {QStringLiteral("制  造  业"),
         {run("专案进料明细表", 92), run("专案进料分析表", 93), run("直接材料明细表", 94), run("进料进销存分析表", 96),
          run("进料进销存明细表", 95), run("单位成本分析表", 97), run("产销存表", 98), run("制造成本平均分摊", 159)}},
        {QStringLiteral("进  销  存"),
         {run("进销存明细表", 99), run("进销存分析表", 100), run("销货毛利明细", 101), run("销货毛利分析表", 102),
          run("成本差异明细表", 103), run("会计贸易比较表", 160)}},
        {QStringLiteral("票") + space + QStringLiteral("据"),
         {run("应收票据建档", 29), run("应付票据建档", 30), run("票龄分析查询", 125), run("票据到期追踪表", 126),
          run("应收票据明细", 127), run("应付票据明细", 128), run("付款签回单", 129), run("票据贴现作业", 48)}},
        {QStringLiteral("税       制"),
         {run("销项税额", 31), run("进项税额", 32), run("统一发票明细表", 116), run("进项税额检查表", 118),
          run("销项税额检查表", 117), run("进销项税媒体申报", 119), run("产生40X申报书", 120), run("套印40X申报书", 121),
          run("媒体档案递送单", 122), run("套印营业税缴款书", 123), run("零税销售清单", 124)}},
        {QStringLiteral("L  /  C"),
         {run("银行额度开帐", 140), run("Ｌ／Ｃ作业", 141), run("L/C借款明细", 142), run("银行额度明细", 143),
          run("专案L/C借款明细", 144)}},
        {QStringLiteral("系统维护"),
         {run("公司资料", 66), run("会计参数档", 67), run("关帐日期设定", 68), run("资料备份", 41), run("期末调汇", 187),
          run("资料整档", 40), run("系统侦错", 43), run("结转损益", 186), run("年度结转", 42)}},
    };
}

} // namespace

const QList<GuideGroup>& GuideGroups()
{
    // Built at the first call and kept until the program ends, so references to groups and items
    // stay valid.
    static const QList<GuideGroup> groups = makeGroups();
    return groups;
}

const GuideGroup& GuideGroupAt(int group)
{
    // Out-of-range numbers are clamped: 0 gives the first group and 15 the twelfth.
    return GuideGroups().at(qBound(1, group, GuideGroupCount) - 1);
}

bool GuideGroupVisible(int group)
{
    // Unlike GuideGroupAt this does not clamp, so selectGroup refuses a number outside 1 to 12.
    if (group < 1 || group > GuideGroupCount)
        return false;
    return !(MainlandMode && (group == GuideTaxGroup || group == GuideLetterOfCreditGroup));
}

// The index is not checked here; reset, selectGroup and setItem keep m_item within the current
// group.
const GuideItem& GuideNavigator::currentItem() const { return GuideGroupAt(m_group).items.at(m_item - 1); }

void GuideNavigator::reset()
{
    m_item = 1;
    m_group = 1;
}

bool GuideNavigator::selectGroup(int group)
{
    if (!GuideGroupVisible(group))
        return false;
    m_group = group;
    // From item 9 of group 12 to group 1, which has 8 items, the item becomes 1; item 8 would stay
    // 8.
    if (m_item > GuideGroupAt(group).items.size())
        m_item = 1;
    return true;
}

bool GuideNavigator::setItem(int item)
{
    // The range is that of the current group, so a caller setting both must select the group
    // first.
    if (item < 1 || item > GuideGroupAt(m_group).items.size())
        return false;
    m_item = item;
    return true;
}

void GuideNavigator::left()
{
    const int count = int(GuideGroupAt(m_group).items.size());
    m_item = m_item <= 1 ? count : m_item - 1;
}

void GuideNavigator::right()
{
    const int count = int(GuideGroupAt(m_group).items.size());
    m_item = m_item >= count ? 1 : m_item + 1;
}

void GuideNavigator::down()
{
    int g = m_group;
    // Steps at least once, then on past hidden groups: with 10 and 11 hidden, 9 leads to 12. The
    // loop ends because the other groups are never hidden.
    do
        g = g >= GuideGroupCount ? 1 : g + 1;
    while (!GuideGroupVisible(g));
    selectGroup(g);
}

void GuideNavigator::up()
{
    int g = m_group;
    do
        g = g <= 1 ? GuideGroupCount : g - 1;
    while (!GuideGroupVisible(g));
    // Going through selectGroup rather than setting m_group also corrects the item.
    selectGroup(g);
}

} // namespace qw
