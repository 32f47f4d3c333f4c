// Runs the registered benchmarks and judges each plug-in's figure against its
// floor (reading the plug-in's sources once) in the same run. Processor time
// per iteration decides, since on a shared machine wall-clock time also
// counts the waits for a free core.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace nvbench {

struct TGoalPair {
    const char* Ours;
    const char* Floor;
};

// Keeps each benchmark's median processor time per iteration, in ns.
class TGoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const double scale = run.time_unit == benchmark::kMicrosecond   ? 1e3
                                 : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                            : 1;
            Figures[run.run_name.function_name] = run.GetAdjustedCPUTime() * scale;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Figures;
};

// The benchmarks, then one line per pair: ours within 1.5x of the floor.
inline int RunAgainstFloors(int argc, char** argv, const char* title, const std::vector<TGoalPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    TGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& f = reporter.Figures;
    std::printf("\nGoals (processor time; %s)\n", title);
    for (const TGoalPair& pair : pairs) {
        if (!f.count(pair.Ours) || !f.count(pair.Floor)) continue;
        const double ours = f.at(pair.Ours), floor = f.at(pair.Floor), ratio = ours / floor;
        std::printf("  %-30s %10.2f us  floor %10.2f us  %.2fx  goal within 1.5x: %s\n", pair.Ours, ours / 1e3,
                    floor / 1e3, ratio, ratio <= 1.5 ? "met" : "MISSED");
    }
    return 0;
}

}  // namespace nvbench
