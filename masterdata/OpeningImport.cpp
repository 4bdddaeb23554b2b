/*
 * Lets the user enter the opening balances of the lowest-level balance-sheet accounts, either per
 * account or per account and department. The constructor builds a work table, hooks its events and
 * fills it from the chart; the grid then edits only that copy. Posting a row marks it, Difference
 * adds up the copy, and Save writes the marked rows to the books in one transaction. Clear sets
 * the copy to zero, which also reaches the books only through Save. DrillTarget tells which kind
 * of detail stands behind an account.
 */
#include "masterdata/OpeningImport.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>

namespace qw {

namespace {

// Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 is shown as 0.3.
QString generalNumber(double x) { return QString::number(x, 'g', 15); }

// Tells of an opening on an account that has accounts below it. Such an account gets no row in the
// grid.
void reportParent(const QString& account, double amount)
{
    ShowMsg(account + QStringLiteral(" 非最低阶科目, 有期初金额 ") + generalNumber(amount), 2);
}

// The opening columns of a side: base currency, foreign currency.
struct SideColumns {
    QString amount;
    QString foreign;
};
// An account has separate debit and credit columns, and its own side decides which pair holds the
// opening. Reading and saving both choose through here, so they stay on the same columns.
SideColumns accountColumns(bool debit)
{
    return debit ? SideColumns{acsbj::kNdAmt[0], acsbj::kFdAmt00} : SideColumns{acsbj::kNcAmt[0], acsbj::kFcAmt00};
}
SideColumns departmentColumns(bool debit)
{
    return debit ? SideColumns{acbgm::kTruD[0], acbgm::kFdAmt00} : SideColumns{acbgm::kTruC[0], acbgm::kFcAmt00};
}

// The control character keeps the two parts apart. Without it account 11 with department 01 and
// account 110 with department 1 would share the key 1101.
QString depKey(const QString& account, const QString& dep) { return account + QChar(0x1f) + dep; }

} // namespace

// The grid's rows take the layout of BGSBJ or, by department, of BGBGM, which
// adds DEP_NO to it: BGBGM's names serve both.
OpeningImport::OpeningImport(Mode mode) : m_mode(mode), m_work(std::make_unique<Table>(nullptr, QString()))
{
    const TableDef& tpl = DataDatabase().get()->tableDef(mode == Accounts ? bgsbj::kTable : bgbgm::kTable);
    // A copy of the template's fields, so that STATE can be added without touching the shared
    // definition.
    QList<FieldDef> fields = tpl.fields;
    fields.append(FieldDef{QStringLiteral("STATE"), FieldType::Integer});
    PrepareWorkTable(*m_work, mode == Accounts ? QStringLiteral("_BgSbj") : QStringLiteral("_BGBGM"), fields,
                     tpl.primaryKey);
    m_work->afterOpen.add([](Table& t) {
        const struct {
            const QString& field;
            const char* label;
        } labels[] = {{bgbgm::kSbjNo, "科目代号"}, {bgbgm::kSbjName, "科目名称"},    {bgbgm::kDepNo, "部门"},
                      {bgbgm::kIsDebit, "方向"},   {bgbgm::kDolNo, "币别"},          {bgbgm::kNAmt, "本位币期初余额"},
                      {bgbgm::kFAmt, "外币期初余额"}};
        // DEP_NO is missing in the layout by account, so each label is set only if its field is
        // found.
        for (const auto& l : labels)
            if (Field f = t.findField(l.field))
                f.props().displayLabel = QString::fromUtf8(l.label);
        SetAmountFieldFormat(t.field(bgbgm::kNAmt), AmountDecimals);
        SetAmountFieldFormat(t.field(bgbgm::kFAmt), 2);
        t.field(bgbgm::kNAmt).props().setText = [](Field& f, const QString& text) {
            f.setValue(ParseFieldAmount(f, text));
        };
        // The side is stored as a boolean and shown as the word for debit or credit.
        t.field(bgbgm::kIsDebit).props().getText = [](const Field& f) {
            return f.asBoolean() ? QStringLiteral("借") : QStringLiteral("贷");
        };
    });
    // Posting a row marks it for Save and notes that there is something to lose on leaving. While
    // m_loading is set, neither happens.
    m_work->beforePost.add([this](Table& t) {
        if (m_loading)
            return;
        t.setValue(bgbgm::kIsUpd, true);
        m_changed = true;
    });
    // The hooks have to be in place by now, because fill opens the table and that sets off
    // afterOpen.
    fill();
    m_loading = false;
}

OpeningImport::~OpeningImport()
{
    // Runs in a destructor: the grid's rows are dropped without a word.
    try {
        // An edit in progress is cancelled before closing. Exceptions stop here, since one that
        // leaves a destructor ends the program.
        if (m_work->isOpen()) {
            if (m_work->isEditing())
                m_work->cancel();
            m_work->close();
        }
    } catch (...) {
    }
}

QString OpeningImport::Caption(Mode mode)
{
    return mode == Accounts ? QStringLiteral("科目期初金额导入") : QStringLiteral("部门科目期初金额导入");
}

QStringList OpeningImport::GridColumns(Mode mode)
{
    // The first tab-separated part is the field name, which ColumnOnEnter reads back. The columns
    // that only show the row must stay in front, because it takes them by count from the start.
    QStringList c{QStringLiteral("SBJ_NO\t11\t科目代号\tF"), QStringLiteral("SBJ_NAME\t24\t科目名称\tF")};
    if (mode == Departments)
        c << QStringLiteral("DEP_NO\t2\t部~门\tF");
    c << QStringLiteral("IS_DEBIT\t2\t方~向\tF") << QStringLiteral("DOL_NO\t4\t币别\tF")
      << QStringLiteral("N_AMT\t18\t本位币期初余额\tF") << QStringLiteral("F_AMT\t18\t外币期初余额\tF");
    return c;
}

// Reads the chart in number order and writes one work row per lowest-level account, or one per
// account and department. Accounts with others below them are only reported when they hold an
// opening.
void OpeningImport::fill()
{
    auto db = DataDatabase().get();
    const ResultSet chart = Query(db, acsbj::kTable)
                                .select({acsbj::kSbjNo, acsbj::kSbjName, acsbj::kIsDebit, acsbj::kDolNo, acsbj::kIsFor,
                                         acsbj::kIsC12, acsbj::kNdAmt[0], acsbj::kNcAmt[0], acsbj::kFdAmt00,
                                         acsbj::kFcAmt00})
                                .orderBy(acsbj::kSbjNo)
                                .exec();
    QStringList departments;
    QHash<QString, QVariantList> depRows;   // account + department: TRU_D00, TRU_C00, FD_AMT00, FC_AMT00
    QHash<QString, QStringList> depsOfAccount;
    if (m_mode == Departments) {
        const ResultSet deps = Query(db, depart::kTable).select({depart::kDepNo}).orderBy(depart::kDepNo).exec();
        for (int i = 0; i < deps.size(); ++i)
            departments << deps.text(i, depart::kDepNo);
        const ResultSet bgm = Query(db, acbgm::kTable)
                                  .select({acbgm::kSbjNo, acbgm::kDepNo, acbgm::kTruD[0], acbgm::kTruC[0],
                                           acbgm::kFdAmt00, acbgm::kFcAmt00})
                                  .orderBy(acbgm::kSbjNo)
                                  .exec();
        for (int i = 0; i < bgm.size(); ++i) {
            // The account is trimmed to match the chart loop below. The department stays as read,
            // as it does in the department list, so that the keys meet.
            const QString acc = bgm.text(i, acbgm::kSbjNo).trimmed();
            const QString dep = bgm.text(i, acbgm::kDepNo);
            // The values are taken by position, so indexes 2 to 5 depend on the order of the
            // select above.
            depRows.insert(depKey(acc, dep), {bgm.value(i, 2), bgm.value(i, 3), bgm.value(i, 4), bgm.value(i, 5)});
            depsOfAccount[acc] << dep;
        }
    }

    // This order must match the value lists put together below: number, department if any, the
    // five common values, the two amounts and the mark.
    const QStringList cols = m_mode == Accounts
        ? QStringList{bgbgm::kSbjNo, bgbgm::kSbjName, bgbgm::kIsDebit, bgbgm::kDolNo, bgbgm::kIsFor, bgbgm::kIsC12,
                      bgbgm::kNAmt, bgbgm::kFAmt, bgbgm::kIsUpd}
        : QStringList{bgbgm::kSbjNo, bgbgm::kDepNo, bgbgm::kSbjName, bgbgm::kIsDebit, bgbgm::kDolNo, bgbgm::kIsFor,
                      bgbgm::kIsC12, bgbgm::kNAmt, bgbgm::kFAmt, bgbgm::kIsUpd};
    auto temp = m_work->databasePtr();
    {
        Transaction tx(temp);
        BulkInsert rows(temp, m_work->tableName(), cols);
        for (int i = 0; i < chart.size(); ++i) {
            const QString no = chart.text(i, acsbj::kSbjNo).trimmed();
            // The balance-sheet accounts come first in number order.
            if (no.isEmpty() || no.at(0) >= QLatin1Char('4'))
                break;
            const QString next = i + 1 < chart.size() ? chart.text(i + 1, acsbj::kSbjNo).trimmed() : QString();
            // In sorted order an account's first sub-account follows it directly. With 1101,
            // 110101, 1102 the first is a parent, because 110101 is longer and begins with it;
            // 110101 is a leaf. The last account has no follower and is a leaf too.
            const bool leaf = !(next.size() > no.size() && next.startsWith(no));
            const bool debit = chart.value(i, acsbj::kIsDebit).toBool();
            const SideColumns side = accountColumns(debit);
            const QVariantList common{chart.value(i, acsbj::kSbjName), debit, chart.value(i, acsbj::kDolNo),
                                      chart.value(i, acsbj::kIsFor), chart.value(i, acsbj::kIsC12)};
            if (m_mode == Accounts) {
                // Only the account's own side is read; an amount on the opposite side is neither
                // shown nor reported.
                const double n = chart.number(i, side.amount);
                if (!leaf) {
                    if (n != 0)
                        reportParent(no, n);
                    continue;
                }
                rows.insert(QVariantList{no} + common + QVariantList{n, chart.number(i, side.foreign), false});
                continue;
            }
            // Positions in the stored list of four: a debit account uses 0 and 2, a credit account
            // 1 and 3.
            const int amountAt = debit ? 0 : 1;
            const int foreignAt = debit ? 2 : 3;
            if (!leaf) {
                // Goes through the departments that have stored rows for this account, not the
                // department file, and reports each amount on its own.
                for (const QString& dep : depsOfAccount.value(no)) {
                    const double n = depRows.value(depKey(no, dep)).value(amountAt).toDouble();
                    if (n != 0)
                        reportParent(no, n);
                }
                continue;
            }
            // A leaf gets a row for each department, so that new amounts can be entered: 3
            // accounts and 4 departments give 12 rows. Where nothing is stored the lookup yields
            // an empty list, whose missing values read as 0.
            for (const QString& dep : std::as_const(departments)) {
                const QVariantList stored = depRows.value(depKey(no, dep));
                const double n = stored.value(amountAt).toDouble();
                const double f = stored.value(foreignAt).toDouble();
                rows.insert(QVariantList{no, dep} + common + QVariantList{n, f, false});
            }
        }
        tx.commit();
    }
    // Opened only after the commit, so the table shows the complete set of rows.
    m_work->open();
    m_work->first();
}

// The base amount can always be edited, the foreign one only on a row whose account is flagged for
// foreign currency.
bool OpeningImport::CellEditable(const QString& field)
{
    if (field.compare(bgbgm::kNAmt, Qt::CaseInsensitive) == 0)
        return true;
    return field.compare(bgbgm::kFAmt, Qt::CaseInsensitive) == 0 && m_work->hasRecord()
        && m_work->field(bgbgm::kIsFor).asBoolean();
}

// Gives the column the cursor should really land in. Entering F_AMT on an account without foreign
// currency, or one of the fixed columns, leads to N_AMT.
QString OpeningImport::ColumnOnEnter(const QString& column)
{
    if (column.compare(bgbgm::kFAmt, Qt::CaseInsensitive) == 0 && !CellEditable(bgbgm::kFAmt))
        return bgbgm::kNAmt;
    // The fixed columns only show the row: the cursor stays in its amounts.
    const QStringList fixed = GridColumns(m_mode).mid(0, FixedColumns(m_mode));
    for (const QString& c : fixed)
        if (c.section(QLatin1Char('\t'), 0, 0).compare(column, Qt::CaseInsensitive) == 0)
            return bgbgm::kNAmt;
    return column;
}

// Posts a row still being edited, so its new amount counts and beforePost marks it.
void OpeningImport::postIfEditing()
{
    if (m_work->isOpen() && m_work->isEditing())
        m_work->post();
}

// Debit openings less credit openings over the whole grid. Debits of 1000 and 500 against a credit
// of 1500 give 0.
double OpeningImport::Difference()
{
    postIfEditing();
    Table& w = *m_work;
    const Table::Bookmark here = w.bookmark();
    // The grid is held still while the loop moves through the rows, and has to be released on both
    // ways out.
    w.disableControls();
    double sum = 0;
    try {
        for (w.first(); !w.eof() && w.hasRecord(); w.next()) {
            const double n = w.field(bgbgm::kNAmt).asFloat();
            sum = RoundAmount(AmountDecimals, sum + (w.field(bgbgm::kIsDebit).asBoolean() ? n : -n));
        }
        // The user's row is found again after the walk; an empty table may have no valid bookmark
        // to return to.
        if (here.valid())
            w.gotoBookmark(here);
    } catch (...) {
        w.enableControls();
        throw;
    }
    w.enableControls();
    return sum;
}

// Difference posts an open edit first, so both the trial check and Save judge the amount typed
// last.
void OpeningImport::CheckImportBalanced()
{
    const double d = Difference();
    if (d != 0)
        ShowMsg(QStringLiteral("期初不平衡, 无法存档 ") + generalNumber(d), 1);
}

void OpeningImport::VerifyBalanced()
{
    CheckImportBalanced();
    ShowMsg(QStringLiteral("期初试算平衡!"), 2);
}

void OpeningImport::Save()
{
    CheckImportBalanced();
    auto db = DataDatabase().get();
    Table& w = *m_work;
    const Table::Bookmark here = w.bookmark();
    w.disableControls();
    try {
        // Every marked row or none: openings half written would leave the
        // books out of balance.
        Transaction tx(db);
        for (w.first(); !w.eof() && w.hasRecord(); w.next()) {
            // Rows never posted since the fill carry no mark, and what the books hold for them is
            // left alone.
            if (!w.field(bgbgm::kIsUpd).asBoolean())
                continue;
            const QString no = w.field(bgbgm::kSbjNo).asString().trimmed();
            // The side is read again from the chart, because it decides the columns written and
            // may have changed since the grid was filled.
            const QVariant side =
                Query(db, acsbj::kTable).select({acsbj::kIsDebit}).where(Cond::eq(acsbj::kSbjNo, no)).limit(1).scalar();
            if (!side.isValid())
                continue;   // no longer in the chart
            const double n = w.field(bgbgm::kNAmt).asFloat();
            const double f = w.field(bgbgm::kFAmt).asFloat();
            if (m_mode == Accounts) {
                const SideColumns c = accountColumns(side.toBool());
                // Sets the two columns of the account's side; the opposite side keeps what it
                // holds.
                Update(db, acsbj::kTable).set(c.amount, n).set(c.foreign, f).where(Cond::eq(acsbj::kSbjNo, no)).exec();
                continue;
            }
            const QString dep = w.field(bgbgm::kDepNo).asString();
            const SideColumns c = departmentColumns(side.toBool());
            const Cond row = Cond::eq(acbgm::kSbjNo, no) && Cond::eq(acbgm::kDepNo, dep);
            // A department may have no row yet for this account. An update that hits nothing is
            // therefore followed by an insert, with the current user as its creator.
            if (Update(db, acbgm::kTable).set(c.amount, n).set(c.foreign, f).where(row).exec() == 0)
                InsertRow(db, acbgm::kTable,
                          {{acbgm::kSbjNo, no}, {acbgm::kDepNo, dep}, {acbgm::kUsername, CurrentUserName},
                           {c.amount, n}, {c.foreign, f}});
        }
        tx.commit();
        if (here.valid())
            w.gotoBookmark(here);
    } catch (...) {
        w.enableControls();
        throw;
    }
    w.enableControls();
    // Reached only after the commit. If saving fails the flag stays set and Leave still asks.
    m_changed = false;
}

// Sets the amounts in the grid to zero; the books change only with a later Save. Returns -1 if the
// user declines, otherwise the number of rows cleared.
int OpeningImport::Clear()
{
    if (ShowMsg(QStringLiteral("是否确定清除期初资料?"), 3) != 1)
        return -1;
    postIfEditing();
    Table& w = *m_work;
    const Table::Bookmark here = w.bookmark();
    int count = 0;
    {
        ProgressShown progress(QStringLiteral("清除中..., 请稍待"));
        w.disableControls();
        try {
            for (w.first(); !w.eof() && w.hasRecord(); w.next()) {
                StepProgress(QStringLiteral("%1 清除中...").arg(w.field(bgbgm::kSbjName).asString().trimmed()));
                // Rows already at zero are skipped, so they are neither marked for saving nor
                // counted.
                if (w.field(bgbgm::kNAmt).asFloat() == 0 && w.field(bgbgm::kFAmt).asFloat() == 0)
                    continue;
                EditWithRetry(w);
                w.setValue(bgbgm::kNAmt, 0.0);
                w.setValue(bgbgm::kFAmt, 0.0);
                w.setValue(bgbgm::kIsUpd, true);
                w.post();
                ++count;
            }
            if (here.valid())
                w.gotoBookmark(here);
        } catch (...) {
            // A row caught halfway through its change is cancelled, so the table isn't left in
            // edit mode.
            if (w.isEditing())
                w.cancel();
            w.enableControls();
            throw;
        }
        w.enableControls();
    }
    if (count > 0)
        ShowMsg(QStringLiteral("共计清除期初余额共 %1 笔").arg(count), 2);
    else
        ShowMsg(QStringLiteral("期初无任何资料可供清除"), 2);
    m_changed = true;
    return count;
}

// True means the window may close. The open edit is posted first because the post is what sets
// m_changed; testing earlier would miss an amount just typed.
bool OpeningImport::Leave()
{
    postIfEditing();
    if (!m_changed)
        return true;
    return ShowMsg(QStringLiteral("数据已异动,是否确定不存档离开?"), 3) == 1;
}

OpeningImport::Drill OpeningImport::DrillTarget()
{
    if (!m_work->hasRecord())
        return Drill::None;
    return DrillTargetOf(m_work->field(bgbgm::kSbjNo).asString().trimmed());
}

// Tests in order and takes the first match: receivables, payables, then an entry in ACC12. The
// first two compare main accounts only, so with role 114401 the account 114402 also leads to the
// receivables.
OpeningImport::Drill OpeningImport::DrillTargetOf(const QString& account)
{
    auto db = DataDatabase().get();
    const ResultSet par = Query(db, accpar::kTable)
                              .select({accpar::kSbj1144, accpar::kSbj2143})
                              .limit(1)
                              .exec();
    const QString main = account.left(4);
    const auto sameMain = [&](const QString& field) {
        // Missing parameters and an empty role both count as no match, so an unset role can't
        // claim an account.
        const QString role = par.isEmpty() ? QString() : par.text(0, field).trimmed();
        return !role.isEmpty() && role.left(4) == main;
    };
    if (!main.isEmpty() && sameMain(accpar::kSbj1144))
        return Drill::Receivables;
    if (!main.isEmpty() && sameMain(accpar::kSbj2143))
        return Drill::Payables;
    if (Query(db, acc12::kTable).where(Cond::eq(acc12::kSbjNo, account)).exists())
        return Drill::ControlAccount;
    return Drill::None;
}

} // namespace qw
