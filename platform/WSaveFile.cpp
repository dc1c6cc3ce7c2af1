#include "WSaveFile.h"

#include "QtSupport.h"

#include <QSaveFile>

struct WSaveFile::Private {
    QSaveFile file;
    bool failed = false;
    QString error;

    bool fail()
    {
        if (!failed)
            error = file.errorString();
        failed = true;
        file.cancelWriting();
        return false;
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
    d->file.setFileName(wqt::toQString(name));
    d->failed = false;
    d->error.clear();
    if (!d->file.open(QIODevice::WriteOnly))
        return d->fail();
    return true;
}

bool WSaveFile::Write(std::string_view text)
{
    if (d->failed || !d->file.isOpen())
        return false;
    const auto size = static_cast<qint64>(text.size());
    if (d->file.write(text.data(), size) != size)
        return d->fail();
    return true;
}

bool WSaveFile::Commit()
{
    if (d->failed || !d->file.isOpen())
        return false;
    if (!d->file.commit()) {
        d->failed = true;
        d->error = d->file.errorString();
        return false;
    }
    return true;
}

void WSaveFile::Cancel()
{
    if (d->file.isOpen())
        d->file.cancelWriting();
    d->failed = true;
}

WString WSaveFile::ErrorText() const { return wqt::fromQString(d->error); }
