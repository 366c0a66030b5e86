#pragma once
// A console reporter for the benchmarks that print ratios measured in the same run: shows the usual
// table and keeps each benchmark's throughput (bytes per second) by its name.

#include <benchmark/benchmark.h>

#include <map>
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
            if (it != r.counters.end() && !r.error_occurred)
                rates[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
