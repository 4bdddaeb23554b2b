#pragma once
// The user-defined items of one voucher line as the items dialog (TAcjrmAFm)
// lays them out: which of the ten items the line's account offers (its
// ACSBJA row, "A_ON%.2d"), their captions and widths (the rows of A_DEF in
// stored order), and where each row, the buttons and the dialog's bottom go.
#include <QList>
#include <QString>

namespace qw {

struct LineItemDef {
    int number = 0;       // 1 .. 10: the field I_NAMEnn
    bool shown = false;   // the account offers it
    QString caption;      // A_DEF.I_NAME
    int width = 0;        // A_DEF.I_WIDTH: the edit's maximum length (0: the field's own)
    bool hasPicker() const { return number <= 3 || number >= 7; }   // 4 a number, 5 and 6 dates
};

// The ten items of an account (an account without an ACSBJA row offers none).
QList<LineItemDef> LineItemDefinitions(const QString& account);

struct LineItemsLayout {
    QList<int> rowTop;    // per item (10 entries): the top of its edit and button, -1 hidden
    int buttonsTop = 0;   // "确认" and "离开"
    int height = 0;       // the dialog's client height
};
// From 18 down, 23 pixels per item shown; the buttons 12 below the last
// row, the dialog 84 below it.
LineItemsLayout LayoutLineItems(const QList<LineItemDef>& items);

// "挑选" and the item's caption; the picker's column captions.
QString LineItemPickTitle(const LineItemDef& item);
QString LineItemPickCaptions(const LineItemDef& item);
// The table of an item's values, "A_DEF%.2d".
QString LineItemValueTable(int number);

} // namespace qw
