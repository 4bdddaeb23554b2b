#include "tax/ZeroRate.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/TaxCodes.h"

#include <algorithm>
#include <map>

namespace qw {

namespace {

const QString kZero = QStringLiteral("TAX00");
const QString kZeroRateFormat = QStringLiteral("FORMAT");
const QString kTaxNo = QStringLiteral("TAX_NO");
const QString kZeroRateDate = QStringLiteral("TAX_DA");

} // namespace

QString MakeZeroRateKey()
{
    const auto db = DataDatabase().get();
    // The clock gives a new key every call; a key another workstation took
    // in the same millisecond is passed over.
    for (;;) {
        const QString key = NewUniqueKey();
        if (!Query(db, kZero).where(Cond::eq(kZeroRateFormat, QStringLiteral("A")) && Cond::eq(kTaxNo, key)).exists())
            return key;
    }
}

bool ZeroRateWithoutInvoice()
{
    return Query(DataDatabase().get(), QStringLiteral("ACCPAR")).select({QStringLiteral("TAX00_ON")}).scalar().toBool();
}

ZeroRateController::ZeroRateController(const QString& format, const QString& number, QObject* parent)
    : PickingEntryController(parent), m_format(format.trimmed()), m_number(number.trimmed())
{
    const auto db = DataDatabase().get();
    auto t = std::make_unique<Table>(db, kZero);
    const QList<std::pair<QString, QString>> labels{
        {kZeroRateDate, QStringLiteral("发票日期")},
        {QStringLiteral("BY_SEA_N"), QStringLiteral("通关方式")},
        {QStringLiteral("SBJ_NO"), QStringLiteral("客户代号")},
        {QStringLiteral("SBJ_AB"), QStringLiteral("客户简称")},
        {QStringLiteral("UNICODE"), QStringLiteral("统一编号")},
        {QStringLiteral("STOT"), QStringLiteral("销售金额")},
        {QStringLiteral("USERNAME"), QStringLiteral("原建档者")},
    };
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    const QString f0 = m_format;
    const QString n0 = m_number;
    t->beforeOpen.add([f0, n0](Table& d) { d.setRange({f0, n0}, {f0, n0}); });
    // The customs way reads as its text, also while the row is edited.
    const auto seaTexts = [](Table& d) {
        Field f = d.field(QStringLiteral("BY_SEA_N"));
        f.props().getText = [](const Field& fld) {
            const int i = fld.asInteger();
            return fld.isNull() || i < 0 || i >= CustomsWayTexts().size() ? QString() : CustomsWayTexts().at(i);
        };
        f.props().setText = [](Field& fld, const QString& text) {
            const int i = CustomsWayTexts().indexOf(text.trimmed());
            if (i >= 0)
                fld.setValue(i);
        };
    };
    t->afterOpen.add([seaTexts](Table& d) {
        SetupFieldFormats(d, true);
        seaTexts(d);
    });
    Buffer().afterOpen.add(seaTexts);
    SetMasterDataSet(std::move(t));
    SetBaseCaption(TitleText());
    SetTextFieldList = QStringLiteral("TAX_DA;SBJ_NO");
    m_exists = Query(db, kZero).where(Cond::eq(kZeroRateFormat, m_format) && Cond::eq(kTaxNo, m_number)).exists();
    OpenMode = m_exists ? 2 : 3;
    Modal = true;
    Buffer().onNewRecord.add([this](Table& b) {
        if (m_copying)
            return;
        b.setValue(kTaxNo, m_number);
        b.setValue(kZeroRateFormat, m_format);
        if (m_format == QLatin1String("A"))
            b.setValue(kZeroRateDate, QDate::currentDate());
    });
}

QString ZeroRateController::TitleText() const
{
    return QStringLiteral("%1 - %2").arg(m_number, QStringLiteral("编修零税率"));
}

bool ZeroRateController::CanDoAction(int action)
{
    if (action == ActCancel)
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    return true;
}

void ZeroRateController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == kZeroRateDate) {
        DateFieldSetText(field, text);
        if (!field.asDate().isValid())
            ErrorFocus(kZeroRateDate, QStringLiteral("%1 必须输入!").arg(QStringLiteral("发票日期")));
        CheckClosingDate(field.asDate());
        return;
    }
    if (name == QLatin1String("SBJ_NO")) {
        const QString code = text.trimmed();
        field.setValue(code);
        if (code.isEmpty())
            return;
        const auto db = MasterDataSet()->databasePtr();
        if (Query(db, QStringLiteral("IVCUS")).where(Cond::eq(QStringLiteral("CUS_NO"), code)).exists())
            return;
        const std::optional<QString> picked = PickByTable(QStringLiteral("IVCUS"), code, true);
        if (!picked || picked->trimmed().isEmpty() || picked->trimmed() == code)
            Abort();
        const ResultSet rs =
            Query(db, QStringLiteral("IVCUS")).where(Cond::eq(QStringLiteral("CUS_NO"), picked->trimmed())).exec();
        if (rs.isEmpty())
            Abort();
        Table& b = *field.table();
        field.setValue(picked->trimmed());
        b.setValue(QStringLiteral("SBJ_AB"), rs.text(0, QStringLiteral("CUS_AB")));
        b.setValue(QStringLiteral("UNICODE"), rs.text(0, QStringLiteral("UNICODE")));
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

int ZeroRateYear() { return CurrentYear > 0 ? CurrentYear : QDate::currentDate().year(); }

std::vector<ZeroRateMonthRow> LoadZeroRateMonth(int year, int month, bool withoutInvoice)
{
    const auto db = DataDatabase().get();
    const QDate first(year, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    std::vector<ZeroRateMonthRow> rows;
    // The details of every invoice, by format and number.
    std::map<std::pair<QString, QString>, std::pair<QString, QString>> details;
    {
        const ResultSet rs = Query(db, kZero).select({kZeroRateFormat, kTaxNo, QStringLiteral("OU_TYPE"), QStringLiteral("CSH_CLA")}).exec();
        for (int i = 0; i < rs.size(); ++i)
            details[{rs.text(i, kZeroRateFormat).trimmed(), rs.text(i, kTaxNo).trimmed()}] = {rs.text(i, QStringLiteral("OU_TYPE")),
                                                                                  rs.text(i, QStringLiteral("CSH_CLA"))};
    }
    if (withoutInvoice) {
        const ResultSet rs = Query(db, kZero).where(Cond::between(kZeroRateDate, first, last)).exec();
        for (int i = 0; i < rs.size(); ++i)
            rows.push_back({rs.text(i, kTaxNo), rs.text(i, kZeroRateFormat), rs.value(i, kZeroRateDate).toDate(),
                            rs.number(i, QStringLiteral("STOT")), rs.text(i, QStringLiteral("OU_TYPE")),
                            rs.text(i, QStringLiteral("CSH_CLA"))});
    }
    const ResultSet rs = Query(db, QStringLiteral("TAXOU"))
                             .where(Cond::eq(QStringLiteral("TAXTYPE"), QStringLiteral("2"))
                                    && Cond::ne(kZeroRateFormat, QStringLiteral("3")) && Cond::ne(kZeroRateFormat, QStringLiteral("4"))
                                    && Cond::between(kZeroRateDate, first, last))
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        const auto it = details.find({rs.text(i, kZeroRateFormat).trimmed(), rs.text(i, kTaxNo).trimmed()});
        if (it == details.end() && !withoutInvoice)
            continue;
        ZeroRateMonthRow r{rs.text(i, kTaxNo), rs.text(i, kZeroRateFormat), rs.value(i, kZeroRateDate).toDate(),
                           rs.number(i, QStringLiteral("STOT")), QString(), QString()};
        if (it != details.end()) {
            r.ouType = it->second.first;
            r.cshCla = it->second.second;
        }
        rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ZeroRateMonthRow& a, const ZeroRateMonthRow& b) {
        return a.date != b.date ? a.date < b.date : a.taxNo < b.taxNo;
    });
    return rows;
}

bool DeleteZeroRateRow(const QString& format, const QString& number)
{
    if (format.trimmed() != QLatin1String("A"))
        return false;
    if (ShowMsg(QStringLiteral("是否删除此笔零税率?"), 3) != 1)
        return false;
    return DeleteKeyRowsWithLog(kZero, {format.trimmed(), number.trimmed()}) > 0;
}

} // namespace qw
