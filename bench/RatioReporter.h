#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

// Google Benchmark's console table, keeping the real time of every run so that a program can
// print figures side by side with its baselines at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "<ours> / <baseline> = <ratio>x" and the note, when both ran.
    void printRatio(const char *ours, const char *baseline, const char *note = "") const
    {
        const auto mine = times.find(ours);
        const auto base = times.find(baseline);
        if (mine != times.end() && base != times.end() && base->second > 0) {
            std::printf("%s / %s = %.2fx%s\n", ours, baseline, mine->second / base->second, note);
        }
    }

    std::map<std::string, double> times;
};

} // namespace bench
