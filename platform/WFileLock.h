// WFileLock: a lock file that only one process holds at a time, so that two
// copies of the program never write one file at once. It names the process
// holding it; one left by a process that has ended is taken over. Held
// until Unlock() or the object's end, when the file goes, and its folder
// with it if the lock made that folder and nothing else lies in it.
#pragma once

#include "WString.h"

#include <memory>

class WFileLock {
public:
    WFileLock();
    ~WFileLock();
    WFileLock(const WFileLock &) = delete;
    WFileLock &operator=(const WFileLock &) = delete;

    // Takes the lock at `path` (its folder made), without waiting; false
    // when another process holds it or the file cannot be made.
    bool Lock(const WString &path);
    void Unlock();
    bool IsLocked() const;
    // Why the last Lock() failed, in words.
    WString ErrorText() const { return m_error; }

private:
    struct Private;
    std::unique_ptr<Private> d;
    WString m_error;
};
