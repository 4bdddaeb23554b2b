#pragma once
// The ".REP" layout file of a print layout: an ini file with one section per
// control of the layout's report panel (depth first, in child order), the
// keys of each kind in a fixed order:
//   grid:            RowsPerPage, RowHeight, RowHeights[n], ColWidths[n],
//                    Font.Name, Font.Size, Font.Color, Font.Style,
//                    BoundsLine, HorzLine, VertLine
//   label, edit:     Left, Top, Width, Height, Printable, Font.Name,
//                    Font.Size, Font.Color, Font.Style, TEXT
//   memo:            the same; line breaks in TEXT are the bytes FF FF
//   other controls:  Left, Top, Width, Height, Printable
#include <QString>
#include <QStringList>

class QWidget;

namespace qw {

// The layout class name less a leading "T" and a trailing "Fm" (any case).
QString LayoutNameFromClass(const QString& className);
// Adds ".REP" when the name has no extension, the program's folder when it has none.
QString NormaliseLayoutFileName(const QString& name);

struct LayoutLoadResult {
    bool damaged = false;     // nothing was applied
    QStringList problems;     // keys missing or unreadable: their controls kept the current value
    // The message for the user, empty when the file was read cleanly.
    QString message(const QString& file) const;
};

// Writes the tree under `root`; other sections of an existing file stay,
// unless the file is damaged: that one is replaced whole. EMyRpErr when the
// file cannot be written.
void SaveLayoutFile(const QString& file, QWidget* root);
// Reads the tree under `root`. EMyRpErr "模板文件 %s 不存在  " for a missing file.
// A damaged file changes nothing.
LayoutLoadResult LoadLayoutFile(const QString& file, QWidget* root);

} // namespace qw
