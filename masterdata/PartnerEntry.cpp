#include "masterdata/PartnerEntry.h"

#include "frame/rules/DbcsText.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
const QString kPay = QStringLiteral("PAY");
const QString kBusinessNo = QStringLiteral("UNICODE");
const QString kAdvance = QStringLiteral("ACC_PRE");
const QString kAbLabel = QStringLiteral("简  称");

QString trimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

PartnerKind makeKind(bool customers)
{
    PartnerKind k;
    k.customers = customers;
    const QString p = customers ? QStringLiteral("CUS") : QStringLiteral("VDR");
    k.table = customers ? QStringLiteral("IVCUS") : QStringLiteral("IVVDR");
    k.noField = p + QStringLiteral("_NO");
    k.abField = p + QStringLiteral("_AB");
    k.nameField = p + QStringLiteral("_NAME");
    k.totField = p + QStringLiteral("_TOT");
    k.accField = customers ? QStringLiteral("ACC_RCV") : QStringLiteral("ACC_PAY");
    const QString who = customers ? QStringLiteral("客户") : QStringLiteral("厂商");
    k.caption = who + QStringLiteral("主档 ");
    k.noLabel = who + QStringLiteral("代号");
    k.abCaption = who + QStringLiteral("简称");
    k.pickTitle = QStringLiteral("挑选") + who;
    k.findCaptions = QStringLiteral("%1代号;%1简称;%1名称;电    话").arg(who);
    k.rightCode = customers ? QStringLiteral("017") : QStringLiteral("018");
    k.firstRight = customers ? 54 : 60;
    k.excluded = QStringLiteral("%1_CNT;%1_TOT;%1_BAD;FIRST_DA;LAST_DA;%2;ACC_PRE").arg(p, k.accField);
    return k;
}
} // namespace

const PartnerKind& PartnerKind::Customers()
{
    static const PartnerKind k = makeKind(true);
    return k;
}

const PartnerKind& PartnerKind::Vendors()
{
    static const PartnerKind k = makeKind(false);
    return k;
}

PartnerEntryController::PartnerEntryController(const PartnerKind& kind, QObject* parent)
    : PickingEntryController(parent), m_kind(kind)
{
    const bool c = kind.customers;
    const QString p = c ? QStringLiteral("CUS") : QStringLiteral("VDR");
    auto t = std::make_unique<Table>(DataDatabase().get(), kind.table);
    const QList<std::pair<QString, QString>> labels{
        {kind.noField, kind.noLabel},
        {kind.abField, kAbLabel},
        {kind.nameField, c ? QStringLiteral("客户全衔") : QStringLiteral("厂商全衔")},
        {QStringLiteral("CONTRACT"), c ? QStringLiteral("联 络 人") : QStringLiteral("连 络 人")},
        {QStringLiteral("TEL1"), QStringLiteral("电话一")},
        {QStringLiteral("TEL2"), QStringLiteral("电话二")},
        {QStringLiteral("FAX"), QStringLiteral("传  真")},
        {kBusinessNo, QStringLiteral("统一编号")},
        {QStringLiteral("EMP_NUM"), QStringLiteral("员工人数")},
        {QStringLiteral("ADDR_1"), QStringLiteral("发票地址")},
        {QStringLiteral("ADDR_2"), QStringLiteral("通讯地址")},
        {QStringLiteral("ADDR_3"), QStringLiteral("送货地址")},
        {kPay, QStringLiteral("付款方式")},
        {QStringLiteral("EMP_NO"), QStringLiteral("负责业务")},
        {p + QStringLiteral("_RATE"), QStringLiteral("信用额度")},
        {p + QStringLiteral("_TYPE"), c ? QStringLiteral("客户性质") : QStringLiteral("厂商性质")},
        {QStringLiteral("ENG_NAME"), QStringLiteral("英文全衔")},
        {c ? QStringLiteral("FAX_DA") : QStringLiteral("CRE_DA"), QStringLiteral("建档日期")},
        {p + QStringLiteral("_CNT"), QStringLiteral("交易次数")},
        {kind.totField, QStringLiteral("交易金额")},
        {p + QStringLiteral("_BAD"), QStringLiteral("补换金额")},
        {QStringLiteral("FIRST_DA"), QStringLiteral("初交易日")},
        {QStringLiteral("LAST_DA"), QStringLiteral("近交易日")},
        {kind.accField, c ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款")},
        {kAdvance, c ? QStringLiteral("预收货款") : QStringLiteral("预付货款")},
        {QStringLiteral("USERNAME"), QStringLiteral("原建档者")},
    };
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    SetMasterDataSet(std::move(t));
    SetBaseCaption(kind.caption);
    RightCode = kind.rightCode;
    StateRights[ActNew] = kind.firstRight;
    StateRights[ActEdit] = kind.firstRight + 1;
    StateRights[ActDelete] = kind.firstRight + 2;
    StateRights[ActFind] = kind.firstRight + 3;
    StateRights[ActPartnerOrder] = kind.firstRight + 4;
    StateRights[ActPartnerLabels] = kind.firstRight + 5;
    // Nothing here writes the trading figures: an edit keeps what is stored.
    SetExcludedFields(kind.excluded);
    SetTextFieldList = QStringList{kind.noField, kind.abField, kPay, kBusinessNo}.join(QLatin1Char(';'));
}

bool PartnerEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        if (hasTradingFigures())
            ShowMsg(QStringLiteral("已交易过,无法删除!"), 1);
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    case ActSave:
        for (const QString& name : {m_kind.noField, m_kind.abField, kPay}) {
            Field f = Buffer().field(name);
            if (view())
                view()->focusDataEdit(name);
            SetFieldText(f, trimRight(f.asString()));
        }
        return true;
    default:
        return MasterDataCanDoAction(action);
    }
}

void PartnerEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, m_kind.noField, m_kind.abField);
}

bool PartnerEntryController::hasTradingFigures()
{
    Table& t = *MasterDataSet();
    return t.field(m_kind.accField).asFloat() != 0 || t.field(m_kind.totField).asFloat() != 0
        || t.field(kAdvance).asFloat() != 0;
}

bool PartnerEntryController::shortNameTaken(const QString& shortName)
{
    Table& t = *MasterDataSet();
    Cond c = Cond::eq(m_kind.abField, shortName);
    // The record being edited may keep its own short name.
    if (State() == StEdit && t.hasRecord())
        c &= Cond::ne(m_kind.noField, t.field(m_kind.noField).asString());
    return Query(t.databasePtr(), t.tableName()).where(c).exists();
}

void PartnerEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == m_kind.noField) {
        QString no = text;
        RequireEntered(name, m_kind.noLabel, no);
        // Two characters are a prefix: the next free number of that prefix.
        if (DbcsWidth(no) == 2)
            no = NextPartnerCode(no, *MasterDataSet(), m_kind.customers);
        RequireKeyFree(name, m_kind.noLabel, no);
        field.setValue(no);
        return;
    }
    if (name == m_kind.abField) {
        RequireEntered(name, kAbLabel, text);
        const QString ab = DbcsLeft(text, field.size());
        if (shortNameTaken(ab))
            ErrorTaken(name, kAbLabel, ab);
        field.setValue(ab);
        Field full = field.table()->field(m_kind.nameField);
        if (full.isNull())
            full.setValue(ab);
        return;
    }
    if (name == kPay) {
        field.setValue(text);
        if (text.isEmpty()) {
            // A partner cannot be saved without payment terms.
            QString term;
            if (PaymentTermPicker && PaymentTermPicker(term))
                field.setValue(term);
            if (field.isNull())
                ErrorFocus(kPay);
        }
        return;
    }
    if (name == kBusinessNo) {
        if (!text.isEmpty() && !CheckBusinessNo(text))
            ErrorFocus(name);
        field.setValue(text);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

bool PartnerEntryController::PickPaymentTerms()
{
    if (!IsEditing() || !PaymentTermPicker)
        return false;
    Field pay = Buffer().field(kPay);
    QString term = pay.asString();
    if (!PaymentTermPicker(term))
        return false;
    if (!Buffer().isEditing())
        Buffer().edit();
    pay.setValue(term);
    return true;
}

void PartnerEntryController::WriteRecord(int kind)
{
    m_replacedOld.clear();
    m_replacedNew.clear();
    if (kind == WkAppend) {
        // Typing saw only what was stored then; under the save lock the
        // number is tested again and, when another workstation filed it
        // meanwhile, the next free one of the same prefix is taken.
        Table& b = Buffer();
        Table& m = *MasterDataSet();
        const QString no = b.field(m_kind.noField).asString();
        if (Query(m.databasePtr(), m.tableName()).where(Cond::eq(m_kind.noField, no)).exists()) {
            const QString next = NextPartnerCode(no, m, m_kind.customers);
            if (next.isEmpty())
                ErrorTaken(m_kind.noField, m_kind.noLabel, no);
            if (!b.isEditing())
                b.edit();
            b.setValue(m_kind.noField, next);
            m_replacedOld = no;
            m_replacedNew = next;
        }
    }
    PickingEntryController::WriteRecord(kind);
}

void PartnerEntryController::FinishWrite(int kind)
{
    PickingEntryController::FinishWrite(kind);
    if (!m_replacedOld.isEmpty())
        ShowMsg(QStringLiteral("代号: %1 已经被替代为 %2 ! ").arg(m_replacedOld, m_replacedNew), 2);
}

bool PartnerEntryController::ChangeOrder()
{
    if (State() != StBrowse || !CanDoAction(ActPartnerOrder))
        return false;
    Table& t = *MasterDataSet();
    const QString current = t.hasRecord() ? t.field(m_kind.noField).asString() : QString();
    m_order = (m_order + 1) % 3;
    const QString index = m_order == 0 ? QString() : m_kind.table + QString::number(m_order + 1);
    t.disableControls();
    try {
        t.close();
        t.setIndexName(index);
        t.open();
        if (!current.isEmpty())
            t.locate(m_kind.noField, current);
    } catch (...) {
        t.enableControls();
        throw;
    }
    t.enableControls();
    Q_EMIT orderChanged(OrderLabel());
    return true;
}

QString PartnerEntryController::OrderLabel() const
{
    switch (m_order) {
    case 1: return kAbLabel;
    case 2: return QStringLiteral("电话一");
    default: return m_kind.noLabel;
    }
}

LookupRequest PartnerEntryController::FindRequest()
{
    return MasterLookup(m_kind.table,
                        m_order == 1 ? m_kind.abField : (m_order == 2 ? QStringLiteral("TEL1") : m_kind.noField),
                        QStringList{m_kind.noField, m_kind.abField, m_kind.nameField, QStringLiteral("TEL1")}.join(QLatin1Char(';')),
                        m_kind.findCaptions, m_kind.pickTitle,
                        m_order == 1 ? m_kind.abCaption : (m_order == 2 ? QStringLiteral("电    话") : m_kind.noLabel));
}

} // namespace qw
