// WString: the program's text value. Adds to std::string the two things the
// program needs of its strings: concatenation in call order and printf-style
// formatting of a single value that never depends on the user's locale
// (always '.' as the decimal point). Plain C++, no toolkit types, so the
// numeric kernels can use it without linking a GUI.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class WString {
public:
    WString() = default;
    WString(const char *text) : m_text(text ? text : "") {}
    WString(std::string text) : m_text(std::move(text)) {}
    WString(std::string_view text) : m_text(text) {}

    const std::string &str() const { return m_text; }
    const char *c_str() const { return m_text.c_str(); }
    std::size_t Length() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    void Clear() { m_text.clear(); }

    WString &operator+=(std::string_view more)
    {
        m_text += more;
        return *this;
    }
    WString &operator+=(const WString &more) { return *this += std::string_view(more.m_text); }
    WString &operator+=(const char *more) { return *this += std::string_view(more); }
    friend WString operator+(WString left, std::string_view right) { return left += right; }
    friend WString operator+(WString left, const WString &right) { return left += right; }
    friend WString operator+(WString left, const char *right) { return left += right; }
    friend bool operator==(const WString &, const WString &) = default;

    // printf-style formatting with exactly one conversion. For a double the
    // conversion is %f with optional flags (- + space 0), width and precision;
    // the width is a minimum, never a truncation. Infinities are written
    // "inf"/"-inf" and a not-a-number "nan" (never with a sign), padded like
    // any other number. Everything outside the conversion is copied, "%%"
    // gives '%'.
    static WString Format(std::string_view format, double value);
    // The same with one %s conversion (optional '-' flag and width).
    static WString Format(std::string_view format, std::string_view text);

private:
    std::string m_text;
};
