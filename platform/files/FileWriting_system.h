// What FileWriting.cpp leaves to each system: FileWriting_posix.cpp and
// FileWriting_windows.cpp, one chosen by CMake. Errors are errno values, as
// everywhere in FileWriting.h. Inside files/ only.
#pragma once

#include <QString>

#include <cstddef>
#include <ctime>

class QWidget;

namespace wfile {

struct Target;

namespace sys {

// Links followed before a chain counts as a circle, as the system counts.
constexpr int mostLinks = 40;

// Fills `target` (its name already set) for the absolute `path`, every link
// followed; false with `error` when there is nothing to write there.
bool follow(QString path, Target &target, int &error);

// A new draft named after `pattern`, its XXXXXX filled in, created and
// opened for reading and writing: its descriptor, with its name in `name`;
// -1 with `error`.
int createDraft(const QString &pattern, QString &name, int &error);
// Writes at most `size` bytes: how many, or -1 with errno set.
long long writeSome(int fd, const char *data, std::size_t size);
void closeDraft(int fd);
void removeDraft(const QString &path);

// Removes `path`, named as a draft of process `pid`, when it is a leftover:
// a regular file of this user from before `runStarted`, whose process is
// gone.
void removeLeftover(const QString &path, long long pid, std::time_t runStarted);

// The whole draft, open as `fd` at `draft`, put in place of `target`:
// renamed over a regular target, handed to a special one (with a progress
// over `parent`). `fd` is closed and -1 where the system moves no open file.
// False with `error`; ECANCELED when the user cancelled.
bool putInPlace(int &fd, const QString &draft, const Target &target, QWidget *parent, int &error);

} // namespace sys

} // namespace wfile
