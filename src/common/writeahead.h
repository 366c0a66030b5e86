#pragma once
// Filling a local table writes to dozens of column arrays at once, a few bytes to each per row:
// more streams than the processor's own prefetcher follows, so each cache line a column moves
// into is a round trip to memory while the row waits (it halved the decode rate of a large
// result). Asking for the line a little ahead of the write point hides that wait. A hint only:
// nothing is read or written, and an address past the end of a block is harmless.

#include <cstdint>

namespace velkor {

// Bytes ahead of the write point: four cache lines, far more than a memory round trip takes at
// the rate a column grows.
constexpr std::uintptr_t kWriteAhead = 256;

inline void prefetchForWrite(const void *writePoint)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<std::uintptr_t>(writePoint) + kWriteAhead), 1);
#else
    (void)writePoint;
#endif
}

} // namespace velkor
