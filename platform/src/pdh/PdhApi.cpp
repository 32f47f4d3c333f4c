// Performance counter queries over /proc.
//
// Sources, all system-wide and cheap:
//   processor time   /proc/stat, busy share of the jiffies between the last
//                    two collections ("\Processor(N)" is the N-th cpu line,
//                    normally cpuN);
//   thread count     /proc/loadavg, the total of its fourth field: every
//                    scheduling entity, which on Linux is every thread;
//   handle count     /proc/sys/fs/file-nr, allocated minus free file handles;
//   process count    the all-digit names in /proc. Linux keeps no counter of
//                    processes (sysinfo's and loadavg's counts are threads), so
//                    the names are counted - names only, no file of any process
//                    is read - and only when /proc/loadavg shows that a task
//                    was created or ended since the last count (its task total
//                    or last PID moved). On a quiet system a collection then
//                    costs two small file reads whatever the number of
//                    processes.
#include <nvplatform/pdh.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "ProcSources.h"
#include "gdi/HandleTable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <ctime>
#endif

using namespace nvplatform;
using namespace nvplatform::pdh;

namespace {

enum class Source { ProcessorTime, Processes, Threads, Handles };

struct Counter {
    PDH_HQUERY query = 0;
    Source source = Source::Processes;
    bool total = true;     // processor time of all processors
    uint32_t cpuId = 0;    // else of the line cpuN with this N
    uintptr_t userData = 0;
    // Processor time: the last two samples; counts: the last value.
    std::optional<CpuTimes> previous, last;
    std::optional<double> value;
};

struct Query {
    uintptr_t userData = 0;
    std::vector<PDH_HCOUNTER> counters;
};

struct ProcessCache {
    std::string root;
    LoadAvg key;
    uint64_t count = 0;
    bool valid = false;
};

struct PdhState {
    std::mutex mutex;
    HandleTable<Query> queries{HandleKind::PdhQuery};
    HandleTable<Counter> counters{HandleKind::PdhCounter};
    std::string root = "/proc";
    ProcessCache processes;
};

PdhState& state() {
    static PdhState* s = new PdhState;  // never destroyed: usable while the process exits
    return *s;
}

bool readStat(const std::string& root, StatSample& sample) {
    std::string text;
    return readSmallFile(root + "/stat", text) && parseStat(text, sample);
}

bool readLoadAvg(const std::string& root, LoadAvg& load) {
    std::string text;
    return readSmallFile(root + "/loadavg", text, 4096) && parseLoadAvg(text, load);
}

bool readHandles(const std::string& root, uint64_t& handles) {
    std::string text;
    return readSmallFile(root + "/sys/fs/file-nr", text, 4096) && parseFileNr(text, handles);
}

bool readProcesses(PdhState& s, const LoadAvg* load, uint64_t& count) {
    ProcessCache& c = s.processes;
    if (load && c.valid && c.root == s.root && c.key.tasks == load->tasks && c.key.lastPid == load->lastPid) {
        count = c.count;
        return true;
    }
    c.valid = false;
    if (!countNumericEntries(s.root, count))
        return false;
    if (load) {
        c = {s.root, *load, count, true};
    }
    return true;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    return out;
}

// "\Object(Instance)\Counter" or "\Object\Counter", compared ignoring case.
PDH_STATUS parsePath(const std::string& root, const char* path, Counter& counter) {
    const std::string p = upper(path);
    if (p.empty() || p[0] != '\\')
        return PDH_CSTATUS_NO_COUNTER;
    const size_t counterStart = p.find('\\', 1);
    if (counterStart == std::string::npos)
        return PDH_CSTATUS_NO_COUNTER;
    std::string object = p.substr(1, counterStart - 1);
    const std::string name = p.substr(counterStart + 1);
    std::optional<std::string> instance;
    if (const size_t open = object.find('('); open != std::string::npos) {
        if (object.back() != ')')
            return PDH_CSTATUS_NO_COUNTER;
        instance = object.substr(open + 1, object.size() - open - 2);
        object.resize(open);
    }
    if (object == "PROCESSOR" && name == "% PROCESSOR TIME" && instance) {
        counter.source = Source::ProcessorTime;
        if (*instance == "_TOTAL")
            return 0;
        // The N-th processor line; a number past the last one has no object.
        uint64_t n = 0;
        if (instance->empty() || instance->size() > 9 ||
            instance->find_first_not_of("0123456789") != std::string::npos)
            return PDH_CSTATUS_NO_OBJECT;
        n = std::stoull(*instance);
        StatSample sample;
        if (!readStat(root, sample) || n >= sample.cpus.size())
            return PDH_CSTATUS_NO_OBJECT;
        counter.total = false;
        counter.cpuId = sample.cpus[n].first;
        return 0;
    }
    if (object == "OBJECTS" && !instance) {
        if (name == "PROCESSES") {
            counter.source = Source::Processes;
            return 0;
        }
        if (name == "THREAD COUNT" || name == "THREADS") {
            counter.source = Source::Threads;
            return 0;
        }
    }
    if (object == "PROCESS" && instance && (name == "HANDLE COUNT" || name == "THREAD COUNT")) {
        if (*instance != "_TOTAL")
            return PDH_CSTATUS_NO_OBJECT;
        counter.source = name == "HANDLE COUNT" ? Source::Handles : Source::Threads;
        return 0;
    }
    return PDH_CSTATUS_NO_COUNTER;
}

}  // namespace

extern "C" {

NV_API PDH_STATUS PdhOpenQueryA(const char* dataSource, uintptr_t userData, PDH_HQUERY* query) {
    if (!query)
        return PDH_INVALID_ARGUMENT;
    *query = 0;
    // Only the live system; logged data sources do not exist here.
    if (dataSource && *dataSource)
        return PDH_INVALID_ARGUMENT;
    PdhState& s = state();
    std::lock_guard lock(s.mutex);
    auto q = std::make_unique<Query>();
    q->userData = userData;
    *query = s.queries.add(std::move(q));
    return *query ? ERROR_SUCCESS_PDH : PDH_INVALID_HANDLE;
}

NV_API PDH_STATUS PdhAddEnglishCounterA(PDH_HQUERY query, const char* path, uintptr_t userData,
                                        PDH_HCOUNTER* counter) {
    if (!path || !counter)
        return PDH_INVALID_ARGUMENT;
    *counter = 0;
    PdhState& s = state();
    std::lock_guard lock(s.mutex);
    Query* q = s.queries.find(query);
    if (!q)
        return PDH_INVALID_HANDLE;
    auto c = std::make_unique<Counter>();
    c->query = query;
    c->userData = userData;
    if (const PDH_STATUS status = parsePath(s.root, path, *c); status != 0)
        return status;
    const PDH_HCOUNTER handle = s.counters.add(std::move(c));
    if (!handle)
        return PDH_INVALID_HANDLE;
    q->counters.push_back(handle);
    *counter = handle;
    return ERROR_SUCCESS_PDH;
}

NV_API PDH_STATUS PdhCollectQueryData(PDH_HQUERY query) {
    PdhState& s = state();
    std::lock_guard lock(s.mutex);
    Query* q = s.queries.find(query);
    if (!q)
        return PDH_INVALID_HANDLE;
    if (q->counters.empty())
        return PDH_NO_DATA;
    bool needStat = false, needLoad = false, needHandles = false;
    for (PDH_HCOUNTER h : q->counters) {
        const Source src = s.counters.find(h)->source;
        needStat |= src == Source::ProcessorTime;
        needLoad |= src == Source::Threads || src == Source::Processes;
        needHandles |= src == Source::Handles;
    }
    StatSample stat;
    LoadAvg load;
    uint64_t handles = 0, processes = 0;
    const bool statOk = needStat && readStat(s.root, stat);
    const bool loadOk = needLoad && readLoadAvg(s.root, load);
    const bool handlesOk = needHandles && readHandles(s.root, handles);
    bool processesRead = false, processesOk = false;

    bool allOk = true;
    for (PDH_HCOUNTER h : q->counters) {
        Counter& c = *s.counters.find(h);
        switch (c.source) {
        case Source::ProcessorTime: {
            std::optional<CpuTimes> sample;
            if (statOk) {
                if (c.total) {
                    sample = stat.all;
                } else {
                    for (const auto& [id, times] : stat.cpus)
                        if (id == c.cpuId)
                            sample = times;
                }
            }
            // A gap (a failed read, a processor gone offline) starts over.
            c.previous = sample ? c.last : std::nullopt;
            c.last = sample;
            allOk &= sample.has_value();
            break;
        }
        case Source::Threads:
            c.value = loadOk ? std::optional<double>(double(load.tasks)) : std::nullopt;
            allOk &= loadOk;
            break;
        case Source::Handles:
            c.value = handlesOk ? std::optional<double>(double(handles)) : std::nullopt;
            allOk &= handlesOk;
            break;
        case Source::Processes:
            if (!processesRead) {
                processesOk = readProcesses(s, loadOk ? &load : nullptr, processes);
                processesRead = true;
            }
            c.value = processesOk ? std::optional<double>(double(processes)) : std::nullopt;
            allOk &= processesOk;
            break;
        }
    }
    return allOk ? ERROR_SUCCESS_PDH : PDH_INVALID_DATA;
}

NV_API PDH_STATUS PdhGetFormattedCounterValue(PDH_HCOUNTER counter, DWORD format, DWORD* type,
                                              PDH_FMT_COUNTERVALUE* value) {
    if (!value)
        return PDH_INVALID_ARGUMENT;
    std::memset(value, 0, sizeof *value);
    value->CStatus = PDH_CSTATUS_INVALID_DATA;
    const DWORD kind = format & (PDH_FMT_LONG | PDH_FMT_DOUBLE | PDH_FMT_LARGE);
    if (kind != PDH_FMT_LONG && kind != PDH_FMT_DOUBLE && kind != PDH_FMT_LARGE)
        return PDH_INVALID_ARGUMENT;
    PdhState& s = state();
    std::lock_guard lock(s.mutex);
    const Counter* c = s.counters.find(counter);
    if (!c)
        return PDH_INVALID_HANDLE;
    if (type)
        *type = c->source == Source::ProcessorTime ? PERF_100NSEC_TIMER_INV : PERF_COUNTER_RAWCOUNT;
    double v;
    if (c->source == Source::ProcessorTime) {
        if (!c->previous || !c->last || !busyPercent(*c->previous, *c->last, v))
            return PDH_INVALID_DATA;
    } else {
        if (!c->value)
            return PDH_INVALID_DATA;
        v = *c->value;
    }
    value->CStatus = PDH_CSTATUS_VALID_DATA;
    if (kind == PDH_FMT_DOUBLE) {
        value->doubleValue = v;
    } else {
        const double r = (format & PDH_FMT_NOROUND) ? std::trunc(v) : std::round(v);
        if (kind == PDH_FMT_LONG)
            value->longValue = r >= 2147483647.0 ? INT32_MAX : r <= -2147483648.0 ? INT32_MIN : LONG(r);
        else
            value->largeValue = r >= 9.2e18 ? INT64_MAX : r <= -9.2e18 ? INT64_MIN : int64_t(r);
    }
    return ERROR_SUCCESS_PDH;
}

NV_API PDH_STATUS PdhCloseQuery(PDH_HQUERY query) {
    PdhState& s = state();
    std::lock_guard lock(s.mutex);
    std::unique_ptr<Query> q = s.queries.remove(query);
    if (!q)
        return PDH_INVALID_HANDLE;
    for (PDH_HCOUNTER h : q->counters)
        s.counters.remove(h);
    return ERROR_SUCCESS_PDH;
}

NV_API int32_t NvProcessorCount(void) {
    std::string root;
    {
        PdhState& s = state();
        std::lock_guard lock(s.mutex);
        root = s.root;
    }
    StatSample sample;
    if (readStat(root, sample) && !sample.cpus.empty() && sample.cpus.size() <= INT32_MAX)
        return int32_t(sample.cpus.size());
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 && online <= INT32_MAX ? int32_t(online) : 1;
}

NV_API uint64_t NvReadTimeStampCounter(void) {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    // No time-stamp counter to read: nanoseconds of the monotonic clock count
    // at 1 GHz, which keeps "cycles per second" meaningful.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
#endif
}

NV_API void NvPdhSetProcRoot(const char* directory) {
    PdhState& s = state();
    std::lock_guard lock(s.mutex);
    s.root = directory && *directory ? directory : "/proc";
    s.processes = {};
}

}  // extern "C"
