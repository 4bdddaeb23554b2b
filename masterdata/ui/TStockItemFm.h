#pragma once
// base of 期初单品建档 and 期初料品建档 · no function · engine: masterdata/StockItemEntry.h
// The window shape the product and material windows share: the items on the
// left, their fields on the panel, the grid of the current item's rows
// (members, bill rows) under it, and the number change asked in an input box.
#include "masterdata/StockItemEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

namespace qw {

class TStockItemFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TStockItemFm(StockItemEntryController* controller, QWidget* parent);

    QTableView* DBGrid2 = nullptr;   // the current item's rows
    TableGridModel* detailModel() const { return m_detailModel; }

    // The input box of a number change; nothing when cancelled.
    static std::optional<QString> AskItemText(QWidget* parent, const QString& title, const QString& prompt,
                                              const QString& text);

protected:
    // The panel's usual edits, from row 0; gives the next free row.
    int addItemEdits();
    void setDetailColumns(const QStringList& fields, const QStringList& captions);
    void OnStateChanged(int state) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    StockItemEntryController* m_item;
    TableGridModel* m_detailModel = nullptr;
};

} // namespace qw
