#include "pagetext.h"

namespace report {

namespace {

constexpr std::string_view lineBreak = "\r\n";

bool isBreak(char c) { return c == '\r' || c == '\n'; }

} // namespace

PageText buildPage(std::string_view date, std::size_t rowCount,
                   const std::function<std::string(std::size_t)> &rowText, std::string_view note,
                   const TableHeadings &headings)
{
    static const std::string dateLineFormat = std::string(72, ' ') + "Date: %s\n";
    const WString dateLine = WString::Format(dateLineFormat, date);

    std::string text;
    text += lineBreak;
    text += companyName;
    if (!note.empty()) {
        text += ", ";
        text += note;
    }
    text += dateLine.str();
    text += lineBreak;
    text += headings.line1;
    text += lineBreak;
    text += headings.line2;
    // The units go on the line the heading's own break leaves empty, so the
    // rows keep their lines.
    if (headings.units.empty()) {
        text += lineBreak;
    } else {
        text += '\r';
        text += headings.units;
        text += '\n';
    }

    // Each row goes straight into the text, with no copy of the table on the
    // side. The rows of a table are mostly alike, so the first one sizes the
    // text; the text still grows as needed when later rows are longer.
    PageText page;
    page.rowStarts.reserve(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) {
        std::string row = rowText(i);
        if (i == 0)
            text.reserve(text.size() + rowCount * (lineBreak.size() + row.size()));
        text += lineBreak;
        page.rowStarts.push_back(text.size());
        text += row;
    }
    page.text = WString(std::move(text));
    return page;
}

WString pageText(std::string_view date, std::size_t rowCount,
                 const std::function<std::string(std::size_t)> &rowText)
{
    return std::move(buildPage(date, rowCount, rowText).text);
}

std::vector<std::string> pageLines(std::string_view text)
{
    // Every break closes the line in front of it, empty or not; only what
    // follows the last break, if anything, still needs closing.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isBreak(text[i])) {
            lines.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace report
