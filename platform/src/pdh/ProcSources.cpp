/*
 * Turns the text of /proc/stat, /proc/loadavg and /proc/sys/fs/file-nr into counters, reads such
 * files whole, and counts the numeric entries of a directory. The parsers share fields(), which
 * splits on spaces and tabs, and toUnsigned(), which accepts only whole unsigned decimal fields,
 * so any odd shape makes a parser return false. parseStat fills a StatSample, and busyPercent
 * compares the same line's CpuTimes from two samples, so the earlier one must be passed as before.
 * readSmallFile reads until end of file, so a file's reported size plays no part.
 */
#include "ProcSources.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>

namespace nvplatform::pdh {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Splits at spaces and tabs.
std::vector<std::string_view> fields(std::string_view line) {
    // Runs of separators produce no empty fields: "cpu  1\t2 " gives "cpu", "1", "2", and an empty
    // or blank line gives no fields.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !isSpace(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Decimal digits only, no sign, no overflow.
bool toUnsigned(std::string_view text, uint64_t& value) {
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text such as "12a". from_chars takes no sign and reports
    // overflow as an error.
    return ec == std::errc() && end == text.data() + text.size();
}

// Accepts digits with at most one point and at least one digit: "1.00" and "5." pass, while "."
// and "1.2.3" fail.
bool isDecimalNumber(std::string_view text) {
    if (text.empty())
        return false;
    bool digits = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool addChecked(uint64_t& sum, uint64_t v) {
    // Written this way so the test itself cannot wrap.
    if (sum > UINT64_MAX - v)
        return false;
    sum += v;
    return true;
}

// user nice system idle [iowait irq softirq steal [guest guest_nice]]. Guest
// time is already inside user and nice, so only the first eight add up.
bool parseCpuFields(const std::vector<std::string_view>& f, CpuTimes& times) {
    // The name plus 4 to 10 numbers.
    if (f.size() < 5 || f.size() > 11)
        return false;
    times = {};
    for (size_t k = 1; k < f.size(); ++k) {
        uint64_t v;
        if (!toUnsigned(f[k], v))
            return false;
        // Fields 1 to 8 run from user to steal. For "cpu 10 2 3 100 4 0 1 0 5 0", total =
        // 10+2+3+100+4+0+1+0 = 120 and idle = 100+4 = 104.
        if (k <= 8 && !addChecked(times.total, v))
            return false;
        // Fields 4 and 5 are idle and iowait.
        if ((k == 4 || k == 5) && !addChecked(times.idle, v))
            return false;
    }
    return true;
}

}  // namespace

bool parseStat(std::string_view text, StatSample& sample) {
    // On a false return the sample may hold the lines parsed before the failure.
    sample = {};
    bool haveAll = false;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Other lines, such as intr, are skipped. A line like "cpufoo" still reaches the id check
        // and fails.
        if (line.substr(0, 3) != "cpu")
            continue;
        const std::vector<std::string_view> f = fields(line);
        CpuTimes times;
        if (f.empty() || !parseCpuFields(f, times))
            return false;
        if (f[0] == "cpu") {
            if (haveAll)
                return false;
            haveAll = true;
            sample.all = times;
            continue;
        }
        uint64_t id;
        // "cpu3" gives 3. Ids above UINT32_MAX are refused, so the cast below is exact.
        if (!toUnsigned(f[0].substr(3), id) || id > UINT32_MAX)
            return false;
        // A repeated id makes the whole text invalid.
        for (const auto& [known, t] : sample.cpus)
            if (known == id)
                return false;
        sample.cpus.emplace_back(uint32_t(id), times);
    }
    // Per-CPU lines alone are not enough.
    return haveAll;
}

bool busyPercent(const CpuTimes& before, const CpuTimes& after, double& percent) {
    // Equal totals would divide by zero.
    if (after.total <= before.total)
        return false;
    const double total = double(after.total - before.total);
    // iowait may step back a little on some kernels; idle time outside 0..total
    // is clamped rather than refused.
    const double idle = double(after.idle) - double(before.idle);
    // Example: total 1000 to 1200 and idle 800 to 950 give (200-150)/200 = 25%.
    double busy = (total - idle) / total * 100.0;
    percent = busy < 0 ? 0 : busy > 100 ? 100 : busy;
    return true;
}

bool parseLoadAvg(std::string_view text, LoadAvg& load) {
    // fields() does not split on '\n', so a kept newline would make the last field fail
    // toUnsigned.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    const std::vector<std::string_view> f = fields(text);
    // The three averages are only checked for shape and are not stored.
    if (f.size() != 5 || !isDecimalNumber(f[0]) || !isDecimalNumber(f[1]) || !isDecimalNumber(f[2]))
        return false;
    // "2/345" gives running 2 and tasks 345.
    const size_t slash = f[3].find('/');
    uint64_t running;
    if (slash == std::string_view::npos || !toUnsigned(f[3].substr(0, slash), running) ||
        !toUnsigned(f[3].substr(slash + 1), load.tasks) || !toUnsigned(f[4], load.lastPid))
        return false;
    return load.tasks > 0 && running <= load.tasks;
}

bool parseFileNr(std::string_view text, uint64_t& handles) {
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    const std::vector<std::string_view> f = fields(text);
    uint64_t allocated, free, maximum;
    if (f.size() != 3 || !toUnsigned(f[0], allocated) || !toUnsigned(f[1], free) || !toUnsigned(f[2], maximum) ||
        free > allocated)
        return false;
    // "1024 0 100000" gives 1024. free > allocated was refused above, so this cannot wrap.
    handles = allocated - free;
    return true;
}

bool readSmallFile(const std::string& path, std::string& text, size_t limit) {
    text.clear();
    // O_CLOEXEC keeps the descriptor out of processes started by exec.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // /proc files report size 0: read until the end.
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // The limit applies to the whole text. On false, text holds only what was read so far and
        // should not be used.
        if (text.size() + size_t(n) > limit) {
            ok = false;
            break;
        }
        text.append(buffer, size_t(n));
    }
    close(fd);
    return ok;
}

bool countNumericEntries(const std::string& directory, uint64_t& count) {
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return false;
    // When opendir fails, count is left untouched.
    count = 0;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // An empty name is not counted. "." and ".." contain dots, so they fail the digit test.
        bool digits = *name != '\0';
        for (const char* p = name; *p && digits; ++p)
            digits = *p >= '0' && *p <= '9';
        count += digits;
    }
    closedir(dir);
    return true;
}

}  // namespace nvplatform::pdh
