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


QString isoOrEmpty(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? IsoDateText(d) : QString();
}

// The code range and the name part of a list's source.
Cond listFilter(const QString& codeField, const QString& nameField, const MasterListOptions& o)
{
    Cond c = AccountRangeCond(o.codeFrom.trimmed(), o.codeTo.trimmed(), codeField);
    if (!nameField.isEmpty() && !o.name.trimmed().isEmpty())
        c &= Cond::contains(nameField, o.name.trimmed());
    return c;
}

QStringList namesOf(const QList<FieldDef>& defs)
{
    QStringList out;
    for (const FieldDef& f : defs)
        out << f.name;
    return out;
}

} // namespace

QString ListPhoneText(const QString& phone) { return QStringLiteral("(%1)%2").arg(phone.left(3), phone.mid(3)); }

QString ListAccountText(const QString& account)
{
    const QString a = account.trimmed();
    return a.size() <= 4 ? a : QStringLiteral("%1.%2").arg(a.left(4), a.mid(4, 7));
}

QString AssetStatusText(const QString& status)
{
    static const QStringList texts = {QStringLiteral("0:使用中"), QStringLiteral("1:闲  置"), QStringLiteral("2:报  废"),
                                      QStringLiteral("3:出  售")};
    bool ok = false;
    const int n = status.trimmed().toInt(&ok);
    return ok && n >= 0 && n < texts.size() ? texts.at(n) : QString();
}

const QList<MasterListInfo>& MasterLists()
{
    using K = MasterList;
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

const MasterListInfo& MasterListOf(MasterList kind)
{
    for (const MasterListInfo& i : MasterLists())
        if (i.kind == kind)
            return i;
    return MasterLists().front();
}

QList<FieldDef> MasterListBuilder::fields(MasterList kind)
{
    switch (kind) {
    case MasterList::Descriptions:
        return {TextField("DSP_NO1", 4), TextField("DSP_NAME1", 40), TextField("DSP_NO2", 4), TextField("DSP_NAME2", 40)};
    case MasterList::Departments:
        return {TextField("DEP_NO1", 2), TextField("DEP_NAME1", 12), TextField("DEP_NO2", 2),
                TextField("DEP_NAME2", 12), TextField("DEP_NO3", 2), TextField("DEP_NAME3", 12)};
    case MasterList::Projects:
        return {TextField("PRJ_NO", 8), TextField("PRJ_NAME", 20), TextField("PRD_NO", 18), TextField("UNIT", 4), FloatField("QTY", 2),
                TextField("ReMark", 30)};
    case MasterList::Categories:
        return {TextField("MID_NO", 2), TextField("MID_NAME", 14), TextField("MID_ENAME", 20), TextField("BIG_NO", 1),
                TextField("BIG_NAME", 12), TextField("BIG_ENAME", 14), TextField("ReMark", 30)};
    case MasterList::Accounts:
        return {TextField("SBJ_NO", 11), TextField("SBJ_NAME", 30), TextField("SBJ_ENAME", 30), TextField("MID_NO", 2),
                TextField("MID_NAME", 14), TextField("MID_ENAME", 20), TextField("BIG_NO", 1), TextField("BIG_NAME", 12),
                TextField("BIG_ENAME", 14), TextField("ReMark", 30)};
    case MasterList::Customers:
        return {TextField("CUS_NO", 6), TextField("CUS_AB", 8), TextField("TEL1", 20), TextField("CONTRACT", 8), TextField("FAX", 20),
                TextField("UNICODE", 8), FloatField("EMP_NUM", 2), TextField("EMP_NO", 12), TextField("CUS_TYPE", 12)};
    case MasterList::Vendors:
        return {TextField("VDR_NO", 6), TextField("VDR_AB", 8), TextField("TEL1", 20), TextField("CONTRACT", 8), TextField("FAX", 20),
                TextField("UNICODE", 8), FloatField("EMP_NUM", 2), TextField("EMP_NO", 12), TextField("VDR_TYPE", 12)};
    case MasterList::Assets:
        return {TextField("FIX_NO", 11), TextField("FIX_NAME", 20), TextField("GAIN_DA", 14), TextField("UNIT", 4), FloatField("QTY", 2),
                FloatField("O_AMT", 2), TextField("Status", 14), TextField("CAN_DA", 14), TextField("FLAG", 10)};
    case MasterList::Products:
        return {TextField("PRD_NO", 18), TextField("DESP1", 30), FloatField("BEG_QTY", 2), FloatField("INPRC", 2), FloatField("BEG_AMT", 2), TextField("FLAG", 4)};
    case MasterList::Materials:
        return {TextField("MAT_NO", 18), TextField("DESP1", 30), FloatField("BEG_QTY", 2), FloatField("INPRC", 2), FloatField("BEG_AMT", 2), TextField("FLAG", 4)};
    case MasterList::Employees:
        return {TextField("EMP_NO", 6), TextField("EMP_NAME", 8), TextField("TEL1", 20), TextField("BIRTH", 12), TextField("ADDR2", 66)};
    }
    return {};
}

QList<MasterListColumn> MasterListBuilder::columns(MasterList kind, bool assembled, bool forPrint)
{
    using C = QList<MasterListColumn>;
    switch (kind) {
    case MasterList::Descriptions:
        return C{{"DSP_NO1", "摘要代号"}, {"DSP_NAME1", "摘要内容"}, {"DSP_NO2", "摘要代号"}, {"DSP_NAME2", "摘要内容"}};
    case MasterList::Departments:
        return C{{"DEP_NO1", "部门代号"}, {"DEP_NAME1", "部门名称"}, {"DEP_NO2", "部门代号"},
                 {"DEP_NAME2", "部门名称"}, {"DEP_NO3", "部门代号"}, {"DEP_NAME3", "部门名称"}};
    case MasterList::Projects:
        return C{{"PRJ_NO", "专案代号"}, {"PRJ_NAME", "专案名称"}, {"PRD_NO", "成品名称"},
                 {"UNIT", "单位"},       {"QTY", "生产数量"},      {"ReMark", "备注"}};
    case MasterList::Categories:
        return C{{"MID_NO", "类别代号"}, {"MID_NAME", "类别名称"}, {"BIG_NO", "大类代号"}, {"BIG_NAME", "大类名称"},
                 {"ReMark", "备注"}};
    case MasterList::Accounts:
        return C{{"SBJ_NO", "科目代号"}, {"SBJ_NAME", "科目名称"}, {"MID_NO", "中类"},
                 {"MID_NAME", "中类名称"}, {"BIG_NO", "大类"},     {"BIG_NAME", "大类名称"}};
    case MasterList::Customers:
    case MasterList::Vendors: {
        const bool c = kind == MasterList::Customers;
        C cols{{c ? "CUS_NO" : "VDR_NO", c ? "客户编号" : "厂商编号"},
               {c ? "CUS_AB" : "VDR_AB", c ? "客户简称" : "厂商简称"},
               {"TEL1", "联系电话"}, {"CONTRACT", "联络人"}, {"FAX", c ? "传真" : "厂商传真"},
               {"UNICODE", "统一编号"}, {"EMP_NUM", "员工人数"}, {"EMP_NO", "负责业务"},
               {c ? "CUS_TYPE" : "VDR_TYPE", c ? "客户性质" : "厂商性质"}};
        if (forPrint)
            cols.removeAt(6);   // the printed list leaves out the staff count
        return cols;
    }
    case MasterList::Assets:
        return C{{"FIX_NO", "资产代号"}, {"FIX_NAME", "资产名称"}, {"GAIN_DA", "取得日期"}, {"UNIT", "单位"},
                 {"QTY", "数量"},        {"O_AMT", "取得原价"},    {"Status", "资产状况"},  {"CAN_DA", "销帐日期"}};
    case MasterList::Products:
        if (assembled)
            return C{{"PRD_NO", "组合品号"}, {"DESP1", "品名及规格"}, {"BEG_QTY", "组合数量"},
                     {"INPRC", "组合单价"}, {"BEG_AMT", forPrint ? "标准售价" : "组合售价"}};
        return C{{"PRD_NO", "单品编号"}, {"DESP1", "品名及规格"}, {"BEG_QTY", "期初数量"},
                 {"INPRC", forPrint ? "期初单价" : "平均单价"}, {"BEG_AMT", "期初金额"}};
    case MasterList::Materials:
        return C{{"MAT_NO", "料品编号"}, {"DESP1", "料名及规格"}, {"BEG_QTY", "期初数量"}, {"INPRC", "平均进价"},
                 {"BEG_AMT", "期初金额"}};
    case MasterList::Employees:
        return C{{"EMP_NO", "员工代号"}, {"EMP_NAME", "员工姓名"}, {"TEL1", "电  话(一)"}, {"BIRTH", "员工生日"},
                 {"ADDR2", "目前地址"}};
    }
    return {};
}

QString MasterListBuilder::heading(MasterList kind, const MasterListOptions& o)
{
    struct H {
        MasterList kind;
        const char* label;
        const char* all;
        const char* rangeLabel;
    };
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
    if (from.isEmpty() && to.isEmpty())
        return QStringLiteral("%1:%2 ").arg(label, all);
    return QStringLiteral("%1:%2 至 %3").arg(rangeLabel, from, to);
}

void MasterListBuilder::applyFormats(Table& work, MasterList kind)
{
    if (!work.isOpen())
        return;
    const auto fmt = [&work](const char* name, int decimals, bool blankZeroOnTotal = false) {
        const Field f = work.field(QString::fromLatin1(name));
        SetAmountFieldFormat(f, decimals);
        f.props().displayWidth = 12;
        if (blankZeroOnTotal) {
            const QString format = f.props().displayFormat;
            f.props().getText = [format](const Field& field) {
                const bool total = field.table()->field(QStringLiteral("FLAG")).asString().trimmed() == QLatin1String("TOT");
                return total && field.asFloat() == 0 ? QString() : FormatFloat(format, field.asFloat());
            };
        }
    };
    for (const MasterListColumn& c : columns(kind, false))
        if (Field f = work.findField(c.field))
            f.props().displayLabel = c.title;
    switch (kind) {
    case MasterList::Projects:
        fmt("QTY", QuantityDecimals);
        break;
    case MasterList::Customers:
    case MasterList::Vendors:
        work.field(QStringLiteral("EMP_NUM")).props().displayFormat = QStringLiteral("0");
        break;
    case MasterList::Assets:
        fmt("O_AMT", AmountDecimals);
        fmt("QTY", QuantityDecimals);
        break;
    case MasterList::Products:
    case MasterList::Materials:
        // Total and heading rows hide what they do not carry.
        fmt("BEG_QTY", QuantityDecimals, kind == MasterList::Products);
        fmt("INPRC", kind == MasterList::Products ? PriceDecimals : MaterialPriceDecimals, true);
        fmt("BEG_AMT", AmountDecimals, kind == MasterList::Products);
        break;
    default:
        break;
    }
    if (Field f = work.findField(QStringLiteral("FLAG")))
        f.props().visible = false;
}

MasterListBuilder::MasterListBuilder(Table& work, MasterList kind) : m_work(work), m_kind(kind) {}

int MasterListBuilder::build(const MasterListOptions& o)
{
    const MasterListInfo& info = MasterListOf(m_kind);
    const QList<FieldDef> defs = fields(m_kind);
    PrepareWorkTable(m_work, info.workTable, defs);
    const auto books = DataDatabase().get();
    const auto work = TempDatabase().get();

    LedgerBuildProgress progress;
    Transaction tx(work);
    BulkInsert out(work, info.workTable, namesOf(defs));
    int written = 0;
    const auto put = [&](const QVariantList& row) {
        out.insert(row);
        ++written;
        progress.step();
    };
    // Lists of several records per row: the row fills, then goes out.
    const auto grouped = [&](const ResultSet& rs, const QString& codeField, const QString& nameField, int perRow) {
        QVariantList row;
        for (int i = 0; i < rs.size(); ++i) {
            row << rs.value(i, codeField) << rs.value(i, nameField);
            if (row.size() == perRow * 2) {
                put(row);
                row.clear();
            }
        }
        if (!row.isEmpty()) {
            while (row.size() < perRow * 2)
                row << QVariant();
            put(row);
        }
    };

    switch (m_kind) {
    case MasterList::Descriptions: {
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
            double qty = 0;
            for (int m = 1; m <= 12; ++m)
                qty += rs.number(i, acprj::kQty[m]);
            put({rs.value(i, acprj::kPrjNo), rs.value(i, acprj::kPrjName),
                 rs.value(i, acprj::kPrdNo), rs.value(i, acprj::kUnit), qty,
                 rs.value(i, acprj::kIsPrd).toBool() ? QStringLiteral("本产品为制造品") : QString()});
        }
        break;
    }
    case MasterList::Categories: {
        const ResultSet rs = Query(books, acmid::kTable)
                                 .join(acbig::kTable, QStringLiteral("ACMID.BIG_NO"), acbig::kBigNo)
                                 .select({QStringLiteral("ACMID.MID_NO"), QStringLiteral("ACMID.MID_NAME"),
                                          QStringLiteral("ACMID.MID_ENAME"), QStringLiteral("ACMID.BIG_NO"),
                                          QStringLiteral("ACBIG.BIG_NAME"), QStringLiteral("ACBIG.BIG_ENAME")})
                                 .where(listFilter(QStringLiteral("ACMID.MID_NO"), QStringLiteral("ACMID.MID_NAME"), o))
                                 .orderBy(QStringLiteral("ACMID.MID_NO")).exec();
        for (int i = 0; i < rs.size(); ++i)
            put({rs.value(i, 0), rs.value(i, 1), rs.value(i, 2), rs.value(i, 3), rs.value(i, 4), rs.value(i, 5),
                 QString()});
        break;
    }
    case MasterList::Accounts: {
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
            const QString no = rs.value(i, 0).toString().trimmed();
            const QString indent = no.size() > 4 ? QStringLiteral("  ") : QString();
            put({ListAccountText(no), indent + rs.value(i, 1).toString(), indent + rs.value(i, 2).toString(), rs.value(i, 3), rs.value(i, 4),
                 rs.value(i, 5), rs.value(i, 6), rs.value(i, 7), rs.value(i, 8), QString()});
        }
        break;
    }
    case MasterList::Customers:
    case MasterList::Vendors: {
        const bool c = m_kind == MasterList::Customers;
        // The two partner tables name their other fields alike.
        const QString& no = c ? ivcus::kCusNo : ivvdr::kVdrNo;
        const QString& ab = c ? ivcus::kCusAb : ivvdr::kVdrAb;
        const QString& type = c ? ivcus::kCusType : ivvdr::kVdrType;
        const ResultSet rs = Query(books, c ? ivcus::kTable : ivvdr::kTable)
                                 .where(listFilter(no, ab, o))
                                 .orderBy(no).exec();
        for (int i = 0; i < rs.size(); ++i)
            put({rs.value(i, no), rs.value(i, ab),
                 ListPhoneText(rs.text(i, ivcus::kTel1)), rs.value(i, ivcus::kContract),
                 ListPhoneText(rs.text(i, ivcus::kFax)), rs.value(i, ivcus::kUnicode),
                 rs.value(i, ivcus::kEmpNum), rs.value(i, ivcus::kEmpNo),
                 rs.value(i, type)});
        break;
    }
    case MasterList::Employees: {
        const ResultSet rs = Query(books, cpbemp::kTable)
                                 .where(listFilter(cpbemp::kEmpNo, cpbemp::kEmpName, o))
                                 .orderBy(cpbemp::kEmpNo).exec();
        for (int i = 0; i < rs.size(); ++i)
            put({rs.value(i, cpbemp::kEmpNo), rs.value(i, cpbemp::kEmpName),
                 ListPhoneText(rs.text(i, cpbemp::kTel1)), isoOrEmpty(rs.value(i, cpbemp::kBirth)),
                 rs.value(i, cpbemp::kAddr2)});
        break;
    }
    case MasterList::Assets: {
        Cond c = AccountRangeCond(o.accountFrom.trimmed(), o.accountTo.trimmed(), fxfixr::kSbjNo)
              && AccountRangeCond(o.codeFrom.trimmed(), o.codeTo.trimmed(), fxfixr::kFixNo)
              && AccountRangeCond(o.departmentFrom.trimmed(), o.departmentTo.trimmed(), fxfixr::kDepNo);
        const ResultSet rs = Query(books, fxfixr::kTable)
                                 .where(c)
                                 .orderBy(fxfixr::kSbjNo).orderBy(fxfixr::kDepNo)
                                 .orderBy(fxfixr::kFixNo).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString status = rs.text(i, fxfixr::kStatus).trimmed();
            if (status == QLatin1String("4"))
                continue;
            if (!o.withWrittenOff && (status.startsWith(QLatin1Char('2')) || status.startsWith(QLatin1Char('3'))))
                continue;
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
        if (products && o.assembled) {
            // Each assembled product once, then its members.
            QHash<QString, QString> names;
            Query(books, acprd::kTable)
                .select({acprd::kPrdNo, acprd::kDesp1})
                .forEach([&names](const QVariantList& r) { names.insert(r.at(0).toString().trimmed(), r.at(1).toString()); });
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
            bool first = true;
            for (int i = 0; i < rs.size(); ++i) {
                const QString no = rs.value(i, 0).toString();
                if (first || no != last) {
                    put({DbcsLeft(QStringLiteral("品号: ") + no.trimmed(), 18), rs.value(i, 1), QVariant(), QVariant(),
                         QVariant(), QStringLiteral("TOT")});
                    last = no;
                    first = false;
                }
                const QString member = rs.value(i, 2).toString().trimmed();
                put({DbcsLeft(QStringLiteral("     ") + member, 18), names.value(member), rs.value(i, 3),
                     rs.value(i, 4), rs.value(i, 5), QString()});
            }
            break;
        }
        // The two item tables name their other fields alike.
        const ResultSet rs = Query(books, products ? acprd::kTable : acmat::kTable)
                                 .where(listFilter(key, acprd::kDesp1, o))
                                 .orderBy(key).exec();
        double qty = 0, amount = 0;
        for (int i = 0; i < rs.size(); ++i) {
            const double q = rs.number(i, acprd::kBegQty);
            const double a = rs.number(i, acprd::kBegAmt);
            put({rs.value(i, key), rs.value(i, acprd::kDesp1), q, rs.value(i, acprd::kInprc), a,
                 QString()});
            qty += q;
            amount += a;
        }
        if (written > 0)
            put({QStringLiteral(" 合    计:"), QString(), qty, QVariant(), amount, QStringLiteral("TOT")});
        break;
    }
    }
    tx.commit();
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work, m_kind);
    m_work.first();
    return written;
}

} // namespace qw
