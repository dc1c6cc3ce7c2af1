#include "WExeApplication.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMetaObject>
#include <QPixmap>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The toolkit ends the process with an abort when no platform (no display)
// can be had. While it comes up, what the platform says is held back; if it
// fails, the program says why in one line and leaves with the exit code of a
// failed start, -1, instead. Nothing has been started then, so there is
// nothing to end.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

struct StartingToolkit {
    QtMessageHandler previous = nullptr;
    std::string program;
    bool needsDisplay = false; // the platform asked for is an X or Wayland display
    std::mutex mutex;
    std::vector<HeldMessage> held;
};

StartingToolkit *starting = nullptr;

std::string firstLine(const QString &text)
{
    const QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.toStdString();
}

void whileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::string_view category = context.category ? context.category : "";
    if (type == QtFatalMsg) {
        std::string reason;
        if (starting->needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            reason = "DISPLAY is not set";
        else if (!starting->held.empty())
            reason = firstLine(starting->held.front().text);
        else
            reason = firstLine(text);
        std::fprintf(stderr, "%s: cannot open a display (%s)\n", starting->program.c_str(), reason.c_str());
        std::fflush(stderr);
        std::_Exit(-1);
    }
    if (category.starts_with("qt.qpa")) {
        // The platform may speak from a thread of its own.
        const std::lock_guard lock(starting->mutex);
        starting->held.push_back({type, std::string(category), text});
        return;
    }
    if (starting->previous)
        starting->previous(type, context, text);
}

bool asksForDisplay(int argc, char **argv)
{
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            platform = QString::fromLocal8Bit(argv[i + 1]);
    }
    // No name: the toolkit's default, which is the X or Wayland display.
    const QString first = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    return first.isEmpty() || first == QLatin1String("xcb") || first.startsWith(QLatin1String("wayland"));
}

std::unique_ptr<QApplication> startToolkit(int &argc, char **argv)
{
    StartingToolkit state;
    const std::string_view path = argc > 0 && argv[0] ? argv[0] : "";
    state.program = std::string(path.substr(path.find_last_of('/') + 1));
    state.needsDisplay = asksForDisplay(argc, argv);
    starting = &state;
    state.previous = qInstallMessageHandler(&whileStarting);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(state.previous);
    starting = nullptr;
    // It started after all: what the platform said is worth hearing.
    for (const HeldMessage &message : state.held) {
        if (!state.previous)
            break;
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        state.previous(message.type, context, message.text);
    }
    return app;
}

// One size of the icon: raw pixels as tools/icon_pixels.cpp writes them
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

QIcon iconFrom(const QString &path)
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

} // namespace

int WExeApplication::Run(int &argc, char **argv)
{
    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance())
        ownApp = startToolkit(argc, argv);
    // The quit request is the one way out of the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyDesktopIdentity();

    WApplicationEventData record;
    StartEvent.Raise(this, &record);
    if (!record.abort)
        RunEvent.Raise(this, &record);
    EndEvent.Raise(this, &record);

    // Windows destroyed in the last moments of the loop are freed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return record.exitCode;
}

void WExeApplication::ApplyDesktopIdentity() const
{
    // Given as the application name, which the display name falls back to:
    // a display name set as such is appended by the toolkit to every window
    // title, and the windows keep their captions exactly as they are.
    if (!m_displayName.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(m_displayName));
    if (!m_desktopFileName.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(m_desktopFileName));
    if (!m_iconResource.empty())
        QApplication::setWindowIcon(iconFrom(QString::fromStdString(m_iconResource)));
}

int WExeApplication::RunMessageLoop()
{
    return QCoreApplication::exec();
}

void WExeApplication::Quit(int code)
{
    // A queued call always lands on the thread that owns the application
    // object, whichever thread asks.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}
