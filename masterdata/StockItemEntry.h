#pragma once
// What the product window (期初单品建档) and the material window (期初料品建档)
// share: an item file with its opening quantity, price and amount, a parent
// item, an account, the built-in item "YEAR-CLOSED", a grid of rows that
// belong to the current item (members, bill rows), and the change of the
// item number across its tables and the voucher lines that name it.
#include "masterdata/PickingEntry.h"

#include <functional>
#include <optional>

namespace qw {

// A text asked of the user (title, prompt, preset); nothing when cancelled.
using TextAsker = std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                                       const QString& text)>;

// Action codes of the item windows beyond the base's; their rights follow
// Find's at positions 4, 5 and 6 after New's.
enum StockItemAction : int {
    ActItemNo = 12,       // the item-number change
    ActItemDetail = 13,   // the window of the item's rows
    ActItemCheck = 14,    // the structure check (products)
};

struct StockItemSpec {
    QString table;          // ACPRD, ACMAT
    QString keyField;       // PRD_NO, MAT_NO
    QString upField;        // UP_PRD, UP_MAT
    QString detailTable;    // APRDM, AMATM: rows keyed by the item first
    QString caption;
    QString rightCode;
    int newRight = 0;       // rights: new, edit, delete, find, then codes 12, 13, 14
    QString numberLabel;    // "品    号"
    QString nameLabel;      // the DESP1 label
    QString upLabel;        // "上级品号"
    QString upError;        // "上级品号错误"
    QString detailRefusal;  // deleting an item with rows
    QString changeTitle;    // "更改品号 -- %1"
    QString changePrompt;   // "新品号:"
    QString findTitle;
    QString findCaptions;
};

class StockItemEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit StockItemEntryController(const StockItemSpec& spec, QObject* parent = nullptr);
    ~StockItemEntryController() override;

    const StockItemSpec& Spec() const { return m_spec; }
    // The rows of the current item, open while the window lives.
    Table* Detail() const { return m_detail.get(); }
    QString CurrentNo() const;

    // Set by the window: the input box of the number change.
    TextAsker AskText;

    // Asks the new number and renames the item. False when nothing was changed.
    bool ChangeItemNo();
    // The checks before the window of the item's rows opens.
    bool CanOpenDetail() { return State() == StBrowse && CanDoAction(ActItemDetail); }

    void Create() override;
    void Destroy() override;

protected:
    // The rename in one transaction; gives the voucher lines changed.
    virtual int RenameItem(const QString& oldNo, const QString& newNo) = 0;

    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

    // The master read again and put on the item, the rows following.
    void ReloadAt(const QString& itemNo);

private:
    void followItem();

    StockItemSpec m_spec;
    std::unique_ptr<Table> m_detail;
    bool m_detailOpen = false;
};

} // namespace qw
