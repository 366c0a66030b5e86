#pragma once
// A growable array of plain values kept in fixed-size chunks. Appending never moves what is
// already stored (a large array is not copied whenever it outgrows its room, and never needs
// one block as big as all of it), an element is found in two index steps, and a large array
// wastes at most the unused tail of its last chunk. The first chunk starts small and doubles up
// to the full chunk size, so a column of a few rows does not hold a whole chunk.

#include "common/writeahead.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace velkor {

template <typename T, int ChunkBits = 12>
class ChunkedArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "chunks are copied and left uninitialised as raw memory");

public:
    static constexpr size_t kChunk = size_t(1) << ChunkBits;

    ChunkedArray() = default;
    // The end pointers point into the chunks: no copies, no moves.
    ChunkedArray(const ChunkedArray &) = delete;
    ChunkedArray &operator=(const ChunkedArray &) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    const T &operator[](size_t i) const { return m_chunks[i >> ChunkBits][i & (kChunk - 1)]; }
    T &operator[](size_t i) { return m_chunks[i >> ChunkBits][i & (kChunk - 1)]; }

    void push_back(const T &v)
    {
        if (m_tail == m_end)
            grow();
        prefetchForWrite(m_tail);
        *m_tail++ = v;
        ++m_size;
    }

    // A hint that about `n` elements follow: the first chunk is made that large (at most a full
    // chunk) when it is first needed, and the chunk list gets its room.
    void reserve(size_t n)
    {
        m_hint = std::min(n, kChunk);
        m_chunks.reserve((n + kChunk - 1) / kChunk);
    }

    // Shrinking only: drops the elements from `n` on.
    void truncate(size_t n)
    {
        if (n >= m_size)
            return;
        m_size = n;
        m_chunks.resize((n + kChunk - 1) / kChunk);
        if (m_chunks.empty()) {
            m_tail = m_end = nullptr;
            return;
        }
        T *last = m_chunks.back().get();
        m_tail = last + (n - (m_chunks.size() - 1) * kChunk);
        m_end = last + (m_chunks.size() == 1 ? m_firstRoom : kChunk);
    }

    // Drops everything and gives the memory back.
    void clear()
    {
        std::vector<std::unique_ptr<T[]>>().swap(m_chunks);
        m_size = 0;
        m_firstRoom = 0;
        m_hint = 0;
        m_tail = m_end = nullptr;
    }

    // Calls `f(const T *values, size_t count)` for each run of elements stored together, in order.
    template <typename F>
    void forEachRun(F &&f) const
    {
        size_t left = m_size;
        for (const auto &chunk : m_chunks) {
            const size_t n = std::min(left, kChunk);
            f(chunk.get(), n);
            left -= n;
        }
    }

private:
    // Out of line, so that push_back stays small enough to be inlined wherever it is used.
    Q_NEVER_INLINE void grow()
    {
        if (m_chunks.empty()) {
            m_firstRoom = std::max<size_t>(m_hint, 16);
            m_chunks.emplace_back(new T[m_firstRoom]);
            m_tail = m_chunks.back().get();
            m_end = m_tail + m_firstRoom;
            return;
        }
        if (m_chunks.size() == 1 && m_firstRoom < kChunk) {
            const size_t room = std::min(m_firstRoom * 2, kChunk);
            std::unique_ptr<T[]> bigger(new T[room]);
            std::memcpy(bigger.get(), m_chunks[0].get(), m_size * sizeof(T));
            m_chunks[0] = std::move(bigger);
            m_firstRoom = room;
            m_tail = m_chunks[0].get() + m_size;
            m_end = m_chunks[0].get() + room;
            return;
        }
        m_chunks.emplace_back(new T[kChunk]);
        m_tail = m_chunks.back().get();
        m_end = m_tail + kChunk;
    }

    T *m_tail = nullptr; // where the next element goes
    T *m_end = nullptr;  // end of the last chunk's room
    size_t m_size = 0;
    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_firstRoom = 0; // elements the first chunk has room for (kChunk once it is full size)
    size_t m_hint = 0;
};

} // namespace velkor
