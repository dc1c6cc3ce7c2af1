// WSaveFile: a file written whole or not at all. The text goes to a draft
// of the program's own, which takes the chosen file's place only when Commit
// succeeds; a failure, a Cancel or the object going away first leaves the
// chosen file as it was and no draft behind. A link is followed to the file
// at the end of its chain; a replaced file keeps its owner, group and
// permissions (never a setuid or setgid bit); a read-only file is replaced
// only after the user's Yes. A device, a fifo or another special file is
// written into as it is, never renamed over or removed, with the owner
// window answering and a Cancel up throughout (files/FileWriting.h).
#pragma once

#include "WString.h"
#include "WWindow.h"

#include <string_view>

class WSaveFile {
public:
    WSaveFile();
    ~WSaveFile();
    WSaveFile(const WSaveFile &) = delete;
    WSaveFile &operator=(const WSaveFile &) = delete;

    // The window the question and the progress of a special file belong
    // to, and the question's caption.
    void SetOwner(WWindow *owner, const WString &caption) { m_owner = owner; m_caption = caption; }

    // False with the reason, or when the user chose not to replace a
    // read-only file (Declined).
    bool Open(const WString &name);
    // False once any write has failed; later writes are not tried.
    bool Write(std::string_view text);
    // Puts the file in place; false, with the reason, when that fails or
    // the user cancelled (Cancelled).
    bool Commit();
    // Drops everything written.
    void Cancel();
    // Why the last step failed, as the user reads it after a colon ("the
    // disk is full"); the same words a print uses.
    WString ErrorText() const;
    bool Declined() const;
    bool Cancelled() const;

private:
    WWindow *m_owner = nullptr;
    WString m_caption;
    struct Private;
    Private *d;
};
