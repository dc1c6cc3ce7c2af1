/*
 * Turns a choice of page range, direction and copies into the sequence of page indexes to print,
 * and words the message for a range that starts past the last page.
 */
#include "printorder.h"

#include <algorithm>

namespace report {

std::vector<std::size_t> printOrder(std::size_t pageCount, const PageChoice &choice)
{
    // The choice counts pages from 1, the result from 0; zero or less leaves that end open. A
    // start past the last page gives an empty order.
    const std::size_t first = choice.from > 0 ? static_cast<std::size_t>(choice.from) - 1 : 0;
    const std::size_t end =
        choice.to > 0 ? std::min(static_cast<std::size_t>(choice.to), pageCount) : pageCount;
    std::vector<std::size_t> range;
    for (std::size_t p = first; p < end; ++p)
        range.push_back(p);
    if (choice.lastFirst)
        std::reverse(range.begin(), range.end());

    const auto copies = static_cast<std::size_t>(std::max(choice.copies, 1));
    std::vector<std::size_t> order;
    order.reserve(range.size() * copies);
    // Pages 2 to 3 in two copies give 1, 2, 1, 2 collated, else 1, 1, 2, 2; lastFirst has already
    // reversed the range, not the copies.
    if (choice.collate) {
        for (std::size_t c = 0; c < copies; ++c)
            order.insert(order.end(), range.begin(), range.end());
    } else {
        for (const std::size_t p : range)
            order.insert(order.end(), copies, p);
    }
    return order;
}

std::string rangePastTheEnd(std::size_t pageCount, const PageChoice &choice)
{
    if (choice.from <= 0 || static_cast<std::size_t>(choice.from) <= pageCount)
        return {};
    // An open `to`, or one not above `from`, is worded as a single page: from 7, to 0 gives "Page
    // 7 was".
    const std::string pages = choice.to > choice.from ? "Pages " + std::to_string(choice.from) + " to "
                                                            + std::to_string(choice.to) + " were"
                                                      : "Page " + std::to_string(choice.from) + " was";
    return pages + " asked for, but the document has only " + std::to_string(pageCount)
           + (pageCount == 1 ? " page" : " pages") + ". Nothing was printed.";
}

} // namespace report
