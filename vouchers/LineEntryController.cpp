#include "vouchers/LineEntryController.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/VoucherSave.h"
#include "frame/rules/SharedLists.h"
#include "frame/shell/UiPort.h"

namespace qw {

LineEntryController::LineEntryController(QObject* parent) : MasterDetailController(parent) {}

LineEntryController::~LineEntryController() = default;

QStringList LineEntryController::KindItems()
{
    return {QString(), QStringLiteral("O:纯Ａ帐"), QStringLiteral("X:ＡＢ帐"), QStringLiteral("T:测试帐"),
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
}

void LineEntryController::SetKindDisplay(Table& t)
{
    FieldProps& kind = t.field(acjrn::kAdjust).props();
    kind.getText = [](const Field& f) {
        const QString code = f.asString().trimmed();
        for (const QString& item : KindItems())
            if (!code.isEmpty() && (item == code || item.startsWith(code + QLatin1Char(':'))))
                return item;
        return code;
    };
    kind.setText = [](Field& f, const QString& text) { f.setValue(text.trimmed().left(1)); };
}

void LineEntryController::SetLineLabels(Table& t)
{
    SetAmountFieldFormat(t.field(acjrm::kJramt), AmountDecimals);
    SetAmountFieldFormat(t.field(acjrm::kForAmt), 2);
    SetAmountFieldFormat(t.field(acjrm::kRate), RateDecimals);
    const struct {
        const QString& name;
        const char* label;
    } labels[] = {{acjrm::kSbjNo, "会计科目"},       {acjrm::kJramt, "凭证金额"}, {acjrm::kDepNo, "部门"},
                  {acjrm::kDspName, "凭证管制摘要"}, {acjrm::kRemark, "凭证一般摘要"}, {acjrm::kPrjNo, "专案代号"},
                  {acjrm::kRate, "汇率"},            {acjrm::kForAmt, "原币金额"}};
    for (const auto& l : labels)
        t.field(l.name).props().displayLabel = QString::fromUtf8(l.label);
    t.field(QStringLiteral("SBJ_NAME")).props().displayLabel = QStringLiteral("科目名称");
    t.field(acjrm::kSbjNo).props().getText = [](const Field& f) { return FormatAccountNo(f.asString().trimmed()); };
}

// ---------------------------------------------------------------- totals

void LineEntryController::SetTotals(double debit, double credit)
{
    m_debit = debit;
    m_credit = credit;
    Q_EMIT totalsChanged(m_debit, m_credit);
}

void LineEntryController::SumShownLines()
{
    Table* t = ShownLines();
    if (!t || !t->isOpen()) {
        m_lineCount = 0;
        SetTotals(0, 0);
        Q_EMIT lineCountChanged(0);
        return;
    }
    // A line being typed keeps the running totals until it is stored.
    if (t->isEditing())
        return;
    double d = 0, c = 0;
    SumDebitCredit(t->field(acjrm::kJramt), d, c);
    m_lineCount = t->recordCount();
    SetTotals(d, c);
    Q_EMIT lineCountChanged(m_lineCount);
}

void LineEntryController::AdjustRunningTotals(double newAmount, bool show)
{
    Table& l = Lines();
    const bool red = l.field(acjrm::kForceDc).asBoolean();
    double d = m_debit, c = m_credit;
    AddToTotals(d, c, newAmount, red, 1);
    AddToTotals(d, c, l.field(acjrm::kJramt).asFloat(), red, -1);
    m_debit = d;
    m_credit = c;
    if (show)
        Q_EMIT totalsChanged(m_debit, m_credit);
}

void LineEntryController::ShowForeignColumns(bool on)
{
    if (m_foreign == on)
        return;
    m_foreign = on;
    Q_EMIT foreignLayoutChanged(on);
}

// ---------------------------------------------------------------- lines

void LineEntryController::EditLine()
{
    Table& l = Lines();
    if (!l.isEditing())
        l.edit();
}

QString LineEntryController::FirstDepartment()
{
    return Query(BookDatabase(), depart::kTable)
        .select({depart::kDepNo})
        .orderBy(depart::kDepNo)
        .limit(1)
        .scalar()
        .toString();
}

void LineEntryController::TypeDepartment(Field& field, const QString& text)
{
    const QString old = field.asString();
    const QString code = text.trimmed();
    field.setValue(code);
    if (!code.isEmpty() && Query(BookDatabase(), depart::kTable).where(Cond::eq(depart::kDepNo, code)).exists())
        return;
    const std::optional<QString> picked = askRecord(depart::kTable, code);
    if (picked && !picked->trimmed().isEmpty()) {
        field.setValue(picked->trimmed());
        return;
    }
    field.setValue(old);
    RequestFocus(acjrm::kDepNo);
    Abort();
}

void LineEntryController::TypeProject(Field& field, const QString& text)
{
    const QString code = text.trimmed();
    field.setValue(code);
    if (code.isEmpty() || ProjectExists(code))
        return;
    const std::optional<QString> picked = askRecord(acprj::kTable, code);
    // Still what was typed (nothing picked): no project.
    field.setValue(picked && picked->trimmed() != code ? picked->trimmed() : QString());
}

double LineEntryController::TypedNumber(Field& field, const QString& text)
{
    const std::optional<double> v = TryParseFieldAmount(field, text);
    if (!v) {
        RequestFocus(field.fieldName());
        ShowMsg(QStringLiteral("错误: %1 不是有效的数字!").arg(text.trimmed()), 1);
        Abort();
    }
    return *v;
}

void LineEntryController::TypeRate(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double r = TypedNumber(field, text);
    if (r == 0)
        l.setValue(acjrm::kForAmt, 0.0);
    else if (l.field(acjrm::kJramt).asFloat() == 0)
        PlaceLineAmount(RoundAmount(AmountDecimals, l.field(acjrm::kForAmt).asFloat() * r));
    else
        l.setValue(acjrm::kForAmt, RoundAmount(2, l.field(acjrm::kJramt).asFloat() / r));
    field.setValue(r);
}

void LineEntryController::PlaceLineAmount(double amount)
{
    AdjustRunningTotals(amount, true);
    Lines().setValue(acjrm::kJramt, amount);
}

bool LineEntryController::PickLineRecord(Table& l, const QString& fieldName, const QString& start)
{
    const std::optional<QString> picked =
        askRecord(fieldName == acjrm::kDepNo ? depart::kTable : acprj::kTable, start);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    l.setValue(fieldName, picked->trimmed());
    return true;
}

// ---------------------------------------------------------------- line tools

void LineEntryController::ChangeSign()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    EditLine();
    l.field(acjrm::kJramt).setText(FormatAmount(AmountDecimals, false, false, -l.field(acjrm::kJramt).asFloat()));
}

void LineEntryController::AutoBalance()
{
    if (!IsEditing())
        return;
    const double d = RoundAmount(AmountDecimals, m_debit - m_credit);
    if (d == 0)
        return;
    Table& l = Lines();
    EditLine();
    const double amount = l.field(acjrm::kJramt).asFloat();
    // A red-ink line counts against its own side: it moves the other way.
    const double next = l.field(acjrm::kForceDc).asBoolean() ? amount + d : amount - d;
    l.field(acjrm::kJramt).setText(FormatAmount(AmountDecimals, false, false, next));
}

void LineEntryController::ToggleRedInk()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    EditLine();
    const double amount = l.field(acjrm::kJramt).asFloat();
    const bool red = l.field(acjrm::kForceDc).asBoolean();
    double d = m_debit, c = m_credit;
    AddToTotals(d, c, amount, red, -1);
    AddToTotals(d, c, amount, !red, 1);
    l.setValue(acjrm::kForceDc, !red);
    SetTotals(d, c);
}

} // namespace qw
