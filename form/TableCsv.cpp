#include "TableCsv.h"

#include "VisibleText.h"
#include "reading.h"

namespace tablecsv {

namespace {

// A pasted tab or line break would start a new column or row in a
// spreadsheet.
std::string tabField(std::string_view text)
{
    std::string field(text);
    for (char &ch : field)
        if (ch == '\t' || ch == '\r' || ch == '\n')
            ch = ' ';
    return field;
}

// A field as RFC 4180 writes it. A text a spreadsheet would run as a formula
// (it starts with =, +, -, @, a tab or a carriage return, and is no number)
// gets a leading apostrophe, so that it stays text; so does a text that
// starts with an apostrophe itself, so that reading takes exactly one off.
// A pasted control other than a tab or a line break is written as the
// picture the list shows.
std::string csvField(std::string_view pasted)
{
    const std::string shown = wtext::controlPictures(pasted);
    const std::string_view text = shown;
    std::string field;
    const std::size_t first = text.find_first_not_of(' ');
    if ((!text.empty() && text[0] == '\'')
        || (first != std::string_view::npos && std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos
            && !calc::isNumberText(text)))
        field += '\'';
    field += text;
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char ch : field) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    quoted += '"';
    return quoted;
}

bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

void appendLine(std::string &out, std::span<const std::string> fields, bool csv)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += csv ? ',' : '\t';
        out += csv ? csvField(fields[i]) : tabField(fields[i]);
    }
    out += csv ? "\r\n" : "\n";
}

Line readLine(std::string_view text, std::size_t &at, std::vector<std::string> &fields, std::size_t &lines)
{
    fields.clear();
    std::size_t i = at;
    for (;;) {
        std::string field;
        if (i < text.size() && text[i] == '"') {
            ++i;
            for (;;) {
                if (i == text.size())
                    return Line::cutOff;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n')
                    ++lines;
                field += text[i++];
            }
        } else {
            const std::size_t end = text.find_first_of(",\"\r\n", i);
            if (end == std::string_view::npos)
                return Line::cutOff;
            if (text[end] == '"')
                return Line::damaged;
            field.assign(text.substr(i, end - i));
            i = end;
        }
        if (!isUtf8(field))
            return Line::damaged;
        // The apostrophe csvField put in front, and the controls it wrote
        // as pictures.
        if (!field.empty() && field[0] == '\'')
            field.erase(0, 1);
        fields.push_back(wtext::picturesToControls(field));
        if (i == text.size() || text.substr(i) == "\r")
            return Line::cutOff;
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text.substr(i, 2) != "\r\n")
            return Line::damaged;
        at = i + 2;
        ++lines;
        return Line::whole;
    }
}

} // namespace tablecsv
