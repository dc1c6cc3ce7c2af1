// How the program writes a file the user chose, for a saved table and a
// printed document alike, so that both behave and speak the same:
//
// - The chosen name is followed through every symbolic link; the file at the
//   end of the chain is the one that changes, and every link stays.
// - A regular file (or a new name) is written as a draft beside it, named
//   ".<name>.<pid>.XXXXXX.unfinished", which takes the file's place only
//   when whole. The new file keeps the owner, group and permission bits of
//   the file it replaces where the program may set them, and never a setuid
//   or setgid bit. A rename splits a hard link: the other names keep the old
//   contents. A file nobody may write is replaced only after the user's Yes.
//   Drafts left by an earlier run that was killed are removed the next time
//   a draft is made in that folder.
// - A device, a fifo or another special file is written into as it is,
//   never truncated, renamed over or removed. Its text is drafted in the
//   temporary folder first and handed over with the window answering
//   throughout: a progress with Cancel is up from the first moment, a fifo
//   that nobody opens, or whose reader stops reading, is given up after a
//   few seconds, and a window that closes meanwhile cancels the wait.
// - Every failure is a system error number, worded by reasonOf().
#pragma once

#include <QString>

#include <cstddef>
#include <memory>

class QWidget;

namespace wfile {

// How long a fifo may go without a reader, or a reader without reading,
// before the work is given up.
constexpr int patienceMs = 3000;

// The reason for `error` (an errno value) as the user reads it after a
// colon: "the disk is full". ETIMEDOUT stands for a reader that stopped
// reading.
QString reasonOf(int error);

// Writes all of `size` bytes to the open descriptor `fd`, again after a
// short write or an interruption; false with `error` (an errno value), so
// that a full disk is told as one and not as a short write.
bool writeAll(int fd, const char *data, std::size_t size, int &error);

// What a chosen name comes to once every link is followed.
struct Target {
    QString name;          // as the user chose it, for the messages
    QString path;          // the file that is written in the end
    bool exists = false;
    bool special = false;  // a device, fifo or socket: written into
    bool fifo = false;     // waited for a reader
    bool readOnly = false; // a regular file nobody may write
    unsigned owner = 0, group = 0, mode = 0;
};

// Fills `target` for `chosen`; false with `error` when there is nothing to
// write there (a folder: EISDIR; links in a circle: ELOOP).
bool inspect(const QString &chosen, Target &target, int &error);

// Asks whether the read-only file `name` is to be replaced all the same;
// true only for the user's Yes. A window closing meanwhile answers No.
bool askReplaceReadOnly(QWidget *parent, const QString &caption, const QString &name);

// A file of the program's own that becomes the chosen file once whole: in
// the target's folder for a regular target, in the temporary folder for a
// special target or none. Removed when not committed, also when the
// program ends on a signal or through exit().
class Draft {
public:
    Draft();
    ~Draft();
    Draft(const Draft &) = delete;
    Draft &operator=(const Draft &) = delete;

    // For `target`, or (null) for a document that goes elsewhere (the
    // print server): `stem` then names the draft in the temporary folder.
    bool open(const Target *target, const QString &stem, int &error);
    int handle() const;
    QString fileName() const;
    // Writes all of `size` bytes at the end; false with `error` otherwise.
    bool write(const char *data, std::size_t size, int &error);
    // Puts the draft in place of the target: renamed over a regular
    // target, handed to a special one (with a progress over `parent`).
    // False with `error`; ECANCELED when the user cancelled.
    bool commit(QWidget *parent, int &error);
    // Removes the draft now.
    void discard();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The leftover drafts of runs that have ended, in `folder`, removed: only
// regular files of this user named as a draft is named, older than this
// run, of a process that is gone.
void removeLeftovers(const QString &folder);

} // namespace wfile
