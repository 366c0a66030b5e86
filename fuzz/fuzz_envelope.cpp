// Envelope reader: arbitrary bytes, fed in pieces, never crash or hang; every message taken must
// write and read back to the same tree.
#include "dbx/envelopereader.h"
#include "dbx/envelopewriter.h"
#include "dbx/errors.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkRoundTrip(const dbx::Node &m)
{
    dbx::EnvelopeReader again;
    again.feed(dbx::writeMessage(m));
    const auto back = again.take();
    if (!back || !(*back == m))
        std::abort();
}

void run(const uint8_t *data, size_t size, dbx::EnvelopeReader::Handshake hs, const dbx::EnvelopeLimits &limits,
         size_t piece)
{
    dbx::EnvelopeReader reader(hs, limits);
    try {
        for (size_t at = 0; at < size; at += piece) {
            const size_t n = std::min(piece, size - at);
            reader.feed(reinterpret_cast<const char *>(data) + at, qsizetype(n));
            while (auto m = reader.take())
                checkRoundTrip(*m);
        }
    } catch (const dbx::ProtocolError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    ++data;
    --size;
    const size_t piece = size_t(control % 16) + 1;
    const auto hs = static_cast<dbx::EnvelopeReader::Handshake>((control >> 4) % 3);
    run(data, size, hs, {}, size ? size : 1);
    dbx::EnvelopeLimits tight;
    tight.maxDepth = 6;
    tight.maxStringBytes = 64;
    tight.maxBlockBytes = 256;
    tight.maxMessageBytes = 1024;
    tight.maxNodes = 64;
    run(data, size, hs, tight, piece);
    return 0;
}
