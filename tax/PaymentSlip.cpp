/*
 * Turns one tax payment row into the texts overprinted on its slip, and runs the entry window that
 * records such rows. An amount meets two gates: PaymentTaxProblem supplies the message when a
 * record is saved, and TaxDigitCellsOf throws while a slip is being made from a text it cannot lay
 * out. PaymentSlipLabels joins the row, the company parameters and the bank settings into one map
 * keyed by label name. The controller adds its own checks and leaves the rest to its base class.
 */
#include "tax/PaymentSlip.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <cmath>

namespace qw {

namespace {

QString padded(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }

} // namespace

// Fills the cells from the right end of the text. "1250" puts 0, 5, 2, 1 into cells 0 to 3 and the
// ＄ into cell 4, and cells 5 to 10 stay empty.
TaxDigitCells TaxDigitCellsOf(const QString& taxText)
{
    static const QString full = QStringLiteral("０１２３４５６７８９");
    static const QString capital = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    const QString t = taxText.trimmed();
    if (t.isEmpty())
        throw EAppErr(QStringLiteral("'%1' 不是有效的整数").arg(taxText));
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EAppErr(QStringLiteral("'%1' 不是有效的整数").arg(taxText));
    // Leading zeros count as digits here, because the length of the trimmed text is measured and
    // not its value.
    if (t.size() > PaymentDigitCells)
        throw EAppErr(QStringLiteral("本税 %1 超过 %2 位数,缴款书无法列印").arg(t).arg(PaymentDigitCells));
    TaxDigitCells cells;
    // Both lists get their full length first, so the writes by index below are in range and a
    // caller can read every cell whatever the length of the number.
    for (int i = 0; i < PaymentDigitCells; ++i) {
        cells.full << QString();
        cells.capital << QString();
    }
    for (int k = 0; k < t.size(); ++k) {
        // The loop above refused everything but 0 to 9, so the digit always indexes one of the ten
        // characters in each numeral string.
        const int d = t.at(t.size() - 1 - k).digitValue();
        cells.full[k] = full.at(d);
        cells.capital[k] = capital.at(d);
    }
    // A number of eleven digits uses up the cells and is printed without the sign.
    if (t.size() < PaymentDigitCells) {
        cells.full[t.size()] = QStringLiteral("＄");
        cells.capital[t.size()] = QStringLiteral("＄");
    }
    return cells;
}

QString PaymentTaxProblem(double tax)
{
    // NaN and infinity get the same message as a negative amount.
    if (!std::isfinite(tax) || tax < 0)
        return QStringLiteral("本税不可为负数");
    if (tax != std::floor(tax))
        return QStringLiteral("本税必须为整数");
    // 1e11 is the smallest whole number of twelve digits, so 99999999999 still passes. The limit
    // has to agree with PaymentDigitCells.
    if (tax >= 1e11)
        return QStringLiteral("本税不可超过 11 位数");
    return {};
}

QHash<QString, QString> PaymentSlipLabels(const QVariantMap& slip)
{
    QHash<QString, QString> l;
    const QString no = slip.value(taxga::kXgaNo).toString().trimmed();
    const QString first = no.left(2);
    const QString last = no.right(2);
    // The key holds two months: "0506" differs in its halves and marks lbperflg, "0505" has equal
    // halves and marks lbmonflg.
    l.insert(first == last ? QStringLiteral("lbmonflg") : QStringLiteral("lbperflg"), QStringLiteral("V"));
    const QString months = first + QLatin1Char('-') + last;
    // The year comes from the CurrentYear global and not from the row. Taking off 1911 gives the
    // Republic of China year, so 2009 prints as 98.
    const QString year = QString::number(CurrentYear - 1911);
    l.insert(QStringLiteral("lbyear"), year);
    l.insert(QStringLiteral("lbyear1"), year);
    l.insert(QStringLiteral("lbmonth"), months);
    l.insert(QStringLiteral("lbmonth1"), months);
    l.insert(QStringLiteral("lbcity"), PadLeft(slip.value(taxga::kCity).toString().trimmed(), 8));

    const ResultSet sys = Query(SysDatabase().get(), syspar::kTable)
                              .select({syspar::kUnicode, syspar::kCmpname, syspar::kTaxnum, syspar::kAddr,
                                       syspar::kChairman, syspar::kTax40x})
                              .limit(1)
                              .exec();
    // The index is the position in the select list above, so the two must change together. With no
    // parameter row every company text is empty, and the form mark falls through to lb404.
    const auto sysText = [&](int c) { return sys.isEmpty() ? QString() : sys.value(0, c).toString(); };
    const QString kind = sysText(5).trimmed();
    l.insert(kind == QLatin1String("1")   ? QStringLiteral("lb401")
             : kind == QLatin1String("3") ? QStringLiteral("lb403")
                                          : QStringLiteral("lb404"),
             QStringLiteral("V"));
    // Padding gives each of the eight labels a character of its own; a short number leaves blanks
    // in the last ones.
    const QString unicode = padded(sysText(0), 8);
    for (int i = 0; i < 8; ++i)
        l.insert(QStringLiteral("lbC%1").arg(i + 1, 2, 10, QLatin1Char('0')), unicode.mid(i, 1));
    const QString taxNum = padded(sysText(2), 9);
    for (int i = 0; i < 9; ++i)
        l.insert(QStringLiteral("lbD%1").arg(i + 1, 2, 10, QLatin1Char('0')), taxNum.mid(i, 1));
    l.insert(QStringLiteral("lbcomp"), sysText(1).trimmed());
    l.insert(QStringLiteral("lbaddr"), sysText(3).trimmed());
    l.insert(QStringLiteral("lbman"), sysText(4).trimmed());

    const ResultSet bank = Query(DataDatabase().get(), txpatch::kTable)
                               .select({txpatch::kFinNo, txpatch::kBnkNo})
                               .limit(1)
                               .exec();
    l.insert(QStringLiteral("lbFinNo"), bank.isEmpty() ? QString() : bank.value(0, 0).toString().trimmed());
    l.insert(QStringLiteral("lbBnkNO"), bank.isEmpty() ? QString() : bank.value(0, 1).toString().trimmed());

    const double tax = slip.value(taxga::kTax).toDouble();
    // A whole amount goes through qint64 because QString::number on a double keeps six significant
    // digits and would turn 12345678 into "1.23457e+07". A negative or fractional amount keeps its
    // sign or point, so TaxDigitCellsOf throws and no labels are returned.
    const QString taxText = tax == std::floor(tax) && tax >= 0 ? QString::number(qint64(tax)) : QString::number(tax);
    const TaxDigitCells cells = TaxDigitCellsOf(taxText);
    for (int k = 0; k < PaymentDigitCells; ++k) {
        l.insert(QStringLiteral("lbA%1").arg(k + 1, 2, 10, QLatin1Char('0')), cells.full[k]);
        l.insert(QStringLiteral("lbB%1").arg(k + 1, 2, 10, QLatin1Char('0')), cells.capital[k]);
    }
    return l;
}

PaymentSlipController::PaymentSlipController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), taxga::kTable);
    // The captions are set while t still owns the table; SetMasterDataSet below takes it over and
    // leaves t empty.
    t->field(taxga::kXgaNo).props().displayLabel = QStringLiteral("缴款月份");
    t->field(taxga::kTax).props().displayLabel = QStringLiteral("本税");
    t->field(taxga::kCity).props().displayLabel = QStringLiteral("缴款县市");
    t->field(taxga::kUsername).props().displayLabel = QStringLiteral("原建档者");
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("123");
    StateRights[ActNew] = 141;
    StateRights[ActEdit] = 142;
    StateRights[ActDelete] = 143;
    SetTextFieldList = QStringList{taxga::kXgaNo, taxga::kTax}.join(QLatin1Char(';'));
}

QString PaymentSlipController::PrintQuestion() const
{
    const QString no = MasterDataSet()->field(taxga::kXgaNo).asString().trimmed();
    return QStringLiteral("是否确定列印 %1-%2 月份之缴款书?").arg(no.left(2), no.right(2));
}

bool PaymentSlipController::CanDoAction(int action)
{
    // The amount is tested only for a save, and before the general check at the end is asked.
    if (action == ActSave) {
        const double tax = Buffer().field(taxga::kTax).asFloat();
        if (const QString p = PaymentTaxProblem(tax); !p.isEmpty())
            ErrorFocus(taxga::kTax, p);
    }
    return MasterDataCanDoAction(action);
}

void PaymentSlipController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, taxga::kXgaNo, taxga::kTax);
}

void PaymentSlipController::SetFieldText(Field& field, const QString& text)
{
    // Both checks see the trimmed key and run before it is assigned. The return keeps the base
    // class from handling the same text again; other fields go straight to it.
    if (field.fieldName() == taxga::kXgaNo) {
        const QString no = text.trimmed();
        RequireEntered(taxga::kXgaNo, QStringLiteral("缴款月份"), no);
        RequireKeyFree(taxga::kXgaNo, QStringLiteral("缴款月份"), no);
        field.assignText(no);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

LookupRequest PaymentSlipController::FindRequest()
{
    // The field list and the caption list are matched by position, so a column added to one needs
    // its entry in the other.
    return MasterLookup(taxga::kTable, taxga::kXgaNo,
                        QStringList{taxga::kXgaNo, taxga::kTax, taxga::kCity}.join(QLatin1Char(';')),
                        QStringLiteral("缴款月份;本税;缴款县市"), QStringLiteral("挑选缴款书"), QStringLiteral("缴款月份"));
}

} // namespace qw
