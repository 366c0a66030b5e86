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

// Feeds the input in three pieces cut at `cut1` and `cut2`; every message is checked.
void run(const uint8_t *data, size_t size, dbx::EnvelopeReader::Handshake hs, const dbx::EnvelopeLimits &limits,
         size_t cut1, size_t cut2)
{
    dbx::EnvelopeReader reader(hs, limits);
    const size_t cuts[] = {0, std::min(cut1, cut2), std::max(cut1, cut2), size};
    try {
        for (int i = 0; i < 3; ++i) {
            reader.feed(reinterpret_cast<const char *>(data) + cuts[i], qsizetype(cuts[i + 1] - cuts[i]));
            while (auto m = reader.take())
                checkRoundTrip(*m);
        }
    } catch (const dbx::ProtocolError &) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t control = data[0];
    const size_t cut1 = data[1], cut2 = data[2];
    data += 3;
    size -= 3;
    const auto hs = static_cast<dbx::EnvelopeReader::Handshake>(control % 3);
    run(data, size, hs, {}, size, size);
    dbx::EnvelopeLimits tight;
    tight.maxDepth = 6;
    tight.maxStringBytes = 64;
    tight.maxBlockBytes = 256;
    tight.maxMessageBytes = 1024;
    tight.maxNodes = 64;
    run(data, size, hs, tight, std::min(cut1, size), std::min(cut2, size));
    return 0;
}
