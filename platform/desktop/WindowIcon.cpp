#include "WindowIcon.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <cstdint>
#include <utility>

namespace {

// One size of the icon: raw pixels as desktop/icon_pixels.cpp writes them
// (".argb": width, height, then premultiplied ARGB32 rows, native byte
// order), which are only copied, or a PNG image. PNG is decoded with the
// format named and no guessing: a reader left to guess offers the file to
// every image-format plugin installed, loading each of them (and the SVG
// library with one).
QImage iconImage(const QString &file)
{
    if (file.endsWith(QLatin1String(".argb"))) {
        QFile in(file);
        std::uint32_t size[2] = {0, 0};
        if (!in.open(QIODevice::ReadOnly) || in.read(reinterpret_cast<char *>(size), sizeof size) != qint64(sizeof size))
            return {};
        const qint64 row = qint64(size[0]) * 4;
        if (size[0] == 0 || size[0] > 4096 || size[1] == 0 || size[1] > 4096 || in.size() != qint64(sizeof size) + row * size[1])
            return {};
        QImage image{int(size[0]), int(size[1]), QImage::Format_ARGB32_Premultiplied};
        for (int y = 0; y < image.height(); ++y) {
            if (in.read(reinterpret_cast<char *>(image.scanLine(y)), row) != row)
                return {};
        }
        return image;
    }
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QIcon LoadWindowIcon(const QString &path)
{
    QIcon icon;
    auto add = [&icon](const QString &file) {
        QImage image = iconImage(file);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(image)));
    };
    if (QFileInfo(path).isDir()) {
        // Picked by suffix here: a name filter would bring in the regular
        // expression engine for one pattern.
        QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || file.endsWith(QLatin1String(".argb")))
                add(file);
        }
    } else {
        add(path);
    }
    return icon;
}
