// What reading one large message costs when it arrives in pieces: a 1 MB reply of small tokens
// (numbers, short strings, literals, small objects) fed to the envelope reader in one piece and in
// 1 KB pieces, as a socket hands it over. Prints the two side by side with their ratio at the end;
// reading in pieces should cost about what one piece costs.
//
//   envelope_pieces [--benchmark_filter=...]

#include "bench/ratekeeper.h"
#include "dbx/envelopereader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qsizetype kMessageBytes = 1 << 20;
constexpr qsizetype kPieceBytes = 1024;

const QByteArray &message()
{
    static const QByteArray m = [] {
        QByteArray out = "{\"result\":[";
        for (int i = 0; out.size() < kMessageBytes; ++i) {
            if (i > 0)
                out += ',';
            switch (i % 4) {
            case 0:
                out += QByteArray::number(i);
                break;
            case 1:
                out += "\"ab\\\"c\"";
                break;
            case 2:
                out += (i % 8 == 2) ? "true" : "null";
                break;
            default:
                out += "{\"k\":[" + QByteArray::number(i % 97) + ",-1.5]}";
                break;
            }
        }
        out += "]}";
        return out;
    }();
    return m;
}

void readIn(benchmark::State &state, qsizetype piece)
{
    const QByteArray &m = message();
    for (auto _ : state) {
        dbx::EnvelopeReader reader;
        int taken = 0;
        for (qsizetype at = 0; at < m.size(); at += piece) {
            reader.feed(m.constData() + at, std::min(piece, m.size() - at));
            while (auto node = reader.take())
                ++taken;
        }
        if (taken != 1)
            state.SkipWithError("the message was not read");
        benchmark::DoNotOptimize(taken);
    }
    state.SetBytesProcessed(state.iterations() * m.size());
}

void BM_EnvelopeOnePiece(benchmark::State &state)
{
    readIn(state, message().size());
}

void BM_EnvelopeInPieces(benchmark::State &state)
{
    readIn(state, kPieceBytes);
}

BENCHMARK(BM_EnvelopeOnePiece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvelopeInPieces)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("one message of %.2f MB, in one piece and in %lld-byte pieces\n", double(message().size()) / 1e6,
                static_cast<long long>(kPieceBytes));
    RateKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto whole = reporter.rates.find("BM_EnvelopeOnePiece");
    const auto pieces = reporter.rates.find("BM_EnvelopeInPieces");
    if (whole != reporter.rates.end() && pieces != reporter.rates.end() && pieces->second > 0)
        std::printf("one piece %8.1f MB/s   %lld-byte pieces %8.1f MB/s   pieces cost %.2fx one piece\n",
                    whole->second / 1e6, static_cast<long long>(kPieceBytes), pieces->second / 1e6,
                    whole->second / pieces->second);
    return 0;
}
