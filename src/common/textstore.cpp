/*
 * Implements the column text store. add picks Latin-1 or UTF-16 by OR-ing every code unit, places
 * the bytes through place, and hands back a Ref whose offset and flag bits text and compare decode
 * again. A text longer than a chunk goes to a separate list, and its Ref holds the index in that
 * list. The first chunk grows by copying while it is the only one; later chunks are fixed at 64 KB
 * and never move.
 */
#include "common/textstore.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace velkor {

namespace {

// The first chunk starts at this size and doubles (copied) up to a full chunk, so a column of a
// few short texts stays small.
constexpr size_t kFirstRoom = 1024;
// 2^16 chunks of 2^16 bytes fill a 32-bit offset, with the chunk number in its top 16 bits.
constexpr size_t kMaxChunks = size_t(1) << 16; // offsets are 32 bits

} // namespace

quint32 TextStore::checkedLength(qsizetype n)
{
    // kLengthMask is 2^30 - 1, since the top two bits of info carry kWide and kLong.
    if (size_t(n) > kLengthMask)
        throw std::length_error("text above 1 G characters");
    return quint32(n);
}

char *TextStore::place(size_t bytes, size_t align, quint32 &offset)
{
    // Rounds up to the alignment, which is a power of two: m_used 5 with align 2 gives 6.
    size_t pos = (m_used + align - 1) & ~(align - 1);
    if (m_chunks.empty() || pos + bytes > m_room) {
        size_t room = 0;
        // Only the first chunk grows, and only while it is below a full chunk; e.g. room 1024
        // needing up to byte 2100 doubles to 2048, then to 4096.
        if (m_chunks.size() <= 1 && m_room < kChunkBytes) {
            room = std::max(m_room, kFirstRoom);
            while (room < pos + bytes && room < kChunkBytes)
                room *= 2;
        }
        if (room != 0 && pos + bytes <= room) {
            // The first chunk grows; what it holds keeps its offsets.
            std::unique_ptr<char[]> bigger(new char[room]);
            if (!m_chunks.empty())
                std::memcpy(bigger.get(), m_chunks[0].get(), m_used);
            if (m_chunks.empty())
                m_chunks.push_back(std::move(bigger));
            else
                m_chunks[0] = std::move(bigger);
            m_room = room;
        } else {
            if (m_chunks.size() >= kMaxChunks)
                throw std::length_error("text column above 4 GB");
            // A fresh chunk starts at byte 0; any room left in the previous chunk stays unused.
            m_chunks.emplace_back(new char[kChunkBytes]);
            m_room = kChunkBytes;
            m_used = 0;
            pos = 0;
        }
    }
    m_last = m_chunks.back().get();
    m_lastBase = quint32((m_chunks.size() - 1) << 16);
    offset = m_lastBase | quint32(pos);
    m_used = pos + bytes;
    prefetchForWrite(m_last + pos);
    return m_last + pos;
}

TextStore::Ref TextStore::add(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return {0, 0};
    const quint32 length = checkedLength(n);
    const char16_t *s = text.utf16();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i)
        all |= s[i];
    const bool wide = all > 0xFF;
    const size_t bytes = wide ? size_t(n) * 2 : size_t(n);
    // The cutoff is in bytes, not characters: 40000 wide characters are 80000 bytes, above 65536,
    // so they go to m_long.
    if (bytes > kChunkBytes) {
        m_long.push_back(text.toString());
        return {quint32(m_long.size() - 1), length | kLong};
    }
    quint32 offset = 0;
    if (wide) {
        std::memcpy(place(bytes, 2, offset), s, bytes);
        return {offset, length | kWide};
    }
    char *d = place(bytes, 1, offset);
    for (qsizetype i = 0; i < n; ++i)
        d[i] = char(s[i]);
    return {offset, length};
}

TextStore::Ref TextStore::addLatin1Elsewhere(QLatin1String text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return {0, 0};
    const quint32 length = checkedLength(n);
    if (size_t(n) > kChunkBytes) {
        m_long.push_back(QString(text));
        return {quint32(m_long.size() - 1), length | kLong};
    }
    quint32 offset = 0;
    std::memcpy(place(size_t(n), 1, offset), text.data(), size_t(n));
    return {offset, length};
}

QString TextStore::text(Ref r) const
{
    const qsizetype n = length(r);
    if (n == 0)
        return {};
    if (r.info & kLong)
        return m_long[r.offset];
    if (r.info & kWide)
        return QString(reinterpret_cast<const QChar *>(at(r.offset)), n);
    return QString::fromLatin1(at(r.offset), n);
}

int TextStore::compare(Ref r, QStringView other, Qt::CaseSensitivity cs) const
{
    const qsizetype n = length(r);
    if (n == 0)
        return QStringView().compare(other, cs);
    if (r.info & kLong)
        return QStringView(m_long[r.offset]).compare(other, cs);
    if (r.info & kWide)
        return QStringView(reinterpret_cast<const char16_t *>(at(r.offset)), n).compare(other, cs);
    return QLatin1String(at(r.offset), n).compare(other, cs);
}

void TextStore::clear()
{
    // Swapping with an empty vector frees the vector's own storage as well.
    std::vector<std::unique_ptr<char[]>>().swap(m_chunks);
    m_used = 0;
    m_room = 0;
    m_last = nullptr;
    m_lastBase = 0;
    m_long = {};
}

} // namespace velkor
