#pragma once
// Runs a window's background loading to its end and takes the window it hands over.
//
//     auto w = test::built<Tayrinti_fatura>([&](BackgroundLoad &l, auto ready) {
//         FaturaHazirla(l, bagc, 1001, 13, nullptr, ready);
//     });

#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"

#include "link/backgroundload.h"

#include <functional>
#include <memory>

namespace velkor::test {

template <class W, class Start>
std::unique_ptr<W> built(Start start, int timeoutMs = 20000)
{
    BackgroundLoad load;
    load.setLinkPause(noPause);
    std::unique_ptr<W> window;
    start(load, std::function<void(std::unique_ptr<W>)>([&window](std::unique_ptr<W> w) { window = std::move(w); }));
    spinUntil([&] { return !load.isLoading(); }, timeoutMs);
    return window;
}

} // namespace velkor::test
