#include "vouchers/StagedVoucherEntry.h"

#include "frame/Accounts.h"
#include "frame/Amounts.h"
#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Dates.h"
#include "frame/Globals.h"
#include "frame/Numbering.h"
#include "frame/Query.h"
#include "frame/RecordLocks.h"
#include "frame/Table.h"
#include "frame/TableAccess.h"
#include "frame/UiPort.h"
#include "frame/UseLocks.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QHash>

namespace qw {

namespace {

const QString kLines = QStringLiteral("TACJRM");
const QString kJrnNo = QStringLiteral("JRN_NO");
const QString kJrnDa = QStringLiteral("JRN_DA");
const QString kItem = QStringLiteral("ITEM");

using Names = QHash<QString, QString>;

void loadNames(Names& names, const std::shared_ptr<Database>& db, const QString& table, const QString& key,
               const QString& name)
{
    names.clear();
    const ResultSet rs = Query(db, table).select({key, name}).exec();
    for (int i = 0; i < rs.size(); ++i)
        names.insert(rs.text(i, key).trimmed(), rs.text(i, name).trimmed());
}

void addLookup(Table& t, const QString& name, int size, const QString& keyField, std::shared_ptr<Names> names)
{
    FieldDef def;
    def.name = name;
    def.size = size;
    t.addCalcField(def, [names, keyField](Table& tbl) -> QVariant {
        return names->value(tbl.field(keyField).asString().trimmed());
    });
}

struct ProgressShown {
    explicit ProgressShown(const QString& title) { ShowProgress(title); }
    ~ProgressShown() { HideProgress(); }
};

} // namespace

std::unique_ptr<TableUseLock> StagedVoucherEntry::TakeUse()
{
    auto use = TableUseLock::tryShared(DataDatabase().dir(), StagedTablesUse);
    if (!use)
        ShowMsg(StagedInUseByPosting, 2);
    return use;
}

StagedVoucherEntry::StagedVoucherEntry(std::unique_ptr<TableUseLock> use, QObject* parent)
    : EntryController(parent), m_use(std::move(use))
{
    auto db = DataDatabase().get();
    auto t = std::make_unique<Table>(db, kLines);
    t->setIndexFieldNames({kJrnNo, kItem});
    auto accounts = std::make_shared<Names>();
    auto departments = std::make_shared<Names>();
    auto projects = std::make_shared<Names>();
    addLookup(*t, QStringLiteral("SBJ_NAME"), 24, QStringLiteral("SBJ_NO"), accounts);
    addLookup(*t, QStringLiteral("DEP_NAME"), 20, QStringLiteral("DEP_NO"), departments);
    addLookup(*t, QStringLiteral("PRJ_NAME"), 30, QStringLiteral("PRJ_NO"), projects);
    t->afterOpen.add([accounts, departments, projects](Table& tbl) {
        loadNames(*accounts, tbl.databasePtr(), QStringLiteral("ACSBJ"), QStringLiteral("SBJ_NO"), QStringLiteral("SBJ_NAME"));
        loadNames(*departments, tbl.databasePtr(), QStringLiteral("DEPART"), QStringLiteral("DEP_NO"), QStringLiteral("DEP_NAME"));
        loadNames(*projects, tbl.databasePtr(), QStringLiteral("ACPRJ"), QStringLiteral("PRJ_NO"), QStringLiteral("PRJ_NAME"));
    });
    t->afterOpen.add([this](Table& tbl) {
        SetDateFieldFormat(tbl.field(kJrnDa));
        SetAccountFieldMask(tbl.field(QStringLiteral("SBJ_NO")));
        SetAmountFieldFormat(tbl.field(QStringLiteral("JRAMT")), AmountDecimals);
        const QList<QPair<const char*, QString>> labels{
            {"JRN_NO", QStringLiteral("凭证编号")}, {"SBJ_NAME", QStringLiteral("会计科目")},
            {"DSP_NAME", QStringLiteral("凭证摘要")}, {"JRAMT", QStringLiteral("凭证金额")},
            {"PRJ_NO", QStringLiteral("专案代号")}, {"SBJ_NO", QStringLiteral("科目代号")},
            {"DEP_NO", QStringLiteral("部")}, {"DEP_NAME", QStringLiteral("部门名称")}};
        for (const auto& [f, label] : labels)
            tbl.field(QString::fromLatin1(f)).props().displayLabel = label;
        for (const char* f : {"JRN_NO", "SBJ_NO", "DSP_NAME", "JRN_DA", "ITEM"})
            tbl.field(QString::fromLatin1(f)).props().readOnly = true;
        tbl.field(QStringLiteral("DEP_NO")).props().setText = [this](Field& f, const QString& text) {
            codeInput(f, text, QStringLiteral("DEPART"));
        };
        tbl.field(QStringLiteral("PRJ_NO")).props().setText = [this](Field& f, const QString& text) {
            codeInput(f, text, QStringLiteral("ACPRJ"));
        };
    });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("进销存凭证编修"));
    RightCode = QStringLiteral("008");
}

StagedVoucherEntry::~StagedVoucherEntry() = default;

void StagedVoucherEntry::codeInput(Field& field, const QString& typed, const QString& table)
{
    const QString old = field.asString();
    const QString text = typed.trimmed();
    field.setValue(text);
    const QString key = table == QLatin1String("DEPART") ? QStringLiteral("DEP_NO") : QStringLiteral("PRJ_NO");
    if (text.isEmpty() || Query(DataDatabase().get(), table).where(Cond::eq(key, text)).exists())
        return;
    if (PickCode)
        PickCode(field, table);
    // Nothing picked: the code as it was.
    if (field.asString().trimmed() == text)
        field.setValue(old);
}

bool StagedVoucherEntry::CanDoAction(int action)
{
    if (action >= ActStagedDate && action <= ActStagedAddLine)
        return State() == StBrowse && MasterDataSet() && !MasterDataSet()->isEmpty();
    return true;
}

void StagedVoucherEntry::StateChanged(int state) { EntryController::StateChanged(state); }

int StagedVoucherEntry::LineCount() { return MasterDataSet()->recordCount(); }

QString StagedVoucherEntry::CurrentNumber()
{
    Table* m = MasterDataSet();
    return m && m->hasRecord() ? m->field(kJrnNo).asString().trimmed() : QString();
}

void StagedVoucherEntry::postEdit()
{
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.post();
}

QString StagedVoucherEntry::MoveToDate(const QDate& date)
{
    if (!date.isValid() || !CanDoAction(ActStagedDate))
        return {};
    Table& m = *MasterDataSet();
    const QString old = CurrentNumber();
    auto db = m.databasePtr();
    QString number;
    {
        // The new number and the move under one write lock: no other window takes the number meanwhile.
        Transaction tx(db);
        Table lines(db, kLines);
        lines.open();
        number = NextVoucherNo(&lines, kJrnNo, 0, date);
        // A header without lines holds its number too.
        Table headers(db, QStringLiteral("TACJRN"));
        headers.open();
        const QString byHeader = NextVoucherNo(&headers, kJrnNo, 0, date);
        if (byHeader > number)
            number = byHeader;
        Update(db, kLines).set(kJrnNo, number).set(kJrnDa, date).where(Cond::eq(kJrnNo, old)).exec();
        Update(db, QStringLiteral("TACJRN")).set(kJrnNo, number).set(kJrnDa, date).where(Cond::eq(kJrnNo, old)).exec();
        Update(db, QStringLiteral("TACTAX")).set(kJrnNo, number).set(QStringLiteral("TAX_DA"), date).where(Cond::eq(kJrnNo, old)).exec();
        Update(db, QStringLiteral("TTICKET"))
            .set(QStringLiteral("RECPAY0_NO"), number)
            .set(QStringLiteral("RECPAY0_DA"), date)
            .where(Cond::eq(QStringLiteral("RECPAY0_NO"), old))
            .exec();
        tx.commit();
    }
    m.refresh();
    m.locate(kJrnNo, number);
    return number;
}

bool StagedVoucherEntry::SetAccount(const QString& account)
{
    if (account.trimmed().isEmpty() || !CanDoAction(ActStagedAccount))
        return false;
    Table& m = *MasterDataSet();
    EditWithRetry(m);
    m.setValue(QStringLiteral("SBJ_NO"), account.trimmed());
    postEdit();
    return true;
}

bool StagedVoucherEntry::SetDescription(const QString& description)
{
    if (description.trimmed().isEmpty() || !CanDoAction(ActStagedDescription))
        return false;
    Table& m = *MasterDataSet();
    EditWithRetry(m);
    m.setValue(QStringLiteral("DSP_NAME"), description);
    postEdit();
    return true;
}

double StagedVoucherEntry::AddLine(const StagedNewLine& line)
{
    if (!CanDoAction(ActStagedAddLine))
        return 0;
    Table& m = *MasterDataSet();
    const QString number = CurrentNumber();
    const QDate date = m.field(kJrnDa).asDate();
    const double item = NextNumberFloat(&m, kJrnNo, kItem, number);
    InsertRow(m.databasePtr(), kLines,
              {{kJrnNo, number}, {kItem, item}, {kJrnDa, date}, {QStringLiteral("SBJ_NO"), line.account.trimmed()},
               {QStringLiteral("DSP_NAME"), line.description}, {QStringLiteral("JRAMT"), RoundAmount(AmountDecimals, line.amount)},
               {QStringLiteral("DEP_NO"), line.department.trimmed()}, {QStringLiteral("PRJ_NO"), line.project.trimmed()}});
    m.refresh();
    m.locate({kJrnNo, kItem}, {number, item});
    return item;
}

void StagedVoucherEntry::ToggleRedInk()
{
    if (!CanDoAction(ActStagedAddLine))
        return;
    Table& m = *MasterDataSet();
    EditWithRetry(m);
    m.setValue(QStringLiteral("FORCE_DC"), !m.field(QStringLiteral("FORCE_DC")).asBoolean());
    postEdit();
}

bool StagedVoucherEntry::DeleteVoucher()
{
    if (!CanDoAction(ActStagedDelete))
        return false;
    if (ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(QStringLiteral("进销存凭证")), 3) != 1)
        return false;
    Table& m = *MasterDataSet();
    const QString number = CurrentNumber();
    auto db = m.databasePtr();
    {
        // Its staged invoices and notes stay.
        Transaction tx(db);
        DeleteRows(db, kLines, Cond::eq(kJrnNo, number));
        DeleteRows(db, QStringLiteral("TACJRN"), Cond::eq(kJrnNo, number));
        tx.commit();
    }
    m.refresh();
    return true;
}

QString StagedVoucherEntry::CheckBalance(bool* ran)
{
    if (ran)
        *ran = false;
    if (!CanDoAction(ActStagedBalance))
        return {};
    if (ShowMsg(QStringLiteral("是否确定执行平衡检查？"), 3) != 1)
        return {};
    if (ran)
        *ran = true;
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.post();
    const Table::Bookmark here = m.bookmark();
    QString unbalanced;
    int after = -1;
    const ResultSet rs = Query(m.databasePtr(), kLines)
                             .select({kJrnNo, kItem, QStringLiteral("JRAMT"), QStringLiteral("FORCE_DC")})
                             .orderBy(kJrnNo)
                             .orderBy(kItem)
                             .exec();
    {
        ProgressShown progress(QStringLiteral("检查中..., 请稍待"));
        int i = 0;
        while (i < rs.size() && unbalanced.isEmpty()) {
            const QString no = rs.text(i, kJrnNo);
            StepProgress(QStringLiteral("%1 检查中...").arg(no.trimmed()));
            double sum = 0;
            for (; i < rs.size() && rs.text(i, kJrnNo) == no; ++i)
                sum += LineEffect(RoundAmount(AmountDecimals, rs.number(i, QStringLiteral("JRAMT"))),
                                  rs.value(i, QStringLiteral("FORCE_DC")).toBool());
            sum = RoundAmount(AmountDecimals, sum);
            if (sum != 0) {
                unbalanced = no.trimmed();
                after = i;
                ShowMsg(QStringLiteral("%1 不平衡 %2").arg(unbalanced, FormatAmount(AmountDecimals, false, false, sum)), 2);
            }
        }
    }
    if (unbalanced.isEmpty()) {
        if (here.valid())
            m.gotoBookmark(here);
        ShowMsg(QStringLiteral("平衡检查正确!"), 2);
        return {};
    }
    if (after < rs.size())
        m.locate({kJrnNo, kItem}, {rs.value(after, kJrnNo), rs.value(after, kItem)});
    else
        m.last();
    return unbalanced;
}

void StagedVoucherEntry::Destroy()
{
    if (Table* m = MasterDataSet(); m && m->isOpen() && m->isEditing())
        m->post();
    EntryController::Destroy();
    m_use.reset();
}

} // namespace qw
