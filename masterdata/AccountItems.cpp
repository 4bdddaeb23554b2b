#include "masterdata/AccountItems.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>

namespace qw {

namespace {

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kIWidth = QStringLiteral("I_WIDTH");
const QString kDWidth = QStringLiteral("D_WIDTH");
const QString kIName = QStringLiteral("I_NAME");

QString flagField(int n) { return QStringLiteral("A_ON%1").arg(n, 2, 10, QLatin1Char('0')); }

const QStringList& limitFields()
{
    static const QStringList l = {QStringLiteral("D_AMT"), QStringLiteral("C_AMT"), QStringLiteral("B_AMT")};
    return l;
}

void postIfEditing(Table& t)
{
    if (t.isOpen() && t.isEditing())
        t.post();
}

// A work table closed without keeping what was being typed; never throws
// (it runs in destructors).
void discardWork(const std::unique_ptr<Table>& t) noexcept
{
    try {
        if (t && t->isOpen()) {
            if (t->isEditing())
                t->cancel();
            t->close();
        }
    } catch (...) {
    }
}

// Writes from the work rows into `target` in one transaction, so a failure
// leaves the stored rows as they were; then closes `target`.
void writeFromWork(Table& work, Table& target, const std::function<void()>& write)
{
    {
        Transaction tx(target.databasePtr());
        work.disableControls();
        try {
            write();
        } catch (...) {
            if (target.isEditing())
                target.cancel();
            work.enableControls();
            throw;
        }
        work.enableControls();
        tx.commit();
    }
    target.close();
}

// The account's row put into edit, or appended when it has none.
void editOrAppend(Table& acsbja, bool exists, const QString& no)
{
    if (exists) {
        acsbja.edit();
    } else {
        acsbja.append();
        acsbja.setValue(kSbjNo, no);
    }
}

} // namespace

// ---------------------------------------------------------------- definitions

ItemDefinitions::ItemDefinitions()
{
    TablePtr src = OpenTable(QStringLiteral("A_DEF"));
    m_work = std::make_unique<Table>(nullptr, QString());
    CopyToWorkTable(*src, *m_work, 2, QStringLiteral("_A_def"));
    CloseTable(src);
    Table& w = *m_work;
    const struct {
        const char* field;
        const char* title;
    } titles[] = {{"D_FILE", "分类"},     {"D_NAME", "项目"},     {"D_KIND", "类型"},
                  {"D_WIDTH", "最大宽度"}, {"I_NAME", "项目名称"}, {"I_WIDTH", "输入宽度"}};
    for (const auto& t : titles)
        w.field(QString::fromLatin1(t.field)).props().displayLabel = QString::fromUtf8(t.title);
    for (const QString& f : {kDWidth, kIWidth})
        w.field(f).props().getText = [](const Field& fld) { return WidthText(fld.asFloat()); };
    // A width above the largest the column allows is lowered to it.
    w.beforePost.add([](Table& t) {
        const double largest = t.field(kDWidth).asFloat();
        if (t.field(kIWidth).asFloat() > largest)
            t.setValue(kIWidth, largest);
    });
    w.first();
}

ItemDefinitions::~ItemDefinitions() { discardWork(m_work); }

bool ItemDefinitions::IsFixedColumn(const QString& field)
{
    static const QStringList fixed = {QStringLiteral("D_FILE"), QStringLiteral("D_NAME"), QStringLiteral("D_KIND"),
                                      kDWidth};
    return fixed.contains(field, Qt::CaseInsensitive);
}

bool ItemDefinitions::CellReadOnly(const QString& field)
{
    if (IsFixedColumn(field))
        return true;
    if (field.compare(kIWidth, Qt::CaseInsensitive) == 0)
        return m_work->field(kIWidth).asFloat() == 0;
    return field.compare(kIName, Qt::CaseInsensitive) != 0;
}

void ItemDefinitions::BeginEdit(const QString& column)
{
    if (column.compare(kIWidth, Qt::CaseInsensitive) == 0 && m_work->field(kIWidth).asFloat() == 0)
        ShowMsg(QStringLiteral("默认值, 无法修改"), 1);
    if (IsFixedColumn(column))
        return;
    m_work->edit();
}

QString ItemDefinitions::ColumnOnEnter(const QString& column)
{
    if (column.compare(kIWidth, Qt::CaseInsensitive) == 0 && m_work->field(kIWidth).asFloat() == 0)
        return kIName;
    return column;
}

QString ItemDefinitions::WidthText(double width)
{
    return width == 0 ? QStringLiteral("默认值") : FormatFloat(QStringLiteral("#,##0.00"), width);
}

int ItemDefinitions::CurrentItem() { return m_work->recNo(); }

bool ItemDefinitions::ValuesEnabled()
{
    const int n = CurrentItem();
    return n >= 1 && n <= kUserItemCount && m_work->field(kIWidth).asFloat() > 0;
}

void ItemDefinitions::Save()
{
    Table& w = *m_work;
    postIfEditing(w);
    auto db = DataDatabase().get();
    Table target(db, QStringLiteral("A_DEF"));
    target.open();
    writeFromWork(w, target, [&] {
        target.first();
        for (w.first(); !w.eof() && w.hasRecord() && target.hasRecord() && !target.eof(); w.next()) {
            target.edit();
            target.setValue(kIName, w.field(kIName).value());
            target.setValue(kIWidth, w.field(kIWidth).value());
            target.setValue(QStringLiteral("USERNAME"), w.field(QStringLiteral("USERNAME")).value());
            target.post();
            target.next();
        }
    });
}

// ---------------------------------------------------------------- value lists

QString ItemValueTableName(int itemNo) { return QStringLiteral("A_DEF%1").arg(itemNo, 2, 10, QLatin1Char('0')); }

ItemValueList::ItemValueList(int itemNo, const QString& itemName, int width) : m_name(itemName), m_width(width)
{
    m_table = OpenTable(ItemValueTableName(itemNo));
    m_table->beforePost.add([](Table& t) {
        if (t.hasField(QStringLiteral("USERNAME")))
            t.setValue(QStringLiteral("USERNAME"), CurrentUserName);
    });
    Field f = m_table->field(kIName);
    f.props().displayLabel = itemName;
    f.props().displayWidth = width;
}

ItemValueList::~ItemValueList()
{
    try {
        Close();
    } catch (...) {
    }
}

QString ItemValueList::caption() const { return QStringLiteral("定义项") + QStringLiteral(" - ") + m_name; }

void ItemValueList::Close()
{
    if (!m_table || !m_table->isOpen())
        return;
    if (m_table->isEditing()) {
        if (m_table->field(kIName).asString().trimmed().isEmpty())
            m_table->cancel();
        else
            m_table->post();
    }
    CloseTable(m_table);
}

// ---------------------------------------------------------------- items and limits per account

AccountSwitchesEditor::AccountSwitchesEditor(Mode mode) : m_mode(mode)
{
    auto db = DataDatabase().get();
    // Leaf accounts in key order, with their names.
    const ResultSet chart = Query(db, QStringLiteral("ACSBJ"))
                                .select({kSbjNo, QStringLiteral("SBJ_NAME")})
                                .orderBy(kSbjNo)
                                .exec();
    auto names = std::make_shared<QHash<QString, QString>>();
    QStringList leaves;
    for (int i = 0; i < chart.size(); ++i) {
        const QString no = chart.text(i, kSbjNo).trimmed();
        names->insert(no, chart.text(i, QStringLiteral("SBJ_NAME")).trimmed());
        const QString next = i + 1 < chart.size() ? chart.text(i + 1, kSbjNo).trimmed() : QString();
        if (!StartsWith(no, next))
            leaves << no;
    }
    QHash<QString, QVariantMap> stored;
    {
        Table a(db, QStringLiteral("ACSBJA"));
        a.open();
        for (a.first(); !a.eof() && a.hasRecord(); a.next())
            stored.insert(a.field(kSbjNo).asString().trimmed(), a.rowValues());
        a.close();
    }
    const ResultSet defs = Query(db, QStringLiteral("A_DEF")).select({kIName}).limit(kUserItemCount).exec();
    for (int i = 0; i < kUserItemCount; ++i)
        m_titles << (i < defs.size() ? defs.text(i, kIName).trimmed() : QString());

    m_work = std::make_unique<Table>(nullptr, QString());
    PrepareWorkTable(*m_work, mode == Items ? QStringLiteral("_AcsbjA") : QStringLiteral("_AcsbjB"),
                     db->tableDef(QStringLiteral("ACSBJA")).fields, {kSbjNo});
    FieldDef nameDef;
    nameDef.name = QStringLiteral("SBJ_NAME");
    nameDef.size = 24;
    m_work->addCalcField(nameDef, [names](Table& t) -> QVariant {
        return names->value(t.field(kSbjNo).asString().trimmed());
    });
    Table& w = *m_work;
    w.open();
    {
        auto wdb = w.databasePtr();
        Transaction tx(wdb);
        for (const QString& no : leaves) {
            w.append();
            w.setValue(kSbjNo, no);
            const auto it = stored.constFind(no);
            if (it != stored.cend()) {
                if (mode == Items) {
                    for (int n = 1; n <= kUserItemCount; ++n)
                        w.setValue(flagField(n), it->value(flagField(n)).toBool());
                } else {
                    for (const QString& f : limitFields())
                        w.setValue(f, it->value(f).toDouble());
                }
            }
            w.post();
        }
        tx.commit();
    }
    w.field(kSbjNo).props().displayLabel = QStringLiteral("会计科目代号");
    w.field(QStringLiteral("SBJ_NAME")).props().displayLabel = QStringLiteral("会计科目");
    for (int n = 1; n <= kUserItemCount; ++n)
        w.field(flagField(n)).props().displayLabel = m_titles[n - 1];
    const char* limitTitles[] = {"借方最大值", "贷方最大值", "余额最大值"};
    for (int i = 0; i < limitFields().size(); ++i) {
        Field f = w.field(limitFields()[i]);
        f.props().displayLabel = QString::fromUtf8(limitTitles[i]);
        SetAmountFieldFormat(f, AmountDecimals);
        f.props().setText = [](Field& fld, const QString& text) { AmountFieldSetText(fld, text); };
    }
    w.afterPost.add([this](Table&) {
        if (!m_loading)
            m_changed = true;
    });
    m_loading = false;
    m_changed = false;
    w.first();
}

AccountSwitchesEditor::~AccountSwitchesEditor() { discardWork(m_work); }

QString AccountSwitchesEditor::FirstColumnField() const
{
    return m_showNumber ? kSbjNo : QStringLiteral("SBJ_NAME");
}

QString AccountSwitchesEditor::FirstColumnTitle() const
{
    if (!m_toggled)
        return QStringLiteral("会计科目");
    return m_showNumber ? QStringLiteral("会计科目代号") : QStringLiteral("会计科目名称");
}

bool AccountSwitchesEditor::Leave()
{
    postIfEditing(*m_work);
    if (!m_changed)
        return true;
    return ShowMsg(QStringLiteral("数据已异动,是否确定不存档离开?"), 3) == 1;
}

void AccountSwitchesEditor::Save()
{
    Table& w = *m_work;
    postIfEditing(w);
    auto db = DataDatabase().get();
    Table acsbja(db, QStringLiteral("ACSBJA"));
    acsbja.open();
    writeFromWork(w, acsbja, [&] {
        if (m_mode == Items)
            saveItems(acsbja);
        else
            saveLimits(acsbja);
    });
    m_changed = false;
}

void AccountSwitchesEditor::saveItems(Table& acsbja)
{
    Table& w = *m_work;
    auto db = acsbja.databasePtr();
    for (w.first(); !w.eof() && w.hasRecord(); w.next()) {
        const QString no = w.field(kSbjNo).asString().trimmed();
        bool any = false;
        for (int n = 1; n <= kUserItemCount; ++n)
            any = any || w.field(flagField(n)).asBoolean();
        const bool exists = acsbja.findKey({no});
        if (any) {
            editOrAppend(acsbja, exists, no);
            for (int n = 1; n <= kUserItemCount; ++n)
                acsbja.setValue(flagField(n), w.field(flagField(n)).asBoolean());
            acsbja.post();
        } else if (exists) {
            if (!acsbja.field(QStringLiteral("AMT_ON")).asBoolean()) {
                acsbja.remove();
            } else {
                // The limits in force stay; only the items go.
                acsbja.edit();
                for (int n = 1; n <= kUserItemCount; ++n)
                    acsbja.setValue(flagField(n), false);
                acsbja.post();
            }
        }
        Update(db, QStringLiteral("ACSBJ"))
            .set(QStringLiteral("IS_DEF"), any)
            .where(Cond::eq(kSbjNo, no) && Cond::ne(QStringLiteral("IS_DEF"), any))
            .exec();
    }
}

void AccountSwitchesEditor::saveLimits(Table& acsbja)
{
    Table& w = *m_work;
    auto db = acsbja.databasePtr();
    for (w.first(); !w.eof() && w.hasRecord(); w.next()) {
        const QString no = w.field(kSbjNo).asString().trimmed();
        bool any = false;
        for (const QString& f : limitFields())
            any = any || w.field(f).asFloat() != 0;
        const bool exists = acsbja.findKey({no});
        if (any) {
            editOrAppend(acsbja, exists, no);
            for (const QString& f : limitFields())
                acsbja.setValue(f, w.field(f).asFloat());
            acsbja.setValue(QStringLiteral("AMT_ON"), true);
            acsbja.post();
        } else if (exists) {
            bool hasItems = Query(db, QStringLiteral("ACSBJ"))
                                .where(Cond::eq(kSbjNo, no) && Cond::eq(QStringLiteral("IS_DEF"), true))
                                .exists();
            for (int n = 1; n <= kUserItemCount && !hasItems; ++n)
                hasItems = acsbja.field(flagField(n)).asBoolean();
            if (!hasItems) {
                acsbja.remove();
            } else {
                // The items stay; no limit is in force any more.
                acsbja.edit();
                for (const QString& f : limitFields())
                    acsbja.setValue(f, 0.0);
                acsbja.setValue(QStringLiteral("AMT_ON"), false);
                acsbja.post();
            }
        }
    }
}

} // namespace qw
