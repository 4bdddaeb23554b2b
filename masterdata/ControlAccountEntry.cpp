/*
 * Runs the entry of control accounts: it keeps the three code lengths adding up to 40, ties the
 * opening items to the account shown, and compares those items with the chart's opening balance.
 * Scrolling the master table moves the range of the items table, and a return to browsing reads it
 * again. Typed text goes through SetFieldText to a length check or an account check, and saving
 * repeats those checks in field order. Before a row is renamed or deleted, BeforeWrite carries the
 * change over to its items. chartRow supplies the account's name, side and opening both to the
 * calculated fields and to the balance check.
 */
#include "masterdata/ControlAccountEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kAccountLabel = QStringLiteral("管制科目代号");
const QString kTotalLengthError = QStringLiteral("错误：识别码总长度应为40  ");

// The defaults describe an account that was not found: no name, debit side, opening 0. The caller
// has to test found where that differs from a real zero balance.
struct ChartRow {
    bool found = false;
    QString name;
    bool debit = true;
    double opening = 0;   // on the account's own side
};

ChartRow chartRow(const std::shared_ptr<Database>& db, const QString& account)
{
    ChartRow r;
    if (account.isEmpty())
        return r;
    const ResultSet rs = Query(db, acsbj::kTable)
                             .select({acsbj::kSbjName, acsbj::kIsDebit, acsbj::kNdAmt[0], acsbj::kNcAmt[0]})
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return r;
    r.found = true;
    r.name = rs.text(0, acsbj::kSbjName).trimmed();
    r.debit = rs.value(0, acsbj::kIsDebit).toBool();
    // Opening debit 100 and credit 300 give -200, turned to 200 for a credit-side account.
    const double balance = rs.number(0, acsbj::kNdAmt[0]) - rs.number(0, acsbj::kNcAmt[0]);
    r.opening = r.debit ? balance : -balance;
    return r;
}

// Both fields query the chart each time they are worked out, so they follow the account number in
// the row at that moment, also while it is being edited in the buffer.
void addChartFields(Table& t)
{
    t.addCalcField({controlaccountfigures::kSbjName, FieldType::String, 24}, [](Table& x) -> QVariant {
        return chartRow(DataDatabase().get(), x.field(acc12::kSbjNo).asString().trimmed()).name;
    });
    t.addCalcField({controlaccountfigures::kNAmt, FieldType::Float, 0, 2}, [](Table& x) -> QVariant {
        return chartRow(DataDatabase().get(), x.field(acc12::kSbjNo).asString().trimmed()).opening;
    });
}

void setUpFields(Table& t)
{
    const struct {
        const QString& field;
        const char* label;
    } labels[] = {{acc12::kSbjNo, "管制科目代号"},   {controlaccountfigures::kSbjName, "科目名称"},
                  {acc12::kId1No, "识别码１长度"},   {acc12::kId1Name, "识别码１描述"},
                  {acc12::kId2Flag, "核算项目"},     {acc12::kId2No, "识别码２长度"},
                  {acc12::kId2Name, "识别码２描述"}, {acc12::kId3No, "识别码３长度"},
                  {acc12::kId3Name, "识别码３描述"}, {acc12::kUsername, "原建档者"},
                  {controlaccountfigures::kNAmt, "科目期初余额"}};
    for (const auto& l : labels)
        if (Field f = t.findField(l.field))
            f.props().displayLabel = QString::fromUtf8(l.label);
    // The fields used from here on must exist, the calculated amount included, so addChartFields
    // has to run before the table is opened.
    SetAccountFieldMask(t.field(acc12::kSbjNo));
    SetAmountFieldFormat(t.field(controlaccountfigures::kNAmt), AmountDecimals);
    // The grid and the boxes show the kind's text while the column keeps its code.
    t.field(acc12::kId2Flag).props().getText = [](const Field& f) { return ControlItemKindText(f.asString()); };
}

} // namespace

const QStringList& ControlItemKindTexts()
{
    static const QStringList l = {QStringLiteral("0.识别码１"), QStringLiteral("1.金额加总"),
                                  QStringLiteral("2.客户简称"), QStringLiteral("3.厂商简称"),
                                  QStringLiteral("4.员工姓名")};
    return l;
}

QString ControlItemKindText(const QString& code)
{
    const QString c = code.trimmed();
    // "3" gives the fourth text, "3.厂商简称". An empty code, "0", "7" or "12" gives the first.
    if (c.size() == 1 && c[0] >= QLatin1Char('1') && c[0] <= QLatin1Char('4'))
        return ControlItemKindTexts().at(c[0].unicode() - '0');
    return ControlItemKindTexts().first();
}

QString ControlItemKindCode(const QString& text)
{
    const int i = ControlItemKindTexts().indexOf(text.trimmed());
    // Position 0 and a text not found (-1) both become the empty code, which ControlItemKindText
    // turns back into the first text.
    return i > 0 ? QString::number(i) : QString();
}

bool ItemKindFixesCode1(const QString& code)
{
    const QString c = code.trimmed();
    return c == QLatin1String("2") || c == QLatin1String("3") || c == QLatin1String("4");
}

ControlAccountEntryController::ControlAccountEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto db = DataDatabase().get();
    auto t = std::make_unique<Table>(db, acc12::kTable);
    addChartFields(*t);
    t->afterOpen.add([](Table& x) { setUpFields(x); });
    // followMaster uses m_items, so the master table must not scroll before that table is created
    // below.
    t->afterScroll.add([this](Table&) { followMaster(); });
    SetMasterDataSet(std::move(t));
    // The edit buffer is a table of its own and needs the same calculated fields and labels as the
    // master table.
    addChartFields(Buffer());
    Buffer().afterOpen.add([this](Table& b) {
        setUpFields(b);
        // Text entered for the item kind is routed to SetItemKind, so that code 1 changes along
        // with it.
        b.field(acc12::kId2Flag).props().setText = [this](Field&, const QString& text) { SetItemKind(text); };
    });
    m_items = std::make_unique<Table>(db, lyc12::kTable);
    m_items->afterOpen.add([](Table& x) {
        x.field(lyc12::kJrnNo).props().displayLabel = QStringLiteral("凭证号码");
        x.field(lyc12::kDspName).props().displayLabel = QStringLiteral("凭证摘要(期初)");
        x.field(lyc12::kJramt).props().displayLabel = QStringLiteral("凭证金额");
        SetAmountFieldFormat(x.field(lyc12::kJramt), AmountDecimals);
    });
    // Until a control account is current, the range covers the empty account number alone.
    m_items->setRange({QString()}, {QString()});
    m_items->open();
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("038");
    StateRights[ActNew] = 140;
    StateRights[ActEdit] = 141;
    StateRights[ActDelete] = 142;
    StateRights[ActFind] = 143;
    StateRights[ActCheckControlOpenings] = 144;
    StateRights[ActControlOpenings] = 145;
    SetTextFieldList = QStringList{acc12::kSbjNo, acc12::kId1No, acc12::kId2No, acc12::kId3No}.join(QLatin1Char(';'));
}

ControlAccountEntryController::~ControlAccountEntryController()
{
    // An exception leaving a destructor would end the program, so a failing close is swallowed.
    try {
        m_items->close();
    } catch (...) {
    }
}

void ControlAccountEntryController::followMaster()
{
    Table* m = MasterDataSet();
    // With no master table, a closed one or no current record, the range falls back to the empty
    // account, so the items of the previous account do not stay on show.
    const QString no = m && m->isOpen() && m->hasRecord() ? m->field(acc12::kSbjNo).asString() : QString();
    m_items->setRange({no}, {no});
}

void ControlAccountEntryController::RefreshItems()
{
    followMaster();
    m_items->refresh();
}

void ControlAccountEntryController::setCode1Fixed(bool fixed)
{
    // The signal is sent on a real change only; listeners can rely on the flag being set already.
    if (m_code1Fixed == fixed)
        return;
    m_code1Fixed = fixed;
    Q_EMIT code1FixedChanged(fixed);
}

void ControlAccountEntryController::SetItemKind(const QString& text)
{
    if (!IsEditing())
        return;
    Table& b = Buffer();
    const QString code = ControlItemKindCode(text);
    b.setValue(acc12::kId2Flag, code);
    // Kind "2" sets code 1 to 8 characters and its caption to "客户简称", the text without its leading
    // "2.". Going back to another kind frees code 1 but leaves both values as they are.
    if (ItemKindFixesCode1(code)) {
        b.setValue(acc12::kId1No, 8);
        b.setValue(acc12::kId1Name, ControlItemKindText(code).mid(2));
    }
    setCode1Fixed(ItemKindFixesCode1(code));
}

bool ControlAccountEntryController::CanDoAction(int action)
{
    Table* m = MasterDataSet();
    switch (action) {
    case ActSave: {
        Table& b = Buffer();
        // The order matters: checking code 2 rewrites length 3 from lengths 1 and 2, and length 3
        // is read from the buffer only after that. Lengths 8 and 12 thus save with 20, whatever
        // stood in the third box.
        for (const QString& name : {acc12::kSbjNo, acc12::kId1No, acc12::kId2No, acc12::kId3No}) {
            // The focus moves before the check, so a refused value leaves the user at its box.
            if (view())
                view()->focusDataEdit(name);
            Field f = b.field(name);
            SetFieldText(f, f.isNull() ? QString() : f.asString().trimmed());
        }
        return true;
    }
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        // Vouchers of the account only warn: the delete is still asked.
        return ConfirmDelete([m] {
            if (Query(m->databasePtr(), lyc12::kTable)
                    .where(Cond::eq(lyc12::kSbjNo, m->field(acc12::kSbjNo).asString()))
                    .exists())
                ShowMsg(QStringLiteral("警告：科目已建凭证!"), 2);
            // The empty text is returned whether or not vouchers were found, so the warning adds
            // no reason against deleting.
            return QString();
        });
    case ActCheckControlOpenings:
    case ActControlOpenings:
        // Besides the right, both actions need at least one control account in the table.
        return CheckStateRight(action) && !m->isEmpty();
    default:
        return MasterDataCanDoAction(action);
    }
}

void ControlAccountEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    // The flag follows the kind held in the buffer, so opening an existing record of kind 2 to 4
    // fixes code 1 without a new choice in the box.
    if (state == StNew || state == StEdit)
        setCode1Fixed(ItemKindFixesCode1(Buffer().field(acc12::kId2Flag).asString()));
    else if (state == StBrowse)
        RefreshItems();
    RequestFocusFor(state, acc12::kSbjNo, acc12::kSbjNo);
}

void ControlAccountEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    // The starting account is set after the base has prepared the record. It still goes through
    // the account check on saving.
    if (!StartAccount.isEmpty())
        Buffer().setValue(acc12::kSbjNo, StartAccount);
}

void ControlAccountEntryController::BeforeWrite(int kind)
{
    // The opening items stay with their account, in the transaction of its row.
    Table* m = MasterDataSet();
    // The master row still holds the stored number here, while the buffer holds the new one; the
    // items are found by the old number.
    const QString old = m->field(acc12::kSbjNo).asString();
    if (kind == WkDelete) {
        // An empty new key stands for removal: the items go with their account.
        ReplaceKeyValue(*m_items, lyc12::kSbjNo, {old}, {}, false);
    } else if (kind == WkEdit) {
        const QString now = Buffer().field(acc12::kSbjNo).asString();
        if (now != old)
            ReplaceKeyValue(*m_items, lyc12::kSbjNo, {old}, {now}, false);
    }
}

void ControlAccountEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == acc12::kId1No || name == acc12::kId2No || name == acc12::kId3No)
        setLengthText(field, text);
    else if (name == acc12::kSbjNo)
        setAccountText(field, text);
    else
        PickingEntryController::SetFieldText(field, text);
}

void ControlAccountEntryController::setLengthText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    // A typed fraction is rounded to a whole length, so "8.4" becomes 8.
    const int value = int(RoundAmount(0, ParseFieldAmount(field, text)));
    // The value is stored before it is checked. The sums below therefore read the new length 1
    // when that is the field being set.
    field.setValue(value);
    Table& b = *field.table();
    const int id1 = int(b.field(acc12::kId1No).asInteger());
    if (name == acc12::kId1No) {
        if (value < 6 || value > 18)
            ErrorFocus(acc12::kId1No, QStringLiteral("错误：识别码1长度在6  18之间  "));
    } else if (name == acc12::kId2No) {
        if (value < 0)
            ErrorFocus(acc12::kId2No, QStringLiteral("错误：识别码2长度应大于零  "));
        // Code 3 cannot be shorter than nothing: the three must fit the 40.
        if (id1 + value > kControlCodesLength)
            ErrorFocus(acc12::kId2No, kTotalLengthError);
        // Length 3 is derived, not asked for: lengths 8 and 12 leave 20. The check above keeps it
        // from going below zero.
        b.setValue(acc12::kId3No, kControlCodesLength - id1 - value);
    } else {
        const int id2 = int(b.field(acc12::kId2No).asInteger());
        // A change to length 1 alone does not adjust length 3, so here the three must add up
        // exactly.
        if (value < 0 || id1 + id2 + value != kControlCodesLength)
            ErrorFocus(acc12::kId3No, kTotalLengthError);
    }
}

void ControlAccountEntryController::setAccountText(Field& field, const QString& text)
{
    // The text is resolved to an account number first, so the duplicate check sees the number that
    // is stored and not what was typed.
    const QString no = AccountTypedOrPicked(acc12::kSbjNo, text);
    field.assignText(no);
    RequireKeyFree(acc12::kSbjNo, kAccountLabel, no);
}

LookupRequest ControlAccountEntryController::FindRequest()
{
    // The field list and the title list are matched by position and must keep the same length and
    // order.
    return MasterLookup(acc12::kTable, acc12::kSbjNo,
                        QStringList{acc12::kSbjNo, controlaccountfigures::kSbjName, controlaccountfigures::kNAmt}
                            .join(QLatin1Char(';')),
                        QStringLiteral("科目代号;科目名称;期初余额"), QStringLiteral("挑选资产负债管制档"),
                        QStringLiteral("科目代号"));
}

int ControlAccountEntryController::CheckOpenings()
{
    if (State() != StBrowse || !CanDoAction(ActCheckControlOpenings))
        return -1;
    return CheckControlOpenings();
}

int CheckControlOpenings()
{
    if (ShowMsg(QStringLiteral("是否确定核算期初金额?"), 3) != 1)
        return -1;
    auto db = DataDatabase().get();
    int errors = 0;
    {
        ProgressShown progress(QStringLiteral("核算期初金额中，请稍候．．．"));
        const ResultSet accounts = Query(db, acc12::kTable).select({acc12::kSbjNo}).orderBy(acc12::kSbjNo).exec();
        // A row with the force flag counts with the opposite sign: 500 and a flagged 200 add up to
        // 300.
        const Expr effect =
            Expr::when(Cond::eq(lyc12::kForceDc, true), -Expr::field(lyc12::kJramt), Expr::field(lyc12::kJramt));
        for (int i = 0; i < accounts.size(); ++i) {
            StepProgress(QStringLiteral("期初余额计算中, 第 %1 笔").arg(i + 1));
            const QString no = accounts.text(i, acc12::kSbjNo);
            double items = Query(db, lyc12::kTable)
                               .sum(effect, QStringLiteral("T"))
                               .where(Cond::eq(lyc12::kSbjNo, no))
                               .scalar()
                               .toDouble();
            const ChartRow acc = chartRow(db, no.trimmed());
            // Without a chart row there is neither a side nor an opening to compare, so the
            // account counts as one error and is passed over.
            if (!acc.found) {
                LogError(QStringLiteral("错误：Acsbj  无此 %1 科目").arg(no.trimmed()));
                ++errors;
                continue;
            }
            // The sum is positive for debit, so it is turned for a credit-side account to match
            // the opening from chartRow: -300 becomes 300.
            if (!acc.debit)
                items = -items;
            // Both figures are rounded to the same decimals, since the exact comparison below
            // would otherwise report tiny binary differences as errors.
            items = RoundAmount(AmountDecimals, items);
            const double opening = RoundAmount(AmountDecimals, acc.opening);
            if (items != opening) {
                LogError(QStringLiteral("错误：%1 管制科目不平衡 %2 %3")
                             .arg(acc.name, QString::number(items, 'f', 2), QString::number(opening, 'f', 2)));
                ++errors;
            }
        }
    }
    if (errors > 0)
        ShowMsg(QStringLiteral("试算完毕, 共 %1 笔错误!").arg(errors), 2);
    else
        ShowMsg(QStringLiteral("期初试算平衡"), 2);
    return errors;
}

} // namespace qw
