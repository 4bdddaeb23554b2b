#include "treasury/DiscountEntry.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/NoteDiscounting.h"
#include "treasury/NoteEntry.h"

namespace qw {

namespace {

const QString kBatchNo = QStringLiteral("CK1_NO");
const QString kTicket = QStringLiteral("TICKET");

QString trimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

void SetYearDateText(Field& field, const QString& text, const QString& caption, bool required)
{
    if (text.trimmed().isEmpty() || IsBlankDate(text)) {
        if (required)
            ShowMsg(QStringLiteral("%1 必须输入!").arg(caption), 1);
        field.clear();
        return;
    }
    QDate d;
    try {
        d = ParseDateText(text, true);
    } catch (const EAppErr& e) {
        ShowMsg(QString::fromUtf8(e.what()), 1);
    }
    if (!DateInYear(CurrentYear, d))
        ShowMsg(QStringLiteral("非法日期，当前会计年度为 %1").arg(CalendarYear(CurrentYear)), 2);
    field.setValue(d);
}

std::unique_ptr<Table> MakeDiscountDetailTable(bool repayments)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), repayments ? QStringLiteral("ACCK3") : QStringLiteral("ACCK2"));
    const QList<std::pair<QString, QString>> labels =
        repayments ? QList<std::pair<QString, QString>>{{QStringLiteral("RET_DA"), QStringLiteral("还 款 日")},
                                                        {QStringLiteral("RET_AMT1"), QStringLiteral("还款金额")},
                                                        {QStringLiteral("PAS_INT"), QStringLiteral("贴 现 息")},
                                                        {QStringLiteral("RET_AMT2"), QStringLiteral("二成余额")},
                                                        {QStringLiteral("RET_NO"), QStringLiteral("对应凭证")}}
                   : QList<std::pair<QString, QString>>{{kTicket, QStringLiteral("支票号码")},
                                                        {QStringLiteral("TIC_AMT"), QStringLiteral("票面金额")},
                                                        {QStringLiteral("DUE_DA"), QStringLiteral("到期日")}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    t->afterOpen.add([](Table& d) { SetupNoteFieldFormats(d); });
    return t;
}

// ---------------------------------------------------------------- batches

DiscountBatchEntryController::DiscountBatchEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("ACCK1"));
    const QList<std::pair<QString, QString>> labels{
        {kBatchNo, QStringLiteral("作业编号")},        {QStringLiteral("REC1_DA"), QStringLiteral("申请贴现日")},
        {QStringLiteral("REC1_NO"), QStringLiteral("贴现日之凭证")}, {QStringLiteral("REC2_DA"), QStringLiteral("银行放款日")},
        {QStringLiteral("PAS_AMT"), QStringLiteral("贴 现 额")},   {QStringLiteral("REC2_NO"), QStringLiteral("放款日之凭证")},
        {QStringLiteral("SBJ_NO"), QStringLiteral("银行科目")},    {QStringLiteral("REMARK"), QStringLiteral("备    注")},
        {QStringLiteral("POS"), QStringLiteral("结 案 否")},       {QStringLiteral("USERNAME"), QStringLiteral("原建档者")},
    };
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    t->afterOpen.add([](Table& d) { SetupNoteFieldFormats(d); });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("票据贴现作业"));
    RightCode = QStringLiteral("048");
    StateRights[ActDelete] = 167;
    StateRights[ActEdit] = 166;
    StateRights[ActNew] = 165;
    StateRights[ActFind] = 168;
    StateRights[ActDiscountNotes] = 169;
    StateRights[ActDiscountRepayments] = 170;
    StateRights[ActDiscountTransfer] = 171;
    StateRights[ActDiscountRenumber] = 172;
    SetTextFieldList = QStringLiteral("CK1_NO;REC1_DA;REC2_DA;SBJ_NO");
    KeyFieldName = kBatchNo;
    m_notes = MakeDiscountDetailTable(false);
    m_repayments = MakeDiscountDetailTable(true);
    Table& m = *MasterDataSet();
    m.afterScroll.add([this](Table&) { syncDetails(); });
    m.afterPost.add([this](Table&) { syncDetails(); });
    m.afterDelete.add([this](Table&) { syncDetails(); });
}

DiscountBatchEntryController::~DiscountBatchEntryController() = default;

void DiscountBatchEntryController::Create()
{
    PickingEntryController::Create();
    m_notes->open();
    m_repayments->open();
    syncDetails();
}

void DiscountBatchEntryController::Destroy()
{
    m_notes->close();
    m_repayments->close();
    PickingEntryController::Destroy();
}

void DiscountBatchEntryController::syncDetails()
{
    // Without a batch (also while a new one is typed) the range is on
    // nothing: no rows rather than all of them.
    const bool none = !MasterDataSet()->hasRecord() || State() == StNew;
    const QVariant batch = none ? QVariant() : QVariant(CurrentBatch());
    for (Table* t : {m_notes.get(), m_repayments.get()})
        if (t->isOpen())
            t->setRange({batch}, {batch});
}

void DiscountBatchEntryController::RefreshDetails()
{
    for (Table* t : {m_notes.get(), m_repayments.get()})
        if (t->isOpen())
            t->refresh();
    syncDetails();
}

QString DiscountBatchEntryController::CurrentBatch()
{
    Table& t = *MasterDataSet();
    return t.hasRecord() ? t.field(kBatchNo).asString().trimmed() : QString();
}

bool DiscountBatchEntryController::CanRunAction(int action)
{
    return State() == StBrowse && CanDoAction(action);
}

bool DiscountBatchEntryController::CanDoAction(int action)
{
    Table& m = *MasterDataSet();
    switch (action) {
    case ActDelete: {
        if (!CheckStateRight(action))
            return false;
        if (m.isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        const auto db = m.databasePtr();
        const Cond mine = Cond::eq(kBatchNo, CurrentBatch());
        if (Query(db, QStringLiteral("ACCK2")).where(mine).exists() || Query(db, QStringLiteral("ACCK3")).where(mine).exists())
            ShowMsg(QStringLiteral("错误：此记录有支票或还款记录，不能删除  "), 1);
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    }
    case ActSave: {
        Field f = Buffer().field(kBatchNo);
        if (view())
            view()->focusDataEdit(kBatchNo);
        SetFieldText(f, trimRight(f.asString()));
        return true;
    }
    case ActDiscountNotes:
    case ActDiscountRepayments:
    case ActDiscountTransfer:
    case ActDiscountRenumber:
        return !m.isEmpty() && CheckStateRight(action);
    default:
        return MasterDataCanDoAction(action);
    }
}

void DiscountBatchEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    syncDetails();
    RequestFocusFor(state, kBatchNo, QStringLiteral("REC1_DA"));
}

void DiscountBatchEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == kBatchNo) {
        RequireEntered(name, QStringLiteral("作业编号"), text);
        RequireKeyFree(name, QStringLiteral("作业编号"), trimRight(text));
        field.setValue(trimRight(text));
    } else if (name == QLatin1String("REC1_DA") || name == QLatin1String("REC2_DA")) {
        if (view())
            view()->focusDataEdit(name);
        SetYearDateText(field, text, field.displayLabel(), true);
    } else if (name == QLatin1String("SBJ_NO")) {
        SetLeafAccountText(field, text);
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest DiscountBatchEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("ACCK1"), kBatchNo, QStringLiteral("CK1_NO;REC1_DA"),
                        QStringLiteral("作业编号;申请贴现日"), QStringLiteral("挑选票据贴现"), QStringLiteral("作业编号"));
}

int DiscountBatchEntryController::Transfer()
{
    if (!CanRunAction(ActDiscountTransfer))
        return -1;
    int n = -1;
    try {
        n = TransferDiscountToVouchers(CurrentBatch());
    } catch (...) {
        MasterDataSet()->refresh();
        RefreshDetails();
        throw;
    }
    MasterDataSet()->refresh();
    RefreshDetails();
    return n;
}

bool DiscountBatchEntryController::Renumber(const QString& newNumber)
{
    const QString old = CurrentBatch();
    const QString now = trimRight(newNumber).trimmed();
    if (old.isEmpty() || now.isEmpty() || now == old)
        return false;
    ChangeDiscountBatchNumber(old, now);
    Table& m = *MasterDataSet();
    m.refresh();
    m.locate(kBatchNo, now);
    RefreshDetails();
    return true;
}

// ---------------------------------------------------------------- notes and repayments

DiscountDetailEntryController::DiscountDetailEntryController(bool repayments, const QString& batchNo, QObject* parent)
    : PickingEntryController(parent), m_repayments(repayments), m_batch(batchNo.trimmed())
{
    auto t = MakeDiscountDetailTable(repayments);
    const QString batch = m_batch;
    t->beforeOpen.add([batch](Table& d) { d.setRange({batch}, {batch}); });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(m_batch, repayments ? QStringLiteral("还款作业") : QStringLiteral("贴现支票")));
    SetTextFieldList = repayments ? QStringLiteral("RET_DA") : kTicket;
    Buffer().onNewRecord.add([this](Table& b) {
        if (!m_copying)
            b.setValue(kBatchNo, m_batch);
    });
}

bool DiscountDetailEntryController::CanDoAction(int action)
{
    if (action == ActSave) {
        const QString name = m_repayments ? QStringLiteral("RET_DA") : kTicket;
        Field f = Buffer().field(name);
        if (view())
            view()->focusDataEdit(name);
        SetFieldText(f, m_repayments ? f.displayText() : trimRight(f.asString()));
        return true;
    }
    return MasterDataCanDoAction(action);
}

void DiscountDetailEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    const QString first = m_repayments ? QStringLiteral("RET_DA") : kTicket;
    RequestFocusFor(state, first, first);
}

void DiscountDetailEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        b.setValue(kBatchNo, m_batch);
        b.setValue(QStringLiteral("ITEM"), NextGroupItem(MasterDataSet()->tableName(), kBatchNo, m_batch));
    }
    PickingEntryController::WriteRecord(kind);
}

void DiscountDetailEntryController::takeNote(Field& field, const QString& ticket)
{
    const auto db = DataDatabase().get();
    const ResultSet rs = Query(db, QStringLiteral("CKREC")).where(Cond::eq(kTicket, ticket)).exec();
    const auto v = [&](const char* f) { return rs.value(0, QString::fromLatin1(f)); };
    if (v("DEL_FLAG").toBool())
        ErrorFocus(kTicket, QStringLiteral("错误：票据 %1 已作废，不能贴现!").arg(ticket));
    if (v("STATUS").toInt() != 0)
        ErrorFocus(kTicket, QStringLiteral("错误：票据 %1 不是未兑票据，不能贴现!").arg(ticket));
    Table& b = *field.table();
    Cond elsewhere = Cond::eq(kTicket, ticket);
    if (State() == StEdit && MasterDataSet()->hasRecord())
        elsewhere &= !(Cond::eq(kBatchNo, m_batch) && Cond::eq(QStringLiteral("ITEM"), MasterDataSet()->field(QStringLiteral("ITEM")).value()));
    const QVariant other = Query(db, QStringLiteral("ACCK2")).select({kBatchNo}).where(elsewhere).scalar();
    if (other.isValid())
        ErrorFocus(kTicket, QStringLiteral("错误：票据 %1 已在贴现作业 %2 中!").arg(ticket, other.toString().trimmed()));
    field.setValue(ticket);
    b.setValue(QStringLiteral("TIC_AMT"), v("TIC_AMT"));
    b.setValue(QStringLiteral("DUE_DA"), v("DUE_DA"));
}

LookupRequest DiscountDetailEntryController::noteRequest(const QString& ticket) const
{
    LookupRequest r;
    r.tableName = QStringLiteral("CKREC");
    r.keyField = kTicket;
    r.columns = QStringLiteral("TICKET;TIC_AMT;DUE_DA");
    r.captions = QStringLiteral("支票号码;票面金额;到期日");
    r.title = QStringLiteral("挑选贴现支票");
    r.label = QStringLiteral("支票号码");
    r.text = ticket;
    r.always = true;
    return r;
}

bool DiscountDetailEntryController::PickNote()
{
    if (m_repayments || !IsEditing())
        return false;
    Field f = Buffer().field(kTicket);
    const std::optional<QString> picked = Pick(noteRequest(trimRight(f.asString()).trimmed()));
    if (!picked || picked->trimmed().isEmpty())
        return false;
    takeNote(f, picked->trimmed());
    return true;
}

void DiscountDetailEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (!m_repayments && name == kTicket) {
        const QString ticket = trimRight(text).trimmed();
        RequireEntered(name, QStringLiteral("支票号码"), ticket);
        if (Query(DataDatabase().get(), QStringLiteral("CKREC")).where(Cond::eq(kTicket, ticket)).exists()) {
            takeNote(field, ticket);
            return;
        }
        field.setValue(ticket);
        const std::optional<QString> picked = Pick(noteRequest(ticket));
        if (!picked || picked->trimmed().isEmpty() || picked->trimmed() == ticket)
            Abort();
        takeNote(field, picked->trimmed());
        return;
    }
    if (m_repayments && name == QLatin1String("RET_DA")) {
        SetYearDateText(field, text, QStringLiteral("还 款 日"), false);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

} // namespace qw
