#include "masterdata/OpeningImport.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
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

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kDepNo = QStringLiteral("DEP_NO");
const QString kSbjName = QStringLiteral("SBJ_NAME");
const QString kIsDebit = QStringLiteral("IS_DEBIT");
const QString kDolNo = QStringLiteral("DOL_NO");
const QString kIsFor = QStringLiteral("IS_FOR");
const QString kIsC12 = QStringLiteral("IS_C12");
const QString kNAmt = QStringLiteral("N_AMT");
const QString kFAmt = QStringLiteral("F_AMT");
const QString kIsUpd = QStringLiteral("IS_UPD");

QString generalNumber(double x) { return QString::number(x, 'g', 15); }

void reportParent(const QString& account, double amount)
{
    ShowMsg(account + QStringLiteral(" 非最低阶科目, 有期初金额 ") + generalNumber(amount), 2);
}

// The opening columns of a side: base currency, foreign currency.
struct SideColumns {
    QString amount;
    QString foreign;
};
SideColumns accountColumns(bool debit)
{
    return debit ? SideColumns{QStringLiteral("ND_AMT00"), QStringLiteral("FD_AMT00")}
                 : SideColumns{QStringLiteral("NC_AMT00"), QStringLiteral("FC_AMT00")};
}
SideColumns departmentColumns(bool debit)
{
    return debit ? SideColumns{QStringLiteral("TRU_D00"), QStringLiteral("FD_AMT00")}
                 : SideColumns{QStringLiteral("TRU_C00"), QStringLiteral("FC_AMT00")};
}

QString depKey(const QString& account, const QString& dep) { return account + QChar(0x1f) + dep; }

} // namespace

OpeningImport::OpeningImport(Mode mode) : m_mode(mode), m_work(std::make_unique<Table>(nullptr, QString()))
{
    const TableDef& tpl = DataDatabase().get()->tableDef(mode == Accounts ? QStringLiteral("BGSBJ")
                                                                           : QStringLiteral("BGBGM"));
    QList<FieldDef> fields = tpl.fields;
    fields.append(FieldDef{QStringLiteral("STATE"), FieldType::Integer});
    PrepareWorkTable(*m_work, mode == Accounts ? QStringLiteral("_BgSbj") : QStringLiteral("_BGBGM"), fields,
                     tpl.primaryKey);
    m_work->afterOpen.add([](Table& t) {
        const struct {
            const char* field;
            const char* label;
        } labels[] = {{"SBJ_NO", "科目代号"}, {"SBJ_NAME", "科目名称"}, {"DEP_NO", "部门"}, {"IS_DEBIT", "方向"},
                      {"DOL_NO", "币别"},     {"N_AMT", "本位币期初余额"}, {"F_AMT", "外币期初余额"}};
        for (const auto& l : labels)
            if (Field f = t.findField(QString::fromLatin1(l.field)))
                f.props().displayLabel = QString::fromUtf8(l.label);
        SetAmountFieldFormat(t.field(kNAmt), AmountDecimals);
        SetAmountFieldFormat(t.field(kFAmt), 2);
        t.field(kNAmt).props().setText = [](Field& f, const QString& text) { f.setValue(ParseFieldAmount(f, text)); };
        t.field(kIsDebit).props().getText = [](const Field& f) {
            return f.asBoolean() ? QStringLiteral("借") : QStringLiteral("贷");
        };
    });
    m_work->beforePost.add([this](Table& t) {
        if (m_loading)
            return;
        t.setValue(kIsUpd, true);
        m_changed = true;
    });
    fill();
    m_loading = false;
}

OpeningImport::~OpeningImport()
{
    // Runs in a destructor: the grid's rows are dropped without a word.
    try {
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
    QStringList c{QStringLiteral("SBJ_NO\t11\t科目代号\tF"), QStringLiteral("SBJ_NAME\t24\t科目名称\tF")};
    if (mode == Departments)
        c << QStringLiteral("DEP_NO\t2\t部~门\tF");
    c << QStringLiteral("IS_DEBIT\t2\t方~向\tF") << QStringLiteral("DOL_NO\t4\t币别\tF")
      << QStringLiteral("N_AMT\t18\t本位币期初余额\tF") << QStringLiteral("F_AMT\t18\t外币期初余额\tF");
    return c;
}

void OpeningImport::fill()
{
    auto db = DataDatabase().get();
    const ResultSet chart = Query(db, QStringLiteral("ACSBJ"))
                                .select({kSbjNo, kSbjName, kIsDebit, kDolNo, kIsFor, kIsC12,
                                         QStringLiteral("ND_AMT00"), QStringLiteral("NC_AMT00"),
                                         QStringLiteral("FD_AMT00"), QStringLiteral("FC_AMT00")})
                                .orderBy(kSbjNo)
                                .exec();
    QStringList departments;
    QHash<QString, QVariantList> depRows;   // account + department: TRU_D00, TRU_C00, FD_AMT00, FC_AMT00
    QHash<QString, QStringList> depsOfAccount;
    if (m_mode == Departments) {
        const ResultSet deps = Query(db, QStringLiteral("DEPART")).select({kDepNo}).orderBy(kDepNo).exec();
        for (int i = 0; i < deps.size(); ++i)
            departments << deps.text(i, kDepNo);
        const ResultSet bgm = Query(db, QStringLiteral("ACBGM"))
                                  .select({kSbjNo, kDepNo, QStringLiteral("TRU_D00"), QStringLiteral("TRU_C00"),
                                           QStringLiteral("FD_AMT00"), QStringLiteral("FC_AMT00")})
                                  .orderBy(kSbjNo)
                                  .exec();
        for (int i = 0; i < bgm.size(); ++i) {
            const QString acc = bgm.text(i, kSbjNo).trimmed();
            const QString dep = bgm.text(i, kDepNo);
            depRows.insert(depKey(acc, dep), {bgm.value(i, 2), bgm.value(i, 3), bgm.value(i, 4), bgm.value(i, 5)});
            depsOfAccount[acc] << dep;
        }
    }

    const QStringList cols = m_mode == Accounts
        ? QStringList{kSbjNo, kSbjName, kIsDebit, kDolNo, kIsFor, kIsC12, kNAmt, kFAmt, kIsUpd}
        : QStringList{kSbjNo, kDepNo, kSbjName, kIsDebit, kDolNo, kIsFor, kIsC12, kNAmt, kFAmt, kIsUpd};
    auto temp = m_work->databasePtr();
    {
        Transaction tx(temp);
        BulkInsert rows(temp, m_work->tableName(), cols);
        for (int i = 0; i < chart.size(); ++i) {
            const QString no = chart.text(i, kSbjNo).trimmed();
            // The balance-sheet accounts come first in number order.
            if (no.isEmpty() || no.at(0) >= QLatin1Char('4'))
                break;
            const QString next = i + 1 < chart.size() ? chart.text(i + 1, kSbjNo).trimmed() : QString();
            const bool leaf = !(next.size() > no.size() && next.startsWith(no));
            const bool debit = chart.value(i, kIsDebit).toBool();
            const SideColumns side = accountColumns(debit);
            const QVariantList common{chart.value(i, kSbjName), debit, chart.value(i, kDolNo), chart.value(i, kIsFor),
                                      chart.value(i, kIsC12)};
            if (m_mode == Accounts) {
                const double n = chart.number(i, side.amount);
                if (!leaf) {
                    if (n != 0)
                        reportParent(no, n);
                    continue;
                }
                rows.insert(QVariantList{no} + common + QVariantList{n, chart.number(i, side.foreign), false});
                continue;
            }
            const int amountAt = debit ? 0 : 1;
            const int foreignAt = debit ? 2 : 3;
            if (!leaf) {
                for (const QString& dep : depsOfAccount.value(no)) {
                    const double n = depRows.value(depKey(no, dep)).value(amountAt).toDouble();
                    if (n != 0)
                        reportParent(no, n);
                }
                continue;
            }
            for (const QString& dep : std::as_const(departments)) {
                const QVariantList stored = depRows.value(depKey(no, dep));
                const double n = stored.value(amountAt).toDouble();
                const double f = stored.value(foreignAt).toDouble();
                rows.insert(QVariantList{no, dep} + common + QVariantList{n, f, false});
            }
        }
        tx.commit();
    }
    m_work->open();
    m_work->first();
}

bool OpeningImport::CellEditable(const QString& field)
{
    if (field.compare(kNAmt, Qt::CaseInsensitive) == 0)
        return true;
    return field.compare(kFAmt, Qt::CaseInsensitive) == 0 && m_work->hasRecord()
        && m_work->field(kIsFor).asBoolean();
}

QString OpeningImport::ColumnOnEnter(const QString& column)
{
    if (column.compare(kFAmt, Qt::CaseInsensitive) == 0 && !CellEditable(kFAmt))
        return kNAmt;
    return column;
}

void OpeningImport::postIfEditing()
{
    if (m_work->isOpen() && m_work->isEditing())
        m_work->post();
}

double OpeningImport::Difference()
{
    postIfEditing();
    Table& w = *m_work;
    const Table::Bookmark here = w.bookmark();
    w.disableControls();
    double sum = 0;
    try {
        for (w.first(); !w.eof() && w.hasRecord(); w.next()) {
            const double n = w.field(kNAmt).asFloat();
            sum = RoundAmount(AmountDecimals, sum + (w.field(kIsDebit).asBoolean() ? n : -n));
        }
        if (here.valid())
            w.gotoBookmark(here);
    } catch (...) {
        w.enableControls();
        throw;
    }
    w.enableControls();
    return sum;
}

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
            if (!w.field(kIsUpd).asBoolean())
                continue;
            const QString no = w.field(kSbjNo).asString().trimmed();
            const QVariant side =
                Query(db, QStringLiteral("ACSBJ")).select({kIsDebit}).where(Cond::eq(kSbjNo, no)).limit(1).scalar();
            if (!side.isValid())
                continue;   // no longer in the chart
            const double n = w.field(kNAmt).asFloat();
            const double f = w.field(kFAmt).asFloat();
            if (m_mode == Accounts) {
                const SideColumns c = accountColumns(side.toBool());
                Update(db, QStringLiteral("ACSBJ")).set(c.amount, n).set(c.foreign, f).where(Cond::eq(kSbjNo, no)).exec();
                continue;
            }
            const QString dep = w.field(kDepNo).asString();
            const SideColumns c = departmentColumns(side.toBool());
            const Cond row = Cond::eq(kSbjNo, no) && Cond::eq(kDepNo, dep);
            if (Update(db, QStringLiteral("ACBGM")).set(c.amount, n).set(c.foreign, f).where(row).exec() == 0)
                InsertRow(db, QStringLiteral("ACBGM"),
                          {{kSbjNo, no}, {kDepNo, dep}, {QStringLiteral("USERNAME"), CurrentUserName},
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
    m_changed = false;
}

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
                StepProgress(QStringLiteral("%1 清除中...").arg(w.field(kSbjName).asString().trimmed()));
                if (w.field(kNAmt).asFloat() == 0 && w.field(kFAmt).asFloat() == 0)
                    continue;
                EditWithRetry(w);
                w.setValue(kNAmt, 0.0);
                w.setValue(kFAmt, 0.0);
                w.setValue(kIsUpd, true);
                w.post();
                ++count;
            }
            if (here.valid())
                w.gotoBookmark(here);
        } catch (...) {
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
    return DrillTargetOf(m_work->field(kSbjNo).asString().trimmed());
}

OpeningImport::Drill OpeningImport::DrillTargetOf(const QString& account)
{
    auto db = DataDatabase().get();
    const ResultSet par = Query(db, QStringLiteral("ACCPAR"))
                              .select({QStringLiteral("SBJ_1144"), QStringLiteral("SBJ_2143")})
                              .limit(1)
                              .exec();
    const QString main = account.left(4);
    const auto sameMain = [&](const QString& field) {
        const QString role = par.isEmpty() ? QString() : par.text(0, field).trimmed();
        return !role.isEmpty() && role.left(4) == main;
    };
    if (!main.isEmpty() && sameMain(QStringLiteral("SBJ_1144")))
        return Drill::Receivables;
    if (!main.isEmpty() && sameMain(QStringLiteral("SBJ_2143")))
        return Drill::Payables;
    if (Query(db, QStringLiteral("ACC12")).where(Cond::eq(kSbjNo, account)).exists())
        return Drill::ControlAccount;
    return Drill::None;
}

} // namespace qw
