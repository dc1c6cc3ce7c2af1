// FileWriting's system calls on Windows: links followed by the toolkit,
// drafts opened by the C library in binary mode, the draft moved over the
// file in one step. Windows has no fifo or device a save could write into.
#include "FileWriting.h"

#include "FileWriting_system.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace wfile::sys {

bool follow(QString path, Target &target, int &error)
{
    for (int links = 0; QFileInfo(path).isSymLink(); ++links) {
        if (links == mostLinks) {
            error = ELOOP;
            return false;
        }
        path = QFileInfo(path).symLinkTarget();
    }
    const QFileInfo final(path);
    target.path = path;
    target.exists = final.exists();
    if (final.isDir()) {
        error = EISDIR;
        return false;
    }
    target.readOnly = target.exists && !final.isWritable();
    return true;
}

int createDraft(const QString &pattern, QString &name, int &error)
{
    // A descriptor of the C library's own, in binary mode, that the program
    // closes itself before the draft is moved (Windows moves no open file).
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0;; ++attempt) {
        QString tried = pattern;
        const qsizetype at = tried.lastIndexOf(QLatin1String("XXXXXX"));
        for (int i = 0; i < 6; ++i)
            tried[at + i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        int fd = -1;
        const errno_t failed =
            ::_wsopen_s(&fd, reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(tried).utf16()),
                        _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (failed == 0) {
            name = tried;
            return fd;
        }
        if (failed != EEXIST || attempt == 100) {
            error = failed;
            return -1;
        }
    }
}

long long writeSome(int fd, const char *data, std::size_t size)
{
    return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}

void closeDraft(int fd) { ::_close(fd); }

void removeDraft(const QString &path) { QFile::remove(path); }

// Any file of the draft's name from before this run: the system says
// nothing here of its owner or whether its process has gone.
void removeLeftover(const QString &path, long long, std::time_t runStarted)
{
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink() && info.lastModified().toSecsSinceEpoch() < runStarted)
        QFile::remove(path);
}

bool putInPlace(int &fd, const QString &draft, const Target &target, QWidget *, int &error)
{
    if (::_commit(fd) != 0) {
        error = errno;
        return false;
    }
    closeDraft(fd);
    fd = -1;
    // Replaced in one step, so a failure keeps the earlier file; a
    // read-only file (after the user's Yes) is made writable for that and
    // read-only again after.
    const QFileDevice::Permissions kept = target.exists ? QFile::permissions(target.path) : QFileDevice::Permissions();
    if (target.readOnly)
        QFile::setPermissions(target.path, kept | QFileDevice::WriteOwner);
    if (!::MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(draft).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target.path).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError() == ERROR_DISK_FULL ? ENOSPC : EACCES;
        if (target.readOnly)
            QFile::setPermissions(target.path, kept);
        return false;
    }
    if (target.exists)
        QFile::setPermissions(target.path, kept);
    return true;
}

} // namespace wfile::sys
