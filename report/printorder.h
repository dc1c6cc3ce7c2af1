// Which pages a print draws, in which order, from what the print dialog
// asked for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace report {

// What the print dialog asked for: pages `from` to `to` (counted from 1; 0
// for all), `copies` of them, collated or each page's copies together, and
// whether the last page comes first.
struct PageChoice {
    int from = 0;
    int to = 0;
    int copies = 1;
    bool collate = true;
    bool lastFirst = false;
};

// The pages to draw, in order (0 for the first), out of a document of
// `pageCount` pages. A range beyond the document gives no page.
std::vector<std::size_t> printOrder(std::size_t pageCount, const PageChoice &choice);

// What the user is told when the pages asked for all lie past the last of
// `pageCount`; empty when the choice takes a page of the document.
std::string rangePastTheEnd(std::size_t pageCount, const PageChoice &choice);

} // namespace report
