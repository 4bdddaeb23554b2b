#pragma once
// base of the tax prints made of text lines · no function · engine: none
// The print layouts of the tax windows whose rows are whole lines of text:
// one grid column showing the DATA field of a work table made for each print,
// with no frame or grid lines (the lines, or the overprinted form, carry
// their own). Overprints use a single empty row under their page labels.
#include "frame/ui/print/TReportFm.h"

#include <memory>

namespace qw {

class TTextLinesRFm : public TReportFm {
    Q_OBJECT
public:
    ~TTextLinesRFm() override;

protected:
    // `gridWidth`: the width of the one grid column.
    TTextLinesRFm(int gridWidth, QWidget* parent);

    // After TReportFm::FormCreate(): no frame, column or row lines.
    void noLines();
    // The work table `name` made anew (DATA and a flag field), out of print
    // meanwhile.
    void prepareRows(const QString& name, int dataWidth, const QString& flagField, int flagWidth);
    // prepareRows() with the one empty row of an overprint, opened and
    // paginated.
    void prepareOverprintRow(const QString& name, int dataWidth);
    // The work table opened as the printed table.
    void openRows();
    // The lines kept in m_lines as a spreadsheet, one a row.
    void saveLinesAsSheet(const QString& fileName, int columnWidth) const;

    std::unique_ptr<Table> m_rows;
    QStringList m_lines;
};

} // namespace qw
