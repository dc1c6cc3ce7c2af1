#include "WSaveFile.h"

#include "QtSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

struct WSaveFile::Private {
    // A regular file (or a new name) is written through QSaveFile. A device,
    // a pipe or another special file is written into as it is: QSaveFile
    // would rename its temporary file over the device node, and a cancelled
    // save must never remove a file the program did not make.
    std::unique_ptr<QFileDevice> file;
    QSaveFile *whole = nullptr; // file, when it is written whole or not at all
    bool failed = false;
    QString error;

    bool fail()
    {
        if (!failed)
            error = file->errorString();
        failed = true;
        cancel();
        return false;
    }

    void cancel()
    {
        if (whole)
            whole->cancelWriting();
        else if (file)
            file->close();
    }
};

WSaveFile::WSaveFile() : d(new Private) {}

WSaveFile::~WSaveFile()
{
    // Not committed: QSaveFile removes its temporary file.
    delete d;
}

bool WSaveFile::Open(const WString &name)
{
    const QString path = wqt::toQString(name);
    const QFileInfo target(path);
    d->failed = false;
    d->error.clear();
    if (target.exists() && !target.isFile() && !target.isDir()) {
        d->whole = nullptr;
        d->file = std::make_unique<QFile>(path);
    } else {
        auto whole = std::make_unique<QSaveFile>(path);
        d->whole = whole.get();
        d->file = std::move(whole);
    }
    if (!d->file->open(QIODevice::WriteOnly))
        return d->fail();
    return true;
}

bool WSaveFile::Write(std::string_view text)
{
    if (d->failed || !d->file || !d->file->isOpen())
        return false;
    const auto size = static_cast<qint64>(text.size());
    if (d->file->write(text.data(), size) != size)
        return d->fail();
    return true;
}

bool WSaveFile::Commit()
{
    if (d->failed || !d->file || !d->file->isOpen())
        return false;
    const bool done = d->whole ? d->whole->commit() : d->file->flush();
    if (!d->whole)
        d->file->close();
    if (!done) {
        d->failed = true;
        d->error = d->file->errorString();
        return false;
    }
    return true;
}

void WSaveFile::Cancel()
{
    if (d->file && d->file->isOpen())
        d->cancel();
    d->failed = true;
}

WString WSaveFile::ErrorText() const { return wqt::fromQString(d->error); }
