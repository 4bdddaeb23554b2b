#pragma once
// The company picture of the printouts (the picture file of the company
// settings), one way for every report and print layout: read once per change
// of the file, drawn into its place scaled with its aspect kept. A picture
// that is not set, missing or unreadable is a null image: nothing is drawn,
// no room is kept for it and nobody is told.
#include <QImage>
#include <QRectF>

namespace qw {

// The picture of CompanyPictureFile; null when there is none to draw.
QImage CompanyPicture();

// Where a picture of `size` goes inside `box`: as large as fits with its
// aspect kept (never enlarged beyond `maxScale`), placed by `align`. Empty
// for an empty size or box.
QRectF FitPicture(const QSizeF& size, const QRectF& box, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                  double maxScale = 1e9);

} // namespace qw
