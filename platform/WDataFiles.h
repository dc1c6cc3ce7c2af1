// WDataFiles: the program's own files. A whole file read into memory; a file
// grown by appending, each write in one piece behind what is there; the
// user's data folder (XDG data home on Linux, the local application data
// folder on Windows); renames that replace, and one that never does.
#pragma once

#include "WString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wfiles {

// `refused`: the file was not read for what it is, not for what it holds
// (not a regular file, larger than 1 GB, more than the memory takes), and is
// to be left as it is. `unwanted`: `firstLine` refused its first line.
enum class ReadResult { read, missing, failed, refused, unwanted };
// The whole regular file `name` in `text`, every link followed; a fifo or a
// device is refused at once, never waited on or read. When it fails or is
// refused, `error` says why, to follow a colon: "it is larger than 1 GB".
// `firstLine`, when given, is asked about the file's first line (up to and
// with its first LF) before the rest is read: false leaves the rest unread.
ReadResult ReadAll(const WString &name, std::string &text, WString &error,
                   const std::function<bool(std::string_view)> &firstLine = {});
// `relative` inside the user's data folder; empty when there is none (no
// home folder). XDG_DATA_HOME, when set, names the folder on Windows too.
WString DataPath(const WString &relative);
// Makes the folder `name` lies in, with its parents.
bool MakeFolderFor(const WString &name);
// Gives `from` the name `to`, replacing a file of that name.
bool Replace(const WString &from, const WString &to);
// Gives `from` the first free name of "<from><suffix>", "<from><suffix>-2",
// ... in its folder, never replacing a file; that name in `aside`.
bool MoveAside(const WString &from, const WString &suffix, WString &aside);
bool Remove(const WString &name);
// The size of the regular file `name` in bytes, links followed; 0 for
// anything else.
std::uintmax_t SizeOf(const WString &name);
bool Exists(const WString &name);
// The regular files in `folder` whose names end in `suffix`, by name;
// none when the folder is missing.
std::vector<WString> FilesIn(const WString &folder, std::string_view suffix);

} // namespace wfiles

class WAppendFile {
public:
    WAppendFile();
    ~WAppendFile();
    WAppendFile(const WAppendFile &) = delete;
    WAppendFile &operator=(const WAppendFile &) = delete;

    // Opens `name` for appending, making it when missing. With `failed`,
    // the file is written behind: each Write hands its text to a thread of
    // the file's own and returns, so a disk that is slow to take it holds
    // up no click; a write that fails drops the texts behind it and calls
    // `failed` later, on the thread that opened the file. A failure told
    // already makes Write false at once.
    bool Open(const WString &name, std::function<void()> failed = {});
    bool IsOpen() const;
    // One write behind the end of the file, not held back in a buffer.
    bool Write(std::string_view text);
    // Waits for the texts still being written.
    void Close();
    WString ErrorText() const;

private:
    struct Private;
    Private *d;
};
