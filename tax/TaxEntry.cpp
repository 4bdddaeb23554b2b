/*
 * Runs the entry of one tax register, output or input as the constructor's flag says, and writes
 * invoice descriptions back into voucher lines. Typed text reaches the edit buffer through
 * SetFieldText, which checks it and derives tax, partner data or invoice count from it. On saving,
 * CanDoAction sends key texts through SetFieldText again, BeforeWrite looks after the key and the
 * rows that depend on it, and FinishWrite reports the saved invoice through invoiceSaved. The
 * input register uses the output register's field names wherever both have the field. Transfer
 * goes another way: it takes the stored row, not the buffer, to UpdateVoucherTaxSummary.
 */
#include "tax/TaxEntry.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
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

const QString kNoLabel = QStringLiteral("发票号码");

// Leading blanks are kept, unlike with trimmed(), so they stay part of an invoice number.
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
    d.field(taxou::kFormat).props().getText = [output](const Field& f) {
        const QString c = f.asString();
        return output ? OutputFormatText(c) : InputFormatText(c);
    };
    d.field(taxou::kTaxtype).props().getText = [](const Field& f) { return TaxKindText(f.asString()); };
    if (output) {
        Field sea = d.field(taxou::kBySeaN);
        sea.props().getText = [](const Field& f) {
            const int c = f.asInteger();
            // A null or a number outside 0 to 2 reads as empty, which also keeps at(c) within the
            // list.
            return f.isNull() || c < 0 || c >= CustomsWayTexts().size() ? QString() : CustomsWayTexts().at(c);
        };
        sea.props().setText = [](Field& f, const QString& text) {
            // The index of a chosen text is stored as its code, so the list must stay in the order
            // 0, 1, 2. A single typed digit up to 2 is taken as it is, and other text leaves the
            // field unchanged.
            const int i = CustomsWayTexts().indexOf(text.trimmed());
            if (i >= 0)
                f.setValue(i);
            else if (text.trimmed().size() == 1 && text.trimmed().at(0).isDigit() && text.trimmed().toInt() <= 2)
                f.setValue(text.trimmed().toInt());
        };
    } else {
        Field disc = d.field(taxin::kDiscNo);
        disc.props().getText = [](const Field& f) { return DeductionText(f.asString()); };
        disc.props().setText = [](Field& f, const QString& text) {
            // Looking up the first character alone lets "Y" and the whole text beginning with "Y"
            // both store "Y". Blank text clears the code.
            f.setValue(CodeOfListText(DeductionTexts(), text.trimmed().isEmpty() ? QString() : text.trimmed().left(1)));
        };
    }
}

} // namespace

// Counts the invoices from the first to the last number, both included. The first is a full number
// whose digits start after two characters, the last is digits only: "AB00000101" and "00000150"
// give 150 - 101 + 1 = 50, and equal digits give 1. An empty or non-numeric end, or an end below
// the start, throws.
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
        {taxou::kTaxNo, kNoLabel},
        {taxou::kFormat, QStringLiteral("格式代码")},
        {taxou::kTaxDa, QStringLiteral("发票日期")},
        {taxou::kTaxtype, QStringLiteral("课 税 别")},
        {taxou::kTaxEnd, QStringLiteral("发票讫号")},
        {taxou::kTaxNum, QStringLiteral("汇总张数")},
        {taxou::kAddFlag, QStringLiteral("汇加注记")},
        {taxou::kSbjNo, output ? QStringLiteral("客户代号") : QStringLiteral("厂商代号")},
        {taxou::kSbjAb, output ? QStringLiteral("客户简称") : QStringLiteral("厂商简称")},
        {taxou::kUnicode, QStringLiteral("统一编号")},
        {taxou::kStot, QStringLiteral("销售金额")},
        {taxou::kTax, QStringLiteral("营业税额")},
        {taxou::kRemark, QStringLiteral("备    注")},
        {taxou::kJrnNo, QStringLiteral("对应凭证")},
        {taxou::kYymm, QStringLiteral("申报年月")},
        {taxou::kWineFlag, output ? QStringLiteral("洋烟酒销售否") : QStringLiteral("洋烟酒否")},
        {taxou::kUsername, QStringLiteral("原建档者")},
    };
    if (output) {
        labels << std::pair{taxou::kVoidAmt, QStringLiteral("二收免税")}
               << std::pair{taxou::kBySeaN, QStringLiteral("通关方式")}
               << std::pair{taxou::kMachNo, QStringLiteral("收银机号")}
               << std::pair{taxou::kCanNo, QStringLiteral("作废发票")}
               << std::pair{taxou::kIsFix, QStringLiteral("固定资产销售")};
    } else {
        labels << std::pair{taxin::kDiscNo, QStringLiteral("抵税代号")} << std::pair{taxin::kDepNo, QStringLiteral("部门代号")}
               << std::pair{taxin::kFmt8No, QStringLiteral("缴纳证号")}
               << std::pair{taxin::kTaxWh, QStringLiteral("税外加否")};
    }
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    t->afterOpen.add([output](Table& d) {
        SetupFieldFormats(d, true);
        // The void amount is labelled for the output register only, so each field is looked for
        // before it is formatted.
        for (const QString& f : {taxou::kStot, taxou::kTax, taxou::kVoidAmt})
            if (d.hasField(f))
                SetAmountFieldFormat(d.field(f), AmountDecimals);
        SetAmountFieldFormat(d.field(taxou::kTaxNum), 0);
        codeTexts(d, output);
    });
    Buffer().afterOpen.add([output](Table& d) {
        for (const QString& f : {taxou::kStot, taxou::kTax, taxou::kVoidAmt})
            if (d.hasField(f))
                SetAmountFieldFormat(d.field(f), AmountDecimals);
        SetAmountFieldFormat(d.field(taxou::kTaxNum), 0);
        codeTexts(d, output);
    });
    // Ownership of the table passes on here and t is empty afterwards, so labels and handlers have
    // to be attached above.
    SetMasterDataSet(std::move(t));
    SetBaseCaption(output ? QStringLiteral("销项税额申报档") : QStringLiteral("进项税额申报档"));
    RightCode = output ? QStringLiteral("031") : QStringLiteral("032");
    const QList<int> rights = output ? QList<int>{104, 105, 106, 107, 108, 109} : QList<int>{110, 111, 112, 113, 114};
    // The positions in the rights list follow the actions new, edit, delete, find and transfer, so
    // both lists must keep this order.
    StateRights[ActNew] = rights[0];
    StateRights[ActEdit] = rights[1];
    StateRights[ActDelete] = rights[2];
    StateRights[ActFind] = rights[3];
    StateRights[ActTaxTransfer] = rights[4];
    // The input list has five entries, so index 5 may be read for output only.
    if (output)
        StateRights[ActTaxZeroRate] = rights[5];
    // The input register names the fields it shares as the output one does.
    QStringList typed{taxou::kTaxDa, taxou::kTaxNo, taxou::kTaxtype, taxou::kFormat, taxou::kSbjNo, taxou::kUnicode,
                      taxou::kStot};
    // Each field in this list has its own branch in SetFieldText; keep the list and the branches
    // in step.
    typed << (output ? taxou::kTaxEnd : taxin::kDepNo);
    SetTextFieldList = typed.join(QLatin1Char(';'));
    Buffer().onNewRecord.add([this](Table& b) {
        // While a record is being copied the defaults stay out, as they would overwrite values
        // such as number, date and format.
        if (!m_copying)
            fillDefaults(b);
    });
}

QString TaxEntryController::TableName() const
{
    return m_output ? taxou::kTable : taxin::kTable;
}

void TaxEntryController::Create()
{
    PickingEntryController::Create();
    // Either register: the input one names the key fields as the output one does.
    if (StartKey.size() == 3)
        MasterDataSet()->locate({taxou::kTaxNo, taxou::kFormat, taxou::kTaxDa}, StartKey);
}

// Fills a new record by setting values directly, so none of the checks in SetFieldText run here.
// They follow when the user types or, for the key fields, at the save.
void TaxEntryController::fillDefaults(Table& b)
{
    // Left blank on purpose of entry: setFormat refuses an empty format, so the save cannot pass
    // until one is chosen.
    b.setValue(taxou::kFormat, QString());
    if (m_output)
        b.setValue(taxou::kBySeaN, 2);
    else
        b.setValue(taxin::kDiscNo, QString());
    b.setValue(taxou::kTaxtype, QStringLiteral("1"));
    b.setValue(taxou::kTaxDa, QDate::currentDate());
    // The values of a voucher line apply only when the window was opened modally for one;
    // otherwise the general defaults above stand.
    if (!Modal || !LineDefaults.active)
        return;
    const TaxLineDefaults& d = LineDefaults;
    b.setValue(taxou::kTaxNo, d.invoiceNo);
    b.setValue(taxou::kJrnNo, d.voucherNo);
    b.setValue(taxou::kTax, d.tax);
    // The amount is worked back from the tax at 5 %: a tax of 50 gives 1000, and 5 % of 1000 is 50
    // again.
    b.setValue(taxou::kStot, d.tax * 20);
    // Without a valid date in the line, today's date from above remains.
    if (d.date.isValid())
        b.setValue(taxou::kTaxDa, d.date);
    if (d.returnFlag)
        b.setValue(taxou::kFormat, QStringLiteral("3"));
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
        return ConfirmDelete([&m] {
            CheckClosingDate(m.field(taxou::kTaxDa).asDate());
            return QString();
        });
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        if (m.isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return CheckClosingDate(m.field(taxou::kTaxDa).asDate());
    case ActNew:
    case ActFind:
        return CheckStateRight(action);
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        Table& b = Buffer();
        // The buffer's own text is run through its setter again, because values from fillDefaults,
        // or fields the user never entered, have not been checked yet. The date goes first, since
        // the number check of the output register reads it.
        runText(taxou::kTaxDa, b.field(taxou::kTaxDa).displayText());
        // Format stands before number because the number is tested for being free together with
        // the format in the buffer.
        for (const QString& name : {taxou::kFormat, taxou::kTaxNo, taxou::kTaxtype}) {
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
        // An empty register gives the message only if the kTax00On parameter is off as well; the
        // parameter is queried only when the register is empty.
        if (m.isEmpty() && !Query(m.databasePtr(), accpar::kTable)
                                 .select({accpar::kTax00On})
                                 .scalar()
                                 .toBool())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActTaxTransfer:
        // An empty register ends the action without a message, before the right is checked.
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
    // The focus moves before the check, so that a refused text leaves the user on the field
    // concerned. Without a view the check still runs.
    if (view())
        view()->focusDataEdit(fieldName);
    SetFieldText(f, text);
}

void TaxEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    // Each new or edit session starts with the mark cleared, so setFormat may tick the tax flag
    // once more in it.
    if (state == StEdit || state == StNew)
        m_autoTaxWh = false;
    RequestFocusFor(state, taxou::kTaxDa, taxou::kTaxDa);
}

void TaxEntryController::setFormat(Field& field, const QString& text)
{
    const QString code = CodeOfListText(m_output ? OutputFormatTexts() : InputFormatTexts(), text);
    // The result is stored before it is tested, so an unknown text leaves the format empty.
    // setTaxKind tests first and keeps the old kind.
    field.setValue(code);
    if (code.isEmpty())
        ErrorFocus(taxou::kFormat, QStringLiteral("%1 必须输入!").arg(QStringLiteral("格式代码")));
    if (m_output)
        return;
    Table& b = *field.table();
    // Only a blank deduction code gets the default; one chosen earlier survives a change of
    // format.
    if (b.field(taxin::kDiscNo).asString().trimmed().isEmpty())
        b.setValue(taxin::kDiscNo, QStringLiteral("Y"));
    // Once per edit: the user may untick it afterwards.
    if (code == QLatin1String("2") && !m_autoTaxWh) {
        b.setValue(taxin::kTaxWh, true);
        m_autoTaxWh = true;
    }
}

// Stores the tax kind and brings the tax into line with it. Kinds other than "1" set the tax to 0.
// For kind "1" the input register takes 5 % of the amount at once, while the output register
// corrects the tax only under the conditions below.
void TaxEntryController::setTaxKind(Field& field, const QString& text)
{
    const QString code = CodeOfListText(TaxKindTexts(), text);
    if (code.isEmpty())
        ErrorFocus(taxou::kTaxtype, QStringLiteral("%1 必须输入!").arg(QStringLiteral("课 税 别")));
    field.setValue(code);
    Table& b = *field.table();
    if (code != QLatin1String("1")) {
        b.setValue(taxou::kTax, 0);
        return;
    }
    const double five = RoundAmount(0, b.field(taxou::kStot).asFloat() * 0.05);
    if (!m_output) {
        b.setValue(taxou::kTax, five);
        return;
    }
    // A typed tax within 2 of 5 % stands; only with a unified number.
    if (b.field(taxou::kUnicode).asString().trimmed().isEmpty())
        return;
    // For an amount of 1000 the computed tax is 50: a typed 52 differs by exactly 2 and stays, a
    // typed 53 becomes 50.
    if (std::fabs(b.field(taxou::kTax).asFloat() - five) > 2)
        b.setValue(taxou::kTax, five);
}

void TaxEntryController::setPartner(Field& field, const QString& text)
{
    const QString code = text.trimmed();
    const QString table = m_output ? ivcus::kTable : ivvdr::kTable;
    const QString key = m_output ? ivcus::kCusNo : ivvdr::kVdrNo;
    const auto db = MasterDataSet()->databasePtr();
    // A code typed names the partner as stored (a number may keep a leading
    // blank); a picked one is kept as it came.
    const QString stored = code.isEmpty() ? QString() : StoredKeyOf(text, table, key, db);
    field.setValue(stored.isEmpty() ? code : stored);
    // A cleared partner and one found in the master table are both finished here; only an unknown
    // code goes on to the list.
    if (code.isEmpty() || !stored.isEmpty())
        return;
    // The typed code is passed to the list. Choosing nothing, a blank, or the very code just found
    // to be unknown ends the entry. The lines below read picked, so they rely on Abort not
    // returning.
    const std::optional<QString> picked = PickByTable(table, code, true);
    if (!picked || picked->trimmed().isEmpty() || *picked == code)
        Abort();
    // The row is read afresh by the picked key, since name and unified number come from it. If it
    // is no longer there, the entry ends before either is changed.
    const ResultSet rs = Query(db, table).where(Cond::eq(key, *picked)).exec();
    if (rs.isEmpty())
        Abort();
    Table& b = *field.table();
    field.setValue(*picked);
    b.setValue(taxou::kSbjAb, rs.text(0, m_output ? ivcus::kCusAb : ivvdr::kVdrAb));
    b.setValue(taxou::kUnicode, rs.text(0, m_output ? ivcus::kUnicode : ivvdr::kUnicode));
}

// Chooses the partner from the list without typing. It returns false outside editing, when nothing
// is picked or when the picked row cannot be read, and in these cases the buffer is untouched.
// Code, short name and unified number are set together after the row has been read.
bool TaxEntryController::PickPartner()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const QString table = m_output ? ivcus::kTable : ivvdr::kTable;
    const QString key = m_output ? ivcus::kCusNo : ivvdr::kVdrNo;
    const std::optional<QString> picked = PickByTable(table, b.field(taxou::kSbjNo).asString().trimmed(), true);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    const ResultSet rs = Query(MasterDataSet()->databasePtr(), table).where(Cond::eq(key, *picked)).exec();
    if (rs.isEmpty())
        return false;
    b.setValue(taxou::kSbjNo, *picked);
    b.setValue(taxou::kSbjAb, rs.text(0, m_output ? ivcus::kCusAb : ivvdr::kVdrAb));
    b.setValue(taxou::kUnicode, rs.text(0, m_output ? ivcus::kUnicode : ivvdr::kUnicode));
    return true;
}

// Takes the typed text of one field: each branch checks it, stores it and updates the fields that
// depend on it, and fields without a branch go to the base class. CanDoAction calls it again at
// the save, so a branch must give an acceptable result when run twice on the same value.
void TaxEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    Table& b = *field.table();
    if (name == taxou::kTaxNo) {
        const QString no = trimRight(text);
        RequireEntered(taxou::kTaxNo, kNoLabel, no);
        QStringList fields{taxou::kTaxNo, taxou::kFormat};
        // While the format is still blank, "0" stands in for it. Neither format list has that code
        // and setFormat cannot store it, so a number typed first is not held against invoices
        // entered with a real format.
        QVariantList values{no, b.field(taxou::kFormat).asString().trimmed().isEmpty() ? QStringLiteral("0")
                                                                                : b.field(taxou::kFormat).asString()};
        if (m_output) {
            // For output the date belongs to the tested key as well, so it must be in the buffer
            // before the number is checked.
            fields << taxou::kTaxDa;
            values << b.field(taxou::kTaxDa).value();
        }
        if (!IsKeyFree(*MasterDataSet(), fields.join(QLatin1Char(';')), values, State() == StEdit))
            ErrorTaken(taxou::kTaxNo, kNoLabel, no);
        field.setValue(no);
        return;
    }
    if (name == taxou::kTaxDa) {
        DateFieldSetText(field, text);
        if (!field.asDate().isValid())
            ErrorFocus(taxou::kTaxDa, QStringLiteral("%1 必须输入!").arg(QStringLiteral("发票日期")));
        // CanDoAction checks the stored date when an edit starts; this checks the new one, so a
        // changed date is tested too.
        CheckClosingDate(field.asDate());
        return;
    }
    if (name == taxou::kFormat) {
        setFormat(field, text);
        return;
    }
    if (name == taxou::kTaxtype) {
        setTaxKind(field, text);
        return;
    }
    if (name == taxou::kSbjNo) {
        setPartner(field, text);
        return;
    }
    if (name == taxou::kUnicode) {
        const QString no = text.trimmed();
        field.setValue(no);
        // An empty number is allowed and skips the check. A wrong one ends the entry, though it
        // has already been put into the field.
        if (!no.isEmpty() && !CheckBusinessNo(no))
            Abort();
        const QString format = b.field(taxou::kFormat).asString().trimmed();
        // This is a warning, not a refusal. It concerns formats "1" and "5", for which
        // TaxTransferDescription writes the unified number and not the total.
        if (m_output && no.isEmpty() && (format == QLatin1String("1") || format == QLatin1String("5")))
            ShowMsg(QStringLiteral("警告: 统一编号未输入"), 2);
        return;
    }
    if (name == taxou::kStot) {
        AmountFieldSetText(field, text);
        const bool taxable = b.field(taxou::kTaxtype).asString().trimmed() == QLatin1String("1");
        // Entering an amount always computes the tax anew: 2000 of kind "1" gives 100, other kinds
        // give 0. A tax typed by hand therefore has to be entered after the amount.
        b.setValue(taxou::kTax, taxable ? RoundAmount(0, field.asFloat() * 0.05) : 0.0);
        return;
    }
    if (name == taxou::kTaxEnd) {
        const QString last = text.trimmed();
        field.setValue(last);
        // The end number is stored in any case, but the count follows it only for an invoice
        // marked as a summary by the add flag.
        if (!b.field(taxou::kAddFlag).asBoolean())
            return;
        if (last.isEmpty()) {
            b.setValue(taxou::kTaxNum, 0);
            return;
        }
        try {
            b.setValue(taxou::kTaxNum, SummaryInvoiceCount(b.field(taxou::kTaxNo).asString(), last));
        } catch (const EAppErr& e) {
            // The count is cleared before the error is shown, so no count from an earlier end
            // number remains. ErrorFocus then ties the same message to this field.
            b.setValue(taxou::kTaxNum, 0);
            ErrorFocus(taxou::kTaxEnd, e.message());
        }
        return;
    }
    if (name == taxin::kDepNo) {
        const QString code = text.trimmed();
        field.setValue(code);
        // A department may be left blank. A code found in the department table is accepted as
        // typed, and any other opens the list.
        if (code.isEmpty()
            || Query(MasterDataSet()->databasePtr(), depart::kTable).where(Cond::eq(depart::kDepNo, code)).exists())
            return;
        const std::optional<QString> picked = PickByTable(depart::kTable, code, true);
        if (!picked || picked->trimmed().isEmpty())
            Abort();
        field.setValue(picked->trimmed());
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

// Last step before the row is written. For input it refuses a key that is already in the register.
// For output it keeps the tax00 rows, tied to the invoice by format and number, in step with a
// deletion or a change of key. Until the write, the master table still holds the old values and
// the buffer the new ones, and both are needed here.
void TaxEntryController::BeforeWrite(int kind)
{
    Table& m = *MasterDataSet();
    Table& b = Buffer();
    const auto db = m.databasePtr();
    if (!m_output) {
        // A second workstation's invoice under the same key is never replaced.
        if (kind == WkDelete)
            return;
        const QString no = b.field(taxou::kTaxNo).asString().trimmed();
        const QString format = b.field(taxou::kFormat).asString();
        const QDate date = b.field(taxou::kTaxDa).asDate();
        Cond same = Cond::eq(taxou::kTaxNo, no) && Cond::eq(taxou::kFormat, format) && Cond::eq(taxou::kTaxDa, date);
        // In an edit the row's own stored key is left out of the search; otherwise saving with an
        // unchanged key would find the invoice itself and be refused.
        if (kind == WkEdit && m.hasRecord())
            same &= !(Cond::eq(taxou::kTaxNo, m.field(taxou::kTaxNo).asString())
                      && Cond::eq(taxou::kFormat, m.field(taxou::kFormat).asString())
                      && Cond::eq(taxou::kTaxDa, m.field(taxou::kTaxDa).asDate()));
        if (Query(db, TableName()).where(same).exists())
            RefuseWrite(taxou::kTaxNo, TakenText(kNoLabel, no));
        return;
    }
    if (!m.hasRecord())
        return;
    const QString oldNo = m.field(taxou::kTaxNo).asString();
    const QString oldFormat = m.field(taxou::kFormat).asString();
    const Cond oldKey = Cond::eq(tax00::kFormat, oldFormat) && Cond::eq(tax00::kTaxNo, oldNo);
    if (kind == WkDelete) {
        // The dependent rows go with the invoice, as nothing would lead to them once it is
        // deleted.
        DeleteRows(db, tax00::kTable, oldKey);
        return;
    }
    if (kind != WkEdit)
        return;
    const QString newNo = b.field(taxou::kTaxNo).asString();
    const QString newFormat = b.field(taxou::kFormat).asString();
    // The date is not part of the tax00 key, so a change of date alone needs no work there.
    if (newNo == oldNo && newFormat == oldFormat)
        return;
    // Without a row under the old key there is nothing to move, and rows already under the new key
    // must not be deleted below.
    if (!Query(db, tax00::kTable).where(oldKey).exists())
        return;
    // The new key is cleared first; otherwise the update could leave two rows with the same format
    // and number.
    DeleteRows(db, tax00::kTable, Cond::eq(tax00::kFormat, newFormat) && Cond::eq(tax00::kTaxNo, newNo));
    Update(db, tax00::kTable)
        .set(tax00::kFormat, newFormat)
        .set(tax00::kTaxNo, newNo)
        .set(tax00::kUsername, CurrentUserName)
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
    // A saved output invoice of the zero-rated kind leads on to its zero-rate entry, provided a
    // handler has been set.
    if (m_output && m.field(taxou::kTaxtype).asString().trimmed() == QLatin1String("2") && OpenZeroRate)
        OpenZeroRate(m.field(taxou::kFormat).asString(), m.field(taxou::kTaxNo).asString());
    const double tax = m.field(taxou::kTax).asFloat();
    // The sign tells the receiver the direction: a tax of 50 is sent as -50 for output and as 50
    // for input.
    Q_EMIT invoiceSaved(BuildLineSummary(), m_output ? -tax : tax);
}

bool TaxEntryController::Transfer()
{
    // Only browsing is allowed, so the description is built from the stored row and not from a
    // half-finished edit.
    if (State() != StBrowse || !CanDoAction(ActTaxTransfer))
        return false;
    return UpdateVoucherTaxSummary(MasterDataSet()->rowValues(), m_output);
}

bool TaxEntryController::FindInvoice()
{
    if (State() != StBrowse || !Find())
        return false;
    Table& m = *MasterDataSet();
    const QString voucher = m.hasRecord() ? m.field(taxou::kJrnNo).asString().trimmed() : QString();
    // Agreeing to view the voucher ends the search on the invoice found. With no voucher, or after
    // a refusal, the pick list follows.
    if (!voucher.isEmpty() && ShowMsg(QStringLiteral("是否浏览对应凭证？"), 3) == 1) {
        OpenVoucherByNumber(voucher);
        if (m_output)
            m.refresh();
        return true;
    }
    const std::optional<QString> key = Pick(FindRequest());
    if (!key)
        return false;
    return m.locate(taxou::kTaxNo, *key);
}

LookupRequest TaxEntryController::FindRequest()
{
    return MasterLookup(TableName(), taxou::kTaxNo,
                        QStringList{taxou::kTaxNo, taxou::kTaxDa, taxou::kSbjAb}.join(QLatin1Char(';')),
                        m_output ? QStringLiteral("发票号码;发票日期;客户简称")
                                 : QStringLiteral("发票号码;发票日期;厂商简称"),
                        m_output ? QStringLiteral("挑选销项税") : QStringLiteral("挑选进项税"), kNoLabel);
}

// ---------------------------------------------------------------- description update

bool UpdateVoucherTaxSummary(const QVariantMap& invoice, bool output)
{
    const QString voucher = invoice.value(taxou::kJrnNo).toString().trimmed();
    // A voucher number counts only with exactly nine characters, and returns, formats "3" and "4",
    // are turned away before the user is asked.
    if (voucher.size() != 9 || IsReturnFormat(invoice.value(taxou::kFormat).toString())) {
        ShowMsg(QStringLiteral("条件不符, 无法执行."), 2);
        return false;
    }
    if (ShowMsg(QStringLiteral("是否确定更新凭证摘要?"), 3) != 1)
        return false;
    return BuildVoucherTaxSummary(invoice, voucher, invoice.value(taxou::kTaxNo).toString().trimmed(), output);
}

// Finds the invoice's tax line in the voucher and replaces its description. The line must be on
// the output or input tax account and already begin with the invoice number. Returns false,
// without a message, when the account is not set or no line fits.
bool BuildVoucherTaxSummary(const QVariantMap& invoice, const QString& voucherNo, const QString& invoiceNo,
                            bool output)
{
    VoucherWriter writer;
    const auto db = writer.database();
    const QString account = Query(db, accpar::kTable)
                                .select({output ? accpar::kSbj42264 : accpar::kSbj41273})
                                .scalar()
                                .toString()
                                .trimmed()
                                .left(4);
    // An empty account must stop here: every account starts with an empty string, so lines of any
    // account would pass the test below.
    if (account.isEmpty())
        return false;
    // The order by item makes the result definite: if several lines fit, the one with the lowest
    // item is written and the loop ends.
    const ResultSet rs = Query(db, acjrm::kTable)
                             .select({acjrm::kItem, acjrm::kSbjNo, acjrm::kDspName})
                             .where(Cond::eq(acjrm::kJrnNo, voucherNo.trimmed()))
                             .orderBy(acjrm::kItem)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        // Only the first four characters are compared, so subaccounts under the same four are
        // included.
        if (!rs.text(i, acjrm::kSbjNo).startsWith(account))
            continue;
        // Columns 1 to 10 hold the number as head() writes it, so a line described by
        // TaxDescription is found again here.
        if (DbcsLeft(rs.text(i, acjrm::kDspName), 10).trimmed() != invoiceNo.trimmed())
            continue;
        // Over the description just read: one changed since is not written over.
        writer.setLineDescription(voucherNo.trimmed(), rs.number(i, acjrm::kItem), rs.text(i, acjrm::kDspName),
                                  TaxTransferDescription(invoice, output));
        return true;
    }
    return false;
}

} // namespace qw
