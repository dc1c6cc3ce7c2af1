/*
 * Passes each step on to a draft and records the outcome in three flags and an error number. Write
 * and Commit do nothing unless an Open has succeeded. A failed write or commit discards the draft,
 * and later calls of either return false until Open starts afresh.
 */
#include "WSaveFile.h"

#include "FileWriting.h"
#include "QtSupport.h"

#include <QGuiApplication>

#include <cerrno>

struct WSaveFile::Private {
    wfile::Draft draft;
    bool open = false;
    bool failed = false;
    bool declined = false;
    int error = 0;

    // Returns false in every case, so a caller can record the error, drop the draft and leave in
    // one statement.
    bool fail(int why)
    {
        error = why;
        failed = true;
        open = false;
        draft.discard();
        return false;
    }
};

WSaveFile::WSaveFile() : d(new Private) {}

WSaveFile::~WSaveFile()
{
    // Not committed: the draft goes with it.
    delete d;
}

bool WSaveFile::Open(const WString &name)
{
    d->failed = false;
    d->declined = false;
    d->error = 0;
    const QString chosen = wqt::toQString(name);
    wfile::Target target;
    int error = 0;
    if (!wfile::inspect(chosen, target, error))
        return d->fail(error);
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    if (target.readOnly) {
        const QString caption =
            m_caption.IsEmpty() ? QGuiApplication::applicationDisplayName() : wqt::toQString(m_caption);
        if (!wfile::askReplaceReadOnly(parent, caption, chosen)) {
            // A refusal leaves the error number at 0, so ErrorText stays empty and Declined tells
            // it from a failure.
            d->declined = true;
            d->failed = true;
            return false;
        }
    }
    if (!d->draft.open(&target, QString(), error))
        return d->fail(error);
    d->open = true;
    return true;
}

bool WSaveFile::Write(std::string_view text)
{
    if (d->failed || !d->open)
        return false;
    int error = 0;
    if (!d->draft.write(text.data(), text.size(), error))
        return d->fail(error);
    return true;
}

bool WSaveFile::Commit()
{
    if (d->failed || !d->open)
        return false;
    int error = 0;
    if (!d->draft.commit(m_owner ? m_owner->GetWidget() : nullptr, error))
        return d->fail(error);
    // A second Commit, or a Write after this one, now returns false without reaching the draft.
    d->open = false;
    return true;
}

void WSaveFile::Cancel()
{
    d->draft.discard();
    d->open = false;
    d->failed = true;
}

WString WSaveFile::ErrorText() const { return d->error ? wqt::fromQString(wfile::reasonOf(d->error)) : WString(); }

bool WSaveFile::Declined() const { return d->declined; }

bool WSaveFile::Cancelled() const { return d->error == ECANCELED; }
