#include "StyleImages.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>
#include <QStyle>
#include <QWidget>

// The Fusion style draws a group box's frame from an image of its own, which
// it loads by file name when it first paints one. Qt's image reader, given a
// file name alone, offers the file to every installed image-format plugin
// before its own PNG reader, and so loads them all (the SVG library with
// one) for a frame. The image is put into the pixmap cache beforehand, read
// by the PNG reader directly, under the key the style's load looks for.
// That key is the toolkit's own, private make-up, checked on Qt 6.4.2, 6.8.2
// and 6.11.2; were it different in another version, the style would just
// load the image itself as before, and tst_platform's
// groupBoxIsDrawnWithoutImagePlugins fails.
void PrimeStyleImages(const QWidget *window)
{
    static bool primed = false;
    if (primed || window->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    primed = true;
    const QFileInfo file(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    if (!file.exists())
        return;
    // "qt_pixmap", the path, then the modification time, the size and the
    // pixmap type, each as the bytes of its value in memory order, low
    // nibble first.
    QString key = QStringLiteral("qt_pixmap") + file.absoluteFilePath();
    auto appendHex = [&key](auto value) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i) {
            key += QLatin1Char("0123456789abcdef"[bytes[i] & 0xf]);
            key += QLatin1Char("0123456789abcdef"[bytes[i] >> 4]);
        }
    };
    appendHex(static_cast<uint>(file.lastModified().toSecsSinceEpoch()));
    appendHex(static_cast<qint64>(file.size()));
    appendHex(uint(0)); // a pixmap, not a bitmap
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return;
    QImageReader reader(file.filePath(), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        QPixmapCache::insert(key, QPixmap::fromImage(image));
}
