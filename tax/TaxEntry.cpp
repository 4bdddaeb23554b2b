#include "tax/TaxEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/TaxCodes.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <cmath>

namespace qw {

namespace {

const QString kNo = QStringLiteral("TAX_NO");
const QString kFormat = QStringLiteral("FORMAT");
const QString kDate = QStringLiteral("TAX_DA");
const QString kKind = QStringLiteral("TAXTYPE");
const QString kEnd = QStringLiteral("TAX_END");
const QString kNum = QStringLiteral("TAX_NUM");
const QString kAdd = QStringLiteral("ADD_FLAG");
const QString kPartner = QStringLiteral("SBJ_NO");
const QString kPartnerAb = QStringLiteral("SBJ_AB");
const QString kUnicode = QStringLiteral("UNICODE");
const QString kStot = QStringLiteral("STOT");
const QString kTax = QStringLiteral("TAX");
const QString kDept = QStringLiteral("DEP_NO");
const QString kDisc = QStringLiteral("DISC_NO");
const QString kTaxWh = QStringLiteral("TAX_WH");
const QString kSea = QStringLiteral("BY_SEA_N");
const QString kJrn = QStringLiteral("JRN_NO");
const QString kKeyFields = QStringLiteral("TAX_NO;FORMAT;TAX_DA");

const QString kNoLabel = QStringLiteral("发票号码");

QString trimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Coded fields read as their list texts, also in the edit buffer; the
// customs way and the deduction code store the code of a chosen text.
void codeTexts(Table& d, bool output)
{
    d.field(kFormat).props().getText = [output](const Field& f) {
        const QString c = f.asString();
        return output ? OutputFormatText(c) : InputFormatText(c);
    };
    d.field(kKind).props().getText = [](const Field& f) { return TaxKindText(f.asString()); };
    if (output) {
        Field sea = d.field(kSea);
        sea.props().getText = [](const Field& f) {
            const int c = f.asInteger();
            return f.isNull() || c < 0 || c >= CustomsWayTexts().size() ? QString() : CustomsWayTexts().at(c);
        };
        sea.props().setText = [](Field& f, const QString& text) {
            const int i = CustomsWayTexts().indexOf(text.trimmed());
            if (i >= 0)
                f.setValue(i);
            else if (text.trimmed().size() == 1 && text.trimmed().at(0).isDigit() && text.trimmed().toInt() <= 2)
                f.setValue(text.trimmed().toInt());
        };
    } else {
        Field disc = d.field(kDisc);
        disc.props().getText = [](const Field& f) { return DeductionText(f.asString()); };
        disc.props().setText = [](Field& f, const QString& text) {
            f.setValue(CodeOfListText(DeductionTexts(), text.trimmed().isEmpty() ? QString() : text.trimmed().left(1)));
        };
    }
}

} // namespace

int SummaryInvoiceCount(const QString& firstNo, const QString& lastNo)
{
    bool okEnd = false;
    bool okStart = false;
    const qlonglong end = lastNo.trimmed().toLongLong(&okEnd);
    const qlonglong start = firstNo.trimmed().mid(2, 8).toLongLong(&okStart);
    if (!okEnd || !okStart || end < start)
        throw EAppErr(QStringLiteral("错误: 发票讫号 %1 须为不小于起号 %2 之数字!")
                          .arg(lastNo.trimmed(), firstNo.trimmed().mid(2, 8)));
    return int(end - start + 1);
}

TaxEntryController::TaxEntryController(bool output, QObject* parent)
    : PickingEntryController(parent), m_output(output)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), TableName());
    QList<std::pair<QString, QString>> labels{
        {kNo, kNoLabel},
        {kFormat, QStringLiteral("格式代码")},
        {kDate, QStringLiteral("发票日期")},
        {kKind, QStringLiteral("课 税 别")},
        {kEnd, QStringLiteral("发票讫号")},
        {kNum, QStringLiteral("汇总张数")},
        {kAdd, QStringLiteral("汇加注记")},
        {kPartner, output ? QStringLiteral("客户代号") : QStringLiteral("厂商代号")},
        {kPartnerAb, output ? QStringLiteral("客户简称") : QStringLiteral("厂商简称")},
        {kUnicode, QStringLiteral("统一编号")},
        {kStot, QStringLiteral("销售金额")},
        {kTax, QStringLiteral("营业税额")},
        {QStringLiteral("REMARK"), QStringLiteral("备    注")},
        {kJrn, QStringLiteral("对应凭证")},
        {QStringLiteral("YYMM"), QStringLiteral("申报年月")},
        {QStringLiteral("WINE_FLAG"), output ? QStringLiteral("洋烟酒销售否") : QStringLiteral("洋烟酒否")},
        {QStringLiteral("USERNAME"), QStringLiteral("原建档者")},
    };
    if (output) {
        labels << std::pair{QStringLiteral("VOID_AMT"), QStringLiteral("二收免税")}
               << std::pair{kSea, QStringLiteral("通关方式")}
               << std::pair{QStringLiteral("MACH_NO"), QStringLiteral("收银机号")}
               << std::pair{QStringLiteral("CAN_NO"), QStringLiteral("作废发票")}
               << std::pair{QStringLiteral("IS_FIX"), QStringLiteral("固定资产销售")};
    } else {
        labels << std::pair{kDisc, QStringLiteral("抵税代号")} << std::pair{kDept, QStringLiteral("部门代号")}
               << std::pair{QStringLiteral("FMT8_NO"), QStringLiteral("缴纳证号")}
               << std::pair{kTaxWh, QStringLiteral("税外加否")};
    }
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    t->afterOpen.add([output](Table& d) {
        SetupFieldFormats(d, true);
        for (const char* f : {"STOT", "TAX", "VOID_AMT"})
            if (d.hasField(QString::fromLatin1(f)))
                SetAmountFieldFormat(d.field(QString::fromLatin1(f)), AmountDecimals);
        SetAmountFieldFormat(d.field(kNum), 0);
        codeTexts(d, output);
    });
    Buffer().afterOpen.add([output](Table& d) {
        for (const char* f : {"STOT", "TAX", "VOID_AMT"})
            if (d.hasField(QString::fromLatin1(f)))
                SetAmountFieldFormat(d.field(QString::fromLatin1(f)), AmountDecimals);
        SetAmountFieldFormat(d.field(kNum), 0);
        codeTexts(d, output);
    });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(output ? QStringLiteral("销项税额申报档") : QStringLiteral("进项税额申报档"));
    RightCode = output ? QStringLiteral("031") : QStringLiteral("032");
    const QList<int> rights = output ? QList<int>{104, 105, 106, 107, 108, 109} : QList<int>{110, 111, 112, 113, 114};
    StateRights[ActNew] = rights[0];
    StateRights[ActEdit] = rights[1];
    StateRights[ActDelete] = rights[2];
    StateRights[ActFind] = rights[3];
    StateRights[ActTaxTransfer] = rights[4];
    if (output)
        StateRights[ActTaxZeroRate] = rights[5];
    SetTextFieldList = output ? QStringLiteral("TAX_DA;TAX_NO;TAXTYPE;FORMAT;SBJ_NO;UNICODE;STOT;TAX_END")
                              : QStringLiteral("TAX_DA;TAX_NO;TAXTYPE;FORMAT;SBJ_NO;UNICODE;STOT;DEP_NO");
    Buffer().onNewRecord.add([this](Table& b) {
        if (!m_copying)
            fillDefaults(b);
    });
}

QString TaxEntryController::TableName() const
{
    return m_output ? QStringLiteral("TAXOU") : QStringLiteral("TAXIN");
}

void TaxEntryController::Create()
{
    PickingEntryController::Create();
    if (StartKey.size() == 3)
        MasterDataSet()->locate(kKeyFields.split(QLatin1Char(';')), StartKey);
}

void TaxEntryController::fillDefaults(Table& b)
{
    b.setValue(kFormat, QString());
    if (m_output)
        b.setValue(kSea, 2);
    else
        b.setValue(kDisc, QString());
    b.setValue(kKind, QStringLiteral("1"));
    b.setValue(kDate, QDate::currentDate());
    if (!Modal || !LineDefaults.active)
        return;
    const TaxLineDefaults& d = LineDefaults;
    b.setValue(kNo, d.invoiceNo);
    b.setValue(kJrn, d.voucherNo);
    b.setValue(kTax, d.tax);
    b.setValue(kStot, d.tax * 20);
    if (d.date.isValid())
        b.setValue(kDate, d.date);
    if (d.returnFlag)
        b.setValue(kFormat, QStringLiteral("3"));
}

QString TaxEntryController::BuildLineSummary()
{
    Table& t = *MasterDataSet();
    return t.hasRecord() ? TaxDescription(t.rowValues(), m_output) : QString();
}

bool TaxEntryController::CanDoAction(int action)
{
    Table& m = *MasterDataSet();
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        if (m.isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        CheckClosingDate(m.field(kDate).asDate());
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        if (m.isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return CheckClosingDate(m.field(kDate).asDate());
    case ActNew:
    case ActFind:
        return CheckStateRight(action);
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        Table& b = Buffer();
        runText(kDate, b.field(kDate).displayText());
        for (const QString& name : {kFormat, kNo, kKind}) {
            const QString text = trimRight(b.field(name).displayText());
            // The input file checks these only for their required text.
            if (m_output || text.isEmpty())
                runText(name, text);
        }
        return true;
    }
    case ActTaxZeroRate:
        if (!CheckStateRight(action))
            return false;
        if (m.isEmpty() && !Query(m.databasePtr(), QStringLiteral("ACCPAR"))
                                 .select({QStringLiteral("TAX00_ON")})
                                 .scalar()
                                 .toBool())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActTaxTransfer:
        if (m.isEmpty())
            return false;
        return CheckStateRight(action);
    default:
        return true;
    }
}

void TaxEntryController::runText(const QString& fieldName, const QString& text)
{
    Field f = Buffer().field(fieldName);
    if (view())
        view()->focusDataEdit(fieldName);
    SetFieldText(f, text);
}

void TaxEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    if (state == StEdit || state == StNew)
        m_autoTaxWh = false;
    RequestFocusFor(state, kDate, kDate);
}

void TaxEntryController::setFormat(Field& field, const QString& text)
{
    const QString code = CodeOfListText(m_output ? OutputFormatTexts() : InputFormatTexts(), text);
    field.setValue(code);
    if (code.isEmpty())
        ErrorFocus(kFormat, QStringLiteral("%1 必须输入!").arg(QStringLiteral("格式代码")));
    if (m_output)
        return;
    Table& b = *field.table();
    if (b.field(kDisc).asString().trimmed().isEmpty())
        b.setValue(kDisc, QStringLiteral("Y"));
    // Once per edit: the user may untick it afterwards.
    if (code == QLatin1String("2") && !m_autoTaxWh) {
        b.setValue(kTaxWh, true);
        m_autoTaxWh = true;
    }
}

void TaxEntryController::setTaxKind(Field& field, const QString& text)
{
    const QString code = CodeOfListText(TaxKindTexts(), text);
    if (code.isEmpty())
        ErrorFocus(kKind, QStringLiteral("%1 必须输入!").arg(QStringLiteral("课 税 别")));
    field.setValue(code);
    Table& b = *field.table();
    if (code != QLatin1String("1")) {
        b.setValue(kTax, 0);
        return;
    }
    const double five = RoundAmount(0, b.field(kStot).asFloat() * 0.05);
    if (!m_output) {
        b.setValue(kTax, five);
        return;
    }
    // A typed tax within 2 of 5 % stands; only with a unified number.
    if (b.field(kUnicode).asString().trimmed().isEmpty())
        return;
    if (std::fabs(b.field(kTax).asFloat() - five) > 2)
        b.setValue(kTax, five);
}

void TaxEntryController::setPartner(Field& field, const QString& text)
{
    const QString code = text.trimmed();
    field.setValue(code);
    if (code.isEmpty())
        return;
    const QString table = m_output ? QStringLiteral("IVCUS") : QStringLiteral("IVVDR");
    const QString key = m_output ? QStringLiteral("CUS_NO") : QStringLiteral("VDR_NO");
    const auto db = MasterDataSet()->databasePtr();
    if (Query(db, table).where(Cond::eq(key, code)).exists())
        return;
    const std::optional<QString> picked = PickByTable(table, code, true);
    if (!picked || picked->trimmed().isEmpty() || picked->trimmed() == code)
        Abort();
    const ResultSet rs = Query(db, table).where(Cond::eq(key, picked->trimmed())).exec();
    if (rs.isEmpty())
        Abort();
    Table& b = *field.table();
    field.setValue(picked->trimmed());
    b.setValue(kPartnerAb, rs.text(0, m_output ? QStringLiteral("CUS_AB") : QStringLiteral("VDR_AB")));
    b.setValue(kUnicode, rs.text(0, kUnicode));
}

bool TaxEntryController::PickPartner()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const QString table = m_output ? QStringLiteral("IVCUS") : QStringLiteral("IVVDR");
    const QString key = m_output ? QStringLiteral("CUS_NO") : QStringLiteral("VDR_NO");
    const std::optional<QString> picked = PickByTable(table, b.field(kPartner).asString().trimmed(), true);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    const ResultSet rs = Query(MasterDataSet()->databasePtr(), table).where(Cond::eq(key, picked->trimmed())).exec();
    if (rs.isEmpty())
        return false;
    b.setValue(kPartner, picked->trimmed());
    b.setValue(kPartnerAb, rs.text(0, m_output ? QStringLiteral("CUS_AB") : QStringLiteral("VDR_AB")));
    b.setValue(kUnicode, rs.text(0, kUnicode));
    return true;
}

void TaxEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    Table& b = *field.table();
    if (name == kNo) {
        const QString no = trimRight(text);
        RequireEntered(kNo, kNoLabel, no);
        QStringList fields{kNo, kFormat};
        QVariantList values{no, b.field(kFormat).asString().trimmed().isEmpty() ? QStringLiteral("0")
                                                                                : b.field(kFormat).asString()};
        if (m_output) {
            fields << kDate;
            values << b.field(kDate).value();
        }
        if (!IsKeyFree(*MasterDataSet(), fields.join(QLatin1Char(';')), values, State() == StEdit))
            ErrorTaken(kNo, kNoLabel, no);
        field.setValue(no);
        return;
    }
    if (name == kDate) {
        DateFieldSetText(field, text);
        if (!field.asDate().isValid())
            ErrorFocus(kDate, QStringLiteral("%1 必须输入!").arg(QStringLiteral("发票日期")));
        CheckClosingDate(field.asDate());
        return;
    }
    if (name == kFormat) {
        setFormat(field, text);
        return;
    }
    if (name == kKind) {
        setTaxKind(field, text);
        return;
    }
    if (name == kPartner) {
        setPartner(field, text);
        return;
    }
    if (name == kUnicode) {
        const QString no = text.trimmed();
        field.setValue(no);
        if (!no.isEmpty() && !CheckBusinessNo(no))
            Abort();
        const QString format = b.field(kFormat).asString().trimmed();
        if (m_output && no.isEmpty() && (format == QLatin1String("1") || format == QLatin1String("5")))
            ShowMsg(QStringLiteral("警告: 统一编号未输入"), 2);
        return;
    }
    if (name == kStot) {
        AmountFieldSetText(field, text);
        const bool taxable = b.field(kKind).asString().trimmed() == QLatin1String("1");
        b.setValue(kTax, taxable ? RoundAmount(0, field.asFloat() * 0.05) : 0.0);
        return;
    }
    if (name == kEnd) {
        const QString last = text.trimmed();
        field.setValue(last);
        if (!b.field(kAdd).asBoolean())
            return;
        if (last.isEmpty()) {
            b.setValue(kNum, 0);
            return;
        }
        try {
            b.setValue(kNum, SummaryInvoiceCount(b.field(kNo).asString(), last));
        } catch (const EAppErr& e) {
            b.setValue(kNum, 0);
            ErrorFocus(kEnd, e.message());
        }
        return;
    }
    if (name == kDept) {
        const QString code = text.trimmed();
        field.setValue(code);
        if (code.isEmpty()
            || Query(MasterDataSet()->databasePtr(), QStringLiteral("DEPART")).where(Cond::eq(kDept, code)).exists())
            return;
        const std::optional<QString> picked = PickByTable(QStringLiteral("DEPART"), code, true);
        if (!picked || picked->trimmed().isEmpty())
            Abort();
        field.setValue(picked->trimmed());
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

void TaxEntryController::BeforeWrite(int kind)
{
    Table& m = *MasterDataSet();
    Table& b = Buffer();
    const auto db = m.databasePtr();
    if (!m_output) {
        // A second workstation's invoice under the same key is never replaced.
        if (kind == WkDelete)
            return;
        const QString no = b.field(kNo).asString().trimmed();
        const QString format = b.field(kFormat).asString();
        const QDate date = b.field(kDate).asDate();
        Cond same = Cond::eq(kNo, no) && Cond::eq(kFormat, format) && Cond::eq(kDate, date);
        if (kind == WkEdit && m.hasRecord())
            same &= !(Cond::eq(kNo, m.field(kNo).asString()) && Cond::eq(kFormat, m.field(kFormat).asString())
                      && Cond::eq(kDate, m.field(kDate).asDate()));
        if (Query(db, TableName()).where(same).exists())
            ErrorTaken(kNo, kNoLabel, no);
        return;
    }
    if (!m.hasRecord())
        return;
    const QString oldNo = m.field(kNo).asString();
    const QString oldFormat = m.field(kFormat).asString();
    const Cond oldKey = Cond::eq(kFormat, oldFormat) && Cond::eq(kNo, oldNo);
    const QString zero = QStringLiteral("TAX00");
    if (kind == WkDelete) {
        DeleteRows(db, zero, oldKey);
        return;
    }
    if (kind != WkEdit)
        return;
    const QString newNo = b.field(kNo).asString();
    const QString newFormat = b.field(kFormat).asString();
    if (newNo == oldNo && newFormat == oldFormat)
        return;
    if (!Query(db, zero).where(oldKey).exists())
        return;
    DeleteRows(db, zero, Cond::eq(kFormat, newFormat) && Cond::eq(kNo, newNo));
    Update(db, zero)
        .set(kFormat, newFormat)
        .set(kNo, newNo)
        .set(QStringLiteral("USERNAME"), CurrentUserName)
        .where(oldKey)
        .exec();
}

void TaxEntryController::FinishWrite(int kind)
{
    PickingEntryController::FinishWrite(kind);
    if (kind == WkDelete)
        return;
    Table& m = *MasterDataSet();
    if (!m.hasRecord())
        return;
    if (m_output && m.field(kKind).asString().trimmed() == QLatin1String("2") && OpenZeroRate)
        OpenZeroRate(m.field(kFormat).asString(), m.field(kNo).asString());
    const double tax = m.field(kTax).asFloat();
    Q_EMIT invoiceSaved(BuildLineSummary(), m_output ? -tax : tax);
}

bool TaxEntryController::Transfer()
{
    if (State() != StBrowse || !CanDoAction(ActTaxTransfer))
        return false;
    return UpdateVoucherTaxSummary(MasterDataSet()->rowValues(), m_output);
}

bool TaxEntryController::FindInvoice()
{
    if (State() != StBrowse || !Find())
        return false;
    Table& m = *MasterDataSet();
    const QString voucher = m.hasRecord() ? m.field(kJrn).asString().trimmed() : QString();
    if (!voucher.isEmpty() && ShowMsg(QStringLiteral("是否浏览对应凭证？"), 3) == 1) {
        OpenVoucherByNumber(voucher);
        if (m_output)
            m.refresh();
        return true;
    }
    const std::optional<QString> key = Pick(FindRequest());
    if (!key)
        return false;
    return m.locate(kNo, *key);
}

LookupRequest TaxEntryController::FindRequest()
{
    return MasterLookup(TableName(), kNo, QStringLiteral("TAX_NO;TAX_DA;SBJ_AB"),
                        m_output ? QStringLiteral("发票号码;发票日期;客户简称")
                                 : QStringLiteral("发票号码;发票日期;厂商简称"),
                        m_output ? QStringLiteral("挑选销项税") : QStringLiteral("挑选进项税"), kNoLabel);
}

// ---------------------------------------------------------------- description update

bool UpdateVoucherTaxSummary(const QVariantMap& invoice, bool output)
{
    const QString voucher = invoice.value(kJrn).toString().trimmed();
    if (voucher.size() != 9 || IsReturnFormat(invoice.value(kFormat).toString())) {
        ShowMsg(QStringLiteral("条件不符, 无法执行."), 2);
        return false;
    }
    if (ShowMsg(QStringLiteral("是否确定更新凭证摘要?"), 3) != 1)
        return false;
    return BuildVoucherTaxSummary(invoice, voucher, invoice.value(kNo).toString().trimmed(), output);
}

bool BuildVoucherTaxSummary(const QVariantMap& invoice, const QString& voucherNo, const QString& invoiceNo,
                            bool output)
{
    VoucherWriter writer;
    const auto db = writer.database();
    const QString account = Query(db, QStringLiteral("ACCPAR"))
                                .select({output ? QStringLiteral("SBJ4_2264") : QStringLiteral("SBJ4_1273")})
                                .scalar()
                                .toString()
                                .trimmed()
                                .left(4);
    if (account.isEmpty())
        return false;
    const ResultSet rs = Query(db, QStringLiteral("ACJRM"))
                             .select({QStringLiteral("ITEM"), QStringLiteral("SBJ_NO"), QStringLiteral("DSP_NAME")})
                             .where(Cond::eq(kJrn, voucherNo.trimmed()))
                             .orderBy(QStringLiteral("ITEM"))
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        if (!rs.text(i, QStringLiteral("SBJ_NO")).startsWith(account))
            continue;
        if (DbcsLeft(rs.text(i, QStringLiteral("DSP_NAME")), 10).trimmed() != invoiceNo.trimmed())
            continue;
        writer.setLineDescription(voucherNo.trimmed(), rs.number(i, QStringLiteral("ITEM")),
                                  TaxTransferDescription(invoice, output));
        return true;
    }
    return false;
}

} // namespace qw
