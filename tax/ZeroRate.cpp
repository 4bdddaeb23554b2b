/*
 * Handles the rows of TAX00 one at a time and by month. The controller is bound to one key of
 * format and number: it narrows its table to that key, finds out whether the row exists, and opens
 * for editing or for a new row accordingly. The month list reads the details into memory and joins
 * them to the output invoices by the same key. Rows of format "A" get their number from
 * MakeZeroRateKey and are the only ones the list deletes.
 */
#include "tax/ZeroRate.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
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

// The key is only looked up, not reserved: TAX00 holds it once the new row has been saved.
QString MakeZeroRateKey()
{
    const auto db = DataDatabase().get();
    // The clock gives a new key every call; a key another workstation took
    // in the same millisecond is passed over.
    for (;;) {
        const QString key = NewUniqueKey();
        if (!Query(db, tax00::kTable)
                 .where(Cond::eq(tax00::kFormat, QStringLiteral("A")) && Cond::eq(tax00::kTaxNo, key))
                 .exists())
            return key;
    }
}

bool ZeroRateWithoutInvoice()
{
    return Query(DataDatabase().get(), accpar::kTable).select({accpar::kTax00On}).scalar().toBool();
}

ZeroRateController::ZeroRateController(const QString& format, const QString& number, QObject* parent)
    : PickingEntryController(parent), m_format(format.trimmed()), m_number(number.trimmed())
{
    const auto db = DataDatabase().get();
    auto t = std::make_unique<Table>(db, tax00::kTable);
    const QList<std::pair<QString, QString>> labels{
        {tax00::kTaxDa, QStringLiteral("发票日期")},
        {tax00::kBySeaN, QStringLiteral("通关方式")},
        {tax00::kSbjNo, QStringLiteral("客户代号")},
        {tax00::kSbjAb, QStringLiteral("客户简称")},
        {tax00::kUnicode, QStringLiteral("统一编号")},
        {tax00::kStot, QStringLiteral("销售金额")},
        {tax00::kUsername, QStringLiteral("原建档者")},
    };
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    const QString f0 = m_format;
    const QString n0 = m_number;
    // Equal lower and upper limits leave just the one row of this key. The handler holds its own
    // copies of the two values.
    t->beforeOpen.add([f0, n0](Table& d) { d.setRange({f0, n0}, {f0, n0}); });
    // The customs way reads as its text, also while the row is edited.
    const auto seaTexts = [](Table& d) {
        Field f = d.field(tax00::kBySeaN);
        // BY_SEA_N stores an index into CustomsWayTexts(). A null or an index outside the list
        // shows as blank instead of reading past its end.
        f.props().getText = [](const Field& fld) {
            const int i = fld.asInteger();
            return fld.isNull() || i < 0 || i >= CustomsWayTexts().size() ? QString() : CustomsWayTexts().at(i);
        };
        // The reverse of getText: the text is turned back into its index, and a text not in the
        // list leaves the field as it was.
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
    // The buffer is a table of its own with its own field properties, so it needs the same text
    // functions as the master table.
    Buffer().afterOpen.add(seaTexts);
    SetMasterDataSet(std::move(t));
    SetBaseCaption(TitleText());
    SetTextFieldList = QStringList{tax00::kTaxDa, tax00::kSbjNo}.join(QLatin1Char(';'));
    m_exists =
        Query(db, tax00::kTable).where(Cond::eq(tax00::kFormat, m_format) && Cond::eq(tax00::kTaxNo, m_number)).exists();
    // 2 opens the existing row for editing, 3 starts a new one.
    OpenMode = m_exists ? 2 : 3;
    Modal = true;
    // A new row gets the key this controller was made for, or the range on the master table would
    // not find it after saving. While m_copying is set nothing is preset. Only format "A" starts
    // with today's date, since it has no invoice to take a date from.
    Buffer().onNewRecord.add([this](Table& b) {
        if (m_copying)
            return;
        b.setValue(tax00::kTaxNo, m_number);
        b.setValue(tax00::kFormat, m_format);
        if (m_format == QLatin1String("A"))
            b.setValue(tax00::kTaxDa, QDate::currentDate());
    });
}

QString ZeroRateController::TitleText() const
{
    return QStringLiteral("%1 - %2").arg(m_number, QStringLiteral("编修零税率"));
}

bool ZeroRateController::CanDoAction(int action)
{
    // Cancelling goes ahead only when the question is answered with 1; other actions are allowed
    // without asking the base class.
    if (action == ActCancel)
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    return true;
}

void ZeroRateController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == tax00::kTaxDa) {
        // The text is set first and the field then tested, because it is the converted date that
        // must be valid and is checked against the closing date.
        DateFieldSetText(field, text);
        if (!field.asDate().isValid())
            ErrorFocus(tax00::kTaxDa, QStringLiteral("%1 必须输入!").arg(QStringLiteral("发票日期")));
        CheckClosingDate(field.asDate());
        return;
    }
    if (name == tax00::kSbjNo) {
        const QString code = text.trimmed();
        const auto db = MasterDataSet()->databasePtr();
        // A code typed names the customer as stored (a number may keep a
        // leading blank); a picked one is kept as it came.
        const QString stored = code.isEmpty() ? QString() : StoredKeyOf(text, ivcus::kTable, ivcus::kCusNo, db);
        // The typed code is in the field before the picker opens. An empty code clears the
        // customer and is accepted, and a code found in IVCUS ends here as well.
        field.setValue(stored.isEmpty() ? code : stored);
        if (code.isEmpty() || !stored.isEmpty())
            return;
        const std::optional<QString> picked = PickByTable(ivcus::kTable, code, true);
        // A cancelled pick, a blank one, or the same unknown code coming back gives no customer,
        // so the entry is abandoned.
        if (!picked || picked->trimmed().isEmpty() || *picked == code)
            Abort();
        const ResultSet rs = Query(db, ivcus::kTable).where(Cond::eq(ivcus::kCusNo, *picked)).exec();
        if (rs.isEmpty())
            Abort();
        Table& b = *field.table();
        field.setValue(*picked);
        // The short name and the UNICODE number come from the picked customer's record, so that
        // the three fields describe the same customer.
        b.setValue(tax00::kSbjAb, rs.text(0, ivcus::kCusAb));
        b.setValue(tax00::kUnicode, rs.text(0, ivcus::kUnicode));
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

int ZeroRateYear() { return CurrentYear > 0 ? CurrentYear : QDate::currentDate().year(); }

std::vector<ZeroRateMonthRow> LoadZeroRateMonth(int year, int month, bool withoutInvoice)
{
    const auto db = DataDatabase().get();
    const QDate first(year, month, 1);
    // For February 2024 this goes from 1 February to 1 March and back one day to the 29th, so
    // month lengths and leap years need no table.
    const QDate last = first.addMonths(1).addDays(-1);
    std::vector<ZeroRateMonthRow> rows;
    // The details of every invoice, by format and number.
    std::map<std::pair<QString, QString>, std::pair<QString, QString>> details;
    {
        const ResultSet rs =
            Query(db, tax00::kTable).select({tax00::kFormat, tax00::kTaxNo, tax00::kOuType, tax00::kCshCla}).exec();
        // Both key parts are trimmed here and in the lookup below, so padding in either table does
        // not prevent a match.
        for (int i = 0; i < rs.size(); ++i)
            details[{rs.text(i, tax00::kFormat).trimmed(), rs.text(i, tax00::kTaxNo).trimmed()}] = {
                rs.text(i, tax00::kOuType), rs.text(i, tax00::kCshCla)};
    }
    if (withoutInvoice) {
        // These rows are chosen by their own date and with any format, not only "A".
        const ResultSet rs = Query(db, tax00::kTable).where(Cond::between(tax00::kTaxDa, first, last)).exec();
        for (int i = 0; i < rs.size(); ++i)
            rows.push_back({rs.text(i, tax00::kTaxNo), rs.text(i, tax00::kFormat), rs.value(i, tax00::kTaxDa).toDate(),
                            rs.number(i, tax00::kStot), rs.text(i, tax00::kOuType),
                            rs.text(i, tax00::kCshCla)});
    }
    // TAXTYPE "2" selects the zero-rate invoices; formats "3" and "4" are the returns that the
    // list leaves out.
    const ResultSet rs = Query(db, taxou::kTable)
                             .where(Cond::eq(taxou::kTaxtype, QStringLiteral("2"))
                                    && Cond::ne(taxou::kFormat, QStringLiteral("3")) && Cond::ne(taxou::kFormat, QStringLiteral("4"))
                                    && Cond::between(taxou::kTaxDa, first, last))
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        const auto it = details.find({rs.text(i, taxou::kFormat).trimmed(), rs.text(i, taxou::kTaxNo).trimmed()});
        // An invoice without details is passed over unless sales without invoices are in use; then
        // it is listed with both detail texts empty.
        if (it == details.end() && !withoutInvoice)
            continue;
        ZeroRateMonthRow r{rs.text(i, taxou::kTaxNo), rs.text(i, taxou::kFormat), rs.value(i, taxou::kTaxDa).toDate(),
                           rs.number(i, taxou::kStot), QString(), QString()};
        if (it != details.end()) {
            r.ouType = it->second.first;
            r.cshCla = it->second.second;
        }
        rows.push_back(r);
    }
    // Rows equal in date and number keep the order they were added in, TAX00 rows before invoices.
    std::stable_sort(rows.begin(), rows.end(), [](const ZeroRateMonthRow& a, const ZeroRateMonthRow& b) {
        return a.date != b.date ? a.date < b.date : a.taxNo < b.taxNo;
    });
    return rows;
}

bool DeleteZeroRateRow(const QString& format, const QString& number)
{
    // Another format is refused before the question is shown. The result is true only when a row
    // was really deleted, so a declined question and a row already gone both give false.
    if (format.trimmed() != QLatin1String("A"))
        return false;
    if (ShowMsg(QStringLiteral("是否删除此笔零税率?"), 3) != 1)
        return false;
    return DeleteKeyRowsWithLog(tax00::kTable, {format.trimmed(), number.trimmed()}) > 0;
}

} // namespace qw
