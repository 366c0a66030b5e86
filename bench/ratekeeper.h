#pragma once
// A console reporter for the benchmarks that print ratios measured in the same run: shows the usual
// table and keeps each benchmark's throughput (bytes per second) by its name. With repetitions the
// median is kept (the single runs and the other aggregates are ignored), so a noisy run does not
// decide the ratio.

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class RateKeeper : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> rates; // bytes per second by benchmark name

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            auto it = r.counters.find("bytes_per_second");
            if (it == r.counters.end() || r.error_occurred)
                continue;
            // The name without the repetition count the runs of a repeated benchmark carry.
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty())
                name += "/" + r.run_name.args;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") {
                    rates[name] = it->second.value;
                    medians.insert(name);
                }
            } else if (!medians.count(name)) {
                rates[name] = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::set<std::string> medians; // names whose rate is already a median
};
