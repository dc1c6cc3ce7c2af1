#include "RowRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <string>

// A record's bytes in the side store, one behind the other:
//   where the first box text starts (the weight's end), then the length of
//   each box text the row holds, in the row's order (its deflection runs to
//   the end); the bore's length and, for a plain row, the flute count's;
//   each a number of 7 bits a byte, the high bit set on all bytes but the
//   last, so a text of up to 127 bytes takes one and one of a full box
//   (32,767 characters, up to 131,068 bytes) three;
//   the bore's text, then the plain row's flute count;
//   for a record with numbers kept: which (a bit per box in the order of
//   InputBox, then the weight, the flute weight and the deflection, in the
//   same 7-bit bytes) and each of them, 8 bytes, in that order.
// A shop contour's record: its contour text's length, the text, and its
// three figures kept as above.

namespace {

bool inRow(std::size_t slot, bool fluted) { return fluted || calc::rowLayout[slot].inPlainRow; }

std::uint32_t gapBehind(std::size_t slot, bool fluted)
{
    return fluted ? calc::rowLayout[slot].flutedGap : calc::rowLayout[slot].plainGap;
}

// Room for a number of 32 bits in 7-bit bytes.
constexpr std::size_t numberBytes = 5;

void putNumber(char *out, std::size_t &at, std::uint32_t value)
{
    while (value >= 0x80) {
        out[at++] = static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out[at++] = static_cast<char>(value);
}

std::uint32_t getNumber(const char *&in)
{
    std::uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*in++);
        value |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

// The slots' starts from the numbers that lead a record's bytes.
calc::RowStarts readStarts(const char *&in, bool fluted)
{
    calc::RowStarts starts{};
    std::uint32_t at = getNumber(in);
    for (std::size_t slot = 0; slot < calc::rowSlots; ++slot) {
        // A slot the row leaves out starts where the next one does, as
        // calc::rowStarts has it.
        starts[slot] = at;
        if (inRow(slot, fluted) && slot != calc::slotDeflection)
            at += getNumber(in) + gapBehind(slot, fluted);
    }
    return starts;
}

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

} // namespace

RowRecordView::RowRecordView(const RowRecord &whole, std::string_view text, std::string_view bore,
                             std::string_view flutes)
    : m_text(text), m_bore(bore), m_flutes(flutes), m_starts(whole.starts), m_material(whole.material),
      m_group(whole.group), m_fluted(whole.fluted), m_metric(whole.metric), m_decimalComma(whole.decimalComma),
      m_straight(whole.straight), m_contour(whole.contour), m_known(~0u), m_values(whole.values), m_weight(whole.weight),
      m_fluteWeight(whole.fluteWeight), m_deflection(whole.deflection)
{
}

std::string_view RowRecordView::Slot(calc::RowSlot slot) const { return calc::rowText(m_text, m_fluted, m_starts, slot); }

std::string_view RowRecordView::BoxText(InputBox box) const
{
    if (m_contour)
        return {};
    if (box == inBoreSize)
        return m_bore;
    if (box == inNumFlutes && !m_fluted)
        return m_flutes;
    return Slot(calc::boxSlots[box]);
}

double RowRecordView::kept(std::uint32_t bit) const
{
    // The kept numbers lie in the order of their bits.
    const int before = std::popcount(m_keptMask & (bit - 1));
    double value;
    std::memcpy(&value, m_kept + 8 * before, sizeof value);
    return value;
}

double RowRecordView::Value(InputBox box) const
{
    const std::uint32_t bit = 1u << box;
    if (!(m_known & bit)) {
        // A contour's row read no boxes.
        m_values[box] = m_contour          ? 0.0
                        : (m_keptMask & bit) ? kept(bit)
                                           : calc::boxNumber(BoxText(box), calc::isLength(box), m_metric, m_decimalComma);
        m_known |= bit;
    }
    return m_values[box];
}

calc::BoxNumbers RowRecordView::values(std::uint32_t boxes) const
{
    // Only the boxes a result reads: a sort reads one result of every row.
    calc::BoxNumbers numbers{};
    for (std::size_t box = 0; box < inputBoxes; ++box)
        if (boxes & (1u << box))
            numbers[box] = Value(InputBox(box));
    return numbers;
}

const calc::Material *RowRecordView::material() const
{
    if (!m_madeOf && m_owner && m_owner->m_materials)
        m_madeOf = m_owner->m_materials(m_material);
    return m_madeOf ? &*m_madeOf : nullptr;
}

double RowRecordView::Weight() const
{
    if (!(m_known & weightBit)) {
        const calc::Material *madeOf = material();
        if (m_keptMask & weightBit)
            m_weight = kept(weightBit);
        else if (madeOf)
            m_weight = calc::rowWeight(values(calc::weightBoxes | (m_fluted ? calc::fluteBoxes : 0)), m_fluted, *madeOf);
        else
            m_weight = std::numeric_limits<double>::quiet_NaN();
        m_known |= weightBit;
    }
    return m_weight;
}

double RowRecordView::FluteWeight() const
{
    if (!(m_known & fluteWeightBit)) {
        const calc::Material *madeOf = material();
        if (m_keptMask & fluteWeightBit)
            m_fluteWeight = kept(fluteWeightBit);
        else if (madeOf)
            m_fluteWeight = calc::rowFluteWeight(values(m_fluted ? calc::fluteBoxes : 0), m_fluted, *madeOf);
        else
            m_fluteWeight = std::numeric_limits<double>::quiet_NaN();
        m_known |= fluteWeightBit;
    }
    return m_fluteWeight;
}

double RowRecordView::Deflection() const
{
    if (!(m_known & deflectionBit)) {
        const calc::Material *madeOf = material();
        if (m_keptMask & deflectionBit)
            m_deflection = kept(deflectionBit);
        else if (madeOf)
            m_deflection = calc::rowDeflection(values(calc::deflectionBoxes), m_straight, *madeOf);
        else
            m_deflection = std::numeric_limits<double>::quiet_NaN();
        m_known |= deflectionBit;
    }
    return m_deflection;
}

std::string_view RowRecordView::Note() const
{
    if (!m_owner || m_note == 0 || m_note > m_owner->m_notes.size())
        return {};
    return m_owner->m_notes[m_note - 1];
}

RowRecords::RowRecords(MaterialLookup materials) : m_materials(std::move(materials)) {}
RowRecords::~RowRecords() = default;

void RowRecords::keepAside(std::initializer_list<std::string_view> parts, std::uint32_t &chunk, std::uint32_t &offset)
{
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    if (m_chunks.empty() || m_used + size > m_chunks[m_chunk].capacity) {
        const std::size_t next = m_chunks.empty() ? 0 : m_chunk + 1;
        if (next == m_chunks.size())
            m_chunks.emplace_back();
        Chunk &fresh = m_chunks[next];
        if (fresh.capacity < size) {
            const std::size_t capacity = std::max(chunkBytes, size);
            fresh.data.reset(new char[capacity]);
            fresh.capacity = capacity;
        }
        m_chunk = next;
        m_used = 0;
    }
    char *at = m_chunks[m_chunk].data.get() + m_used;
    for (const std::string_view part : parts) {
        if (!part.empty())
            std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    chunk = static_cast<std::uint32_t>(m_chunk);
    offset = static_cast<std::uint32_t>(m_used);
    m_used += size;
}

void RowRecords::push(Entry kept, std::string_view bytes)
{
    if (m_count / pageRecords == m_pages.size())
        m_pages.push_back(std::make_unique_for_overwrite<Entry[]>(pageRecords));
    keepAside({bytes}, kept.chunk, kept.offset);
    entry(m_count) = kept;
    ++m_count;
}

std::optional<std::uint32_t> RowRecords::NotWorkedOutAgain(const RowRecord &record, std::string_view text,
                                                         std::string_view bore, std::string_view flutes) const
{
    const bool fluted = record.fluted;
    // Each number worked out again as a later reading will; one that does
    // not come back to the bit is kept as it was.
    RowRecordView derived{RowRecordView::Made()};
    derived.m_owner = this;
    derived.m_text = text;
    derived.m_bore = bore;
    derived.m_flutes = fluted ? std::string_view() : flutes;
    derived.m_starts = record.starts;
    derived.m_fluted = fluted;
    derived.m_metric = record.metric;
    derived.m_decimalComma = record.decimalComma;
    std::uint32_t mask = 0;
    try {
        // (A decimal comma's reading makes a copy of the text.)
        for (std::size_t box = 0; box < inputBoxes; ++box)
            if (bitsOf(derived.Value(InputBox(box))) != bitsOf(record.values[box]))
                mask |= 1u << box;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    // The results as a later reading works them out, from the numbers as
    // they were, which is what the numbers kept or worked out again are.
    RowRecordView results{RowRecordView::Made()};
    results.m_owner = this;
    results.m_starts = record.starts;
    results.m_fluted = fluted;
    results.m_material = record.material;
    results.m_straight = record.straight;
    results.m_values = record.values;
    results.m_known = (1u << inputBoxes) - 1;
    if (bitsOf(results.Weight()) != bitsOf(record.weight))
        mask |= RowRecordView::weightBit;
    if (bitsOf(results.FluteWeight()) != bitsOf(record.fluteWeight))
        mask |= RowRecordView::fluteWeightBit;
    // The tapered formula sums 101 samples, which would make a sort of a
    // million rows by the deflection take most of a second: its figure is
    // kept (8 bytes).
    if (!record.straight || bitsOf(results.Deflection()) != bitsOf(record.deflection))
        mask |= RowRecordView::deflectionBit;
    return mask;
}

void RowRecords::placeAt(std::size_t row)
{
    // Only the form adds rows, at the end; rows the list got some other way
    // have no record, and rows it dropped take theirs along.
    if (row < m_first || row > m_first + m_count) {
        m_first = row;
        m_count = 0;
        m_chunk = 0;
        m_used = 0;
    } else if (row < m_first + m_count) {
        RemoveFrom(row);
    }
}

bool RowRecords::AddContour(std::size_t row, const RowRecord &record, std::string_view contour)
{
    placeAt(row);
    Entry kept{};
    kept.material = static_cast<std::uint32_t>(record.material) & 0x7ff;
    kept.fluted = record.fluted;
    kept.metric = record.metric;
    kept.decimalComma = record.decimalComma;
    kept.contour = 1;
    kept.kept = 1;
    if (record.material != kept.material || static_cast<std::uint64_t>(contour.size()) > std::numeric_limits<std::uint32_t>::max())
        return false;
    // The contour's text, then its three figures: nothing of them comes
    // back from the row's text.
    constexpr std::uint32_t mask = RowRecordView::weightBit | RowRecordView::fluteWeightBit | RowRecordView::deflectionBit;
    char numbers[2 * numberBytes + 8 * 3];
    std::size_t size = 0;
    putNumber(numbers, size, static_cast<std::uint32_t>(contour.size()));
    const std::size_t headSize = size;
    putNumber(numbers, size, mask);
    for (const double value : {record.weight, record.fluteWeight, record.deflection}) {
        std::memcpy(numbers + size, &value, sizeof value);
        size += sizeof value;
    }
    try {
        std::string bytes(numbers, headSize);
        bytes += contour;
        bytes.append(numbers + headSize, size - headSize);
        push(kept, bytes);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool RowRecords::Add(std::size_t row, const RowRecord &record, std::string_view text, std::string_view bore,
                     std::string_view flutes)
{
    if (record.contour)
        return AddContour(row, record, bore);
    placeAt(row);
    const bool fluted = record.fluted;
    Entry kept{};
    kept.material = static_cast<std::uint32_t>(record.material) & 0x7ff;
    kept.groupPlusOne = static_cast<std::uint32_t>(record.group + 1) & 0xf;
    kept.fluted = fluted;
    kept.metric = record.metric;
    kept.decimalComma = record.decimalComma;
    kept.straight = record.straight;
    // Where the box texts start, as the lengths between them.
    char head[numberBytes * (calc::rowSlots + 2)];
    std::size_t headSize = 0;
    putNumber(head, headSize, record.starts[calc::slotBarrelLength]);
    for (std::size_t slot = 0; slot < calc::slotDeflection; ++slot) {
        if (!inRow(slot, fluted))
            continue;
        std::size_t next = slot + 1;
        while (!inRow(next, fluted))
            ++next;
        putNumber(head, headSize, record.starts[next] - gapBehind(slot, fluted) - record.starts[slot]);
    }
    putNumber(head, headSize, static_cast<std::uint32_t>(bore.size()));
    if (!fluted)
        putNumber(head, headSize, static_cast<std::uint32_t>(flutes.size()));
    // Starts that the lengths would not give back are none of a row's.
    const char *read = head;
    if (readStarts(read, fluted) != record.starts || record.material != kept.material
        || record.group + 1 != static_cast<int>(kept.groupPlusOne))
        return false;

    const std::optional<std::uint32_t> unrecovered = NotWorkedOutAgain(record, text, bore, flutes);
    if (!unrecovered)
        return false;
    const std::uint32_t mask = *unrecovered;
    char numbers[numberBytes + 8 * (inputBoxes + 3)];
    std::size_t numbersSize = 0;
    if (mask != 0) {
        kept.kept = 1;
        putNumber(numbers, numbersSize, mask);
        const auto keep = [&](double value) {
            std::memcpy(numbers + numbersSize, &value, sizeof value);
            numbersSize += sizeof value;
        };
        for (std::size_t box = 0; box < inputBoxes; ++box)
            if (mask & (1u << box))
                keep(record.values[box]);
        if (mask & RowRecordView::weightBit)
            keep(record.weight);
        if (mask & RowRecordView::fluteWeightBit)
            keep(record.fluteWeight);
        if (mask & RowRecordView::deflectionBit)
            keep(record.deflection);
    }
    try {
        if (m_count / pageRecords == m_pages.size())
            m_pages.push_back(std::make_unique_for_overwrite<Entry[]>(pageRecords));
        keepAside({std::string_view(head, headSize), bore, fluted ? std::string_view() : flutes,
                   std::string_view(numbers, numbersSize)},
                  kept.chunk, kept.offset);
    } catch (const std::bad_alloc &) {
        return false;
    }
    entry(m_count) = kept;
    ++m_count;
    return true;
}

void RowRecords::read(const Entry &kept, std::string_view text, RowRecordView &v, std::size_t *bytes) const
{
    v.m_owner = this;
    v.m_text = text;
    v.m_fluted = kept.fluted;
    v.m_metric = kept.metric;
    v.m_decimalComma = kept.decimalComma;
    v.m_straight = kept.straight;
    v.m_material = kept.material;
    v.m_group = static_cast<int>(kept.groupPlusOne) - 1;
    v.m_note = kept.note;
    const char *const begin = m_chunks[kept.chunk].data.get() + kept.offset;
    const char *at = begin;
    v.m_contour = kept.contour;
    v.m_starts = v.m_contour ? calc::RowStarts{} : readStarts(at, v.m_fluted);
    const std::uint32_t boreSize = getNumber(at);
    const std::uint32_t flutesSize = v.m_fluted || v.m_contour ? 0 : getNumber(at);
    v.m_bore = {at, boreSize};
    at += boreSize;
    v.m_flutes = {at, flutesSize};
    at += flutesSize;
    if (kept.kept) {
        v.m_keptMask = getNumber(at);
        v.m_kept = at;
        at += 8 * std::popcount(v.m_keptMask);
    }
    if (bytes)
        *bytes = static_cast<std::size_t>(at - begin);
}

std::optional<RowRecordView> RowRecords::Find(std::size_t row, std::string_view text) const
{
    if (!Has(row))
        return std::nullopt;
    // Made in place: a sort reads a million of them.
    std::optional<RowRecordView> found(std::in_place, RowRecordView::Made());
    read(entry(row - m_first), text, *found);
    return found;
}

bool RowRecords::AnyContour() const
{
    for (std::size_t i = 0; i < m_count; ++i)
        if (entry(i).contour)
            return true;
    return false;
}

bool RowRecords::Has(std::size_t row) const { return row >= m_first && row < m_first + m_count; }

RowRecords::Saved RowRecords::save(std::size_t i) const
{
    const Entry &kept = entry(i);
    std::size_t size = 0;
    RowRecordView v{RowRecordView::Made()};
    read(kept, {}, v, &size);
    return {kept, std::string(m_chunks[kept.chunk].data.get() + kept.offset, size)};
}

RowRecords::Saved RowRecords::Save(std::size_t row) const { return save(row - m_first); }

void RowRecords::Clear()
{
    m_cleared.reset();
    m_pages.clear();
    m_chunks.clear();
    m_first = m_count = m_chunk = m_used = 0;
}

void RowRecords::RemoveFrom(std::size_t row)
{
    if (row >= m_first + m_count)
        return;
    if (row <= m_first) {
        m_count = 0;
        m_chunk = 0;
        m_used = 0;
        return;
    }
    // The bytes of the first dropped record are the next to fill.
    const Entry &dropped = entry(row - m_first);
    m_chunk = dropped.chunk;
    m_used = dropped.offset;
    m_count = row - m_first;
}

void RowRecords::ClearKeeping()
{
    if (m_count == 0)
        return;
    m_cleared = Kept{std::move(m_pages), m_first, m_count, std::move(m_chunks), m_chunk, m_used};
    m_pages.clear();
    m_chunks.clear();
    m_first = m_count = m_chunk = m_used = 0;
}

bool RowRecords::UndoClear()
{
    if (!m_cleared)
        return false;
    std::vector<Saved> since;
    try {
        since.reserve(m_count);
        for (std::size_t i = 0; i < m_count; ++i)
            since.push_back(save(i));
    } catch (const std::bad_alloc &) {
        return false;
    }
    m_pages = std::move(m_cleared->pages);
    m_first = m_cleared->first;
    m_count = m_cleared->count;
    m_chunks = std::move(m_cleared->chunks);
    m_chunk = m_cleared->chunk;
    m_used = m_cleared->used;
    m_cleared.reset();
    try {
        for (const Saved &row : since)
            push(row.entry, row.bytes);
    } catch (const std::bad_alloc &) {
        // The records that found no memory are lost; the rest stay.
    }
    return true;
}

std::string_view RowRecords::Note(std::size_t row) const
{
    if (!Has(row))
        return {};
    const std::uint32_t note = entry(row - m_first).note;
    if (note == 0 || note > m_notes.size())
        return {};
    return m_notes[note - 1];
}

bool RowRecords::SetNote(std::size_t row, std::string_view note)
{
    if (!Has(row))
        return false;
    Entry &record = entry(row - m_first);
    try {
        if (record.note == 0) {
            if (note.empty())
                return true;
            m_notes.emplace_back(note);
            record.note = static_cast<std::uint32_t>(m_notes.size());
        } else {
            m_notes[record.note - 1] = note;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool RowRecords::AnyNote() const
{
    for (std::size_t i = 0; i < m_count; ++i)
        if (!Note(m_first + i).empty())
            return true;
    return false;
}

bool RowRecords::rebuild(std::size_t i, const std::vector<Saved> &tail)
{
    if (i < m_count) {
        const Entry &first = entry(i);
        m_chunk = first.chunk;
        m_used = first.offset;
        m_count = i;
    }
    try {
        for (const Saved &row : tail)
            push(row.entry, row.bytes);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool RowRecords::Remove(const std::vector<std::size_t> &rows)
{
    if (rows.empty())
        return true;
    std::vector<Saved> tail;
    std::size_t from = m_count;
    try {
        std::size_t k = 0;
        for (std::size_t i = 0; i < m_count; ++i) {
            const std::size_t row = m_first + i;
            while (k < rows.size() && rows[k] < row)
                ++k;
            const bool removed = k < rows.size() && rows[k] == row;
            if (removed && from == m_count)
                from = i;
            else if (!removed && from < m_count)
                tail.push_back(save(i));
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Rows without records in front of the first record move it up too.
    const std::size_t before = static_cast<std::size_t>(
        std::lower_bound(rows.begin(), rows.end(), m_first) - rows.begin());
    const bool ok = rebuild(from, tail);
    m_first -= before;
    return ok;
}

bool RowRecords::Insert(const std::vector<std::size_t> &rows, const std::vector<Saved> &saved)
{
    if (rows.empty() || rows.size() != saved.size())
        return rows.empty();
    if (m_count == 0)
        m_first = rows.front();
    const std::size_t from = std::min(rows.front() > m_first ? rows.front() - m_first : 0, m_count);
    std::vector<Saved> tail;
    try {
        std::size_t k = 0;
        std::size_t old = from;
        for (std::size_t row = m_first + from; k < rows.size() || old < m_count; ++row) {
            if (k < rows.size() && rows[k] == row)
                tail.push_back(saved[k++]);
            else if (old < m_count)
                tail.push_back(save(old++));
            else
                break; // a row beyond the end: put back behind the last
        }
        for (; k < rows.size(); ++k)
            tail.push_back(saved[k]);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return rebuild(from, tail);
}
