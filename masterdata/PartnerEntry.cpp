/*
 * Drives the entry of customer and vendor records through one controller, whose table, fields,
 * labels and rights come from a PartnerKind. Typed text passes through SetFieldText, which may
 * complete it, fill another field or refuse it. A save sends the number, short name and payment
 * terms through it once more before WriteRecord runs. WriteRecord may swap the number, which
 * FinishWrite then reports. The browse order in m_order also decides which field the find dialog
 * searches.
 */
#include "masterdata/PartnerEntry.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
const QString kAbLabel = QStringLiteral("简  称");

PartnerKind makeKind(bool customers)
{
    PartnerKind k;
    k.customers = customers;
    k.table = customers ? ivcus::kTable : ivvdr::kTable;
    k.noField = customers ? ivcus::kCusNo : ivvdr::kVdrNo;
    k.abField = customers ? ivcus::kCusAb : ivvdr::kVdrAb;
    k.nameField = customers ? ivcus::kCusName : ivvdr::kVdrName;
    k.totField = customers ? ivcus::kCusTot : ivvdr::kVdrTot;
    k.accField = customers ? ivcus::kAccRcv : ivvdr::kAccPay;
    const QString who = customers ? QStringLiteral("客户") : QStringLiteral("厂商");
    k.caption = who + QStringLiteral("主档 ");
    k.noLabel = who + QStringLiteral("代号");
    k.abCaption = who + QStringLiteral("简称");
    k.pickTitle = QStringLiteral("挑选") + who;
    k.findCaptions = QStringLiteral("%1代号;%1简称;%1名称;电    话").arg(who);
    k.rightCode = customers ? QStringLiteral("017") : QStringLiteral("018");
    // Six rights run upward from this number, 54 to 59 for customers and 60 to 65 for vendors, so
    // the two blocks meet without overlapping. One more action here would need a number outside
    // them.
    k.firstRight = customers ? 54 : 60;
    k.excluded = QStringList{customers ? ivcus::kCusCnt : ivvdr::kVdrCnt, k.totField,
                             customers ? ivcus::kCusBad : ivvdr::kVdrBad, ivcus::kFirstDa, ivcus::kLastDa,
                             k.accField, ivcus::kAccPre}
                     .join(QLatin1Char(';'));
    return k;
}
} // namespace

const PartnerKind& PartnerKind::Customers()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for its callers.
    static const PartnerKind k = makeKind(true);
    return k;
}

const PartnerKind& PartnerKind::Vendors()
{
    static const PartnerKind k = makeKind(false);
    return k;
}

// Vendors are laid out as customers under a prefix of their own: the fields
// both have go by the customers' names.
PartnerEntryController::PartnerEntryController(const PartnerKind& kind, QObject* parent)
    : PickingEntryController(parent), m_kind(kind)
{
    const bool c = kind.customers;
    auto t = std::make_unique<Table>(DataDatabase().get(), kind.table);
    const QList<std::pair<QString, QString>> labels{
        {kind.noField, kind.noLabel},
        {kind.abField, kAbLabel},
        {kind.nameField, c ? QStringLiteral("客户全衔") : QStringLiteral("厂商全衔")},
        {ivcus::kContract, c ? QStringLiteral("联 络 人") : QStringLiteral("连 络 人")},
        {ivcus::kTel1, QStringLiteral("电话一")},
        {ivcus::kTel2, QStringLiteral("电话二")},
        {ivcus::kFax, QStringLiteral("传  真")},
        {ivcus::kUnicode, QStringLiteral("统一编号")},
        {ivcus::kEmpNum, QStringLiteral("员工人数")},
        {ivcus::kAddr1, QStringLiteral("发票地址")},
        {ivcus::kAddr2, QStringLiteral("通讯地址")},
        {ivcus::kAddr3, QStringLiteral("送货地址")},
        {ivcus::kPay, QStringLiteral("付款方式")},
        {ivcus::kEmpNo, QStringLiteral("负责业务")},
        {c ? ivcus::kCusRate : ivvdr::kVdrRate, QStringLiteral("信用额度")},
        {c ? ivcus::kCusType : ivvdr::kVdrType, c ? QStringLiteral("客户性质") : QStringLiteral("厂商性质")},
        {ivcus::kEngName, QStringLiteral("英文全衔")},
        {c ? ivcus::kFaxDa : ivvdr::kCreDa, QStringLiteral("建档日期")},
        {c ? ivcus::kCusCnt : ivvdr::kVdrCnt, QStringLiteral("交易次数")},
        {kind.totField, QStringLiteral("交易金额")},
        {c ? ivcus::kCusBad : ivvdr::kVdrBad, QStringLiteral("补换金额")},
        {ivcus::kFirstDa, QStringLiteral("初交易日")},
        {ivcus::kLastDa, QStringLiteral("近交易日")},
        {kind.accField, c ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款")},
        {ivcus::kAccPre, c ? QStringLiteral("预收货款") : QStringLiteral("预付货款")},
        {ivcus::kUsername, QStringLiteral("原建档者")},
    };
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    // Ownership of the table passes to the base here and t is empty afterwards, so the labels have
    // to be set before this call.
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
    // These are the four fields with a branch of their own in SetFieldText; keep the two places in
    // step.
    SetTextFieldList = QStringList{kind.noField, kind.abField, ivcus::kPay, ivcus::kUnicode}.join(QLatin1Char(';'));
}

bool PartnerEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        // The function passed in yields the reason against deleting, or an empty text when the
        // record has no trading figures.
        return ConfirmDelete([this] { return hasTradingFigures() ? QStringLiteral("已交易过,无法删除!") : QString(); });
    case ActSave:
        // A field the user never typed in has not met its rules yet, so all three go through
        // SetFieldText again at the save, without trailing blanks. The focus moves first, so that
        // an error leaves the cursor on the field it concerns.
        for (const QString& name : {m_kind.noField, m_kind.abField, ivcus::kPay}) {
            Field f = Buffer().field(name);
            if (view())
                view()->focusDataEdit(name);
            SetFieldText(f, TrimRight(f.asString()));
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

// Reads the row of the master table, not the edit buffer. One amount other than zero, negative
// ones included, is enough: the receivable or payable, the trading total or the advance payment.
// The transaction count and the dates are not consulted.
bool PartnerEntryController::hasTradingFigures()
{
    Table& t = *MasterDataSet();
    return t.field(m_kind.accField).asFloat() != 0 || t.field(m_kind.totField).asFloat() != 0
        || t.field(ivcus::kAccPre).asFloat() != 0;
}

// Asks the table itself, so names already filed by other workstations count too. For a new record
// every row is compared; during an edit the row with the record's own number is left out.
bool PartnerEntryController::shortNameTaken(const QString& shortName)
{
    Table& t = *MasterDataSet();
    Cond c = Cond::eq(m_kind.abField, shortName);
    // The record being edited may keep its own short name.
    if (State() == StEdit && t.hasRecord())
        c &= Cond::ne(m_kind.noField, t.field(m_kind.noField).asString());
    return Query(t.databasePtr(), t.tableName()).where(c).exists();
}

// Each special field is handled and left in its own branch; the others go to the base. The number,
// short name and business number are stored only after their checks, and the code relies on the
// error calls not returning: a refused text must not reach setValue.
void PartnerEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == m_kind.noField) {
        QString no = text;
        RequireEntered(name, m_kind.noLabel, no);
        // Two characters are a prefix: the next free number of that prefix.
        if (DbcsWidth(no) == 2)
            no = NextPartnerCode(no, *MasterDataSet(), m_kind.customers);
        // A typed number and one just generated both pass this test; WriteRecord repeats it at the
        // save.
        RequireKeyFree(name, m_kind.noLabel, no);
        field.setValue(no);
        return;
    }
    if (name == m_kind.abField) {
        RequireEntered(name, kAbLabel, text);
        // The text is cut to the field's size before the uniqueness test, because the cut form is
        // what gets stored. With a size of 8, two names that differ only from the ninth place on
        // count as the same name.
        const QString ab = DbcsLeft(text, field.size());
        if (shortNameTaken(ab))
            ErrorTaken(name, kAbLabel, ab);
        field.setValue(ab);
        Field full = field.table()->field(m_kind.nameField);
        // The full name is filled from the short name only while it is null, so one already
        // entered survives a later change of the short name.
        if (full.isNull())
            full.setValue(ab);
        return;
    }
    if (name == ivcus::kPay) {
        // An empty text is stored before the picker runs. Otherwise an earlier term would stay in
        // the field and satisfy the null test below, even when the user left the picker without a
        // choice.
        field.setValue(text);
        if (text.isEmpty()) {
            // A partner cannot be saved without payment terms.
            QString term;
            if (PaymentTermPicker && PaymentTermPicker(term))
                field.setValue(term);
            if (field.isNull())
                ErrorFocus(ivcus::kPay);
        }
        return;
    }
    if (name == ivcus::kUnicode) {
        // The business number may be left empty; the check applies only to one that was entered.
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
    Field pay = Buffer().field(ivcus::kPay);
    QString term = pay.asString();
    if (!PaymentTermPicker(term))
        return false;
    // Editing starts only after a term has been chosen, so leaving the picker does not touch the
    // buffer. The term is then set directly, without passing through SetFieldText.
    if (!Buffer().isEditing())
        Buffer().edit();
    pay.setValue(term);
    return true;
}

void PartnerEntryController::WriteRecord(int kind)
{
    // Cleared at every write, appends and edits alike, so that FinishWrite and ReplacedNumber do
    // not report a replacement from an earlier save.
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
            // An empty result means there is no number to move to, so the write is refused with
            // the text for a taken number.
            if (next.isEmpty())
                RefuseWrite(m_kind.noField, TakenText(m_kind.noLabel, no));
            if (!b.isEditing())
                b.edit();
            // The new number has to be in the buffer before the base writes the record below.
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
    // Shown after the base has finished, and only when WriteRecord has swapped the number, so the
    // user learns which number the record really carries.
    if (!m_replacedOld.isEmpty())
        ShowMsg(QStringLiteral("代号: %1 已经被替代为 %2 ! ").arg(m_replacedOld, m_replacedNew), 2);
}

bool PartnerEntryController::ChangeOrder()
{
    if (State() != StBrowse || !CanDoAction(ActPartnerOrder))
        return false;
    Table& t = *MasterDataSet();
    // Closing the table loses the position, so the number is kept to find the same record again
    // under the new order.
    const QString current = t.hasRecord() ? t.field(m_kind.noField).asString() : QString();
    m_order = (m_order + 1) % 3;
    // The order runs 0, 1, 2 and back to 0. Orders 1 and 2 use the indexes numbered 2 and 3, for
    // customers IVCUS2 and IVCUS3; order 0 sets no index name and so falls back to the primary
    // key.
    const QString index = m_order == 0 ? QString() : m_kind.table + QString::number(m_order + 1);
    t.disableControls();
    try {
        t.close();
        t.setIndexName(index);
        t.open();
        if (!current.isEmpty())
            t.locate(m_kind.noField, current);
    } catch (...) {
        // The controls must be switched on again on failure too, or the window would stop
        // following the table; the exception then goes on to the caller.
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

// The search field and its label follow the browse order, while the four columns stay the same.
// Their sequence must match findCaptions: number, short name, full name, telephone.
LookupRequest PartnerEntryController::FindRequest()
{
    const QString columns =
        QStringList{m_kind.noField, m_kind.abField, m_kind.nameField, ivcus::kTel1}.join(QLatin1Char(';'));
    return MasterLookup(m_kind.table,
                        m_order == 1 ? m_kind.abField : (m_order == 2 ? ivcus::kTel1 : m_kind.noField), columns,
                        m_kind.findCaptions, m_kind.pickTitle,
                        m_order == 1 ? m_kind.abCaption : (m_order == 2 ? QStringLiteral("电    话") : m_kind.noLabel));
}

} // namespace qw
