#pragma once
// Pictures the program draws itself: the tool-box picture of each function
// number (used when the data root's picture folder has none), the
// application's icon, and the pictures of the operation guide.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qw {

// The program's own picture of a function (32 × 32): its first character on
// a tile in the colour of its menu; 0 the empty tool box's picture; numbers
// without a picture of their own get a neutral tile.
QPixmap BuiltInFunctionGlyph(int number);
QIcon ApplicationIconPicture();
// A picture of the operation guide (size × size) for a caption; the hover
// picture is lit.
QPixmap GuidePicture(const QString& caption, int group, int size, bool hover);
// The colour of a menu group by function number (for tiles).
QColor FunctionTileColor(int number);

} // namespace qw
