/*
 * Builds a fake /proc in a temporary folder and points the performance counters at it while the
 * object lives. The constructor writes stat and zero counts before NvPdhSetProcRoot redirects the
 * counters, so their first read finds complete files. The destructor clears the root again.
 * AddLoad adds one fixed-size sample of busy and idle jiffies and rewrites stat. SetCounts
 * rewrites loadavg and file-nr and adds or removes numbered process folders to match the count.
 */
#include "FakeProc.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nvplatform/pdh.h>

namespace nvtest {

namespace {
constexpr uint64_t kJiffiesPerSample = 100000;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
}  // namespace

FakeProc::FakeProc(int32_t processors) : cpus_(static_cast<size_t>(processors)) {
    WriteStat();
    SetCounts(0, 0, 0);
    NvPdhSetProcRoot(dir_.str().c_str());
}

FakeProc::~FakeProc() { NvPdhSetProcRoot(nullptr); }

void FakeProc::AddLoad(double total, const std::vector<double>& perProcessor) {
    auto add = [](Times& t, double percent) {
        // For example, 12.345 % gives llround(12345.0) = 12345 busy and 87655 idle jiffies out of
        // 100000.
        const auto busy = static_cast<uint64_t>(std::llround(percent * kJiffiesPerSample / 100.0));
        t.busy += busy;
        t.idle += kJiffiesPerSample - busy;
    };
    add(all_, total);
    // Processors that perProcessor does not cover get a 0 % load.
    for (size_t i = 0; i < cpus_.size(); ++i) add(cpus_[i], i < perProcessor.size() ? perProcessor[i] : 0.0);
    WriteStat();
}

void FakeProc::SetCounts(uint64_t tasks, uint64_t handles, uint64_t processes) {
    // Process folders are counted only when loadavg's figures change: move the last pid on.
    ++lastPid_;
    WriteFile(dir_.path() / "loadavg", "0.10 0.20 0.30 1/" + std::to_string(tasks) + " " +
                                           std::to_string(lastPid_) + "\n");
    // file-nr lists allocated handles, then free ones, then the maximum; writing handles + 7 and 7
    // leaves exactly `handles` in use.
    WriteFile(dir_.path() / "sys/fs/file-nr", std::to_string(handles + 7) + "\t7\t9223372036854775807\n");
    // Folders are named pid + 1, so after this loop and the next the folders are exactly 1 through
    // processes.
    for (uint64_t pid = processes; pid < processes_; ++pid)
        std::filesystem::remove(dir_.path() / std::to_string(pid + 1));
    for (uint64_t pid = processes_; pid < processes; ++pid)
        std::filesystem::create_directory(dir_.path() / std::to_string(pid + 1));
    processes_ = processes;
    std::filesystem::create_directories(dir_.path() / "self");  // not a process
}

// user nice system idle iowait irq softirq steal
void FakeProc::WriteStat() const {
    auto line = [](const std::string& name, const Times& t) {
        // The busy jiffies go in the user column and the idle jiffies in the idle column; every
        // other column stays 0.
        return name + " " + std::to_string(t.busy) + " 0 0 " + std::to_string(t.idle) + " 0 0 0 0\n";
    };
    std::string text = line("cpu ", all_);
    for (size_t i = 0; i < cpus_.size(); ++i) text += line("cpu" + std::to_string(i), cpus_[i]);
    text += "intr 0\nctxt 0\nbtime 0\nprocesses 0\nprocs_running 1\nprocs_blocked 0\n";
    WriteFile(dir_.path() / "stat", text);
}

}  // namespace nvtest
