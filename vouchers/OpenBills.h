#pragma once
// What is still open to settle (冲帐): the open bills of a receivable or
// payable partner and the open items of a control account, and the
// multiple-choice offset pickers over them ("帐款冲销") without their window:
// the columns, the caption, the selection kept in the order it was made.
#include "frame/data/TableAccess.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace qw {

// The open bills of one partner on a main account: the opening items of the
// receivables (or payables) and every voucher line of the open year whose
// KEY_RP is the partner and whose SBJ4_NO is the main account; bills
// (SBJ_AB and CSH_NO) whose line effects sum to 0 at the amount decimals are
// removed. The work table of StartOpenBillTables, indexed on SBJ_AB;CSH_NO,
// left at its end; the caller frees it. Shows progress.
TablePtr BuildOpenBillTable(const QString& mainAccount, const QString& partner, bool receivable);

// The open items of a control account in the work table "_T_C12" of TempDB
// (ID1_NOS the first keyWidth columns of the description, JRN_NO, ITEM,
// DSP_NAME, JRAMT, DEL_FLAG, RATE, FOR_AMT, FORCE_DC, SBJ_NO; primary index
// ID1_NOS;JRN_NO;ITEM), from the account's opening items (LYC12) and its
// voucher lines up to dateLimit (invalid: no limit). With partnerOnly only
// the items whose first 8 columns are the key (a partner abbreviation left-
// aligned in 8). Key groups whose line effects sum to 0 at the amount
// decimals are deleted (deleteSettled) or get DEL_FLAG. Shows progress;
// leaves `table` open on its first row.
namespace openitemrows {
inline const QString kTable = QStringLiteral("_T_C12");
inline const QString kId1Nos = QStringLiteral("ID1_NOS");   // the item's key
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kDelFlag = QStringLiteral("DEL_FLAG");   // the item is settled
inline const QString kRate = QStringLiteral("RATE");
inline const QString kForAmt = QStringLiteral("FOR_AMT");
inline const QString kForceDc = QStringLiteral("FORCE_DC");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kKeyIndex = QStringLiteral("T_C12_1");   // ID1_NOS;JRN_NO;ITEM
} // namespace openitemrows
void BuildOpenItems(Table& table, const QString& account, int keyWidth, const QString& key, bool partnerOnly,
                    bool deleteSettled, const QDate& dateLimit = QDate());

// ---- the pickers

struct OffsetColumn {
    QString field;      // a field of the table, "Selected" for the check box, DSP_ID1..3 for codes
    int width = 0;      // in characters
    QString caption;
    QString group;      // title over several columns, empty for none
    bool amount = false;
};

struct OffsetPickerSpec {
    QString caption;
    QList<OffsetColumn> columns;
    int formWidth = 0;           // 0: the picker's own
    // Codes of a control account: DSP_ID1..3 are cut from DSP_NAME at these widths.
    QList<int> codeWidths;
};

// "应收帐款多笔冲销(空白键切换选择)" or its payable twin, over the open bills.
OffsetPickerSpec ArApOffsetSpec(Table& bills, bool receivable);
// Over a control account's open items: code 3 width = 40 - width 1 - width 2;
// with id2Flag 2 or more code 1 (the partner) gets no column. The column
// captions are cut from `captions` at the code widths.
OffsetPickerSpec ControlOffsetSpec(Table& items, int id2Flag, int width1, const QString& account,
                                   const QString& captions, int width2);

// The rows chosen, in the order they were chosen (1-based record numbers).
class OffsetSelection {
public:
    void toggle(int recNo);
    void set(int recNo, bool selected);
    void selectAll(int count);   // rows 1..count, in order
    void clear() { m_order.clear(); }
    bool isSelected(int recNo) const { return m_order.contains(recNo); }
    int count() const { return int(m_order.size()); }
    const QList<int>& order() const { return m_order; }
    // The pickers' result list: the record numbers as text.
    QStringList list() const;

private:
    QList<int> m_order;
};

// The grid of a picker: the table's rows read once, the columns its
// OffsetPickerSpec names, the check box of the selection. Roles beyond the
// display text: CheckStateRole on the check column, TextAlignmentRole,
// RedInkRole (true for a FORCE_DC row's amount cell) and SelectedRole (true
// on every cell of a chosen row).
class OffsetPickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { RedInkRole = Qt::UserRole + 1, SelectedRole };
    // Of the heads: the title standing over a column (the grid's group row).
    static constexpr int GroupRole = Qt::UserRole + 3;

    OffsetPickerModel(Table& table, const OffsetPickerSpec& spec, QObject* parent = nullptr);

    const OffsetPickerSpec& spec() const { return m_spec; }
    OffsetSelection& selection() { return m_sel; }
    int checkColumn() const;
    bool isRedInk(int row) const;

    // Enter, a click on the check box, the space bar: the row's choice flips.
    void toggleRow(int row);
    void selectAll();
    void selectNone();
    // The result of the picker: true when at least one row was chosen.
    bool result(QStringList& list) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QString cellText(int row, const OffsetColumn& c) const;

    OffsetPickerSpec m_spec;
    OffsetSelection m_sel;
    std::vector<QVariantMap> m_rows;
};

} // namespace qw
