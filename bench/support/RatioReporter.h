// A console reporter that remembers each benchmark's time, so that a
// benchmark program can compare our figure with its limit in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace nvbench {

// With repetitions the median of them (also when only aggregates are
// reported), so that one slow run on a shared machine does not decide a
// ratio. Times are CPU times: the machine may be shared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration)
                samples_[r.run_name.str()].push_back(r.GetAdjustedCPUTime());
            else if (r.aggregate_name == "median")
                medians_[r.run_name.str()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median time of a benchmark, or a negative number when it did not run.
    double Time(const std::string& name) const {
        if (auto m = medians_.find(name); m != medians_.end()) return m->second;
        auto s = samples_.find(name);
        if (s == samples_.end() || s->second.empty()) return -1;
        std::vector<double> v = s->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // "what  1.23x  (goal <= 2x)  met" for ours against limit.
    void PrintRatio(const char* ours, const char* limit, double goal, const char* what) const {
        const double a = Time(ours), b = Time(limit);
        if (a < 0 || b <= 0) return;
        const double ratio = a / b;
        std::printf("%-44s %6.2fx  (goal <= %.0fx)  %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
    }

private:
    std::map<std::string, std::vector<double>> samples_;
    std::map<std::string, double> medians_;
};

}  // namespace nvbench
