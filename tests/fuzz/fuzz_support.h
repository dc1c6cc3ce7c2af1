// What the fuzz targets share: reading typed values from the fuzzer's
// bytes, the C library's conversions pinned to the "C" locale (the
// reference every target checks against), and the check that stops the run
// with the input that broke it.
#pragma once

#include <cmath>
#include <cstddef>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <locale.h>
#include <stdlib.h>

namespace fuzz {

// Takes values off the front of the input; past its end every value is
// zero or empty, so any input is a valid case.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    // Any bit pattern: NaNs with either sign and any payload, infinities,
    // denormals, both zeros.
    double number()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A text of up to 65535 bytes, its length in two bytes before it.
    std::string text()
    {
        std::size_t length = std::size_t(byte()) << 8;
        length |= byte();
        if (length > m_size - m_pos)
            length = m_size - m_pos;
        std::string out(reinterpret_cast<const char *>(m_data + m_pos), length);
        m_pos += length;
        return out;
    }

    std::string_view rest() const
    {
        return {reinterpret_cast<const char *>(m_data + m_pos), m_size - m_pos};
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// strtod of a NUL-terminated text, and snprintf of one double, in the "C"
// locale: the POSIX per-thread locale, and the Windows C runtime's own.
#ifdef _WIN32
inline _locale_t cLocale()
{
    static const _locale_t c = _create_locale(LC_ALL, "C");
    return c;
}

inline double cStrtod(const std::string &text) { return _strtod_l(text.c_str(), nullptr, cLocale()); }

// The C runtime's own printf rounds halves away from zero and spells a NaN
// its own way; MinGW's C99 printf is the reference, as glibc's is on Linux.
// It takes its decimal point from the thread's locale, set to "C" for it.
inline std::string cFormat(const char *format, double value)
{
    char buffer[1024];
    const int mode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const int length = __mingw_snprintf(buffer, sizeof buffer, format, value);
    std::setlocale(LC_ALL, previous.c_str());
    _configthreadlocale(mode);
    if (length < 0 || std::size_t(length) >= sizeof buffer)
        return "<snprintf failed>";
    return std::string(buffer, std::size_t(length));
}
#else
inline locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

inline double cStrtod(const std::string &text) { return strtod_l(text.c_str(), nullptr, cLocale()); }

inline std::string cFormat(const char *format, double value)
{
    const locale_t previous = uselocale(cLocale());
    char buffer[1024];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    uselocale(previous);
    if (length < 0 || std::size_t(length) >= sizeof buffer)
        return "<snprintf failed>";
    return std::string(buffer, std::size_t(length));
}
#endif

// The bits, so that -0 differs from 0 and a NaN can be shown.
inline std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline void printEscaped(std::string_view text)
{
    for (const unsigned char ch : text) {
        if (ch >= 0x20 && ch < 0x7f && ch != '\\')
            std::fputc(ch, stderr);
        else
            std::fprintf(stderr, "\\x%02x", ch);
    }
}

// Stops the run (libFuzzer saves the input as a crash artifact; the replay
// names the corpus file) with what differed.
[[noreturn]] inline void fail(const char *what, std::string_view got, std::string_view expected)
{
    std::fprintf(stderr, "\nMISMATCH: %s\n  got:      \"", what);
    printEscaped(got);
    std::fprintf(stderr, "\"\n  expected: \"");
    printEscaped(expected);
    std::fprintf(stderr, "\"\n");
    std::abort();
}

} // namespace fuzz

// The process takes its locale from the environment, as the program does
// under the toolkit, so a run under a decimal-comma locale shows that no
// conversion depends on it. Defined here because each target is a single
// source file.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setlocale(LC_ALL, "");
    return 0;
}
