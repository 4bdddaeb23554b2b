/*
 * Builds master lists, from descriptions and departments to assets, items and staff, as rows of a
 * temporary work table. For one MasterList kind, build prepares the table from fields, reads the
 * books under the given filters, writes the rows in one transaction, then opens the table and
 * applies the display formats. Titles and the line naming the code range come separately from
 * columns and heading. Rows are inserted by position, so the values put together in build must
 * follow the order of fields, whereas columns refers to the work fields by name.
 */
#include "reports/general/MasterLists.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/LedgerReports.h"

#include <QHash>

namespace qw {

namespace {


// An empty or unreadable value converts to an invalid date and gives an empty text, so a date that
// was not entered stays blank in the list.
QString isoOrEmpty(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? IsoDateText(d) : QString();
}

// The code range and the name part of a list's source.
Cond listFilter(const QString& codeField, const QString& nameField, const MasterListOptions& o)
{
    // The name part is added to the code range, so a record must meet both. It is left out when
    // the text is blank or the list passes no name field.
    Cond c = AccountRangeCond(o.codeFrom.trimmed(), o.codeTo.trimmed(), codeField);
    if (!nameField.isEmpty() && !o.name.trimmed().isEmpty())
        c &= Cond::contains(nameField, o.name.trimmed());
    return c;
}

// The result keeps the order of the definitions. BulkInsert takes its columns from it, which fixes
// the order of the values in every row.
QStringList namesOf(const QList<FieldDef>& defs)
{
    QStringList out;
    for (const FieldDef& f : defs)
        out << f.name;
    return out;
}

// The customer and vendor lists, column by column: the work field, its grid
// title, the partner's field it copies (a telephone shown as "(area)rest")
// and whether the printed list shows it. The structure, the titles, the
// printed columns and the rows are all made from this one list, so that a
// column added or moved cannot put a title over another column's values.
struct PartnerListColumn {
    // The definition in the work table; its name also links the title in columns to the value.
    FieldDef field;
    // UTF-8 text, turned into a QString only when columns is built.
    const char* title;
    // Read by name from the customer or vendor record, so it must exist in the table the list is
    // made for.
    QString source;
    // Sends the value through ListPhoneText in build; other values are copied as they are read.
    bool phone = false;
    // When false the column still exists in the work table and the grid, and only the columns
    // asked for printing leave it out.
    bool printed = true;
};

// For vendors the common columns are read through the ivcus names too. A field renamed in only one
// of the two tables would need a choice by kind here, as the number, the short name and the type
// already have.
QList<PartnerListColumn> partnerListColumns(MasterList kind)
{
    using namespace masterlistrows;
    const bool c = kind == MasterList::Customers;
    // The two partner tables name their other fields alike.
    return {
        {TextField(c ? kCusNo : kVdrNo, 6), c ? "客户编号" : "厂商编号", c ? ivcus::kCusNo : ivvdr::kVdrNo},
        {TextField(c ? kCusAb : kVdrAb, 8), c ? "客户简称" : "厂商简称", c ? ivcus::kCusAb : ivvdr::kVdrAb},
        {TextField(kTel1, 20), "联系电话", ivcus::kTel1, true},
        {TextField(kContract, 8), "联络人", ivcus::kContract},
        {TextField(kFax, 20), c ? "传真" : "厂商传真", ivcus::kFax, true},
        {TextField(kUnicode, 8), "统一编号", ivcus::kUnicode},
        // The printed list leaves out the staff count.
        {FloatField(kEmpNum, 2), "员工人数", ivcus::kEmpNum, false, false},
        {TextField(kEmpNo, 12), "负责业务", ivcus::kEmpNo},
        {TextField(c ? kCusType : kVdrType, 12), c ? "客户性质" : "厂商性质", c ? ivcus::kCusType : ivvdr::kVdrType},
    };
}

} // namespace

QString ListPhoneText(const QString& phone)
{
    // CutLeft works on a copy because it takes the first three places off the text it is given.
    // 0215550123 becomes (021)5550123.
    QString rest = phone;
    const QString area = CutLeft(rest, 3);
    return QStringLiteral("(%1)%2").arg(area, rest);
}

QString ListAccountText(const QString& account)
{
    const QString a = account.trimmed();
    // Up to four characters stay as they are; a longer number gets a point after the fourth, so
    // 110102 becomes 1101.02. The part after the point is limited to 7 columns, counted by width
    // and not by characters.
    return a.size() <= 4 ? a : QStringLiteral("%1.%2").arg(a.left(4), DbcsLeft(a.mid(4), 7));
}

QString AssetStatusText(const QString& status)
{
    // The position in the list is the status code itself, so the texts must stay in this order.
    static const QStringList texts = {QStringLiteral("0:使用中"), QStringLiteral("1:闲  置"), QStringLiteral("2:报  废"),
                                      QStringLiteral("3:出  售")};
    bool ok = false;
    const int n = status.trimmed().toInt(&ok);
    // Text that is blank, not a number or outside 0 to 3 gives an empty result; `ok` keeps a
    // failed conversion, which returns 0, from being shown as status 0.
    return ok && n >= 0 && n < texts.size() ? texts.at(n) : QString();
}

const QList<MasterListInfo>& MasterLists()
{
    using K = MasterList;
    // Built once on first use and kept for the rest of the run, so references to its entries, as
    // MasterListOf returns them, stay valid.
    static const QList<MasterListInfo> lists = {
        {K::Descriptions, "TF3B1RNFm", "标准摘要表", "F3B1Ac", 70, "070", "_F3B1", "摘要代号", "摘要内容", 4, 40},
        {K::Departments, "TF3B2RNFm", "部门明细表", "F3B2Ac", 71, "071", "_F3B2", "部门代号", "部门名称", 2, 12},
        {K::Projects, "TF3B3RNFm", "专案明细表", "F3B3Ac", 72, "072", "_F3B3", "专案代号", "专案名称", 8, 20},
        {K::Categories, "TF3B4RNFm", "会计类别表", "F3B4Ac", 73, "073", "_F3B4", "类别代号", "类别名称", 2, 14},
        {K::Accounts, "TF3B5RNFm", "会计科目明细表", "F3B5Ac", 74, "074", "_F3B5", "科目代码", "科目名称", 11, 14},
        {K::Customers, "TF3B6RDNFm", "客户基本资料", "F3B6Ac", 75, "075", "_F3B6", "客户编号", "客户简称", 6, 12},
        {K::Vendors, "TF3B7RDNFm", "厂商基本资料", "F3B7Ac", 76, "076", "_F3B7", "厂商编号", "厂商简称", 6, 12},
        {K::Assets, "TF3B8RDNFm", "一般资产清表", "F3B8Ac", 77, "077", "_F3B8", "起始资产代号", QString(), 11, 0},
        {K::Products, "TF3B9RDNFm", "期初单品表", "F3B9Ac", 78, "078", "_F3B9", "单品编号", "品名及规格", 18, 30},
        {K::Materials, "TF3BARDNFm", "期初料品表", "F3BAAc", 79, "079", "_F3BA", "料品编号", "料名及规格", 18, 30},
        {K::Employees, "TF3BBRDNFm", "员工基本资料表", "F3BBAc", 154, "145", "_F3BB", "员工代号", "员工姓名", 6, 8},
    };
    return lists;
}

// A kind without an entry gets the first one, that of the descriptions. A new kind therefore needs
// its own entry, or build would write its rows to the descriptions' work table.
const MasterListInfo& MasterListOf(MasterList kind)
{
    for (const MasterListInfo& i : MasterLists())
        if (i.kind == kind)
            return i;
    return MasterLists().front();
}

// The order of the fields is also the order in which build must supply the values. A field added
// here needs a value at the same place in each put for that kind; the partner lists take both from
// partnerListColumns.
QList<FieldDef> MasterListBuilder::fields(MasterList kind)
{
    using namespace masterlistrows;
    switch (kind) {
    case MasterList::Descriptions:
        // Two records stand side by side in a row, which must agree with the 2 that build passes
        // to `grouped`.
        return {TextField(kDspNo1, 4), TextField(kDspName1, 40), TextField(kDspNo2, 4), TextField(kDspName2, 40)};
    case MasterList::Departments:
        // Three departments to a row, matching the 3 passed to `grouped`.
        return {TextField(kDepNo1, 2), TextField(kDepName1, 12), TextField(kDepNo2, 2),
                TextField(kDepName2, 12), TextField(kDepNo3, 2), TextField(kDepName3, 12)};
    case MasterList::Projects:
        return {TextField(kPrjNo, 8), TextField(kPrjName, 20), TextField(kPrdNo, 18), TextField(kUnit, 4),
                FloatField(kQty, 2), TextField(kRemark, 30)};
    case MasterList::Categories:
        // The English names are kept in the work table although columns gives them no title; the
        // same holds for the accounts.
        return {TextField(kMidNo, 2), TextField(kMidName, 14), TextField(kMidEname, 20), TextField(kBigNo, 1),
                TextField(kBigName, 12), TextField(kBigEname, 14), TextField(kRemark, 30)};
    case MasterList::Accounts:
        return {TextField(kSbjNo, 11), TextField(kSbjName, 30), TextField(kSbjEname, 30), TextField(kMidNo, 2),
                TextField(kMidName, 14), TextField(kMidEname, 20), TextField(kBigNo, 1), TextField(kBigName, 12),
                TextField(kBigEname, 14), TextField(kRemark, 30)};
    case MasterList::Customers:
    case MasterList::Vendors: {
        QList<FieldDef> out;
        for (const PartnerListColumn& c : partnerListColumns(kind))
            out << c.field;
        return out;
    }
    case MasterList::Assets:
        // The acquisition and write-off dates and the status are text fields, because build stores
        // them already formatted.
        return {TextField(kFixNo, 11), TextField(kFixName, 20), TextField(kGainDa, 14), TextField(kUnit, 4),
                FloatField(kQty, 2), FloatField(kOAmt, 2), TextField(kStatus, 14), TextField(kCanDa, 14),
                TextField(kFlag, 10)};
    case MasterList::Products:
        // kFlag holds TOT on heading and total rows and is empty on item rows; applyFormats reads
        // it to decide what to blank.
        return {TextField(kPrdNo, 18), TextField(kDesp1, 30), FloatField(kBegQty, 2), FloatField(kInprc, 2),
                FloatField(kBegAmt, 2), TextField(kFlag, 4)};
    case MasterList::Materials:
        return {TextField(kMatNo, 18), TextField(kDesp1, 30), FloatField(kBegQty, 2), FloatField(kInprc, 2),
                FloatField(kBegAmt, 2), TextField(kFlag, 4)};
    case MasterList::Employees:
        return {TextField(kEmpNo, 6), TextField(kEmpName, 8), TextField(kTel1, 20), TextField(kBirth, 12),
                TextField(kAddr2, 66)};
    }
    return {};
}

// Work fields not named here remain in the table without a title of their own. The order is that
// of the list as shown and may skip fields, since each column finds its field by name.
QList<MasterListColumn> MasterListBuilder::columns(MasterList kind, bool assembled, bool forPrint)
{
    using namespace masterlistrows;
    using C = QList<MasterListColumn>;
    switch (kind) {
    case MasterList::Descriptions:
        return C{{kDspNo1, "摘要代号"}, {kDspName1, "摘要内容"}, {kDspNo2, "摘要代号"}, {kDspName2, "摘要内容"}};
    case MasterList::Departments:
        return C{{kDepNo1, "部门代号"}, {kDepName1, "部门名称"}, {kDepNo2, "部门代号"},
                 {kDepName2, "部门名称"}, {kDepNo3, "部门代号"}, {kDepName3, "部门名称"}};
    case MasterList::Projects:
        return C{{kPrjNo, "专案代号"}, {kPrjName, "专案名称"}, {kPrdNo, "成品名称"},
                 {kUnit, "单位"},       {kQty, "生产数量"},      {kRemark, "备注"}};
    case MasterList::Categories:
        return C{{kMidNo, "类别代号"}, {kMidName, "类别名称"}, {kBigNo, "大类代号"}, {kBigName, "大类名称"},
                 {kRemark, "备注"}};
    case MasterList::Accounts:
        return C{{kSbjNo, "科目代号"}, {kSbjName, "科目名称"}, {kMidNo, "中类"},
                 {kMidName, "中类名称"}, {kBigNo, "大类"},     {kBigName, "大类名称"}};
    case MasterList::Customers:
    case MasterList::Vendors: {
        C cols;
        // Titles and fields come from the same entries, so leaving a column out of the print moves
        // no title over another value.
        for (const PartnerListColumn& c : partnerListColumns(kind))
            if (c.printed || !forPrint)
                cols.append({c.field.name, QString::fromUtf8(c.title)});
        return cols;
    }
    case MasterList::Assets:
        return C{{kFixNo, "资产代号"}, {kFixName, "资产名称"}, {kGainDa, "取得日期"}, {kUnit, "单位"},
                 {kQty, "数量"},        {kOAmt, "取得原价"},    {kStatus, "资产状况"},  {kCanDa, "销帐日期"}};
    case MasterList::Products:
        // Assembled lists use the same work fields with another content: kBegQty holds the
        // member's quantity, kInprc its price and kBegAmt its amount. That is why only the titles
        // change.
        if (assembled)
            return C{{kPrdNo, "组合品号"}, {kDesp1, "品名及规格"}, {kBegQty, "组合数量"},
                     {kInprc, "组合单价"}, {kBegAmt, forPrint ? "标准售价" : "组合售价"}};
        return C{{kPrdNo, "单品编号"}, {kDesp1, "品名及规格"}, {kBegQty, "期初数量"},
                 {kInprc, forPrint ? "期初单价" : "平均单价"}, {kBegAmt, "期初金额"}};
    case MasterList::Materials:
        return C{{kMatNo, "料品编号"}, {kDesp1, "料名及规格"}, {kBegQty, "期初数量"}, {kInprc, "平均进价"},
                 {kBegAmt, "期初金额"}};
    case MasterList::Employees:
        return C{{kEmpNo, "员工代号"}, {kEmpName, "员工姓名"}, {kTel1, "电  话(一)"}, {kBirth, "员工生日"},
                 {kAddr2, "目前地址"}};
    }
    return {};
}

QString MasterListBuilder::heading(MasterList kind, const MasterListOptions& o)
{
    // Two labels are kept because the wording can differ: accounts use 科目代号 before the text for
    // all records and 会计科目 before a range.
    struct H {
        MasterList kind;
        const char* label;
        const char* all;
        const char* rangeLabel;
    };
    // Products have no entry because their label depends on the assembled option, and assets have
    // none because they get no heading. Any other kind needs one, or its label stays empty.
    static const H hs[] = {
        {MasterList::Descriptions, "摘要代号", "全部摘要", "摘要代号"},
        {MasterList::Departments, "部门代号", "全部部门", "部门代号"},
        {MasterList::Projects, "专案代号", "全部专案", "专案代号"},
        {MasterList::Categories, "类别代号", "全部类别", "类别代号"},
        {MasterList::Accounts, "科目代号", "全部科目", "会计科目"},
        {MasterList::Customers, "客户代号", "全部客户", "客户代号"},
        {MasterList::Vendors, "厂商代号", "全部厂商", "厂商代号"},
        {MasterList::Materials, "料品编号", "全部料品", "料品编号"},
        {MasterList::Employees, "员工代号", "全部员工", "员工代号"},
    };
    // The asset list is filtered by three ranges, which one line about a code range could not
    // describe.
    if (kind == MasterList::Assets)
        return QString();
    const QString from = o.codeFrom.trimmed(), to = o.codeTo.trimmed();
    QString label, all, rangeLabel;
    if (kind == MasterList::Products) {
        label = rangeLabel = o.assembled ? QStringLiteral("组合品号") : QStringLiteral("单品编号");
        all = o.assembled ? QStringLiteral("全部组合商品") : QStringLiteral("全部单品");
    } else {
        for (const H& h : hs)
            if (h.kind == kind) {
                label = QString::fromUtf8(h.label);
                all = QString::fromUtf8(h.all);
                rangeLabel = QString::fromUtf8(h.rangeLabel);
            }
    }
    // Only when both bounds are blank does the text for all records appear. With a single bound
    // the other place stays empty: accounts from 1101 on give "会计科目:1101 至 ".
    if (from.isEmpty() && to.isEmpty())
        return QStringLiteral("%1:%2 ").arg(label, all);
    // The three texts are filled in by one call, so a percent sign with a digit inside a typed
    // code is not taken for a placeholder, as it could be with chained calls.
    return QStringLiteral("%1:%2 至 %3").arg(rangeLabel, from, to);
}

void MasterListBuilder::applyFormats(Table& work, MasterList kind)
{
    using namespace masterlistrows;
    // The formats are set on the fields of an open table, so a closed one is left alone and the
    // caller has to open it first.
    if (!work.isOpen())
        return;
    // Sets decimals and width of a figure column. With `blankZeroOnTotal` it also installs a text
    // handler that looks at the row's flag.
    const auto fmt = [&work](const QString& name, int decimals, bool blankZeroOnTotal = false) {
        const Field f = work.field(name);
        SetAmountFieldFormat(f, decimals);
        f.props().displayWidth = 12;
        if (blankZeroOnTotal) {
            // The format is copied into the handler, which is called later when rows are
            // displayed, long after this function's locals are gone.
            const QString format = f.props().displayFormat;
            f.props().getText = [format](const Field& field) {
                // Only a zero on a TOT row turns blank. An item with a quantity of 0 still shows
                // its zero, since there the figure says something.
                const bool total = field.table()->field(kFlag).asString().trimmed() == QLatin1String("TOT");
                return total && field.asFloat() == 0 ? QString() : FormatFloat(format, field.asFloat());
            };
        }
    };
    // findField passes over a title whose field the table does not have, where field is used below
    // for columns that must exist.
    for (const MasterListColumn& c : columns(kind, false))
        if (Field f = work.findField(c.field))
            f.props().displayLabel = c.title;
    switch (kind) {
    case MasterList::Projects:
        fmt(kQty, QuantityDecimals);
        break;
    case MasterList::Customers:
    case MasterList::Vendors:
        // The staff count is stored as a floating-point field and shown as a whole number.
        work.field(kEmpNum).props().displayFormat = QStringLiteral("0");
        break;
    case MasterList::Assets:
        fmt(kOAmt, AmountDecimals);
        fmt(kQty, QuantityDecimals);
        break;
    case MasterList::Products:
    case MasterList::Materials:
        // Total and heading rows hide what they do not carry.
        fmt(kBegQty, QuantityDecimals, kind == MasterList::Products);
        // The price is blanked on TOT rows of both kinds, because no total carries one. Quantity
        // and amount are blanked for products only, whose assembled list has heading rows without
        // figures; the materials' only TOT row is the sum, where a zero is a result and stays
        // visible.
        fmt(kInprc, kind == MasterList::Products ? PriceDecimals : MaterialPriceDecimals, true);
        fmt(kBegAmt, AmountDecimals, kind == MasterList::Products);
        break;
    default:
        break;
    }
    // The flag steers the display and is not for the reader, so its column is hidden.
    if (Field f = work.findField(kFlag))
        f.props().visible = false;
}

MasterListBuilder::MasterListBuilder(Table& work, MasterList kind) : m_work(work), m_kind(kind) {}

// Replaces nothing in the books: it reads from the data database and writes only to the temporary
// one. Returns the number of rows written.
int MasterListBuilder::build(const MasterListOptions& o)
{
    const MasterListInfo& info = MasterListOf(m_kind);
    const QList<FieldDef> defs = fields(m_kind);
    // The insert statement below names the columns of this table, so the table has to be prepared
    // before it.
    PrepareWorkTable(m_work, info.workTable, defs);
    const auto books = DataDatabase().get();
    const auto work = TempDatabase().get();

    LedgerBuildProgress progress;
    // The rows go in under one transaction with a single commit at the end, instead of one commit
    // for each row.
    Transaction tx(work);
    // The column names come from `defs`, so each row must bring as many values, in the same order.
    BulkInsert out(work, info.workTable, namesOf(defs));
    int written = 0;
    // Every row leaves through here, which keeps the count and the progress window in step with
    // the table. Heading and total rows are counted too.
    const auto put = [&](const QVariantList& row) {
        out.insert(row);
        ++written;
        progress.step();
    };
    // Lists of several records per row: the row fills, then goes out.
    const auto grouped = [&](const ResultSet& rs, const QString& codeField, const QString& nameField, int perRow) {
        // Collects number and name pairs until a row is full. Five descriptions at two to a row
        // give three rows, so the count returned by build is one of rows and not of records.
        QVariantList row;
        for (int i = 0; i < rs.size(); ++i) {
            row << rs.value(i, codeField) << rs.value(i, nameField);
            // Each record adds two values, so a row of three departments is full at six.
            if (row.size() == perRow * 2) {
                put(row);
                row.clear();
            }
        }
        // The last row may be short and is filled up with nulls, because the insert expects a
        // value for each column. Seven departments give two full rows and a third with one
        // department and four nulls. If the records came out even, nothing is left to write.
        if (!row.isEmpty()) {
            while (row.size() < perRow * 2)
                row << QVariant();
            put(row);
        }
    };

    switch (m_kind) {
    case MasterList::Descriptions: {
        // kItem settles the order of records that share a code.
        const ResultSet rs = Query(books, acdsp::kTable)
                                 .where(listFilter(acdsp::kDspNo, acdsp::kDspName, o))
                                 .orderBy(acdsp::kDspNo).orderBy(acdsp::kItem).exec();
        grouped(rs, acdsp::kDspNo, acdsp::kDspName, 2);
        break;
    }
    case MasterList::Departments: {
        const ResultSet rs = Query(books, depart::kTable)
                                 .where(listFilter(depart::kDepNo, depart::kDepName, o))
                                 .orderBy(depart::kDepNo).exec();
        grouped(rs, depart::kDepNo, depart::kDepName, 3);
        break;
    }
    case MasterList::Projects: {
        const ResultSet rs = Query(books, acprj::kTable)
                                 .where(listFilter(acprj::kPrjNo, acprj::kPrjName, o))
                                 .orderBy(acprj::kPrjNo).exec();
        for (int i = 0; i < rs.size(); ++i) {
            // The project keeps its quantity in twelve fields, kQty[1] to kQty[12]; the list shows
            // their sum.
            double qty = 0;
            for (int m = 1; m <= 12; ++m)
                qty += rs.number(i, acprj::kQty[m]);
            // The remark is not copied from the record but made from the kIsPrd flag, and stays
            // empty when the flag is off.
            put({rs.value(i, acprj::kPrjNo), rs.value(i, acprj::kPrjName),
                 rs.value(i, acprj::kPrdNo), rs.value(i, acprj::kUnit), qty,
                 rs.value(i, acprj::kIsPrd).toBool() ? QStringLiteral("本产品为制造品") : QString()});
        }
        break;
    }
    case MasterList::Categories: {
        // The columns are read back by number below, so their order here decides which work field
        // each one reaches.
        const ResultSet rs = Query(books, acmid::kTable)
                                 .join(acbig::kTable, QStringLiteral("ACMID.BIG_NO"), acbig::kBigNo)
                                 .select({QStringLiteral("ACMID.MID_NO"), QStringLiteral("ACMID.MID_NAME"),
                                          QStringLiteral("ACMID.MID_ENAME"), QStringLiteral("ACMID.BIG_NO"),
                                          QStringLiteral("ACBIG.BIG_NAME"), QStringLiteral("ACBIG.BIG_ENAME")})
                                 .where(listFilter(QStringLiteral("ACMID.MID_NO"), QStringLiteral("ACMID.MID_NAME"), o))
                                 .orderBy(QStringLiteral("ACMID.MID_NO")).exec();
        // Six values from the query and an empty remark make up the seven fields of this list.
        for (int i = 0; i < rs.size(); ++i)
            put({rs.value(i, 0), rs.value(i, 1), rs.value(i, 2), rs.value(i, 3), rs.value(i, 4), rs.value(i, 5),
                 QString()});
        break;
    }
    case MasterList::Accounts: {
        // The big category is reached through the middle one: the account names its MID_NO, and
        // that record names its BIG_NO.
        const ResultSet rs = Query(books, acsbj::kTable)
                                 .join(acmid::kTable, QStringLiteral("ACSBJ.MID_NO"), acmid::kMidNo)
                                 .join(acbig::kTable, QStringLiteral("ACMID.BIG_NO"), acbig::kBigNo)
                                 .select({QStringLiteral("ACSBJ.SBJ_NO"), QStringLiteral("ACSBJ.SBJ_NAME"),
                                          QStringLiteral("ACSBJ.SBJ_ENAME"), QStringLiteral("ACMID.MID_NO"),
                                          QStringLiteral("ACMID.MID_NAME"), QStringLiteral("ACMID.MID_ENAME"),
                                          QStringLiteral("ACBIG.BIG_NO"), QStringLiteral("ACBIG.BIG_NAME"),
                                          QStringLiteral("ACBIG.BIG_ENAME")})
                                 .where(listFilter(QStringLiteral("ACSBJ.SBJ_NO"), QStringLiteral("ACSBJ.SBJ_NAME"), o))
                                 .orderBy(QStringLiteral("ACSBJ.SBJ_NO")).exec();
        for (int i = 0; i < rs.size(); ++i) {
            // Trimmed before it is measured, since trailing blanks would make a four-character
            // number look like a sub-account.
            const QString no = rs.value(i, 0).toString().trimmed();
            // Numbers of more than four characters get their names set in by two blanks, the same
            // limit at which ListAccountText puts in the point.
            const QString indent = no.size() > 4 ? QStringLiteral("  ") : QString();
            // The rows were sorted by the stored number, before the point is added, so the written
            // form has no effect on their order.
            put({ListAccountText(no), indent + rs.value(i, 1).toString(), indent + rs.value(i, 2).toString(), rs.value(i, 3), rs.value(i, 4),
                 rs.value(i, 5), rs.value(i, 6), rs.value(i, 7), rs.value(i, 8), QString()});
        }
        break;
    }
    case MasterList::Customers:
    case MasterList::Vendors: {
        const bool c = m_kind == MasterList::Customers;
        const QString& no = c ? ivcus::kCusNo : ivvdr::kVdrNo;
        const QString& ab = c ? ivcus::kCusAb : ivvdr::kVdrAb;
        // Only the table, its number and its short name differ between the two kinds; the rest of
        // the branch serves both.
        const ResultSet rs = Query(books, c ? ivcus::kTable : ivvdr::kTable)
                                 .where(listFilter(no, ab, o))
                                 .orderBy(no).exec();
        // Fetched once before the loop, because each call builds the list anew.
        const QList<PartnerListColumn> cols = partnerListColumns(m_kind);
        for (int i = 0; i < rs.size(); ++i) {
            QVariantList row;
            for (const PartnerListColumn& col : cols)
                row << (col.phone ? QVariant(ListPhoneText(rs.text(i, col.source))) : rs.value(i, col.source));
            put(row);
        }
        break;
    }
    case MasterList::Employees: {
        const ResultSet rs = Query(books, cpbemp::kTable)
                                 .where(listFilter(cpbemp::kEmpNo, cpbemp::kEmpName, o))
                                 .orderBy(cpbemp::kEmpNo).exec();
        // The birthday goes into a text field as year, month and day, 10 characters in a width of
        // 12.
        for (int i = 0; i < rs.size(); ++i)
            put({rs.value(i, cpbemp::kEmpNo), rs.value(i, cpbemp::kEmpName),
                 ListPhoneText(rs.text(i, cpbemp::kTel1)), isoOrEmpty(rs.value(i, cpbemp::kBirth)),
                 rs.value(i, cpbemp::kAddr2)});
        break;
    }
    case MasterList::Assets: {
        // Account, asset number and department ranges must all hold; a blank bound leaves its side
        // open. The name option plays no part in this list.
        Cond c = AccountRangeCond(o.accountFrom.trimmed(), o.accountTo.trimmed(), fxfixr::kSbjNo)
              && AccountRangeCond(o.codeFrom.trimmed(), o.codeTo.trimmed(), fxfixr::kFixNo)
              && AccountRangeCond(o.departmentFrom.trimmed(), o.departmentTo.trimmed(), fxfixr::kDepNo);
        const ResultSet rs = Query(books, fxfixr::kTable)
                                 .where(c)
                                 .orderBy(fxfixr::kSbjNo).orderBy(fxfixr::kDepNo)
                                 .orderBy(fxfixr::kFixNo).exec();
        for (int i = 0; i < rs.size(); ++i) {
            // Trimmed first, so that a padded value still equals 4 and a leading blank does not
            // hide the first character tested below.
            const QString status = rs.text(i, fxfixr::kStatus).trimmed();
            // Status 4 is left out whatever the options say; AssetStatusText has no text for it
            // either.
            if (status == QLatin1String("4"))
                continue;
            // 2 and 3 are the scrapped and the sold assets. Only the first character is tested,
            // and they appear only when written-off assets are asked for.
            if (!o.withWrittenOff && (status.startsWith(QLatin1Char('2')) || status.startsWith(QLatin1Char('3'))))
                continue;
            // These nine values follow the order of the asset fields. The flag stays empty because
            // the list has no heading or total rows.
            put({rs.value(i, fxfixr::kFixNo), rs.value(i, fxfixr::kFixName),
                 isoOrEmpty(rs.value(i, fxfixr::kGainDa)), rs.value(i, fxfixr::kUnit),
                 rs.value(i, fxfixr::kQty), rs.value(i, fxfixr::kOAmt), AssetStatusText(status),
                 isoOrEmpty(rs.value(i, fxfixr::kCanDa)), QString()});
        }
        break;
    }
    case MasterList::Products:
    case MasterList::Materials: {
        const bool products = m_kind == MasterList::Products;
        const QString& key = products ? acprd::kPrdNo : acmat::kMatNo;
        // Assembled products come from a join with the member table and take a path of their own;
        // the plain product list shares the code further down with the materials.
        if (products && o.assembled) {
            // Each assembled product once, then its members.
            QHash<QString, QString> names;
            // The names of all products are read, not just those in the chosen range, because a
            // member may lie outside it. Keys are trimmed because the lookup below uses a trimmed
            // number.
            Query(books, acprd::kTable)
                .select({acprd::kPrdNo, acprd::kDesp1})
                .forEach([&names](const QVariantList& r) { names.insert(r.at(0).toString().trimmed(), r.at(1).toString()); });
            // Yields one row for each product and member. Sorting by product first keeps its
            // members together; without that the loop would write the same heading several times.
            const ResultSet rs =
                Query(books, acprd::kTable)
                    .join(aprdm::kTable, QStringLiteral("ACPRD.PRD_NO"), aprdm::kPrdNo)
                    .select({QStringLiteral("ACPRD.PRD_NO"), QStringLiteral("ACPRD.DESP1"),
                             QStringLiteral("APRDM.ASM_PRD"), QStringLiteral("APRDM.ASM_QTY"),
                             QStringLiteral("APRDM.INPRC"), QStringLiteral("APRDM.ASM_AMT")})
                    .where(Cond::eq(QStringLiteral("ACPRD.IS_ASM"), true)
                           && listFilter(QStringLiteral("ACPRD.PRD_NO"), QStringLiteral("ACPRD.DESP1"), o))
                    .orderBy(QStringLiteral("ACPRD.PRD_NO")).orderBy(QStringLiteral("APRDM.ASM_PRD")).exec();
            QString last;
            // Needed besides `last`, which starts empty: without it a first product with an empty
            // number would get no heading.
            bool first = true;
            for (int i = 0; i < rs.size(); ++i) {
                const QString no = rs.value(i, 0).toString();
                if (first || no != last) {
                    // A heading carries no figures and the TOT flag, so the formats leave its
                    // number columns blank. The prefix takes 6 of the 18 columns of the field, and
                    // DbcsLeft cuts the whole to that width.
                    put({DbcsLeft(QStringLiteral("品号: ") + no.trimmed(), 18), rs.value(i, 1), QVariant(), QVariant(),
                         QVariant(), QStringLiteral("TOT")});
                    last = no;
                    first = false;
                }
                const QString member = rs.value(i, 2).toString().trimmed();
                // Five blanks set the member in under its heading, within the same 18 columns. A
                // member number that is not in `names` gets an empty description.
                put({DbcsLeft(QStringLiteral("     ") + member, 18), names.value(member), rs.value(i, 3),
                     rs.value(i, 4), rs.value(i, 5), QString()});
            }
            // Ends the whole case, so assembled lists have no total row.
            break;
        }
        // The two item tables name their other fields alike.
        const ResultSet rs = Query(books, products ? acprd::kTable : acmat::kTable)
                                 .where(listFilter(key, acprd::kDesp1, o))
                                 .orderBy(key).exec();
        // Summed from the very values written to the rows, so the total covers the records that
        // pass the filter and no others.
        double qty = 0, amount = 0;
        for (int i = 0; i < rs.size(); ++i) {
            const double q = rs.number(i, acprd::kBegQty);
            const double a = rs.number(i, acprd::kBegAmt);
            put({rs.value(i, key), rs.value(i, acprd::kDesp1), q, rs.value(i, acprd::kInprc), a,
                 QString()});
            qty += q;
            amount += a;
        }
        // An empty list gets no total row. The price is left null because adding up unit prices
        // would mean nothing, and TOT lets the formats blank it.
        if (written > 0)
            put({QStringLiteral(" 合    计:"), QString(), qty, QVariant(), amount, QStringLiteral("TOT")});
        break;
    }
    }
    // Everything is written before the table is opened for display, so the open table starts with
    // the full list.
    tx.commit();
    m_work.setIndexName(QString());
    m_work.open();
    // Must come after open, since applyFormats returns at once on a closed table and the list
    // would keep its raw field names and formats.
    applyFormats(m_work, m_kind);
    m_work.first();
    // Zero means that no record passed the filters; the table is open and empty then.
    return written;
}

} // namespace qw
