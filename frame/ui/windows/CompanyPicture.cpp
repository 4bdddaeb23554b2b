/*
 * Loads the company picture, keeping the last one decoded, and works out the rectangle a picture
 * is drawn in.
 */
#include "frame/ui/windows/CompanyPicture.h"

#include "frame/session/Globals.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

namespace qw {

QImage CompanyPicture()
{
    // Every page of a long report asks: the file is read again only when it changed.
    static QString cachedPath;
    static QDateTime cachedTime;
    static qint64 cachedSize = -1;
    static QImage cached;
    const QString path = CompanyPictureFile;
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    if (!fi.isFile())
        return {};
    // Path, time and size together tell whether the file changed. A failed read is kept too, as a
    // null image, so an unreadable file is not decoded again for each page.
    if (path != cachedPath || fi.lastModified() != cachedTime || fi.size() != cachedSize) {
        QImageReader reader(path);
        // Applies the orientation stored in the file, so a photo taken sideways comes out upright.
        reader.setAutoTransform(true);
        cached = reader.read();
        cachedPath = path;
        cachedTime = fi.lastModified();
        cachedSize = fi.size();
    }
    return cached;
}

QRectF FitPicture(const QSizeF& size, const QRectF& box, Qt::Alignment align, double maxScale)
{
    if (size.width() <= 0 || size.height() <= 0 || box.width() <= 0 || box.height() <= 0)
        return {};
    // The tightest limit wins: 200 × 100 in a box of 100 × 100 gives min(0.5, 1) = 0.5, so 100 ×
    // 50, and centred vertically it starts 25 below the top.
    const double scale = std::min({box.width() / size.width(), box.height() / size.height(), maxScale});
    const QSizeF s(size.width() * scale, size.height() * scale);
    double x = box.left(), y = box.top();
    if (align & Qt::AlignRight)
        x = box.right() - s.width();
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - s.width()) / 2;
    if (align & Qt::AlignBottom)
        y = box.bottom() - s.height();
    else if (align & Qt::AlignVCenter)
        y = box.top() + (box.height() - s.height()) / 2;
    return QRectF(QPointF(x, y), s);
}

} // namespace qw
