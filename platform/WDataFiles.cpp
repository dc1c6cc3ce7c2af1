#include "WDataFiles.h"

#include "FileReading.h"
#include "FileWriting.h"
#include "QtSupport.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <system_error>

namespace wfiles {

namespace {

std::filesystem::path fsPath(const WString &name)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(wqt::toQString(name).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(wqt::toQString(name)).toStdString());
#endif
}

} // namespace

ReadResult ReadAll(const WString &name, std::string &text, WString &error,
                   const std::function<bool(std::string_view)> &firstLine)
{
    int number = 0;
    std::string kind;
    switch (wfile::readWhole(fsPath(name), text, firstLine, number, kind)) {
    case wfile::Reading::read:
        return ReadResult::read;
    case wfile::Reading::missing:
        return ReadResult::missing;
    case wfile::Reading::unwanted:
        return ReadResult::unwanted;
    case wfile::Reading::failed:
        error = number == EISDIR ? WString("it is a folder") : WString(std::strerror(number));
        return ReadResult::failed;
    case wfile::Reading::special:
        error = WString("it is not a regular file (" + kind + ")");
        return ReadResult::refused;
    case wfile::Reading::tooLarge:
        error = WString(std::string("it is larger than ") + wfile::mostReadText);
        return ReadResult::refused;
    case wfile::Reading::noMemory:
        error = "there was not enough memory to read it";
        return ReadResult::refused;
    }
    return ReadResult::failed;
}

WString DataPath(const WString &relative)
{
    const QString folder = wqt::userFolder(wqt::UserFolder::data);
    if (folder.isEmpty())
        return {};
    return wqt::fromQString(QDir::toNativeSeparators(folder + QLatin1Char('/') + wqt::toQString(relative)));
}

bool MakeFolderFor(const WString &name)
{
    return QDir().mkpath(QFileInfo(wqt::toQString(name)).absolutePath());
}

bool Replace(const WString &from, const WString &to)
{
    // One rename that replaces the target (rename(2); MoveFileEx with
    // replacing on Windows): there is no moment without a file of that name.
    // QFile::rename would not replace it.
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

bool MoveAside(const WString &from, const WString &suffix, WString &aside)
{
    const QString source = wqt::toQString(from);
    const QString stem = source + wqt::toQString(suffix);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        // QFile::rename fails rather than replace a file of that name.
        if (QFileInfo::exists(name))
            continue;
        if (QFile::rename(source, name)) {
            aside = wqt::fromQString(QDir::toNativeSeparators(name));
            return true;
        }
    }
    return false;
}

bool Remove(const WString &name) { return QFile::remove(wqt::toQString(name)); }

bool Exists(const WString &name) { return QFileInfo::exists(wqt::toQString(name)); }

std::uintmax_t SizeOf(const WString &name)
{
    std::error_code error;
    const std::filesystem::path path = fsPath(name);
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::vector<WString> FilesIn(const WString &folder, std::string_view suffix)
{
    std::vector<WString> names;
    const QDir dir(wqt::toQString(folder));
    const QString wanted = wqt::toQString(WString(std::string(suffix)));
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name))
        if (file.fileName().endsWith(wanted))
            names.push_back(wqt::fromQString(QDir::toNativeSeparators(file.absoluteFilePath())));
    return names;
}

} // namespace wfiles

namespace {

// One whole write at the end of `file`, with the reason a save would give
// when it fails ("the disk is full"): the toolkit's own write takes a write
// the disk cut short for a success and leaves no reason for it.
bool appendAll(QFile &file, std::string_view text, QString &reason)
{
#ifdef Q_OS_WIN
    // The toolkit writes through the system's handle there; a write cut
    // short is a full disk.
    const auto size = static_cast<qint64>(text.size());
    const qint64 written = file.write(text.data(), size);
    if (written == size)
        return true;
    reason = written >= 0 || file.error() == QFileDevice::ResourceError ? wfile::reasonOf(ENOSPC) : file.errorString();
    return false;
#else
    int error = 0;
    if (wfile::writeAll(file.handle(), text.data(), text.size(), error))
        return true;
    reason = wfile::reasonOf(error);
    return false;
#endif
}

} // namespace

struct WAppendFile::Private {
    QFile file;
    // Writing behind: the texts wait here, in order, for the file's own
    // thread; `failed` is called on the thread that opened the file.
    std::function<void()> failed;
    QObject context;
    std::thread writer;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> waiting;
    bool stop = false;
    bool broken = false;
    QString error;
    unsigned opened = 0; // which Open a failure belongs to

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !waiting.empty(); });
            if (waiting.empty())
                return;
            const std::string text = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            QString reason;
            const bool written = appendAll(file, text, reason);
            lock.lock();
            if (!written && !broken) {
                broken = true;
                error = reason;
                waiting.clear();
                QMetaObject::invokeMethod(
                    &context,
                    [this, of = opened] {
                        // A copy: the call may close the file, which drops
                        // `failed`.
                        if (const std::function<void()> tell = failed; of == opened && tell)
                            tell();
                    },
                    Qt::QueuedConnection);
            }
        }
    }

    // Waits for the texts still waiting, and ends the thread.
    void finish()
    {
        if (!writer.joinable())
            return;
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        writer.join();
        stop = false;
    }
};

WAppendFile::WAppendFile() : d(new Private) {}

WAppendFile::~WAppendFile()
{
    d->finish();
    delete d;
}

bool WAppendFile::Open(const WString &name, std::function<void()> failed)
{
    Close();
    d->file.setFileName(wqt::toQString(name));
    if (!d->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    if (failed) {
        d->failed = std::move(failed);
        try {
            d->writer = std::thread([this] { d->run(); });
        } catch (const std::system_error &) {
            // Without a thread of its own each text is written at once.
        }
    }
    return true;
}

bool WAppendFile::IsOpen() const { return d->file.isOpen(); }

bool WAppendFile::Write(std::string_view text)
{
    if (!d->file.isOpen())
        return false;
    if (!d->writer.joinable()) {
        QString reason;
        if (appendAll(d->file, text, reason))
            return true;
        const std::lock_guard lock(d->mutex);
        d->error = reason;
        return false;
    }
    {
        const std::lock_guard lock(d->mutex);
        if (d->broken)
            return false;
        try {
            d->waiting.emplace_back(text);
        } catch (const std::bad_alloc &) {
            d->error = QStringLiteral("there is not enough memory");
            return false;
        }
    }
    d->wake.notify_one();
    return true;
}

void WAppendFile::Close()
{
    d->finish();
    d->file.close();
    d->failed = nullptr;
    d->broken = false;
    d->error.clear();
    ++d->opened;
}

WString WAppendFile::ErrorText() const
{
    const std::lock_guard lock(d->mutex);
    return wqt::fromQString(d->error.isEmpty() ? d->file.errorString() : d->error);
}
