#include "FileReading.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <cwctype>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace wfile {

namespace {

#ifdef _WIN32
// A name the system takes for a device wherever it stands: CON, NUL, COM1
// and their like, with or without an extension; or a path into the device
// space, \\.\ (a named pipe is \\.\pipe\...).
bool deviceName(const std::filesystem::path &name)
{
    const std::wstring whole = name.native();
    if (whole.size() >= 4 && (whole[0] == L'\\' || whole[0] == L'/') && (whole[1] == L'\\' || whole[1] == L'/')
        && whole[2] == L'.' && (whole[3] == L'\\' || whole[3] == L'/'))
        return true;
    std::wstring stem = name.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':'))
        stem.pop_back();
    for (wchar_t &ch : stem)
        ch = static_cast<wchar_t>(std::towupper(ch));
    for (const wchar_t *device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"})
        if (stem == device)
            return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1'
           && stem[3] <= L'9';
}

// The regular file `name`, opened for reading, and its size.
Reading openRegular(const std::filesystem::path &name, int &fd, std::uint64_t &size, int &error, std::string &kind)
{
    if (deviceName(name)) {
        kind = "a device";
        return Reading::special;
    }
    struct _stat64 status {};
    if (::_wstat64(name.c_str(), &status) != 0) {
        error = errno;
        return error == ENOENT ? Reading::missing : Reading::failed;
    }
    if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
        error = EISDIR;
        return Reading::failed;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        kind = "a device";
        return Reading::special;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    if (size > mostReadBytes)
        return Reading::tooLarge;
    fd = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? Reading::missing : Reading::failed;
    }
    return Reading::read;
}

long readSome(int fd, char *into, std::size_t most) { return ::_read(fd, into, static_cast<unsigned>(most)); }

void closeFile(int fd) { ::_close(fd); }
#else
const char *kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a fifo";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

// The regular file `name`, opened for reading, and its size. Looked at
// before it is opened, and again once open (it may have changed between):
// the open itself does not wait, as it would for a fifo without a writer.
Reading openRegular(const std::filesystem::path &name, int &fd, std::uint64_t &size, int &error, std::string &kind)
{
    struct stat status {};
    const auto judge = [&]() {
        if (S_ISDIR(status.st_mode)) {
            error = EISDIR;
            return Reading::failed;
        }
        if (!S_ISREG(status.st_mode)) {
            kind = kindOf(status.st_mode);
            return Reading::special;
        }
        size = static_cast<std::uint64_t>(status.st_size);
        return size > mostReadBytes ? Reading::tooLarge : Reading::read;
    };
    if (::stat(name.c_str(), &status) != 0) {
        error = errno;
        return error == ENOENT ? Reading::missing : Reading::failed;
    }
    if (const Reading judged = judge(); judged != Reading::read)
        return judged;
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? Reading::missing : Reading::failed;
    }
    Reading judged = Reading::failed;
    if (::fstat(fd, &status) == 0)
        judged = judge();
    else
        error = errno;
    if (judged != Reading::read) {
        ::close(fd);
        fd = -1;
    }
    return judged;
}

long readSome(int fd, char *into, std::size_t most)
{
    for (;;) {
        const ssize_t got = ::read(fd, into, most);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

void closeFile(int fd) { ::close(fd); }
#endif

} // namespace

Reading readWhole(const std::filesystem::path &name, std::string &text,
                  const std::function<bool(std::string_view)> &firstLine, int &error, std::string &kind)
{
    text.clear();
    int fd = -1;
    std::uint64_t size = 0;
    if (const Reading opened = openRegular(name, fd, size, error, kind); opened != Reading::read)
        return opened;
    Reading result = Reading::read;
    std::size_t filled = 0;
    // Reads into text up to its length; false at its end or a failure.
    const auto more = [&] {
        const long got = readSome(fd, text.data() + filled, text.size() - filled);
        if (got < 0) {
            error = errno;
            result = Reading::failed;
        }
        filled += got > 0 ? static_cast<std::size_t>(got) : 0;
        return got > 0;
    };
    try {
        bool ended = false;
        // The first line alone, so that a file that is clearly not the one
        // wanted costs no more than that.
        if (firstLine) {
            text.resize(firstLineBytes);
            std::size_t lineEnd = std::string_view::npos;
            while (lineEnd == std::string_view::npos && filled < text.size() && !(ended = !more()))
                lineEnd = std::string_view(text.data(), filled).find('\n');
            // A file that ends within its first line is judged whole.
            if (result == Reading::read && !ended) {
                const std::size_t line = std::min(lineEnd, filled - 1) + 1;
                if (!firstLine(std::string_view(text.data(), line))) {
                    text.resize(line);
                    result = Reading::unwanted;
                }
            }
        }
        // Then the rest, into a text as long as the file said it was and a
        // byte more, to see its end without growing; a file that grows
        // meanwhile (or one, like those of /proc, that gives no size) grows
        // the text piece by piece, up to the limit.
        if (result == Reading::read && !ended) {
            constexpr std::size_t piece = std::size_t{1} << 20;
            text.resize(std::max(static_cast<std::size_t>(size) + 1, filled + piece));
            for (;;) {
                if (filled == text.size()) {
                    if (filled > mostReadBytes) {
                        result = Reading::tooLarge;
                        break;
                    }
                    text.resize(filled + piece);
                }
                if (!more())
                    break;
            }
        }
        if (result == Reading::read)
            text.resize(filled);
    } catch (const std::bad_alloc &) {
        result = Reading::noMemory;
    }
    closeFile(fd);
    if (result != Reading::read && result != Reading::unwanted) {
        text.clear();
        text.shrink_to_fit();
    }
    return result;
}

} // namespace wfile
