/*
 * Chains detail steps one at a time on a BackgroundLoad. nextStep starts the step whose index
 * equals the number of results so far. That step's outcome handler appends a result and calls
 * nextStep again, until done runs. The shared Run carries the steps, results and callback across
 * these background hops.
 */
#include "account/detailload.h"

#include "common/async.h"
#include "common/linkcheck.h"
#include "common/messages.h"
#include "link/backgroundload.h"
#include "link/connection.h"

#include <QPointer>

#include <memory>

namespace velkor {
namespace {

struct Run
{
    std::shared_ptr<DataSnapConnection> settings; // what every step's clone is made from
    QList<DetayAdimi> steps;
    // Its length is the index of the next step to run; entry i is true when step i's link opened.
    QList<bool> linked;
    std::function<void(const QList<bool> &)> done;
};

void nextStep(QPointer<BackgroundLoad> load, std::shared_ptr<Run> run)
{
    // If the BackgroundLoad was destroyed meanwhile, the chain stops and done never runs.
    if (!load)
        return;
    if (run->linked.size() == run->steps.size()) {
        run->done(run->linked);
        return;
    }
    DetayAdimi step = run->steps.at(run->linked.size());
    load->request<bool>(
        *run->settings,
        [step](TServerMethods1Client &c, bool &made) {
            step(c);
            made = true;
        },
        [](bool &) {},
        [load, run](const LoadOutcome &o) {
            // A cancel or an error returns without appending, so linked stays short and done is
            // never called.
            if (o.cancelled)
                return;
            if (o.error) {
                HataMesaji(errorMessage(o.error));
                return;
            }
            // A link failure is reported but still appends false and moves on to the next step.
            if (o.linkFailed)
                HataMesaji(kLinkFailedText);
            run->linked.append(!o.linkFailed);
            nextStep(load, run);
        });
}

} // namespace

void DetayYukle(BackgroundLoad &load, const DataSnapConnection &bagc, QList<DetayAdimi> steps,
                std::function<void(const QList<bool> &linked)> done)
{
    load.setLinkFailure(LinkFailure::Silent);
    auto run = std::make_shared<Run>();
    // bagc is only borrowed and the steps run after this function returns, so the clone is taken
    // now and shared by every step.
    run->settings = std::shared_ptr<DataSnapConnection>(bagc.Clone().release());
    run->steps = std::move(steps);
    run->done = std::move(done);
    nextStep(QPointer<BackgroundLoad>(&load), std::move(run));
}

} // namespace velkor
