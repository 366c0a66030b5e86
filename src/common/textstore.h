#pragma once
// The texts of one column, back to back in chunks of 64 KB. A text whose characters all lie
// below U+0100 is kept as one byte per character (Latin-1), any other as UTF-16; a text too long
// for a chunk is kept on its own. A stored text never moves, so the store grows without copying
// what it holds; each text is known by the small Ref it was given. Replacing a text means adding
// the new one: the old bytes stay unused until the store is cleared.

#include "common/writeahead.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <cstring>
#include <memory>
#include <vector>

namespace velkor {

class TextStore
{
public:
    // Where a text lies and how long it is. Plain data (no constructor), so a column keeps
    // millions of them cheaply; the zero Ref is the empty text.
    struct Ref
    {
        quint32 offset; // chunk number << 16 | byte in the chunk; for a long text its index
        quint32 info;   // length in characters | kWide | kLong
    };
    static constexpr quint32 kWide = 1u << 31; // UTF-16, else Latin-1
    static constexpr quint32 kLong = 1u << 30; // kept on its own
    static constexpr quint32 kLengthMask = kLong - 1;
    static constexpr size_t kChunkBytes = size_t(1) << 16;

    TextStore() = default;
    TextStore(const TextStore &) = delete;
    TextStore &operator=(const TextStore &) = delete;

    // Stores a text and gives its place. Throws std::length_error past 4 GB in one column.
    Ref add(QStringView text);
    Ref addLatin1(QLatin1String text)
    {
        // The common case inline: a short text that fits the room left in the last chunk.
        const size_t n = size_t(text.size());
        if (n - 1 < m_room - m_used) { // 0 < n <= room left
            const Ref r{m_lastBase | quint32(m_used), quint32(n)};
            prefetchForWrite(m_last + m_used);
            copy(m_last + m_used, text.data(), n);
            m_used += n;
            return r;
        }
        return addLatin1Elsewhere(text);
    }

    static qsizetype length(Ref r) { return qsizetype(r.info & kLengthMask); }
    // The text as a QString; the empty text gives a null QString.
    QString text(Ref r) const;
    // Compares the stored text with `other` like QString::compare.
    int compare(Ref r, QStringView other, Qt::CaseSensitivity cs) const;

    // Drops every text and gives the memory back.
    void clear();

private:
    // memcpy for the short texts a column mostly holds: two overlapping fixed-size moves instead of
    // a library call.
    static void copy(char *d, const char *s, size_t n)
    {
        if (n >= 16 && n <= 32) {
            std::memcpy(d, s, 16);
            std::memcpy(d + n - 16, s + n - 16, 16);
        } else if (n >= 8 && n < 16) {
            std::memcpy(d, s, 8);
            std::memcpy(d + n - 8, s + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(d, s, 4);
            std::memcpy(d + n - 4, s + n - 4, 4);
        } else if (n < 4) {
            for (size_t i = 0; i < n; ++i)
                d[i] = s[i];
        } else {
            std::memcpy(d, s, n);
        }
    }
    Ref addLatin1Elsewhere(QLatin1String text);
    // Room for `bytes` bytes at `align`; gives the pointer and sets `offset`.
    char *place(size_t bytes, size_t align, quint32 &offset);
    const char *at(quint32 offset) const { return m_chunks[offset >> 16].get() + (offset & 0xFFFF); }
    static quint32 checkedLength(qsizetype n);

    size_t m_used = 0;      // bytes used in the last chunk
    size_t m_room = 0;      // bytes the last chunk has room for
    char *m_last = nullptr; // the last chunk
    quint32 m_lastBase = 0; // its number << 16
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<QString> m_long;
};

} // namespace velkor
