#pragma once
// base of the prints of 统一发票明细表 and 零税率销售清单 · no function · engine: none
// Print layout of a list made of whole text lines in byte columns, one line a
// row, in a fixed pitch where a Chinese character is two columns wide; a new
// sheet starts at each line flagged "NEW" from the third line on.
#include "tax/ui/TTextLinesRFm.h"
#include "tax/InvoiceDetail.h"

#include <memory>

namespace qw {

class TLineListRFm : public TTextLinesRFm {
    Q_OBJECT
public:
    struct Shape {
        QString title;
        QString table;       // the work table
        QString flagField;   // its flag field beside DATA
        int columns = 0;
        int rowHeight = 14;
        bool wide = false;   // A3 landscape, else A4 portrait
    };
    explicit TLineListRFm(const Shape& shape, QWidget* parent = nullptr);
    ~TLineListRFm() override;
    // The lines into the work table (DATA and the flag).
    void BuildList(const InvoiceListText& list);
    // The lines as a spreadsheet, one a row.
    void SaveAsSheet(const QString& fileName) const;

protected:
    void FormCreate() override;

private:
    Shape m_shape;
};

} // namespace qw
