#include "WDataFiles.h"

#include "QtSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace wfiles {

ReadResult ReadAll(const WString &name, std::string &text, WString &error)
{
    QFile file(wqt::toQString(name));
    if (!file.exists())
        return ReadResult::missing;
    if (!file.open(QIODevice::ReadOnly)) {
        error = wqt::fromQString(file.errorString());
        return ReadResult::failed;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = wqt::fromQString(file.errorString());
        return ReadResult::failed;
    }
    text.assign(all.constData(), static_cast<std::size_t>(all.size()));
    return ReadResult::read;
}

WString DataPath(const WString &relative)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#ifdef Q_OS_WIN
    // Windows has no variable for it; XDG_DATA_HOME, when set, is honoured
    // there too, so that a test (or a user) can point the program elsewhere.
    const QString named = qEnvironmentVariable("XDG_DATA_HOME");
    if (!named.isEmpty() && QDir::isAbsolutePath(named))
        folder = named;
#endif
    if (folder.isEmpty())
        return {};
    return wqt::fromQString(QDir::toNativeSeparators(folder + QLatin1Char('/') + wqt::toQString(relative)));
}

bool MakeFolderFor(const WString &name)
{
    return QDir().mkpath(QFileInfo(wqt::toQString(name)).absolutePath());
}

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

} // namespace wfiles

struct WAppendFile::Private {
    QFile file;
};

WAppendFile::WAppendFile() : d(new Private) {}

WAppendFile::~WAppendFile() { delete d; }

bool WAppendFile::Open(const WString &name)
{
    d->file.close();
    d->file.setFileName(wqt::toQString(name));
    return d->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool WAppendFile::IsOpen() const { return d->file.isOpen(); }

bool WAppendFile::Write(std::string_view text)
{
    const auto size = static_cast<qint64>(text.size());
    return d->file.isOpen() && d->file.write(text.data(), size) == size;
}

void WAppendFile::Close() { d->file.close(); }

WString WAppendFile::ErrorText() const { return wqt::fromQString(d->file.errorString()); }
