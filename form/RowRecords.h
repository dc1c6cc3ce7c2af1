// What each row of the results table was built from, kept by the form beside
// the list, which holds only the rows' texts. A record does not copy the box
// texts that are in its row; it keeps where they start. The texts a row
// leaves out (the bore size, and the number of flutes of a plain row) are
// kept in a text store of their own.
//
// Records and pages never move once stored, so adding one costs the same
// however long the table is. A clear sets them aside whole, so that it can be
// undone until the next clear, in front of the records added since.
#pragma once

#include "chains.h"
#include "reading.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The input boxes, in the order of their labels, as the form names them.
using calc::InputBox;
using enum calc::InputBox;

struct RowRecord {
    std::array<double, inputBoxes> values; // the numbers read from the boxes
    double weight;
    double fluteWeight; // the weight the flutes removed; 0 for a plain row
    double deflection;
    calc::RowStarts starts; // where the row's own box texts start in its text
    std::uint32_t asideChunk, asideOffset; // the texts the row leaves out
    // A box holds at most 32,767 characters, far below 2^20.
    std::uint32_t boreLength : 20;
    std::uint32_t material : 11; // the form's material, by its place in the Material menu
    std::uint32_t metric : 1;    // the row's texts are millimetres
    // Packed into one word with the length (a box text is far shorter than
    // 2^27 bytes): a million records are 8 MB smaller for it.
    std::uint32_t flutesLength : 27;
    std::uint32_t groupPlusOne : 4; // the barrel group checked plus one, or 0
    std::uint32_t fluted : 1;

    int Group() const { return static_cast<int>(groupPlusOne) - 1; }
};

// What a row may cost beside its text (about 150 bytes for the template's texts).
static_assert(sizeof(RowRecord) <= 184);

class RowRecords {
public:
    RowRecords();
    ~RowRecords();

    // The record of list row `row`, added just now at the end of the list.
    // `bore` and, for a plain row, `flutes` are the texts the row leaves out.
    // False without memory for it; the row then has no record.
    bool Add(std::size_t row, const RowRecord &record, std::string_view bore, std::string_view flutes);
    // The record of a row, or null for a row that has none.
    const RowRecord *Find(std::size_t row) const;
    std::string_view Bore(const RowRecord &record) const;
    std::string_view Flutes(const RowRecord &record) const;

    // Drops every record, and those set aside.
    void Clear();
    // Drops the records of the list rows from `row` on.
    void RemoveFrom(std::size_t row);
    void ClearKeeping();
    // Puts the records set aside by ClearKeeping back in front of those
    // added since; false when there are none.
    bool UndoClear();
    std::size_t Count() const { return m_count; }

private:
    static constexpr std::size_t pageRecords = 4096;
    static constexpr std::size_t chunkBytes = 64 * 1024;
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
    };
    struct Kept {
        std::vector<std::unique_ptr<RowRecord[]>> pages;
        std::size_t first, count;
        std::vector<Chunk> chunks;
        std::size_t chunk, used;
    };
    // Stores `first` and `second` one behind the other; where they lie.
    void keepAside(std::string_view first, std::string_view second, std::uint32_t &chunk, std::uint32_t &offset);

    std::vector<std::unique_ptr<RowRecord[]>> m_pages;
    std::size_t m_first = 0; // the list row of the first record
    std::size_t m_count = 0;
    std::vector<Chunk> m_chunks; // those after m_chunk wait to be reused
    std::size_t m_chunk = 0;
    std::size_t m_used = 0; // bytes used in m_chunks[m_chunk]
    std::optional<Kept> m_cleared;
};
