/*
 * Gathers voucher lines into work tables of open bills or open items, nets the lines of each bill
 * or item, and removes or flags those that come to zero. The two spec functions then describe the
 * columns in which such a table is offered for offsetting. OffsetPickerModel copies the table's
 * rows into memory and shows them by that spec, while OffsetSelection keeps the chosen rows as
 * record numbers from 1. Those numbers follow the table's order when the model was built, so the
 * table must keep that order for as long as they are used.
 */
#include "vouchers/OpenBills.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/shell/UiPort.h"
#include "vouchers/LineDspLayouts.h"

#include <QHash>
#include <map>

namespace qw {

namespace {

// The picker's columns of a control account's codes, DSP_ID1 to DSP_ID3: the
// pieces of the description at the code widths, not fields of the table.
const QString kCodeColumn = QStringLiteral("DSP_ID");

// Red ink counts against plain amounts: 500 plain and 500 red sum to 0.
double effectOf(double amount, bool red)
{
    return red ? -amount : amount;
}

// Hides the progress display on every way out of the block, an exception included.
struct ProgressScope {
    explicit ProgressScope(const QString& title) { ShowProgress(title); }
    ~ProgressScope() { HideProgress(); }
};

} // namespace

// ---------------------------------------------------------------- open bills

TablePtr BuildOpenBillTable(const QString& mainAccountIn, const QString& partnerIn, bool receivable)
{
    ProgressScope progress(QStringLiteral("资料整理中．．．"));
    // Compared with the SBJ4_NO of the lines, so a longer account number is cut to its first four
    // characters.
    const QString mainAccount = mainAccountIn.trimmed().left(4);
    const QString partner = TrimRight(partnerIn);

    TablePtr bills = NewTable(t_rp::kTable, TempDatabase());
    StartOpenBillTables(*bills, true, receivable, partner);

    // The partner's voucher lines follow each other on KEY_RP; the index
    // ignores letter case and trailing blanks may differ, so each line is
    // checked as it stands.
    {
        TablePtr lines = OpenTable(acjrm::kTable, QStringLiteral("ACJRM5"));
        // The upper bound is the partner followed by kPartnerWidth blanks, which keeps keys padded
        // with blanks inside the range.
        lines->setRange({partner}, {partner + QString(kPartnerWidth, QLatin1Char(' '))});
        for (lines->first(); !lines->eof(); lines->next()) {
            if (TrimRight(lines->field(acjrm::kKeyRp).asString()) != partner)
                continue;
            StepProgress(QStringLiteral("%1 整理中...").arg(lines->field(acjrm::kJrnNo).asString()));
            // The range goes by partner alone, and the partner may have lines under other main
            // accounts.
            if (lines->field(acjrm::kSbj4No).asString().trimmed() != mainAccount)
                continue;
            AddOpenBillLine(*bills, *lines);
        }
        CloseTable(lines);
    }

    // Bill by bill: a bill whose effects sum to nothing is settled.
    struct Bill {
        QString partner, number;
        double sum = 0;
    };
    std::vector<Bill> settled;
    Bill cur;
    bool have = false;
    int n = 0;
    // Ends the current bill and notes it when it is settled. The sum is rounded first because
    // doubles leave residues: 0.1 + 0.2 - 0.3 is not exactly 0 and would keep a settled bill open.
    const auto close = [&] {
        if (have && RoundAmount(AmountDecimals, cur.sum) == 0)
            settled.push_back(cur);
    };
    for (bills->first(); !bills->eof(); bills->next()) {
        StepProgress(QStringLiteral("整理第 %1 笔资料").arg(++n));
        const QString ab = bills->field(t_rp::kSbjAb).asString();
        const QString no = bills->field(t_rp::kCshNo).asString();
        // A change of partner or bill number starts a new bill, so the rows of one bill must stand
        // together in the table's order; scattered rows would be summed as separate bills.
        if (!have || ab != cur.partner || no != cur.number) {
            close();
            cur = Bill{ab, no, 0};
            have = true;
        }
        cur.sum += effectOf(bills->field(t_rp::kJramt).asFloat(), bills->field(t_rp::kForceDc).asBoolean());
    }
    // No change of number follows the last bill, so it is closed here. For an empty table `have`
    // is still false and nothing is noted.
    close();
    // The settled bills are deleted after the walk, so the cursor never stands on a row being
    // removed, and in one transaction, so they go together or not at all.
    if (!settled.empty()) {
        auto db = bills->databasePtr();
        Transaction tx(db);
        for (const Bill& b : settled)
            DeleteRows(db, t_rp::kTable, Cond::eq(t_rp::kSbjAb, b.partner) && Cond::eq(t_rp::kCshNo, b.number));
        tx.commit();
        // The rows were deleted by statement and not through the open table, which therefore has
        // to read them again.
        bills->refresh();
    }
    bills->last();
    return bills;
}

// ---------------------------------------------------------------- open items

void BuildOpenItems(Table& table, const QString& accountIn, int keyWidthIn, const QString& key, bool partnerOnly,
                    bool deleteSettled, const QDate& dateLimit)
{
    const QString account = accountIn.trimmed();
    const int keyWidth = qMax(1, keyWidthIn);
    // Fitted in the same way as the line descriptions it is compared with below, so that both
    // sides have the same width.
    const QString partnerKey = DbcsFit(key, kPartnerWidth);

    const QList<FieldDef> fields = {
        {openitemrows::kId1Nos, FieldType::String, keyWidth, 0},
        {openitemrows::kJrnNo, FieldType::String, 9, 0},
        {openitemrows::kItem, FieldType::Float, 0, 0},
        {openitemrows::kDspName, FieldType::String, kDspWidth, 0},
        {openitemrows::kJramt, FieldType::Float, 0, 2},
        {openitemrows::kDelFlag, FieldType::Boolean, 0, 0},
        {openitemrows::kRate, FieldType::Float, 0, 4},
        {openitemrows::kForAmt, FieldType::Float, 0, 2},
        {openitemrows::kForceDc, FieldType::Boolean, 0, 0},
        {openitemrows::kSbjNo, FieldType::String, 10, 0},
    };
    // An opening item may carry the number and item of a voucher line: the
    // order's index does not refuse equal keys.
    IndexDef order;
    order.name = openitemrows::kKeyIndex;
    order.fields = {openitemrows::kId1Nos, openitemrows::kJrnNo, openitemrows::kItem};
    // Letter case counts here as it does in the map of items, so keys that differ only in case
    // remain separate items.
    order.caseInsensitive = false;
    // The table stays closed while its work table is set up and filled, and is opened at the end
    // on the finished rows.
    table.close();
    PrepareWorkTable(table, openitemrows::kTable, fields, {}, {order});
    auto work = table.databasePtr();

    // The values given to the insert below must follow this order. DEL_FLAG is left out: the
    // settling pass sets it.
    const QStringList cols = {openitemrows::kId1Nos, openitemrows::kJrnNo,  openitemrows::kItem,
                              openitemrows::kDspName, openitemrows::kJramt, openitemrows::kRate,
                              openitemrows::kForAmt, openitemrows::kForceDc, openitemrows::kSbjNo};
    // Lines per item in the work table's key order, for the settling pass.
    std::map<QString, std::pair<double, int>> items;
    int n = 0;   // one count through the three passes, as the progress shows it
    {
        Transaction tx(work);
        BulkInsert ins(work, openitemrows::kTable, cols);
        // Takes the rows of one source into the work table and the item sums. `counted` is true
        // for voucher lines, which step the progress and obey the cut-off date; opening items do
        // neither, and their query selects no date.
        const auto add = [&](const ResultSet& rs, bool counted) {
            for (int i = 0; i < rs.size(); ++i) {
                if (counted) {
                    StepProgress(QStringLiteral("整理中... 第 %1 笔").arg(++n));
                    // A line dated on the limit itself is still taken; an invalid limit takes all
                    // dates.
                    if (dateLimit.isValid() && rs.value(i, acjrm::kJrnDa).toDate() > dateLimit)
                        continue;
                }
                const QString dsp = rs.text(i, acjrm::kDspName);
                if (partnerOnly && DbcsFit(dsp, kPartnerWidth) != partnerKey)
                    continue;
                // The item's key is the front of the description at the key width: with a width of
                // 10, two lines that agree in the first 10 columns belong to one item, whatever
                // follows.
                const QString id = DbcsFit(dsp, keyWidth);
                const double amount = rs.number(i, acjrm::kJramt);
                const bool red = rs.value(i, acjrm::kForceDc).toBool();
                ins.insert({id, rs.value(i, acjrm::kJrnNo), rs.value(i, acjrm::kItem), dsp, amount,
                            rs.value(i, acjrm::kRate), rs.value(i, acjrm::kForAmt), red, account});
                auto& item = items[id];
                // The first number is the item's net effect, which decides whether it is settled;
                // the second counts its lines and serves the progress alone.
                item.first += effectOf(amount, red);
                ++item.second;
            }
        };
        // The opening items name these fields as the lines do.
        const QStringList src = {acjrm::kJrnNo, acjrm::kItem,   acjrm::kDspName, acjrm::kJramt,
                                 acjrm::kRate,  acjrm::kForAmt, acjrm::kForceDc};
        auto year = DataDatabase().get();
        // A year's book without the opening-items table is accepted; the items then come from the
        // voucher lines alone.
        if (year->hasTable(lyc12::kTable))
            add(Query(year, lyc12::kTable).select(src).where(Cond::eq(lyc12::kSbjNo, account)).exec(), false);
        // Through the account index, which ignores letter case. Every line of
        // the account counts in the progress, also those after the cut-off.
        const Cond lines = Cond::eq(acjrm::kSbjNo, account).noCase() && Cond::eq(acjrm::kSbjNo, account);
        const ResultSet all = Query(year, acjrm::kTable)
                                  .select(QStringList(src) << acjrm::kJrnDa)
                                  .where(lines)
                                  .orderBy(acjrm::kJrnDa)
                                  .exec();
        add(all, true);

        for (const auto& [id, item] : items) {
            // The progress runs over the item's lines again, and once more when it is settled: 3
            // voucher lines within the cut-off step the count 6 times in all, or 9 times when they
            // cancel out.
            for (int i = 0; i < item.second; ++i)
                StepProgress(QStringLiteral("结转中... 第 %1 笔").arg(++n));
            // An item with a balance left stays as it is. 300 plain against 200 red and 100 red
            // gives 0 and goes on to be settled.
            if (RoundAmount(AmountDecimals, item.first) != 0)
                continue;
            for (int i = 0; i < item.second; ++i)
                StepProgress(QStringLiteral("删除中... 第 %1 笔").arg(++n));
            const Cond group = Cond::eq(openitemrows::kId1Nos, id);
            // Settled items either leave the table or stay in it with DEL_FLAG set, as the caller
            // chose; the whole group shares one key, so one statement covers it.
            if (deleteSettled)
                DeleteRows(work, openitemrows::kTable, group);
            else
                Update(work, openitemrows::kTable).set(openitemrows::kDelFlag, true).where(group).exec();
        }
        tx.commit();
    }
    table.setIndexName(order.name);
    table.open();
    table.first();
}

// ---------------------------------------------------------------- picker layouts

OffsetPickerSpec ArApOffsetSpec(Table& bills, bool receivable)
{
    OffsetPickerSpec s;
    s.caption = QStringLiteral("应") + (receivable ? QStringLiteral("收") : QStringLiteral("付"))
        + QStringLiteral("帐款多笔冲销(空白键切换选择)");
    // The partner in the heading is read from the first row, which moves the table's cursor. An
    // empty table gives empty brackets.
    bills.first();
    const QString partner = bills.hasRecord() ? bills.field(t_rp::kSbjAb).asString().trimmed() : QString();
    const QString group = QStringLiteral("(") + partner + QStringLiteral(")凭证摘要");
    // "Selected" is no field of the table: the model draws it as a check box from the selection.
    // The last value of a column marks an amount, which is right-aligned and may show in red.
    s.columns = {
        {QStringLiteral("Selected"), 3, QStringLiteral("选"), QString(), false},
        {t_rp::kJrnNo, 9, QStringLiteral("凭证编号"), QString(), false},
        {t_rp::kCshNo, 9, QStringLiteral("帐单号码"), group, false},
        {t_rp::kR16, 23, QStringLiteral("备注"), group, false},
        {t_rp::kJramt, 16, QStringLiteral("凭证金额"), QString(), true},
    };
    return s;
}

OffsetPickerSpec ControlOffsetSpec(Table& items, int id2Flag, int width1, const QString& account,
                                   const QString& captions, int width2)
{
    OffsetPickerSpec s;
    // The third code takes what the first two leave of the description; when nothing is left, its
    // column is not added.
    const int width3 = kDspWidth - width1 - width2;
    // From 2 upwards the first code holds the partner: it goes into the caption, and its own
    // column is left out as it would repeat on the rows.
    const bool partner = id2Flag >= 2;
    items.first();
    const QString head = partner ? (items.hasRecord()
                                        ? DbcsLeft(items.field(openitemrows::kId1Nos).asString(), kPartnerWidth).trimmed()
                                        : QString())
                                 : account.trimmed();
    s.caption = head + QStringLiteral(" 多笔冲销(空白键或Enter切换选取)");
    if (!partner)
        s.formWidth = 616;
    // The first width is kept even when its column is not shown, because cellText adds up the
    // widths before a code to find where it starts.
    s.codeWidths = {width1, width2, qMax(0, width3)};
    // The captions come as one text laid out like a description, so they are cut at the same
    // widths as the codes.
    const QStringList titles = SplitDsp(captions, s.codeWidths);
    const QString group = QStringLiteral("凭证摘要");
    s.columns << OffsetColumn{QStringLiteral("Selected"), 3, QStringLiteral("选"), QString(), false}
              << OffsetColumn{openitemrows::kJrnNo, 9, QStringLiteral("凭证编号"), QString(), false};
    const auto code = [](int n) { return kCodeColumn + QString::number(n); };
    if (!partner)
        s.columns << OffsetColumn{code(1), width1, titles.value(0).trimmed(), group, false};
    s.columns << OffsetColumn{code(2), width2, titles.value(1).trimmed(), group, false};
    if (width3 > 0)
        s.columns << OffsetColumn{code(3), width3, titles.value(2).trimmed(), group, false};
    s.columns << OffsetColumn{openitemrows::kJramt, 16, QStringLiteral("凭证金额"), QString(), true};
    return s;
}

// ---------------------------------------------------------------- selection

void OffsetSelection::toggle(int recNo)
{
    set(recNo, !isSelected(recNo));
}

// Selecting a record twice keeps its first place. One taken out and chosen again goes to the end:
// choosing 3 and 1, then dropping 3 and choosing it again, gives 1, 3.
void OffsetSelection::set(int recNo, bool selected)
{
    if (selected && !m_order.contains(recNo))
        m_order.append(recNo);
    else if (!selected)
        m_order.removeAll(recNo);
}

void OffsetSelection::selectAll(int count)
{
    // The order of earlier choices is given up: with 3 records the list becomes 1, 2, 3 even if 3
    // had been chosen first.
    m_order.clear();
    for (int i = 1; i <= count; ++i)
        m_order.append(i);
}

QStringList OffsetSelection::list() const
{
    // The numbers come out in the order of choice, not sorted.
    QStringList out;
    for (int n : m_order)
        out << QString::number(n);
    return out;
}

// ---------------------------------------------------------------- picker grid

OffsetPickerModel::OffsetPickerModel(Table& table, const OffsetPickerSpec& spec, QObject* parent)
    : QAbstractTableModel(parent), m_spec(spec)
{
    // The fields of an open-bill table and of an open-item table, and every
    // field the picker shows.
    QStringList wanted = {t_rp::kJrnNo, t_rp::kCshNo,   t_rp::kR16,     t_rp::kSbjAb, openitemrows::kDspName,
                          t_rp::kJramt, t_rp::kForceDc, openitemrows::kId1Nos};
    for (const OffsetColumn& c : spec.columns)
        if (!wanted.contains(c.field, Qt::CaseInsensitive))
            wanted << c.field;
    // The rows are copied once and the cursor is left at the end; later changes to the table do
    // not reach the model.
    for (table.first(); !table.eof(); table.next()) {
        QVariantMap row;
        // The list covers both kinds of table, so a field may be missing. "Selected" and the code
        // pieces find no field either and are worked out when a cell is shown.
        for (const QString& f : wanted)
            if (table.hasField(f))
                row.insert(f, table.field(f).value());
        m_rows.push_back(row);
    }
}

int OffsetPickerModel::checkColumn() const
{
    // With no check column the result is -1, which matches no valid index, so flags and setData
    // then offer nothing to tick.
    for (int i = 0; i < m_spec.columns.size(); ++i)
        if (m_spec.columns[i].field == QLatin1String("Selected"))
            return i;
    return -1;
}

bool OffsetPickerModel::isRedInk(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].value(t_rp::kForceDc).toBool();
}

void OffsetPickerModel::toggleRow(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    // Model rows count from 0 and the selection from 1, so row 0 is record 1.
    m_sel.toggle(row + 1);
    // The whole row is announced, since SelectedRole answers for all its cells and not just the
    // check box.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void OffsetPickerModel::selectAll()
{
    m_sel.selectAll(int(m_rows.size()));
    // An empty model has no cell to name as the first or last one changed.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void OffsetPickerModel::selectNone()
{
    m_sel.clear();
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool OffsetPickerModel::result(QStringList& list) const
{
    // The caller's list is overwritten even when nothing is chosen and false is returned.
    list = m_sel.list();
    return !list.isEmpty();
}

int OffsetPickerModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OffsetPickerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_spec.columns.size());
}

QString OffsetPickerModel::cellText(int row, const OffsetColumn& c) const
{
    const QVariantMap& r = m_rows[size_t(row)];
    if (c.amount)
        return FormatAmount(AmountDecimals, true, false, r.value(c.field).toDouble());
    if (c.field.startsWith(kCodeColumn)) {
        // The digits after DSP_ID number the piece, counted from 1. With widths 6, 4 and 10,
        // DSP_ID3 starts at 1 + 6 + 4 = 11 and is 10 wide.
        const int n = c.field.mid(kCodeColumn.size()).toInt();
        const QList<int>& w = m_spec.codeWidths;
        int from = 1;
        for (int i = 0; i < n - 1 && i < w.size(); ++i)
            from += w[i];
        // A piece number beyond the list of widths gets width 0 from value().
        return DbcsMid(r.value(openitemrows::kDspName).toString(), from, w.value(n - 1));
    }
    const QVariant v = r.value(c.field);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return FormatDateText(true, v.toDate());
    return v.toString();
}

QVariant OffsetPickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size() || index.column() >= m_spec.columns.size())
        return {};
    const OffsetColumn& c = m_spec.columns[index.column()];
    const bool check = c.field == QLatin1String("Selected");
    switch (role) {
    case Qt::DisplayRole:
        // The check column gives no text; its state goes out under CheckStateRole.
        return check ? QVariant() : QVariant(cellText(index.row(), c));
    case Qt::CheckStateRole:
        return check ? QVariant(m_sel.isSelected(index.row() + 1) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        return c.amount ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                        : QVariant(int((check ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    // Red ink colours the amount cell alone, while SelectedRole below holds for the full row.
    case RedInkRole:
        return c.amount && isRedInk(index.row());
    case SelectedRole:
        return m_sel.isSelected(index.row() + 1);
    default:
        return {};
    }
}

QVariant OffsetPickerModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Row headers fall to the base class, which numbers them from 1, in step with the record
    // numbers of the selection.
    if (o != Qt::Horizontal || section < 0 || section >= m_spec.columns.size())
        return QAbstractTableModel::headerData(section, o, role);
    const OffsetColumn& c = m_spec.columns[section];
    if (role == Qt::DisplayRole)
        return c.caption;
    if (role == GroupRole)
        return c.group;
    if (role == Qt::TextAlignmentRole)
        return int((c.amount ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags OffsetPickerModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool OffsetPickerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != checkColumn())
        return false;
    // Anything but Qt::Checked counts as off, a partly checked state included.
    const bool on = value.toInt() == Qt::Checked;
    // toggleRow flips the state, so a request for the state the row already has must stop here or
    // it would be reversed. It still reports success.
    if (on == m_sel.isSelected(index.row() + 1))
        return true;
    toggleRow(index.row());
    return true;
}

} // namespace qw
