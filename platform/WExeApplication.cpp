#include "WExeApplication.h"

#include "WFont.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMetaObject>
#include <QThread>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <langinfo.h>
#endif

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
#ifdef _WIN32
    // Named as on Linux: without its folder, either separator, and ".exe".
    std::string_view name = path.substr(path.find_last_of("/\\") + 1);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".exe")
        name.remove_suffix(4);
    state.program = std::string(name);
#else
    state.program = std::string(path.substr(path.find_last_of('/') + 1));
#endif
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

} // namespace

void WExeApplication::UseOwnFaces()
{
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    if (fonts.exists()) {
        const QStringList files =
            fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            QFontDatabase::addApplicationFont(fonts.filePath(file));
    }
#ifdef _WIN32
    // Windows would draw menus and message boxes in its own interface faces
    // (the old bitmap dialog face among them), or a substitute where it
    // lacks one. Set as the application's font, the form's face replaces
    // those per-kind faces too.
    const QString sans = QString::fromStdString(WFont::OwnSansFace());
    if (QFontDatabase::families().contains(sans)) {
        QFont font(sans);
        font.setPointSizeF(8);
        font.setStyleHint(QFont::SansSerif);
        QApplication::setFont(font);
    }
#endif
}

void WExeApplication::UseUtf8CharacterType()
{
#ifndef _WIN32
    // From Qt 6.8 on, the toolkit switches a non-UTF-8 character type to
    // C.UTF-8 itself and warns about it on stderr at every start (checked on
    // 6.8.2 and 6.11.2). Made here first, the switch is silent. Numbers do not
    // depend on it: the program formats and reads them without the locale.
    struct Category {
        int id;
        const char *variable;
    };
    static constexpr Category categories[] = {
        {LC_CTYPE, "LC_CTYPE"},       {LC_NUMERIC, "LC_NUMERIC"},
        {LC_TIME, "LC_TIME"},         {LC_COLLATE, "LC_COLLATE"},
        {LC_MONETARY, "LC_MONETARY"}, {LC_MESSAGES, "LC_MESSAGES"},
#ifdef LC_PAPER
        {LC_PAPER, "LC_PAPER"},       {LC_NAME, "LC_NAME"},
        {LC_ADDRESS, "LC_ADDRESS"},   {LC_TELEPHONE, "LC_TELEPHONE"},
        {LC_MEASUREMENT, "LC_MEASUREMENT"}, {LC_IDENTIFICATION, "LC_IDENTIFICATION"},
#endif
    };
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // Each category as the environment sets it; one the system lacks is "C",
    // as it would be for the toolkit.
    std::vector<std::string> names;
    for (const Category &category : categories) {
        const char *name = std::setlocale(category.id, "");
        names.emplace_back(name ? name : "C");
    }
    std::setlocale(LC_CTYPE, names.front().c_str());
    const char *codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    const bool switchable = !utf8 && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    std::setlocale(LC_ALL, before.c_str());
    if (!switchable)
        return;
    // LC_ALL would override LC_CTYPE, so each category is named on its own;
    // LANG then decides nothing and stays as it is.
    unsetenv("LC_ALL");
    names.front() = "C.UTF-8";
    for (std::size_t i = 0; i < names.size(); ++i)
        setenv(categories[i].variable, names[i].c_str(), 1);
#endif
}

int WExeApplication::Run(int &argc, char **argv)
{
    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance()) {
        UseUtf8CharacterType();
        ownApp = startToolkit(argc, argv);
    }
    // The quit request is the one way out of the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    UseOwnFaces();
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
        QApplication::setWindowIcon(LoadWindowIcon(QString::fromStdString(m_iconResource)));
}

int WExeApplication::RunMessageLoop()
{
    return QCoreApplication::exec();
}

std::string WExeApplication::ToolkitVersion() { return qVersion(); }

void WExeApplication::Quit(int code)
{
    // A queued call always lands on the thread that owns the application
    // object, whichever thread asks.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}
