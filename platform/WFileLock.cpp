/*
 * Wraps a QLockFile, which exists in d->lock only while the lock is held; that is all IsLocked
 * looks at. Lock first gives up any earlier lock, then makes the folder, and stores the new lock
 * only once it has been taken. Unlock, which the destructor also runs, removes the lock file
 * before the folder, since a folder with a file in it cannot be removed.
 */
#include "WFileLock.h"

#include "QtSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

struct WFileLock::Private {
    std::unique_ptr<QLockFile> lock;
    QString madeFolder;
};

WFileLock::WFileLock() : d(std::make_unique<Private>()) {}

WFileLock::~WFileLock() { Unlock(); }

bool WFileLock::Lock(const WString &path)
{
    Unlock();
    m_error = WString();
    const QString name = wqt::toQString(path);
    const QString folder = QFileInfo(name).absolutePath();
    // Asked before mkpath, because afterwards the folder exists either way and a folder that was
    // there before must stay.
    const bool hadFolder = QFileInfo(folder).isDir();
    if (!QDir().mkpath(folder)) {
        m_error = "its folder cannot be made";
        return false;
    }
    auto lock = std::make_unique<QLockFile>(name);
    // A lock is never old by its age: only one whose process has gone is
    // taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        m_error = lock->error() == QLockFile::LockFailedError ? WString("another copy of the program holds it")
                                                               : WString("it cannot be written");
        if (!hadFolder)
            QDir().rmdir(folder);
        return false;
    }
    d->lock = std::move(lock);
    d->madeFolder = hadFolder ? QString() : folder;
    return true;
}

void WFileLock::Unlock()
{
    if (!d->lock)
        return;
    d->lock->unlock();
    d->lock.reset();
    // Only an empty folder is removed.
    if (!d->madeFolder.isEmpty())
        QDir().rmdir(d->madeFolder);
    d->madeFolder.clear();
}

bool WFileLock::IsLocked() const { return d->lock != nullptr; }
