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
