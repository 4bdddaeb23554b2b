#include "treasury/ForexEntries.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/shell/PickerHooks.h"
#include "frame/shell/PickSearch.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/ForexRegister.h"
#include "vouchers/OpenBills.h"

#include <QPair>
#include <cmath>

namespace qw {

namespace {

const QString kDolNo = QStringLiteral("DOL_NO");
const QString kDolName = QStringLiteral("DOL_NAME");
const QString kForNo = QStringLiteral("FOR_NO");
const QString kFioDa = QStringLiteral("FIO_DA");
const QString kItem = QStringLiteral("ITEM");
const QString kR1No = QStringLiteral("R1_NO");
const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kSbj1102 = QStringLiteral("SBJ_1102");
const QString kRate = QStringLiteral("RATE");

bool isLeafAccount(const QString& account)
{
    return !account.isEmpty() && Query(DataDatabase().get(), QStringLiteral("ACSBJ")).where(Cond::eq(kSbjNo, account)).exists()
        && !HasChildAccounts(account);
}

std::optional<QString> pickAccount(const QString& start)
{
    if (!Pickers.pickAccount)
        return std::nullopt;
    return Pickers.pickAccount(start, true);
}

void setBufferValue(Table& b, const QString& field, const QVariant& v)
{
    if (!b.isEditing())
        b.edit();
    b.setValue(field, v);
}

std::unique_ptr<Table> labelled(const QString& name, const QList<QPair<QString, QString>>& labels)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), name);
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    return t;
}

// An account picked for a field: stored when chosen; left typed otherwise.
bool pickInto(EntryController& c, const QString& field)
{
    Table& b = c.Buffer();
    if (!b.isOpen())
        return false;
    const auto chosen = pickAccount(b.field(field).asString().trimmed());
    if (!chosen)
        return false;
    setBufferValue(b, field, *chosen);
    return true;
}

// A one-record dialog closes once the record is saved (OK) or cancelled.
void closeAfterEdit(EntryController& c, int state, bool& editing, bool& saved)
{
    if (state == StEdit || state == StNew) {
        editing = true;
        saved = false;
    } else if (state == StBrowse && editing) {
        editing = false;
        c.SetModalResult(saved ? MrOk : MrCancel);
    }
}

} // namespace

// =================================================================== currencies

CurrencyEntryController::CurrencyEntryController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(QStringLiteral("ACDOL"), {{kDolNo, QStringLiteral("币别代号")},
                                                        {kDolName, QStringLiteral("币别名称")},
                                                        {QStringLiteral("USERNAME"), QStringLiteral("原建档者")}}));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("035");
    StateRights[ActNew] = 127;
    StateRights[ActEdit] = 128;
    StateRights[ActDelete] = 129;
    StateRights[ActFind] = 130;
    SetTextFieldList = QStringLiteral("DOL_NO;DOL_NAME");
    KeyFieldName = kDolNo;
}

CurrencyEntryController::~CurrencyEntryController()
{
    // The base's destruction closes the master, which must not refill the copy.
    disconnect(m_scroll);
    if (m_months)
        m_months->close();
    m_months.reset();
}

QString CurrencyEntryController::RateField(bool closing, int month)
{
    const QString base = closing ? QStringLiteral("ERATE") : QStringLiteral("RATE");
    return month == 1 ? base : base + QString::number(month);
}

void CurrencyEntryController::Create()
{
    PickingEntryController::Create();
    Table tmpl(DataDatabase().get(), QStringLiteral("ACDOLR"));
    tmpl.open();
    m_months = std::make_unique<Table>(TempDatabase().get(), QStringLiteral("_ACDOLR"));
    CopyToWorkTable(tmpl, *m_months, 2, BufferNameFor(QStringLiteral("ACDOLR")));
    tmpl.close();
    for (const char* f : {"RATE", "ERATE"})
        SetAmountFieldFormat(m_months->field(QString::fromLatin1(f)), RateDecimals);
    m_scroll = connect(MasterDataSet(), &Table::recordChanged, this, [this] {
        if (State() == StBrowse)
            FillMonths();
    });
    FillMonths();
}

void CurrencyEntryController::Destroy()
{
    disconnect(m_scroll);
    if (m_months)
        m_months->close();
    PickingEntryController::Destroy();
}

void CurrencyEntryController::FillMonths()
{
    if (!m_months || !m_months->isOpen())
        return;
    Table* src = IsEditing() ? &Buffer() : MasterDataSet();
    const bool have = src && src->isOpen() && src->hasRecord();
    m_months->disableControls();
    if (m_months->isEditing())
        m_months->post();
    m_months->first();
    for (int m = 1; m <= 12 && m_months->hasRecord(); ++m) {
        m_months->edit();
        m_months->setValue(kRate, have ? src->field(RateField(false, m)).asFloat() : 0.0);
        m_months->setValue(QStringLiteral("ERATE"), have ? src->field(RateField(true, m)).asFloat() : 0.0);
        m_months->post();
        m_months->next();
    }
    m_cursorMonth = State() == StNew ? 1 : QDate::currentDate().month();
    m_months->first();
    m_months->moveBy(m_cursorMonth - 1);
    m_months->enableControls();
    Q_EMIT monthsFilled();
}

bool CurrencyEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field code = Buffer().field(kDolNo);
    if (view())
        view()->focusDataEdit(kDolNo);
    SetFieldText(code, code.asString().trimmed());
    ValidateEmptyFields();
    return true;
}

void CurrencyEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    if (state == StNew || state == StBrowse)
        FillMonths();
    RequestFocusFor(state, kDolNo, kDolName);
}

void CurrencyEntryController::PostBuffers()
{
    if (m_months && m_months->isEditing())
        m_months->post();
    PickingEntryController::PostBuffers();
}

void CurrencyEntryController::WriteRecord(int kind)
{
    if ((kind == WkEdit || kind == WkAppend) && m_months) {
        if (m_months->isEditing())
            m_months->post();
        Table& b = Buffer();
        m_months->first();
        for (int m = 1; m <= 12 && m_months->hasRecord(); ++m) {
            setBufferValue(b, RateField(false, m), RoundAmount(RateDecimals, m_months->field(kRate).asFloat()));
            setBufferValue(b, RateField(true, m),
                           RoundAmount(RateDecimals, m_months->field(QStringLiteral("ERATE")).asFloat()));
            m_months->next();
        }
    }
    PickingEntryController::WriteRecord(kind);
}

void CurrencyEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name != kDolNo && name != kDolName) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    const QString label = name == kDolNo ? QStringLiteral("币别代号") : QStringLiteral("币别名称");
    const QString value = text.trimmed();
    RequireEntered(name, label, value);
    RequireKeyFree(name, label, value);
    field.setValue(value);
}

LookupRequest CurrencyEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("ACDOL"), kDolNo, QStringLiteral("DOL_NO;DOL_NAME"),
                        QStringLiteral("币别代号;币别名称"), QStringLiteral("挑选币别"), QStringLiteral("币别代号"));
}

// =================================================================== bank accounts

ForexAccountEntryController::ForexAccountEntryController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(QStringLiteral("ACFOR"),
                              {{kForNo, QStringLiteral("帐    号")}, {QStringLiteral("FOR_NAME"), QStringLiteral("银行名称")},
                               {kDolNo, QStringLiteral("币    别")}, {QStringLiteral("FOR_DA"), QStringLiteral("开 帐 日")},
                               {kRate, QStringLiteral("汇    率")}, {QStringLiteral("AMT"), QStringLiteral("期初金额")},
                               {kSbj1102, QStringLiteral("银行科目")}, {QStringLiteral("USERNAME"), QStringLiteral("原建档者")}}));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("036");
    StateRights[ActNew] = 131;
    StateRights[ActEdit] = 132;
    StateRights[ActDelete] = 133;
    StateRights[ActFind] = 134;
    SetTextFieldList = QStringLiteral("FOR_NO;DOL_NO;SBJ_1102");
}

void ForexAccountEntryController::StartForAccount(const QString& account)
{
    m_account = account.trimmed();
    Modal = true;
    OpenMode = MasterDataSet()->locate(kSbj1102, m_account) ? 2 : 3;
}

void ForexAccountEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    if (!m_account.isEmpty())
        Buffer().setValue(kSbj1102, m_account);
}

void ForexAccountEntryController::setCurrency(const QString& code)
{
    Table& b = Buffer();
    setBufferValue(b, kDolNo, code);
    const QVariant rate = Query(DataDatabase().get(), QStringLiteral("ACDOL")).select({kRate}).where(Cond::eq(kDolNo, code)).scalar();
    b.setValue(kRate, rate.toDouble());
}

bool ForexAccountEntryController::PickCurrency()
{
    if (!IsEditing())
        return false;
    const auto chosen = PickByTable(QStringLiteral("ACDOL"), Buffer().field(kDolNo).asString().trimmed(), true);
    if (!chosen)
        return false;
    setCurrency(*chosen);
    return true;
}

bool ForexAccountEntryController::PickAccount() { return IsEditing() && pickInto(*this, kSbj1102); }

bool ForexAccountEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(kDolNo);
    if (view())
        view()->focusDataEdit(kDolNo);
    SetFieldText(f, f.asString().trimmed());
    Field no = Buffer().field(kForNo);
    SetFieldText(no, no.asString().trimmed());
    return true;
}

void ForexAccountEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kForNo, QStringLiteral("FOR_NAME"));
}

void ForexAccountEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    const QString value = text.trimmed();
    if (name == kForNo) {
        const QString label = QStringLiteral("帐    号");
        RequireEntered(name, label, value);
        RequireKeyFree(name, label, value);
        field.setValue(value);
    } else if (name == kDolNo) {
        field.setValue(value);
        if (!Query(DataDatabase().get(), QStringLiteral("ACDOL")).where(Cond::eq(kDolNo, value)).exists()) {
            const auto chosen = PickByTable(QStringLiteral("ACDOL"), value, true);
            if (!chosen)
                ErrorFocus(name);
            setCurrency(*chosen);
        }
    } else if (name == kSbj1102) {
        field.setValue(value);
        if (!value.isEmpty() && !isLeafAccount(value)) {
            const auto chosen = pickAccount(value);
            if (!chosen)
                ErrorFocus(name);
            field.setValue(*chosen);
        }
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest ForexAccountEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("ACFOR"), kForNo, QStringLiteral("FOR_NO;FOR_NAME"),
                        QStringLiteral("帐    号;银行名称"), QStringLiteral("挑选外币期初"), QStringLiteral("帐    号"));
}

// =================================================================== register

ForexRegisterEntryController::ForexRegisterEntryController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(
        QStringLiteral("ACFIO"),
        {{kForNo, QStringLiteral("帐    号")}, {kFioDa, QStringLiteral("收支日期")}, {QStringLiteral("O_AMT"), QStringLiteral("支出金额")},
         {QStringLiteral("I_AMT"), QStringLiteral("存入金额")}, {kRate, QStringLiteral("水单汇率")},
         {QStringLiteral("E_RATE"), QStringLiteral("加权汇率")}, {QStringLiteral("REMARK"), QStringLiteral("备    注")},
         {kSbj1102, QStringLiteral("本币银行")}, {QStringLiteral("NT_1102"), QStringLiteral("支出本币银行")},
         {QStringLiteral("JRAMT"), QStringLiteral("本币利息")}, {QStringLiteral("DSP_NAME"), QStringLiteral("凭证摘要")},
         {QStringLiteral("ACCPOS"), QStringLiteral("已转凭证")}, {QStringLiteral("USERNAME"), QStringLiteral("原建档者")}}));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("037");
    StateRights[ActNew] = 135;
    StateRights[ActEdit] = 136;
    StateRights[ActDelete] = 137;
    StateRights[ActFind] = 138;
    StateRights[ActPreview] = 139;
    StateRights[ActForexExtract] = 288;
    StateRights[ActForexTransfer] = 289;
    SetTextFieldList = QStringLiteral("FOR_NO;FIO_DA");
    Table* m = MasterDataSet();
    m->field(QStringLiteral("ACCPOS")).props().getText = [](const Field& f) {
        return f.asBoolean() ? QStringLiteral("已转") : QString();
    };
}

ForexRegisterRow ForexRegisterEntryController::CurrentRow()
{
    Table* m = MasterDataSet();
    if (!m->hasRecord())
        return {};
    return ForexRegisterRow::read(m->field(kForNo).asString().trimmed(), m->field(kFioDa).asDate(),
                                  m->field(kItem).asFloat());
}

bool ForexRegisterEntryController::PickAccount()
{
    if (!IsEditing())
        return false;
    const auto chosen = PickByTable(QStringLiteral("ACFOR"), Buffer().field(kForNo).asString().trimmed(), true);
    if (!chosen)
        return false;
    setBufferValue(Buffer(), kForNo, *chosen);
    return true;
}

bool ForexRegisterEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete: {
        if (!CheckStateRight(action))
            return false;
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        // Its receipt or payment lines would be left without their row.
        if (ForexRowHasLines(MasterDataSet()->field(kR1No).asString().trimmed()))
            ShowMsg(QStringLiteral("错误: 本笔已有凭证明细, 请先删除其凭证明细!"), 1);
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    }
    case ActSave: {
        for (const QString& name : {kForNo, kFioDa}) {
            Field f = Buffer().field(name);
            if (view())
                view()->focusDataEdit(name);
            SetFieldText(f, f.displayText().trimmed());
        }
        return true;
    }
    case ActForexVoucher:
    case ActForexAverage:
    case ActForexCharges:
        return !MasterDataSet()->isEmpty();
    case ActForexExtract:
    case ActForexTransfer:
        return CheckStateRight(action);
    default:
        return MasterDataCanDoAction(action);
    }
}

void ForexRegisterEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kForNo, kFioDa);
}

void ForexRegisterEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        const QString account = b.field(kForNo).asString().trimmed();
        setBufferValue(b, kItem, NextNumberFloat(MasterDataSet(), kForNo, kItem, account));
        b.setValue(kR1No, NewUniqueKey());
    }
    PickingEntryController::WriteRecord(kind);
}

void ForexRegisterEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == kForNo) {
        const QString value = text.trimmed();
        field.setValue(value);
        if (!Query(DataDatabase().get(), QStringLiteral("ACFOR")).where(Cond::eq(kForNo, value)).exists()) {
            const auto chosen = PickByTable(QStringLiteral("ACFOR"), value, true);
            if (!chosen)
                ErrorFocus(name);
            field.setValue(*chosen);
        }
    } else if (name == kFioDa) {
        if (IsBlankDate(text))
            ErrorFocus(name, QStringLiteral("%1 必须输入!").arg(QStringLiteral("收支日期")));
        PickingEntryController::SetFieldText(field, text);
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest ForexRegisterEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("ACFIO"), kForNo, QStringLiteral("FOR_NO;FIO_DA"),
                        QStringLiteral("帐    号;收支日期"), QStringLiteral("挑选外币收支"), QStringLiteral("帐    号"));
}

bool ForexRegisterEntryController::Extract()
{
    if (!CanDoAction(ActForexExtract))
        return false;
    const int n = RunForexExtraction();
    MasterDataSet()->refresh();
    return n >= 0;
}

bool ForexRegisterEntryController::UpdateAverage()
{
    if (!CanDoAction(ActForexAverage))
        return false;
    const QString account = MasterDataSet()->field(kForNo).asString().trimmed();
    const int n = RunMovingAverageUpdate(account);
    MasterDataSet()->refresh();
    return n >= 0;
}

// =================================================================== bank charges

ForexChargesEntryController::ForexChargesEntryController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(QStringLiteral("ACFIO"),
                              {{QStringLiteral("DSC_AMT"), QStringLiteral("折让金额")},
                               {QStringLiteral("DSCREASON"), QStringLiteral("折让摘要")},
                               {QStringLiteral("BNK_AMT"), QStringLiteral("银行扣款")},
                               {QStringLiteral("BNKREASON"), QStringLiteral("扣款摘要")},
                               {QStringLiteral("NT_AMT"), QStringLiteral("本币手续费")},
                               {kSbj1102, QStringLiteral("本币银行")},
                               {QStringLiteral("NTREASON"), QStringLiteral("本币摘要")}}));
    SetBaseCaption(QStringLiteral("银行手续费"));
    SetTextFieldList = QStringLiteral("DSC_AMT;BNK_AMT;NT_AMT;NT_1102");
    Modal = true;
}

bool ForexChargesEntryController::StartOn(const QString& account, const QDate& date, double item)
{
    Table* m = MasterDataSet();
    m->setFilter(Cond::eq(kForNo, account) && Cond::eq(kFioDa, date) && Cond::eq(kItem, item));
    if (!m->isOpen())
        return Query(DataDatabase().get(), QStringLiteral("ACFIO"))
            .where(Cond::eq(kForNo, account) && Cond::eq(kFioDa, date) && Cond::eq(kItem, item))
            .exists();
    m->first();
    return m->hasRecord();
}

void ForexChargesEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    if (state == StEdit || state == StNew)
        Q_EMIT focusRequested(QStringLiteral("DSC_AMT"));
    closeAfterEdit(*this, state, m_editing, m_saved);
}

void ForexChargesEntryController::WriteRecord(int kind)
{
    PickingEntryController::WriteRecord(kind);
    m_saved = true;
}

bool ForexChargesEntryController::PickAccount() { return IsEditing() && pickInto(*this, kSbj1102); }

bool ForexChargesEntryController::CanDoAction(int action)
{
    if (action == ActCancel)
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    return true;
}

void ForexChargesEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    struct Pair { const char* amount; const char* reason; };
    static const Pair pairs[] = {{"DSC_AMT", "DSCREASON"}, {"BNK_AMT", "BNKREASON"}, {"NT_AMT", "NTREASON"}};
    for (const Pair& p : pairs) {
        if (name != QLatin1String(p.amount))
            continue;
        const double v = ParseAmountText(text, AmountDecimals);
        field.setValue(v);
        Table& b = Buffer();
        const QString reason = QString::fromLatin1(p.reason);
        if (v != 0 && b.field(reason).asString().trimmed().isEmpty()) {
            const QString fee = QStringLiteral("手续费");
            b.setValue(reason, name == QLatin1String("NT_AMT")
                                   ? fee
                                   : QStringLiteral("%1  %2 *%3")
                                         .arg(fee, PadLeft(QString::asprintf("%.2f", v), 10),
                                              PadLeft(QString::asprintf("%.4f", b.field(kRate).asFloat()), 8)));
        }
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

// =================================================================== lines

ForexLineEntryController::ForexLineEntryController(const ForexRegisterRow& row, QObject* parent)
    : PickingEntryController(parent), m_row(row), m_payment(row.isPayment())
{
    // A row taken from the vouchers has no key for lines yet.
    if (m_row.r1No.isEmpty() && m_row.date.isValid()) {
        m_row.r1No = NewUniqueKey();
        Update(DataDatabase().get(), QStringLiteral("ACFIO"))
            .set(kR1No, m_row.r1No)
            .where(Cond::eq(kForNo, m_row.account) && Cond::eq(kFioDa, m_row.date) && Cond::eq(kItem, m_row.item))
            .exec();
    }
    SetMasterDataSet(labelled(m_payment ? QStringLiteral("ACFIM") : QStringLiteral("ACFII"),
                              {{kSbjNo, QStringLiteral("会计科目")},
                               {QStringLiteral("SBJ_AB"), m_payment ? QStringLiteral("厂商简称") : QStringLiteral("客户简称")},
                               {QStringLiteral("LC_NO"), QStringLiteral("主识别码")},
                               {QStringLiteral("US_AMT"), QStringLiteral("外币金额")},
                               {kRate, QStringLiteral("原始汇率")},
                               {QStringLiteral("JRAMT"), QStringLiteral("本币金额")},
                               {QStringLiteral("DSP_NAME"), QStringLiteral("凭证摘要")},
                               {QStringLiteral("USERNAME"), QStringLiteral("原建档者")}}));
    MasterDataSet()->setFilter(Cond::eq(kR1No, m_row.r1No));
    SetBaseCaption(TitleFor(m_row));
    SetTextFieldList = QStringLiteral("SBJ_NO;RATE");
    Modal = true;
}

QString ForexLineEntryController::TitleFor(const ForexRegisterRow& row)
{
    return row.account + QLatin1Char(' ') + FormatDateText(true, row.date) + QLatin1Char(' ') + CaptionFor(row.isPayment());
}

void ForexLineEntryController::Create()
{
    PickingEntryController::Create();
    if (LineCount() == 0)
        OpenMode = 3;
}

int ForexLineEntryController::LineCount()
{
    return Query(DataDatabase().get(), MasterDataSet()->tableName()).where(Cond::eq(kR1No, m_row.r1No)).count().scalar().toInt();
}

int ForexLineEntryController::CurrentLine()
{
    Table* m = MasterDataSet();
    return m->hasRecord() ? m->recNo() - 1 : 0;
}

bool ForexLineEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActNew:
    case ActSave:
        return true;
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActDelete:
        if (LineCount() == 0)
            return false;
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(CaptionFor(m_payment)), 3) == 1;
    default:
        return LineCount() > 0;
    }
}

void ForexLineEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kSbjNo, kSbjNo);
}

void ForexLineEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Buffer().setValue(kR1No, m_row.r1No);
    Buffer().setValue(kForNo, m_row.account);
}

void ForexLineEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend)
        setBufferValue(Buffer(), kItem, NextNumberFloat(MasterDataSet(), kR1No, kItem, m_row.r1No));
    PickingEntryController::WriteRecord(kind);
}

void ForexLineEntryController::composeDescription()
{
    Table& b = Buffer();
    if (!b.field(QStringLiteral("DSP_NAME")).asString().trimmed().isEmpty())
        return;
    const QString account = b.field(kSbjNo).asString().trimmed();
    const ResultSet par = Query(DataDatabase().get(), QStringLiteral("ACCPAR"))
                              .select({QStringLiteral("SBJ_1144"), QStringLiteral("SBJ_2143")})
                              .limit(1)
                              .exec();
    const bool arAp = !par.isEmpty() && !account.isEmpty()
        && (par.text(0, QStringLiteral("SBJ_1144")).trimmed() == account
            || par.text(0, QStringLiteral("SBJ_2143")).trimmed() == account);
    QString text;
    if (arAp)
        text = DbcsPadRight(b.field(QStringLiteral("SBJ_AB")).asString(), b.field(QStringLiteral("SBJ_AB")).size());
    text += DbcsPadRight(b.field(QStringLiteral("LC_NO")).asString(), b.field(QStringLiteral("LC_NO")).size());
    text += PadLeft(QString::asprintf("%.*f", AmountDecimals, b.field(QStringLiteral("US_AMT")).asFloat()), 11);
    text += PadLeft(QString::asprintf("%.4f", b.field(kRate).asFloat()), 8);
    b.setValue(QStringLiteral("DSP_NAME"), DbcsLeft(text, b.field(QStringLiteral("DSP_NAME")).size()));
}

void ForexLineEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == kSbjNo) {
        const QString value = text.trimmed();
        field.setValue(value);
        if (value.size() < 4 || !isLeafAccount(value)) {
            const auto chosen = pickAccount(value);
            if (!chosen)
                ErrorFocus(name);
            field.setValue(*chosen);
        }
    } else if (name == kRate) {
        const double rate = ParseAmountText(text, RateDecimals);
        field.setValue(rate);
        Table& b = Buffer();
        b.setValue(QStringLiteral("JRAMT"),
                   RoundAmount(AmountDecimals, b.field(QStringLiteral("US_AMT")).asFloat() * rate));
        composeDescription();
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

bool ForexLineEntryController::PickAccount() { return IsEditing() && pickInto(*this, kSbjNo); }

bool ForexLineEntryController::PickPartner()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const QString table = m_payment ? QStringLiteral("IVVDR") : QStringLiteral("IVCUS");
    const QString abField = m_payment ? QStringLiteral("VDR_AB") : QStringLiteral("CUS_AB");
    const QString noField = m_payment ? QStringLiteral("VDR_NO") : QStringLiteral("CUS_NO");
    const auto chosen = PickByTable(table, b.field(QStringLiteral("SBJ_AB")).asString().trimmed(), true);
    if (!chosen)
        return false;
    const QString ab = Query(DataDatabase().get(), table).select({abField}).where(Cond::eq(noField, *chosen)).scalar().toString();
    setBufferValue(b, QStringLiteral("SBJ_AB"), ab.trimmed());
    return true;
}

bool ForexLineEntryController::PickOpenItem()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const QString account = b.field(kSbjNo).asString().trimmed();
    const ResultSet par = Query(DataDatabase().get(), QStringLiteral("ACCPAR"))
                              .select({QStringLiteral("SBJ_1144"), QStringLiteral("SBJ_2143")})
                              .limit(1)
                              .exec();
    const QString ar = par.isEmpty() ? QString() : par.text(0, QStringLiteral("SBJ_1144")).trimmed();
    const QString ap = par.isEmpty() ? QString() : par.text(0, QStringLiteral("SBJ_2143")).trimmed();
    if (!account.isEmpty() && (account == ar || account == ap)) {
        const QString partner = b.field(QStringLiteral("SBJ_AB")).asString().trimmed();
        TablePtr bills = BuildOpenBillTable(account.left(4), partner, account == ar);
        if (!bills || bills->isEmpty()) {
            ShowMsg(QStringLiteral("%1 无任何未冲帐帐单!").arg(partner), 2);
            return false;
        }
        LookupRequest r;
        r.dataset = bills.get();
        r.tableName = bills->tableName();
        r.keyField = QStringLiteral("CSH_NO");
        r.columns = QStringLiteral("JRN_NO;CSH_NO;JRAMT;DUE_DA");
        r.captions = QStringLiteral("凭证号码;冲帐单;对帐金额;摘要");
        r.title = QStringLiteral("选择冲帐单据");
        r.label = QStringLiteral("冲帐单");
        r.text = b.field(QStringLiteral("LC_NO")).asString().trimmed();
        const auto chosen = Pick(r);
        if (!chosen || !bills->locate(QStringLiteral("CSH_NO"), *chosen))
            return false;
        QString dsp;
        for (const char* f : {"SBJ_AB", "CSH_NO", "R16"}) {
            Field bf = bills->findField(QString::fromLatin1(f));
            if (bf)
                dsp += DbcsPadRight(bf.asString(), bf.size());
        }
        setBufferValue(b, QStringLiteral("LC_NO"), *chosen);
        b.setValue(QStringLiteral("DSP_NAME"), DbcsLeft(dsp, b.field(QStringLiteral("DSP_NAME")).size()));
        return true;
    }
    const ResultSet def = Query(DataDatabase().get(), QStringLiteral("ACC12")).where(Cond::eq(kSbjNo, account)).exec();
    const int width1 = def.isEmpty() ? 0 : int(def.number(0, QStringLiteral("ID1_NO")));
    if (width1 <= 0) {
        ShowMsg(QStringLiteral("错误: 非管制科目!"), 2);
        return false;
    }
    TablePtr items = NewTable(QStringLiteral("_T_C12"), TempDatabase());
    ShowProgress(QStringLiteral("资料整理中．．．"));
    try {
        BuildOpenItems(*items, account, width1, QString(), false, true);
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
    if (items->isEmpty()) {
        ShowMsg(QStringLiteral("%1 无任何未冲帐帐单!").arg(FormatAccountNo(account)), 2);
        return false;
    }
    const auto caption = [&](const char* name, const char* width) {
        return DbcsPadRight(def.text(0, QString::fromLatin1(name)).trimmed(), int(def.number(0, QString::fromLatin1(width))));
    };
    LookupRequest r;
    r.dataset = items.get();
    r.tableName = items->tableName();
    r.keyField = QStringLiteral("ID1_NOS");
    r.columns = QStringLiteral("JRN_NO;DSP_NAME;JRAMT");
    r.captions = QStringLiteral("凭证号码;%1;对帐金额")
                     .arg(caption("ID1_NAME", "ID1_NO") + caption("ID2_NAME", "ID2_NO") + caption("ID3_NAME", "ID3_NO"));
    r.title = QStringLiteral("选择管制对帐");
    r.label = def.text(0, QStringLiteral("ID1_NAME")).trimmed();
    r.text = b.field(QStringLiteral("LC_NO")).asString().trimmed();
    const auto chosen = Pick(r);
    if (!chosen || !items->locate(QStringLiteral("ID1_NOS"), *chosen))
        return false;
    setBufferValue(b, QStringLiteral("LC_NO"), *chosen);
    b.setValue(QStringLiteral("DSP_NAME"), items->field(QStringLiteral("DSP_NAME")).asString());
    b.setValue(QStringLiteral("JRAMT"), RoundAmount(AmountDecimals, std::abs(items->field(QStringLiteral("JRAMT")).asFloat())));
    return true;
}

QString ForexLineEntryController::Generate()
{
    if (IsEditing())
        return {};
    const ForexRegisterRow row = ForexRegisterRow::read(m_row.account, m_row.date, m_row.item);
    if (!row.date.isValid())
        return {};
    const QString number = GenerateForexVoucher(row, CurrentLine());
    m_row = ForexRegisterRow::read(m_row.account, m_row.date, m_row.item);
    return number;
}

// =================================================================== transfer accounts

TransferAccountsController::TransferAccountsController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(QStringLiteral("QE7PAR"), {{QStringLiteral("SBJ_7102"), QStringLiteral("兑换收入科目")},
                                                         {QStringLiteral("SBJ_7302"), QStringLiteral("兑换损失科目")},
                                                         {QStringLiteral("SBJ_6149"), QStringLiteral("手 续 费科目")},
                                                         {QStringLiteral("USERNAME"), QStringLiteral("原建档者")}}));
    SetBaseCaption(QStringLiteral("外币传输科目设定"));
    SetTextFieldList = QStringLiteral("SBJ_7102;SBJ_7302;SBJ_6149");
    Modal = true;
    OpenMode = 2;
}

void TransferAccountsController::Create()
{
    PickingEntryController::Create();
    // A year folder made before the settings row existed starts one.
    OpenMode = MasterDataSet()->isEmpty() ? 3 : 2;
}

void TransferAccountsController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    closeAfterEdit(*this, state, m_editing, m_saved);
}

void TransferAccountsController::WriteRecord(int kind)
{
    PickingEntryController::WriteRecord(kind);
    m_saved = true;
}

bool TransferAccountsController::PickAccount(const QString& field) { return IsEditing() && pickInto(*this, field); }

bool TransferAccountsController::CanDoAction(int action)
{
    if (action == ActCancel)
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    return true;
}

void TransferAccountsController::SetFieldText(Field& field, const QString& text)
{
    const QString value = text.trimmed();
    field.setValue(value);
    if (field.fieldName().startsWith(QLatin1String("SBJ")) && !value.isEmpty() && !isLeafAccount(value)) {
        const auto chosen = pickAccount(value);
        if (chosen)
            field.setValue(*chosen);
    }
}

} // namespace qw
