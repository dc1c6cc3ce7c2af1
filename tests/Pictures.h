// Two pictures compared pixel by pixel, as QCOMPARE compares them, but a
// failure keeps what it saw: the picture drawn, the one expected and a
// picture of where they differ are written to one folder and named in the
// message, so that whoever reads the log can look at them.
//
// The folder is BWC_PICTURE_DIR, which the test registration sets to a
// folder of the build for each test run (tests/CMakeLists.txt); a test
// started by hand without it writes to "pictures-that-differ" in the
// working directory.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QtGlobal>

namespace pictures {

// Where the pictures of the running test function and data row go, without
// the "-drawn.png" and its kin; made when needed.
inline QString keptPathStem(const QString &what)
{
    QString folder = qEnvironmentVariable("BWC_PICTURE_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("pictures-that-differ");
    QDir().mkpath(folder);
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        name += u'-' + QString::fromUtf8(tag);
    if (!what.isEmpty())
        name += u'-' + what;
    // A data row's name may hold any character; a file name keeps to these.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]+"));
    name.replace(unsafe, QStringLiteral("_"));
    return QDir(folder).absoluteFilePath(name);
}

// Where the two differ, in red on a faded copy of the expected picture; a
// part only one of them covers is drawn in blue.
inline QImage difference(const QImage &drawn, const QImage &expected)
{
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    QImage out(a.size().expandedTo(b.size()), QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const bool inA = a.rect().contains(x, y), inB = b.rect().contains(x, y);
            if (!inA || !inB) {
                out.setPixel(x, y, qRgb(0, 0, 255));
            } else if (a.pixel(x, y) != b.pixel(x, y)) {
                out.setPixel(x, y, qRgb(255, 0, 0));
            } else {
                const int grey = 192 + qGray(b.pixel(x, y)) / 4;
                out.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
    return out;
}

// Keeps `drawn`, `expected` and where they differ under `what`'s stem; the
// words for a failure message, naming where they went.
inline QString keep(const QImage &drawn, const QImage &expected, const QString &what)
{
    const QString stem = keptPathStem(what);
    const bool kept = drawn.save(stem + QStringLiteral("-drawn.png"))
                      && expected.save(stem + QStringLiteral("-expected.png"))
                      && difference(drawn, expected).save(stem + QStringLiteral("-difference.png"));
    return QStringLiteral("%1 %2-{drawn,expected,difference}.png")
        .arg(kept ? QStringLiteral("kept as") : QStringLiteral("could not keep"), stem);
}

// True when `drawn` and `expected` are the same picture; otherwise the test
// fails with a message that names the three pictures it kept.
inline bool same(const QImage &drawn, const QImage &expected, const char *drawnExpr, const char *expectedExpr,
                 const char *file, int line, const QString &what = {})
{
    if (drawn == expected)
        return true;
    QString how;
    if (drawn.size() != expected.size()) {
        how = QStringLiteral("%1x%2 pixels against %3x%4")
                  .arg(drawn.width())
                  .arg(drawn.height())
                  .arg(expected.width())
                  .arg(expected.height());
    } else {
        const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
        const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
        qsizetype count = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                    first = QPoint(x, y);
        how = count == 0 ? QStringLiteral("the same pixels in another format (%1 against %2)")
                               .arg(int(drawn.format()))
                               .arg(int(expected.format()))
                         : QStringLiteral("%1 pixels differ, the first at (%2, %3): %4 against %5")
                               .arg(count)
                               .arg(first.x())
                               .arg(first.y())
                               .arg(QColor::fromRgba(a.pixel(first)).name(QColor::HexArgb),
                                    QColor::fromRgba(b.pixel(first)).name(QColor::HexArgb));
    }
    const QString message = QStringLiteral("%1 is not the picture %2: %3; %4")
                                .arg(QString::fromLatin1(drawnExpr), QString::fromLatin1(expectedExpr), how,
                                     keep(drawn, expected, what));
    QTest::qFail(qPrintable(message), file, line);
    return false;
}

} // namespace pictures

// QCOMPARE for pictures: on a difference, the test function returns with a
// failure that names the pictures kept. The _AS form adds a word to their
// names, for a function that compares more than one pair.
#define COMPARE_PICTURES_AS(drawn, expected, what)                                                             \
    do {                                                                                                       \
        if (!pictures::same((drawn), (expected), #drawn, #expected, __FILE__, __LINE__, QStringLiteral(what))) \
            return;                                                                                            \
    } while (false)
#define COMPARE_PICTURES(drawn, expected) COMPARE_PICTURES_AS(drawn, expected, "")
