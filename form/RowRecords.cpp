#include "RowRecords.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

RowRecords::RowRecords() = default;
RowRecords::~RowRecords() = default;

void RowRecords::keepAside(std::string_view first, std::string_view second, std::uint32_t &chunk,
                           std::uint32_t &offset)
{
    const std::size_t size = first.size() + second.size();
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
    if (!first.empty())
        std::memcpy(at, first.data(), first.size());
    if (!second.empty())
        std::memcpy(at + first.size(), second.data(), second.size());
    chunk = static_cast<std::uint32_t>(m_chunk);
    offset = static_cast<std::uint32_t>(m_used);
    m_used += size;
}

bool RowRecords::Add(std::size_t row, const RowRecord &record, std::string_view bore, std::string_view flutes)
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
    try {
        if (m_count / pageRecords == m_pages.size())
            m_pages.push_back(std::make_unique_for_overwrite<RowRecord[]>(pageRecords));
        RowRecord kept = record;
        // Bore first, then the flute count right behind it.
        keepAside(bore, flutes, kept.asideChunk, kept.asideOffset);
        kept.boreLength = static_cast<std::uint32_t>(bore.size());
        kept.flutesLength = static_cast<std::uint32_t>(flutes.size()) & ((1u << 27) - 1);
        m_pages[m_count / pageRecords][m_count % pageRecords] = kept;
    } catch (const std::bad_alloc &) {
        return false;
    }
    ++m_count;
    return true;
}

const RowRecord *RowRecords::Find(std::size_t row) const
{
    if (row < m_first || row >= m_first + m_count)
        return nullptr;
    const std::size_t i = row - m_first;
    return &m_pages[i / pageRecords][i % pageRecords];
}

std::string_view RowRecords::Bore(const RowRecord &record) const
{
    return {m_chunks[record.asideChunk].data.get() + record.asideOffset, record.boreLength};
}

std::string_view RowRecords::Flutes(const RowRecord &record) const
{
    return {m_chunks[record.asideChunk].data.get() + record.asideOffset + record.boreLength, record.flutesLength};
}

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
    // The texts set aside for the first dropped record are the next to fill.
    const RowRecord &dropped = *Find(row);
    m_chunk = dropped.asideChunk;
    m_used = dropped.asideOffset;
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
    struct Since {
        RowRecord record;
        std::string bore, flutes;
    };
    std::vector<Since> since;
    try {
        since.reserve(m_count);
        for (std::size_t i = 0; i < m_count; ++i) {
            const RowRecord &record = *Find(m_first + i);
            since.push_back({record, std::string(Bore(record)), std::string(Flutes(record))});
        }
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
    for (const Since &row : since)
        if (!Add(m_first + m_count, row.record, row.bore, row.flutes))
            break;
    return true;
}

std::string_view RowRecords::Note(const RowRecord &record) const
{
    if (record.note == 0 || record.note > m_notes.size())
        return {};
    return m_notes[record.note - 1];
}

bool RowRecords::SetNote(std::size_t row, std::string_view note)
{
    if (!Find(row))
        return false;
    const std::size_t i = row - m_first;
    RowRecord &record = m_pages[i / pageRecords][i % pageRecords];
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
        if (!Note(m_pages[i / pageRecords][i % pageRecords]).empty())
            return true;
    return false;
}

RowRecords::Saved RowRecords::Save(const RowRecord &record) const
{
    return {record, std::string(Bore(record)), std::string(Flutes(record))};
}

bool RowRecords::rebuild(std::size_t i, const std::vector<Saved> &tail)
{
    if (i < m_count) {
        const RowRecord &first = m_pages[i / pageRecords][i % pageRecords];
        m_chunk = first.asideChunk;
        m_used = first.asideOffset;
        m_count = i;
    }
    for (const Saved &row : tail)
        if (!Add(m_first + m_count, row.record, row.bore, row.flutes))
            return false;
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
                tail.push_back(Save(m_pages[i / pageRecords][i % pageRecords]));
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
            else if (old < m_count) {
                tail.push_back(Save(m_pages[old / pageRecords][old % pageRecords]));
                ++old;
            }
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
