// Figures of the running process for benchmarks that measure a program as
// the user meets it: the process's start as the kernel recorded it (so
// loading the program and its libraries counts), resident memory, processor
// time; and the figures a child process prints as "NVBENCH key value" lines.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace nvbench {

inline double SecondsSinceBoot() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The process's start, in seconds after boot: field 22 of /proc/self/stat,
// in clock ticks (so to 10 ms on most systems). Empty when unreadable.
inline std::optional<double> ProcessStartSinceBoot() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name (field 2) is in parentheses and may hold blanks.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return std::nullopt;
    unsigned long long ticks = 0;
    auto r = std::from_chars(field.data(), field.data() + field.size(), ticks);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (r.ec != std::errc() || perSecond <= 0) return std::nullopt;
    return double(ticks) / double(perSecond);
}

// Resident set size in bytes, from /proc/self/statm; -1 when unreadable.
inline long long ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(in >> size >> resident)) return -1;
    return resident * sysconf(_SC_PAGESIZE);
}

// User plus system processor time of this process, in seconds.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One figure of a child run, on standard output.
inline void ReportFigure(const char* key, double value) {
    std::printf("NVBENCH %s %.6f\n", key, value);
    std::fflush(stdout);
}

using Figures = std::map<std::string, double>;

// Runs a shell command and collects its "NVBENCH key value" lines; raises
// when it fails.
inline Figures RunForFigures(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start " + command);
    Figures figures;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char key[128];
        double value = 0;
        if (std::sscanf(line, "NVBENCH %127s %lf", key, &value) == 2) figures[key] = value;
    }
    const int status = pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the run failed: " + command);
    return figures;
}

// A text quoted for the shell.
inline std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// A fresh folder under the temporary folder, named prefix-XXXXXX, removed
// with everything in it when the object goes.
class TTempFolder {
public:
    explicit TTempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace nvbench
