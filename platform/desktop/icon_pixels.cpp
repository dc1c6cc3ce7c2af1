// Build tool: turns an icon image into the raw pixels WExeApplication reads
// for the window icon (see iconFrom there), so that the running program
// copies the icon instead of decoding it; and makes the icon file a Windows
// program carries as its resource.
//
// icon_pixels IN OUT
// OUT holds the width and the height as 32-bit unsigned integers, then the
// rows top to bottom, each pixel a 32-bit premultiplied ARGB value (the
// toolkit's ARGB32_Premultiplied), all in the byte order of this machine.
//
// icon_pixels --ico OUT PNG...
// OUT is an icon file with one image of each PNG, stored as the PNG itself
// (which Windows reads from Vista on), smallest first; each PNG must be
// square and at most 256 pixels across.
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

void putLittle(QByteArray &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

int writeIco(const char *outName, int count, char **pngNames)
{
    struct Entry {
        int size;
        QByteArray png;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        QFile in(QString::fromLocal8Bit(pngNames[i]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "icon_pixels: cannot read %s\n", pngNames[i]);
            return 1;
        }
        const QByteArray png = in.readAll();
        const QImage image = QImage::fromData(png, "PNG");
        if (image.isNull() || image.width() != image.height() || image.width() > 256) {
            std::fprintf(stderr, "icon_pixels: %s is no square PNG of at most 256 pixels\n", pngNames[i]);
            return 1;
        }
        entries.push_back({image.width(), png});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.size < b.size; });
    // The header, one 16-byte directory entry per image, then the images;
    // all numbers little-endian, a size of 256 written as 0.
    QByteArray out;
    putLittle(out, 0, 2);
    putLittle(out, 1, 2);
    putLittle(out, std::uint32_t(entries.size()), 2);
    std::uint32_t offset = 6 + 16 * std::uint32_t(entries.size());
    for (const Entry &entry : entries) {
        putLittle(out, std::uint32_t(entry.size & 0xff), 1);
        putLittle(out, std::uint32_t(entry.size & 0xff), 1);
        putLittle(out, 0, 1);  // no palette
        putLittle(out, 0, 1);  // reserved
        putLittle(out, 1, 2);  // planes
        putLittle(out, 32, 2); // bits per pixel
        putLittle(out, std::uint32_t(entry.png.size()), 4);
        putLittle(out, offset, 4);
        offset += std::uint32_t(entry.png.size());
    }
    for (const Entry &entry : entries)
        out.append(entry.png);
    QFile file(QString::fromLocal8Bit(outName));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", outName);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::string_view(argv[1]) == "--ico")
        return writeIco(argv[2], argc - 3, argv + 3);
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels IN OUT | icon_pixels --ico OUT PNG...\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "icon_pixels: cannot read %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    const std::uint32_t size[2] = {std::uint32_t(image.width()), std::uint32_t(image.height())};
    bool written = out.write(reinterpret_cast<const char *>(size), sizeof size) == qint64(sizeof size);
    const qint64 row = qint64(image.width()) * 4;
    for (int y = 0; written && y < image.height(); ++y)
        written = out.write(reinterpret_cast<const char *>(image.constScanLine(y)), row) == row;
    if (!written || !out.flush()) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
