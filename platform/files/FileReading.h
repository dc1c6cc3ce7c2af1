// How the program reads a file whole, one the user chose or one of its own:
// only a regular file, every link followed, is read. A fifo, a device or a
// socket is refused before it is opened for reading, so that a fifo nobody
// writes is never waited on and an endless device never fills the memory;
// a file larger than mostReadBytes is refused before a byte of it is read.
// Plain C++ and the system's calls, a Windows form beside the POSIX one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace wfile {

// Far above any table the program writes (10^6 kept rows are 87 MB), far
// below what a read may take of a computer's memory.
constexpr std::uint64_t mostReadBytes = std::uint64_t{1} << 30;
constexpr const char *mostReadText = "1 GB";

enum class Reading {
    read,
    missing,  // no such file, or a link to none
    failed,   // `error`: an errno value
    special,  // not a regular file; `kind` says what it is: "a fifo"
    tooLarge, // more than mostReadBytes
    noMemory,
    unwanted, // `firstLine` refused the file's first line
};

// The most of a file's start that is handed to `firstLine` when it holds no
// line break.
constexpr std::size_t firstLineBytes = 64 * 1024;

// Reads the regular file `name` whole into `text`. `firstLine`, when given,
// is asked about the file's text up to and with its first LF (at most its
// first firstLineBytes) before the rest is read, when there is more: false
// leaves the rest unread, that start in `text`.
Reading readWhole(const std::filesystem::path &name, std::string &text,
                  const std::function<bool(std::string_view)> &firstLine, int &error, std::string &kind);

} // namespace wfile
