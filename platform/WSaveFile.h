// WSaveFile: a file written whole or not at all (QSaveFile). The text goes
// to a temporary file beside the target, which takes the target's name only
// when Commit succeeds; a failure, a Cancel or the object going away first
// leaves the target as it was and no temporary file behind. A device, a pipe
// or another special file chosen as the target is written into directly and
// is never renamed over or removed.
#pragma once

#include "WString.h"

#include <string_view>

class WSaveFile {
public:
    WSaveFile();
    ~WSaveFile();
    WSaveFile(const WSaveFile &) = delete;
    WSaveFile &operator=(const WSaveFile &) = delete;

    bool Open(const WString &name);
    // False once any write has failed; later writes are not tried.
    bool Write(std::string_view text);
    // Puts the file in place; false, with the reason, when that fails.
    bool Commit();
    // Drops everything written.
    void Cancel();
    // Why the last step failed, in the system's words.
    WString ErrorText() const;

private:
    struct Private;
    Private *d;
};
