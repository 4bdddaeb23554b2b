/*
 * Backs a window that edits staged voucher lines in one grid, typed cells going through the master
 * table and larger changes through separate actions. The constructor sets the table up with name
 * lookups and input handlers, and keeps the shared use of the staged tables until Destroy. An
 * action works from a snapshot of the row taken by ShownLine: mayActOn screens it, asShown runs
 * the write, and the write compares the stored row with the snapshot before changing it. After a
 * write the grid is read again; a refusal also rereads it, then reaches the caller as an
 * exception.
 */
#include "vouchers/StagedVoucherEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/SqlValues.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/data/UseLocks.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QHash>
#include <QSet>

namespace qw {

namespace {

using Names = QHash<QString, QString>;

// Reads the whole code table into the map, both sides trimmed so padded codes still match.
// Clearing first drops codes deleted since the last open.
void loadNames(Names& names, const std::shared_ptr<Database>& db, const QString& table, const QString& key,
               const QString& name)
{
    names.clear();
    const ResultSet rs = Query(db, table).select({key, name}).exec();
    for (int i = 0; i < rs.size(); ++i)
        names.insert(rs.text(i, key).trimmed(), rs.text(i, name).trimmed());
}

// The name is looked up whenever the field is calculated, so the map may still be empty now and be
// filled later. The callback shares ownership of the map, which therefore lives as long as the
// callback does. An unknown code gives an empty name.
void addLookup(Table& t, const QString& name, int size, const QString& keyField, std::shared_ptr<Names> names)
{
    FieldDef def;
    def.name = name;
    def.size = size;
    t.addCalcField(def, [names, keyField](Table& tbl) -> QVariant {
        return names->value(tbl.field(keyField).asString().trimmed());
    });
}

} // namespace

// The use is shared, so several of these windows can be open side by side. The constructor takes
// the pointer as it comes, so the caller has to deal with a null before building the window.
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
    auto t = std::make_unique<Table>(db, tacjrm::kTable);
    t->setIndexFieldNames({tacjrm::kJrnNo, tacjrm::kItem});
    // Cells are written one by one while another workstation may have the
    // same line open.
    t->setRefuseStaleWrites(true);
    // ... or may have deleted the voucher.
    t->setRowWords([](Table& tbl) {
        return QStringLiteral("凭证 %1 分录 %2")
            .arg(tbl.field(tacjrm::kJrnNo).asString().trimmed(), QString::number(tbl.field(tacjrm::kItem).asFloat()));
    });
    // Each map has two holders: the calculated field that reads it and the afterOpen handler that
    // fills it. Both must get the same pointer, or the names stay empty.
    auto accounts = std::make_shared<Names>();
    auto departments = std::make_shared<Names>();
    auto projects = std::make_shared<Names>();
    // Each name shown under the name its table gives it.
    addLookup(*t, acsbj::kSbjName, 24, tacjrm::kSbjNo, accounts);
    addLookup(*t, depart::kDepName, 20, tacjrm::kDepNo, departments);
    addLookup(*t, acprj::kPrjName, 30, tacjrm::kPrjNo, projects);
    // One query per code table at each open serves the whole list, instead of a query for each
    // row.
    t->afterOpen.add([accounts, departments, projects](Table& tbl) {
        loadNames(*accounts, tbl.databasePtr(), acsbj::kTable, acsbj::kSbjNo, acsbj::kSbjName);
        loadNames(*departments, tbl.databasePtr(), depart::kTable, depart::kDepNo, depart::kDepName);
        loadNames(*projects, tbl.databasePtr(), acprj::kTable, acprj::kPrjNo, acprj::kPrjName);
    });
    // Formats, labels and handlers are properties of the opened table's fields, so they are set
    // from afterOpen and not here directly.
    t->afterOpen.add([this](Table& tbl) {
        SetDateFieldFormat(tbl.field(tacjrm::kJrnDa));
        SetAccountFieldMask(tbl.field(tacjrm::kSbjNo));
        SetAmountFieldFormat(tbl.field(tacjrm::kJramt), AmountDecimals);
        const QList<QPair<QString, QString>> labels{
            {tacjrm::kJrnNo, QStringLiteral("凭证编号")}, {acsbj::kSbjName, QStringLiteral("会计科目")},
            {tacjrm::kDspName, QStringLiteral("凭证摘要")}, {tacjrm::kJramt, QStringLiteral("凭证金额")},
            {tacjrm::kPrjNo, QStringLiteral("专案代号")}, {tacjrm::kSbjNo, QStringLiteral("科目代号")},
            {tacjrm::kDepNo, QStringLiteral("部")}, {depart::kDepName, QStringLiteral("部门名称")}};
        for (const auto& [f, label] : labels)
            tbl.field(f).props().displayLabel = label;
        // Closed to typing: number and date change for a whole voucher in MoveToDate, account and
        // description through setShownField, which checks the stored value first.
        for (const QString& f : {tacjrm::kJrnNo, tacjrm::kSbjNo, tacjrm::kDspName, tacjrm::kJrnDa, tacjrm::kItem})
            tbl.field(f).props().readOnly = true;
        // The handler takes the place of plain text storage, so codeInput itself has to put the
        // value into the field.
        tbl.field(tacjrm::kDepNo).props().setText = [this](Field& f, const QString& text) {
            codeInput(f, text, depart::kTable);
        };
        tbl.field(tacjrm::kPrjNo).props().setText = [this](Field& f, const QString& text) {
            codeInput(f, text, acprj::kTable);
        };
    });
    // Ownership passes here and t is empty afterwards; further setup of the table belongs above
    // this line.
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("进销存凭证编修"));
    RightCode = QStringLiteral("008");
}

// Destroy may post a pending line, and that can throw. An exception leaving a destructor would end
// the program, so it stops here; the use is then still released with the m_use member.
StagedVoucherEntry::~StagedVoucherEntry()
{
    try {
        Destroy();
    } catch (...) {
    }
}

// Empty text clears the field and a known code is replaced by its stored spelling. An unknown one
// goes into the field and then to the pick list. Example: the field holds A1 and ZZ is typed but
// unknown; the field becomes ZZ, and if nothing is picked it returns to A1.
void StagedVoucherEntry::codeInput(Field& field, const QString& typed, const QString& table)
{
    const QString old = field.asString();
    const QString text = typed.trimmed();
    const QString key = table == depart::kTable ? depart::kDepNo : acprj::kPrjNo;
    // A code typed names its record as stored (a project's number may keep
    // a leading blank); a picked one is kept as it came.
    const QString stored = text.isEmpty() ? QString() : StoredKeyOf(typed, table, key, DataDatabase().get());
    field.setValue(stored.isEmpty() ? text : stored);
    if (text.isEmpty() || !stored.isEmpty())
        return;
    // A pick is recognised by the field no longer holding the typed text, not by the result of
    // PickCode. With no pick list installed an unknown code is therefore simply undone.
    if (PickCode)
        PickCode(field, table);
    // Nothing picked: the code as it was.
    if (field.asString() == text)
        field.setValue(old);
}

// The range test covers actions 12 to 17 and relies on their numbers being consecutive; a staged
// action numbered outside it would be allowed in every state.
bool StagedVoucherEntry::CanDoAction(int action)
{
    if (action >= ActStagedDate && action <= ActStagedAddLine)
        return State() == StBrowse && MasterDataSet() && !MasterDataSet()->isEmpty();
    return true;
}

void StagedVoucherEntry::StateChanged(int state) { EntryController::StateChanged(state); }

int StagedVoucherEntry::LineCount() { return MasterDataSet()->recordCount(); }

// Trimmed, so meant for showing. Writes take the number from the row snapshot, where its blanks
// are kept.
QString StagedVoucherEntry::CurrentNumber()
{
    Table* m = MasterDataSet();
    return m && m->hasRecord() ? m->field(tacjrm::kJrnNo).asString().trimmed() : QString();
}

void StagedVoucherEntry::postEdit()
{
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.post();
}

// Gives an empty map while a line is being edited, which mayActOn treats as nothing to act on.
// Code that may meet an open edit has to post it before calling this.
QVariantMap StagedVoucherEntry::ShownLine()
{
    Table* m = MasterDataSet();
    return m && m->isOpen() && m->hasRecord() && !m->isEditing() ? m->rowValues() : QVariantMap();
}

namespace {

// The voucher number of the line shown, as stored: the staged tables are
// also filled from outside, whose numbers need not be trimmed.
QString shownNumber(const QVariantMap& line) { return line.value(tacjrm::kJrnNo).toString(); }

// The key keeps the number exactly as stored, while the words for messages show it trimmed.
StoredRecord stagedVoucher(const QString& number)
{
    return {tacjrn::kTable, {{tacjrn::kJrnNo, number}}, QStringLiteral("凭证 %1").arg(number.trimmed())};
}

StoredRecord stagedLine(const QVariantMap& line)
{
    const QString number = shownNumber(line);
    const double item = line.value(tacjrm::kItem).toDouble();
    return {tacjrm::kTable,
            {{tacjrm::kJrnNo, number}, {tacjrm::kItem, item}},
            QStringLiteral("凭证 %1 分录 %2").arg(number.trimmed(), QString::number(item))};
}

// What identifies the line shown: a voucher staged later under the same
// number is another one, whose lines hold other values.
ShownFields shownIdentity(const QVariantMap& line)
{
    // Department and description are not listed, so a change to them elsewhere does not by itself
    // stop a move or a deletion.
    return {{tacjrm::kJrnDa, line.value(tacjrm::kJrnDa), QStringLiteral("凭证日期")},
            {tacjrm::kSbjNo, line.value(tacjrm::kSbjNo), QStringLiteral("科目代号")},
            {tacjrm::kJramt, line.value(tacjrm::kJramt), QStringLiteral("凭证金额")}};
}

} // namespace

bool StagedVoucherEntry::mayActOn(const QVariantMap& shown)
{
    // The line shown, not the table as read since: a voucher deleted
    // meanwhile is told, not passed over in silence.
    return !shown.isEmpty() && State() == StBrowse;
}

// A pending edit is cancelled, not posted: it was typed over a row that has just proved out of
// date.
void StagedVoucherEntry::showStored()
{
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.cancel();
    // Every row the grid holds is read again, the current one too.
    m.databasePtr()->touch();
    m.refresh();
}

// Gives back whatever the write returns. On the two refusals the transaction inside the write has
// already been unwound when the grid is read again, and the same exception goes on, so the
// caller's own refresh and locate are skipped. Other exceptions pass without a reread.
template <class Write>
auto StagedVoucherEntry::asShown(Write write)
{
    try {
        return write();
    } catch (const ERecordGone&) {
        showStored();
        throw;
    } catch (const EEditConflict&) {
        showStored();
        throw;
    }
}

QString StagedVoucherEntry::MoveToDate(const QVariantMap& shown, const QDate& date)
{
    if (!date.isValid() || !mayActOn(shown))
        return {};
    Table& m = *MasterDataSet();
    const QString old = shownNumber(shown);
    auto db = m.databasePtr();
    const QString number = asShown([&] {
        // The new number and the move under one write lock: no other window takes the number meanwhile.
        Transaction tx(db);
        // Must come before the updates: once the lines carry the new number, the shown line can no
        // longer be found under its old one.
        RequireAsShown(db, stagedLine(shown), shownIdentity(shown));
        Table lines(db, tacjrm::kTable);
        lines.open();
        // Lines and headers each propose a number and the greater text wins. If lines propose one
        // ending in 04 and headers one ending in 06, the voucher takes 06.
        QString next = NextVoucherNo(&lines, tacjrm::kJrnNo, 0, date);
        // A header without lines holds its number too.
        Table headers(db, tacjrn::kTable);
        headers.open();
        const QString byHeader = NextVoucherNo(&headers, tacjrn::kJrnNo, 0, date);
        if (byHeader > next)
            next = byHeader;
        // The four updates belong together: invoices and notes find their voucher by this number,
        // and a partial move would cut them off. A table without matching rows is just left
        // unchanged.
        Update(db, tacjrm::kTable).set(tacjrm::kJrnNo, next).set(tacjrm::kJrnDa, date).where(Cond::eq(tacjrm::kJrnNo, old)).exec();
        Update(db, tacjrn::kTable).set(tacjrn::kJrnNo, next).set(tacjrn::kJrnDa, date).where(Cond::eq(tacjrn::kJrnNo, old)).exec();
        Update(db, tactax::kTable).set(tactax::kJrnNo, next).set(tactax::kTaxDa, date).where(Cond::eq(tactax::kJrnNo, old)).exec();
        Update(db, tticket::kTable)
            .set(tticket::kRecpay0No, next)
            .set(tticket::kRecpay0Da, date)
            .where(Cond::eq(tticket::kRecpay0No, old))
            .exec();
        tx.commit();
        return next;
    });
    m.refresh();
    // The old number no longer exists in the grid, so the voucher is found again by its new one.
    m.locate(tacjrm::kJrnNo, number);
    return number;
}

// One field of the line shown, written only over the value the user saw.
bool StagedVoucherEntry::setShownField(const QVariantMap& shown, const QString& field, const QString& label,
                                       const QVariant& value)
{
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.post();
    // An unchanged value counts as success without touching the database, so no conflict is looked
    // for either.
    if (SameFieldValue(*m.def().field(field), shown.value(field), value))
        return true;
    asShown([&] {
        UpdateAsShown(m.databasePtr(), stagedLine(shown), {{field, shown.value(field), label}}, {{field, value}});
    });
    m.refresh();
    return true;
}

bool StagedVoucherEntry::SetAccount(const QVariantMap& shown, const QString& account)
{
    if (account.trimmed().isEmpty() || !mayActOn(shown))
        return false;
    return setShownField(shown, tacjrm::kSbjNo, QStringLiteral("科目代号"), account.trimmed());
}

// Blank text is refused, but the rest is stored as typed; SetAccount trims its code.
bool StagedVoucherEntry::SetDescription(const QVariantMap& shown, const QString& description)
{
    if (description.trimmed().isEmpty() || !mayActOn(shown))
        return false;
    return setShownField(shown, tacjrm::kDspName, QStringLiteral("凭证摘要"), description);
}

// Gives 0 when the line shown may not be acted on, with nothing written. The new line takes number
// and date from the line shown, so it joins the same voucher.
double StagedVoucherEntry::AddLine(const QVariantMap& shown, const StagedNewLine& line)
{
    if (!mayActOn(shown))
        return 0;
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.post();
    const QString number = shownNumber(shown);
    const QDate date = shown.value(tacjrm::kJrnDa).toDate();
    auto db = m.databasePtr();
    const double item = asShown([&] {
        // The number and the line under one write lock.
        Transaction tx(db);
        const double next = NextNumberFloat(&m, tacjrm::kJrnNo, tacjrm::kItem, number);
        // The project loses trailing blanks only, since its number may begin with one; the
        // department is trimmed on both sides. The amount is rounded as CheckBalance rounds it.
        InsertUnder(db, stagedVoucher(number), tacjrm::kTable,
                    {{tacjrm::kJrnNo, number}, {tacjrm::kItem, next}, {tacjrm::kJrnDa, date},
                     {tacjrm::kSbjNo, line.account.trimmed()}, {tacjrm::kDspName, line.description},
                     {tacjrm::kJramt, RoundAmount(AmountDecimals, line.amount)},
                     {tacjrm::kDepNo, line.department.trimmed()},
                     {tacjrm::kPrjNo, TrimRight(line.project)}});
        tx.commit();
        return next;
    });
    m.refresh();
    m.locate({tacjrm::kJrnNo, tacjrm::kItem}, {number, item});
    return item;
}

// Has no action number of its own and borrows the condition of adding a line. The edit is posted
// before the snapshot, which would otherwise be empty.
void StagedVoucherEntry::ToggleRedInk()
{
    if (!CanDoAction(ActStagedAddLine))
        return;
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.post();
    // The mark as the grid shows it: one toggled elsewhere meanwhile is not toggled back.
    const QVariantMap shown = ShownLine();
    setShownField(shown, tacjrm::kForceDc, QStringLiteral("强制"), !shown.value(tacjrm::kForceDc).toBool());
}

bool StagedVoucherEntry::DeleteVoucher()
{
    if (!CanDoAction(ActStagedDelete))
        return false;
    Table& m = *MasterDataSet();
    if (m.isEditing())
        m.post();
    // Taken before the question, so the voucher named in the dialog is the one checked and
    // deleted, whatever changed while the dialog was open.
    const QVariantMap shown = ShownLine();
    const QString number = shownNumber(shown);
    if (!AskDelete(QStringLiteral("进销存凭证 %1").arg(number.trimmed())))
        return false;
    auto db = m.databasePtr();
    asShown([&] {
        // Its staged invoices and notes stay. Lines left without their
        // header are deleted the same way.
        Transaction tx(db);
        RequireAsShown(db, stagedLine(shown), shownIdentity(shown));
        DeleteRows(db, tacjrm::kTable, Cond::eq(tacjrm::kJrnNo, number));
        DeleteRows(db, tacjrn::kTable, Cond::eq(tacjrn::kJrnNo, number));
        tx.commit();
    });
    m.refresh();
    return true;
}

// An empty result means either that the user declined or that no voucher failed; ran tells the two
// apart.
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
    // The order by number matters: a voucher is summed as one unbroken run of rows with the same
    // number.
    const ResultSet rs = Query(m.databasePtr(), tacjrm::kTable)
                             .select({tacjrm::kJrnNo, tacjrm::kItem, tacjrm::kJramt, tacjrm::kForceDc})
                             .orderBy(tacjrm::kJrnNo)
                             .orderBy(tacjrm::kItem)
                             .exec();
    QSet<QString> headers;
    {
        const ResultSet hs = Query(m.databasePtr(), tacjrn::kTable).select({tacjrn::kJrnNo}).exec();
        for (int i = 0; i < hs.size(); ++i)
            headers.insert(hs.text(i, tacjrn::kJrnNo).trimmed());
    }
    {
        ProgressShown progress(QStringLiteral("检查中..., 请稍待"));
        int i = 0;
        // Stops at the first voucher that fails. The inner loop takes at least one row each time
        // and leaves i on the first row of the next voucher.
        while (i < rs.size() && unbalanced.isEmpty()) {
            const QString no = rs.text(i, tacjrm::kJrnNo);
            StepProgress(QStringLiteral("%1 检查中...").arg(no.trimmed()));
            double sum = 0;
            for (; i < rs.size() && rs.text(i, tacjrm::kJrnNo) == no; ++i)
                sum += LineEffect(RoundAmount(AmountDecimals, rs.number(i, tacjrm::kJramt)),
                                  rs.value(i, tacjrm::kForceDc).toBool());
            // Sums of doubles leave tiny remainders: 0.1 + 0.2 - 0.3 gives about 5.6E-17, not
            // zero. Rounding again keeps the test below from reporting such a voucher.
            sum = RoundAmount(AmountDecimals, sum);
            // Tested before the sum, so lines without a header are reported even when they
            // balance.
            if (!headers.contains(no.trimmed())) {
                // Never posted: the posting goes by the headers.
                unbalanced = no.trimmed();
                after = i;
                ShowMsg(QStringLiteral("%1 %2, 不会过帐!").arg(unbalanced, StagedHeaderMissing), 2);
            } else if (sum != 0) {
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
    // Example: a failing voucher in rows 0 to 2 gives after = 3. With more rows the grid goes to
    // row 3; with just three rows there is none, and it goes to the last line.
    if (after < rs.size())
        m.locate({tacjrm::kJrnNo, tacjrm::kItem}, {rs.value(after, tacjrm::kJrnNo), rs.value(after, tacjrm::kItem)});
    else
        m.last();
    return unbalanced;
}

// Posting comes first, so the base class decides on closing with no edit left open. If the post
// throws, the base class is not asked.
bool StagedVoucherEntry::CloseQuery()
{
    if (Table* m = MasterDataSet(); m && m->isOpen())
        postEdit();
    return EntryController::CloseQuery();
}

// The destructor calls this as well, so it copes with a missing or closed table and with a use
// already given up.
void StagedVoucherEntry::Destroy()
{
    if (Table* m = MasterDataSet(); m && m->isOpen() && m->isEditing())
        m->post();
    EntryController::Destroy();
    // Given up last, so that no posting can start while this window still has a line to store.
    m_use.reset();
}

} // namespace qw
