// What each row of the results table was built from, kept by the form beside
// the list, which holds only the rows' texts. A record keeps only what the
// row's text cannot give back: where each box text starts in it (a byte or
// two each), the texts the row leaves out (the bore size, and the number of
// flutes of a plain row), the group, Flute on, the material, the units and
// the decimal comma it was read with, and its note. The numbers read from
// the boxes and the weights are worked out again from the texts when asked
// for (calc/rowvalues.h); a number that would not come back to the bit (a
// millimetre text the conversion wrote stands for its inch text) is kept
// as it was, and so is the tapered formula's deflection, whose 101 samples
// would slow a sort by it. About 45 bytes a row beside its text, for the
// template's texts.
//
// Records and their bytes never move once stored, so adding one costs the
// same however long the table is. A clear sets them aside whole, so that it
// can be undone until the next clear, in front of the records added since.
#pragma once

#include "chains.h"
#include "material.h"
#include "row.h"
#include "rowvalues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The input boxes, in the order of their labels, as the form names them.
using calc::InputBox;
using enum calc::InputBox;

// A row's record whole: what the form hands over when it adds a row.
struct RowRecord {
    calc::BoxNumbers values{}; // the numbers read from the boxes
    double weight = 0;
    double fluteWeight = 0; // the weight the flutes removed; 0 for a plain row
    double deflection = 0;
    calc::RowStarts starts{}; // where the row's own box texts start in its text
    std::size_t material = 0; // the form's material, by its place in the Material menu
    int group = -1;           // the barrel group the row names, or -1
    bool fluted = false;
    bool metric = false;       // the row's texts are millimetres
    bool decimalComma = false; // its texts were read with ',' as the decimal point
    bool straight = false;     // its deflection is the straight formula's (the straight group checked)
    bool contour = false;      // a shop contour's row: no box texts, its figures kept as they were
};

class RowRecords;

// One row's record as the form reads it: the flags and where the texts lie
// at once, each number worked out (or read where it was kept) when first
// asked for. Holds views of the row's text and of the store: it lasts until
// either changes.
class RowRecordView {
    // Only the records make one of a stored row.
    struct Made {
        explicit Made() = default;
    };

public:
    explicit RowRecordView(Made) {}
    // A record that is not stored, such as a row read back from a file
    // before it is added: every number as given.
    RowRecordView(const RowRecord &whole, std::string_view text, std::string_view bore, std::string_view flutes);

    bool Fluted() const { return m_fluted; }
    // A shop contour's row, whose contour is its file's text.
    bool IsContour() const { return m_contour; }
    std::string_view ContourText() const { return m_contour ? m_bore : std::string_view(); }
    int Group() const { return m_group; }
    std::size_t Material() const { return m_material; }
    bool Metric() const { return m_metric; }
    // Its texts were read with ',' as the decimal point.
    bool DecimalComma() const { return m_decimalComma; }
    const calc::RowStarts &Starts() const { return m_starts; }
    std::string_view Text() const { return m_text; }
    // The text of one slot of the row.
    std::string_view Slot(calc::RowSlot slot) const;
    // A box's text as the row was computed from it.
    std::string_view BoxText(InputBox box) const;
    std::string_view Bore() const { return m_contour ? std::string_view() : m_bore; }
    std::string_view Flutes() const { return m_flutes; }
    double Value(InputBox box) const;
    double Weight() const;
    double FluteWeight() const;
    double Deflection() const;
    // The note the user gave the row; empty when none.
    std::string_view Note() const;
    // The numbers the record keeps as they were, as they would not come back
    // from the texts: a bit per box (1 << InputBox), then these.
    static constexpr std::uint32_t weightBit = 1u << inputBoxes, fluteWeightBit = weightBit << 1,
                                   deflectionBit = weightBit << 2;
    std::uint32_t KeptNumbers() const { return m_keptMask; }

private:
    friend class RowRecords;
    double kept(std::uint32_t bit) const;
    const calc::Material *material() const;
    calc::BoxNumbers values(std::uint32_t boxes) const;

    const RowRecords *m_owner = nullptr;
    std::string_view m_text, m_bore, m_flutes;
    const char *m_kept = nullptr; // the numbers kept as they were, by m_keptMask
    std::uint32_t m_keptMask = 0;
    std::uint32_t m_note = 0;
    calc::RowStarts m_starts{};
    std::size_t m_material = 0;
    int m_group = -1;
    bool m_fluted = false, m_metric = false, m_decimalComma = false, m_straight = false, m_contour = false;
    // What has been worked out or read so far.
    mutable std::uint32_t m_known = 0;
    mutable calc::BoxNumbers m_values{}; // those of m_known
    mutable double m_weight = 0, m_fluteWeight = 0, m_deflection = 0;
    mutable std::optional<calc::Material> m_madeOf;
};

class RowRecords {
public:
    // The material of the Material menu's entry `index`, if there is one.
    using MaterialLookup = std::function<std::optional<calc::Material>(std::size_t index)>;
    explicit RowRecords(MaterialLookup materials);
    ~RowRecords();

    // The record of list row `row`, added just now at the end of the list,
    // whose text is `text`. `bore` and, for a plain row, `flutes` are the
    // texts the row leaves out. False without memory for it; the row then
    // has no record.
    bool Add(std::size_t row, const RowRecord &record, std::string_view text, std::string_view bore,
             std::string_view flutes);
    // A shop contour's row (record.contour set) gives its contour, as its
    // file's text, as `bore`: its figures are kept as they are, and it has
    // no box values.
    bool AddContour(std::size_t row, const RowRecord &record, std::string_view contour);
    // Some record is a shop contour's.
    bool AnyContour() const;
    // The record of list row `row`, whose text is `text`; none for a row
    // that has no record.
    std::optional<RowRecordView> Find(std::size_t row, std::string_view text) const;
    bool Has(std::size_t row) const;
    // The note the user gave the row; empty when none.
    std::string_view Note(std::size_t row) const;
    bool SetNote(std::size_t row, std::string_view note);
    bool AnyNote() const;

    // A record as taken out of the table to be put back, its bytes copied.
    struct Saved {
        struct Entry {
            std::uint32_t chunk, offset; // where its bytes lie in the side store
            std::uint32_t material : 11;
            std::uint32_t groupPlusOne : 4; // the barrel group plus one, or 0
            std::uint32_t fluted : 1;
            std::uint32_t metric : 1;
            std::uint32_t decimalComma : 1;
            std::uint32_t straight : 1;
            std::uint32_t kept : 1; // numbers are kept behind the texts
            std::uint32_t contour : 1; // a shop contour's row: its contour's text in place of the bore's
            std::uint32_t note;     // the row's note in the note store plus one, or 0
        } entry;
        std::string bytes;
    };
    Saved Save(std::size_t row) const;
    // Removes the records of list rows `rows` (ascending); those behind move
    // up. Puts `saved` back as list rows `rows` (ascending, the rows they
    // become); those behind move down. False without memory: the records
    // behind the first row may then be lost.
    bool Remove(const std::vector<std::size_t> &rows);
    bool Insert(const std::vector<std::size_t> &rows, const std::vector<Saved> &saved);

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
    friend class RowRecordView;
    using Entry = Saved::Entry;
    // 16 bytes a row; its texts' places and the rest lie in the side store.
    static_assert(sizeof(Entry) == 16);

    static constexpr std::size_t pageRecords = 4096;
    static constexpr std::size_t chunkBytes = 64 * 1024;
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
    };
    struct Kept {
        std::vector<std::unique_ptr<Entry[]>> pages;
        std::size_t first, count;
        std::vector<Chunk> chunks;
        std::size_t chunk, used;
    };
    // Stores `parts` one behind the other; where they lie.
    void keepAside(std::initializer_list<std::string_view> parts, std::uint32_t &chunk, std::uint32_t &offset);
    // Makes room for the record of list row `row`, added at the end.
    void placeAt(std::size_t row);
    // Stores a record and its bytes behind the last.
    void push(Entry entry, std::string_view bytes);
    // The numbers of `record` (a bit per box, then the three results' bits)
    // that a later reading of its texts would not give back to the bit, and
    // so must be kept; none without memory.
    std::optional<std::uint32_t> NotWorkedOutAgain(const RowRecord &record, std::string_view text,
                                                   std::string_view bore, std::string_view flutes) const;
    const Entry &entry(std::size_t i) const { return m_pages[i / pageRecords][i % pageRecords]; }
    Entry &entry(std::size_t i) { return m_pages[i / pageRecords][i % pageRecords]; }
    // The record `entry` read from its bytes, without its numbers.
    void read(const Entry &entry, std::string_view text, RowRecordView &v, std::size_t *bytes = nullptr) const;
    Saved save(std::size_t i) const;

    MaterialLookup m_materials;
    std::vector<std::unique_ptr<Entry[]>> m_pages;
    std::size_t m_first = 0; // the list row of the first record
    std::size_t m_count = 0;
    std::vector<Chunk> m_chunks; // those after m_chunk wait to be reused
    std::size_t m_chunk = 0;
    std::size_t m_used = 0; // bytes used in m_chunks[m_chunk]
    std::optional<Kept> m_cleared;
    // Notes are few and typed by hand; a record keeps its note's place
    // here, so that it goes wherever the record goes.
    std::vector<std::string> m_notes;
    // Drops the records from record `i` on and adds `tail` behind the rest.
    bool rebuild(std::size_t i, const std::vector<Saved> &tail);
};
