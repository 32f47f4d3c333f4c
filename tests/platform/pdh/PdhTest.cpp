// Performance counters against fixture /proc files, and a look at the real one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nvplatform/pdh.h>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Fixture files sit under the test fixtures directory, in platform/pdh.
fs::path fixture(const std::string& name) { return nvtest::fixturesDir() / "platform" / "pdh" / name; }

// A fake /proc the counters read while the object lives.
class FakeProc {
public:
    // Builds a temporary directory shaped like /proc from fixture files and points the counter
    // layer at it with NvPdhSetProcRoot. The destructor resets the root with nullptr. The root is
    // set for the whole layer, not per query.
    FakeProc() {
        fs::create_directories(dir_.path() / "sys" / "fs");
        // Only names count; plain files stand in for the process folders.
        for (const char* name : {"1", "2", "300", "self", "sys2", "12a", "a12"})
            write(name, "");
        use("stat", "stat-1");
        use("loadavg", "loadavg");
        use("sys/fs/file-nr", "file-nr");
        NvPdhSetProcRoot(dir_.str().c_str());
    }
    ~FakeProc() { NvPdhSetProcRoot(nullptr); }

    // Puts a fixture file in place of one of /proc's files.
    void use(const std::string& file, const std::string& fixtureName) {
        // Existing files are overwritten, so a test can swap a source between collections.
        fs::copy_file(fixture(fixtureName), dir_.path() / file, fs::copy_options::overwrite_existing);
    }
    void write(const std::string& file, const std::string& text) {
        // Writing is binary and truncating, so text with NUL bytes, or text shorter than the old
        // file, lands exactly as given.
        std::ofstream(dir_.path() / file, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
    }
    void remove(const std::string& file) { fs::remove(dir_.path() / file); }
    const fs::path& path() const { return dir_.path(); }

private:
    nvtest::TempDir dir_;
};

// A query that closes itself.
struct Query {
    // Query opens and closes a live query. Failures are reported with EXPECT so the test goes on,
    // and add then returns counter 0.
    Query() { EXPECT_EQ(PdhOpenQueryA(nullptr, 0, &handle), ERROR_SUCCESS_PDH); }
    ~Query() { PdhCloseQuery(handle); }
    PDH_HCOUNTER add(const char* path) {
        PDH_HCOUNTER c = 0;
        EXPECT_EQ(PdhAddEnglishCounterA(handle, path, 0, &c), ERROR_SUCCESS_PDH) << path;
        return c;
    }
    PDH_HQUERY handle = 0;
};

// Reports both a failed call and a CStatus that is not valid data, and returns -1 on failure so
// that later checks see an impossible value.
double doubleOf(PDH_HCOUNTER c) {
    PDH_FMT_COUNTERVALUE v{};
    const PDH_STATUS status = PdhGetFormattedCounterValue(c, PDH_FMT_DOUBLE, nullptr, &v);
    EXPECT_EQ(status, ERROR_SUCCESS_PDH);
    EXPECT_EQ(v.CStatus, PDH_CSTATUS_VALID_DATA);
    return status == ERROR_SUCCESS_PDH ? v.doubleValue : -1;
}

// Returns only the call's status, for checks that expect a failure.
PDH_STATUS statusOf(PDH_HCOUNTER c) {
    PDH_FMT_COUNTERVALUE v{};
    return PdhGetFormattedCounterValue(c, PDH_FMT_DOUBLE, nullptr, &v);
}

}  // namespace

// % Processor Time is a rate: it takes two collections and reports the busy share of the time
// between them, per CPU and in total.
TEST(Pdh, ProcessorTimeIsTheBusyShareBetweenTheLastTwoCollections) {
    FakeProc proc;
    // With the fake root set, the count must be 4, which matches the four per-CPU counters added
    // below.
    EXPECT_EQ(NvProcessorCount(), 4);
    Query q;
    const PDH_HCOUNTER total = q.add("\\Processor(_Total)\\% Processor Time");
    PDH_HCOUNTER cpu[4];
    for (int i = 0; i < 4; ++i)
        cpu[i] = q.add(("\\PROCESSOR(" + std::to_string(i) + ")\\% processor time").c_str());

    ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
    EXPECT_EQ(statusOf(total), PDH_INVALID_DATA) << "one collection is no rate yet";
    proc.use("stat", "stat-2");
    ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
    // busy = all time but idle and iowait; guest time is inside user time.
    EXPECT_DOUBLE_EQ(doubleOf(total), 43.75);
    EXPECT_DOUBLE_EQ(doubleOf(cpu[0]), 50.0);
    EXPECT_DOUBLE_EQ(doubleOf(cpu[1]), 0.0);
    EXPECT_DOUBLE_EQ(doubleOf(cpu[2]), 100.0);
    EXPECT_DOUBLE_EQ(doubleOf(cpu[3]), 25.0);

    PDH_FMT_COUNTERVALUE v{};
    DWORD type = 0;
    // PDH_FMT_LONG rounds 43.75 to 44, while adding PDH_FMT_NOROUND cuts it to 43.
    ASSERT_EQ(PdhGetFormattedCounterValue(total, PDH_FMT_LONG, &type, &v), ERROR_SUCCESS_PDH);
    EXPECT_EQ(v.longValue, 44);
    EXPECT_EQ(type, PERF_100NSEC_TIMER_INV);
    ASSERT_EQ(PdhGetFormattedCounterValue(total, PDH_FMT_LONG | PDH_FMT_NOROUND, nullptr, &v), ERROR_SUCCESS_PDH);
    EXPECT_EQ(v.longValue, 43);

    // The same sample again: no time passed, no rate.
    ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
    EXPECT_EQ(statusOf(total), PDH_INVALID_DATA);
}

// Processes, threads and handles are plain counts, so one collection is enough to give a value.
TEST(Pdh, CountsComeFromLoadavgFileNrAndTheProcessNames) {
    FakeProc proc;
    Query q;
    const PDH_HCOUNTER processes = q.add("\\Objects\\Processes");
    const PDH_HCOUNTER threads = q.add("\\Objects\\Thread Count");
    const PDH_HCOUNTER handles = q.add("\\Process(_Total)\\Handle Count");
    EXPECT_EQ(statusOf(processes), PDH_INVALID_DATA) << "nothing collected yet";
    ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
    // The 3 processes come from the all-digit names, while threads and handles come from the
    // loadavg and file-nr fixtures.
    EXPECT_EQ(doubleOf(processes), 3.0);
    EXPECT_EQ(doubleOf(threads), 456.0);
    EXPECT_EQ(doubleOf(handles), 1234.0);
    PDH_FMT_COUNTERVALUE v{};
    DWORD type = 0;
    // PDH_FMT_LARGE gives the same count as a 64-bit value, with type PERF_COUNTER_RAWCOUNT.
    ASSERT_EQ(PdhGetFormattedCounterValue(threads, PDH_FMT_LARGE, &type, &v), ERROR_SUCCESS_PDH);
    EXPECT_EQ(v.largeValue, 456);
    EXPECT_EQ(type, PERF_COUNTER_RAWCOUNT);

    // A new process shows once loadavg tells that a task came.
    proc.write("301", "");
    // The field after the slash raises the thread count to 457, and the changed loadavg makes the
    // collection pick up the new name "301".
    proc.write("loadavg", "0.52 0.58 0.59 3/457 78902\n");
    ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
    EXPECT_EQ(doubleOf(processes), 4.0);
    EXPECT_EQ(doubleOf(threads), 457.0);
    // Without loadavg the names are counted every time.
    proc.remove("1");
    proc.remove("loadavg");
    // With loadavg gone the collection reports PDH_INVALID_DATA, yet the names are still counted
    // (3 once "1" is removed) while the thread count becomes invalid.
    EXPECT_EQ(PdhCollectQueryData(q.handle), PDH_INVALID_DATA);
    EXPECT_EQ(doubleOf(processes), 3.0);
    EXPECT_EQ(statusOf(threads), PDH_INVALID_DATA);
}

// Each case spoils one source after two good collections and checks that the counter turns invalid
// instead of keeping its old value.
TEST(Pdh, MalformedSourcesGiveErrorsNotValues) {
    const struct {
        const char* file;
        const char* fixtureName;  // nullptr: the text that follows
        std::string text;
        const char* path;
    } cases[] = {
        {"stat", "stat-no-total", "", "\\Processor(_Total)\\% Processor Time"},
        {"stat", "stat-letters", "", "\\Processor(_Total)\\% Processor Time"},
        {"stat", "stat-truncated", "", "\\Processor(_Total)\\% Processor Time"},
        {"stat", "stat-overflow", "", "\\Processor(_Total)\\% Processor Time"},
        {"stat", "stat-duplicate", "", "\\Processor(_Total)\\% Processor Time"},
        {"stat", nullptr, "", "\\Processor(_Total)\\% Processor Time"},
        {"stat", nullptr, std::string("cpu \0\xff\xfe 1 2 3", 13), "\\Processor(_Total)\\% Processor Time"},
        {"loadavg", "loadavg-no-slash", "", "\\Objects\\Thread Count"},
        {"loadavg", "loadavg-short", "", "\\Objects\\Thread Count"},
        {"loadavg", "loadavg-words", "", "\\Objects\\Thread Count"},
        {"loadavg", nullptr, "0.1 0.2 0.3 9/3 44\n", "\\Objects\\Thread Count"},
        {"sys/fs/file-nr", "file-nr-more-free", "", "\\Process(_Total)\\Handle Count"},
        {"sys/fs/file-nr", "file-nr-short", "", "\\Process(_Total)\\Handle Count"},
        {"sys/fs/file-nr", nullptr, "-5 0 10\n", "\\Process(_Total)\\Handle Count"},
    };
    for (const auto& k : cases) {
        // The trace names the fixture, or the file when the text is given inline.
        SCOPED_TRACE(k.fixtureName ? k.fixtureName : k.file);
        FakeProc proc;
        Query q;
        const PDH_HCOUNTER c = q.add(k.path);
        // Two good collections first, so a value exists that the bad file must end.
        ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
        // stat-2 makes the second processor sample differ from the first, so a rate exists before
        // the bad file arrives.
        proc.use("stat", "stat-2");
        ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
        ASSERT_EQ(statusOf(c), ERROR_SUCCESS_PDH);
        if (k.fixtureName)
            proc.use(k.file, k.fixtureName);
        else
            proc.write(k.file, k.text);
        EXPECT_EQ(PdhCollectQueryData(q.handle), PDH_INVALID_DATA);
        PDH_FMT_COUNTERVALUE v{};
        // CStatus starts at a junk value to prove the call overwrites it with
        // PDH_CSTATUS_INVALID_DATA.
        v.CStatus = 12345;
        EXPECT_EQ(PdhGetFormattedCounterValue(c, PDH_FMT_DOUBLE, nullptr, &v), PDH_INVALID_DATA);
        EXPECT_EQ(v.CStatus, PDH_CSTATUS_INVALID_DATA);
    }
    // A missing file is the same.
    FakeProc proc;
    // A source that is missing from the start makes the very first collection fail.
    proc.remove("sys/fs/file-nr");
    Query q;
    const PDH_HCOUNTER c = q.add("\\Process(_Total)\\Handle Count");
    EXPECT_EQ(PdhCollectQueryData(q.handle), PDH_INVALID_DATA);
    EXPECT_EQ(statusOf(c), PDH_INVALID_DATA);
}

// An unknown instance gives PDH_CSTATUS_NO_OBJECT, while a bad shape or an unknown counter gives
// PDH_CSTATUS_NO_COUNTER.
TEST(Pdh, PathsAndHandlesAreChecked) {
    FakeProc proc;
    Query q;
    const struct {
        const char* path;
        PDH_STATUS status;
    } paths[] = {
        {"\\processor(_total)\\% PROCESSOR TIME", ERROR_SUCCESS_PDH},
        {"\\Objects\\Threads", ERROR_SUCCESS_PDH},
        {"\\Processor(3)\\% Processor Time", ERROR_SUCCESS_PDH},
        {"\\Processor(4)\\% Processor Time", PDH_CSTATUS_NO_OBJECT},
        {"\\Processor(99999999999999999999)\\% Processor Time", PDH_CSTATUS_NO_OBJECT},
        {"\\Processor(-1)\\% Processor Time", PDH_CSTATUS_NO_OBJECT},
        {"\\Processor()\\% Processor Time", PDH_CSTATUS_NO_OBJECT},
        {"\\Process(firefox)\\Handle Count", PDH_CSTATUS_NO_OBJECT},
        {"\\Processor(_Total)\\% Idle Time", PDH_CSTATUS_NO_COUNTER},
        {"\\Processor\\% Processor Time", PDH_CSTATUS_NO_COUNTER},
        {"\\Objects(_Total)\\Processes", PDH_CSTATUS_NO_COUNTER},
        {"\\Memory\\Available Bytes", PDH_CSTATUS_NO_COUNTER},
        {"Objects\\Processes", PDH_CSTATUS_NO_COUNTER},
        {"\\Objects", PDH_CSTATUS_NO_COUNTER},
        {"\\Processor(0\\% Processor Time", PDH_CSTATUS_NO_COUNTER},
        {"", PDH_CSTATUS_NO_COUNTER},
    };
    for (const auto& p : paths) {
        // c starts at 77 so that a failed add can be seen to reset it to 0.
        PDH_HCOUNTER c = 77;
        EXPECT_EQ(PdhAddEnglishCounterA(q.handle, p.path, 0, &c), p.status) << p.path;
        if (p.status != ERROR_SUCCESS_PDH) {
            EXPECT_EQ(c, 0u) << p.path;
        }
    }
    PDH_HCOUNTER c = 0;
    EXPECT_EQ(PdhAddEnglishCounterA(q.handle, nullptr, 0, &c), PDH_INVALID_ARGUMENT);
    EXPECT_EQ(PdhAddEnglishCounterA(q.handle, "\\Objects\\Processes", 0, nullptr), PDH_INVALID_ARGUMENT);
    EXPECT_EQ(PdhAddEnglishCounterA(0, "\\Objects\\Processes", 0, &c), PDH_INVALID_HANDLE);

    PDH_HQUERY empty = 0;
    ASSERT_EQ(PdhOpenQueryA(nullptr, 0, &empty), ERROR_SUCCESS_PDH);
    // A query with no counters gives PDH_NO_DATA when collected.
    EXPECT_EQ(PdhCollectQueryData(empty), PDH_NO_DATA);
    PDH_HCOUNTER closedCounter = 0;
    ASSERT_EQ(PdhAddEnglishCounterA(empty, "\\Objects\\Processes", 0, &closedCounter), ERROR_SUCCESS_PDH);
    // Closing a query closes its counters too; after that, a second close and any use of either
    // handle give PDH_INVALID_HANDLE.
    EXPECT_EQ(PdhCloseQuery(empty), ERROR_SUCCESS_PDH);
    EXPECT_EQ(PdhCloseQuery(empty), PDH_INVALID_HANDLE);
    EXPECT_EQ(PdhCollectQueryData(empty), PDH_INVALID_HANDLE);
    EXPECT_EQ(statusOf(closedCounter), PDH_INVALID_HANDLE) << "counters close with their query";
    EXPECT_EQ(PdhCollectQueryData(closedCounter), PDH_INVALID_HANDLE) << "a counter is not a query";

    PDH_HQUERY other = 0;
    // A log file as the data source is refused, and so is a null output pointer.
    EXPECT_EQ(PdhOpenQueryA("C:\\log.blg", 0, &other), PDH_INVALID_ARGUMENT);
    EXPECT_EQ(PdhOpenQueryA(nullptr, 0, nullptr), PDH_INVALID_ARGUMENT);
    PDH_HCOUNTER processes = q.add("\\Objects\\Processes");
    PdhCollectQueryData(q.handle);
    PDH_FMT_COUNTERVALUE v{};
    // The format must name exactly one value kind, so 0 and LONG|DOUBLE both fail; a null value
    // pointer fails too, and a query handle is not a counter.
    EXPECT_EQ(PdhGetFormattedCounterValue(processes, 0, nullptr, &v), PDH_INVALID_ARGUMENT);
    EXPECT_EQ(PdhGetFormattedCounterValue(processes, PDH_FMT_LONG | PDH_FMT_DOUBLE, nullptr, &v),
              PDH_INVALID_ARGUMENT);
    EXPECT_EQ(PdhGetFormattedCounterValue(processes, PDH_FMT_LONG, nullptr, nullptr), PDH_INVALID_ARGUMENT);
    EXPECT_EQ(PdhGetFormattedCounterValue(q.handle, PDH_FMT_LONG, nullptr, &v), PDH_INVALID_HANDLE);
}

// Uses the real /proc, with no fake root: loads must lie between 0 and 100 and counts must be
// positive.
TEST(Pdh, RealProcGivesLoadsWithinRangeAndPositiveCounts) {
    const int32_t processors = NvProcessorCount();
    ASSERT_GE(processors, 1);
    Query q;
    const PDH_HCOUNTER processes = q.add("\\Objects\\Processes");
    const PDH_HCOUNTER threads = q.add("\\Objects\\Thread Count");
    const PDH_HCOUNTER handles = q.add("\\Process(_Total)\\Handle Count");
    std::vector<PDH_HCOUNTER> loads{q.add("\\Processor(_Total)\\% Processor Time")};
    for (int i = 0; i < processors; ++i)
        loads.push_back(q.add(("\\Processor(" + std::to_string(i) + ")\\% Processor Time").c_str()));
    ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
    // The pause lets CPU time pass so that the second collection has a span to measure.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_EQ(PdhCollectQueryData(q.handle), ERROR_SUCCESS_PDH);
    for (PDH_HCOUNTER load : loads) {
        const double v = doubleOf(load);
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 100.0);
    }
    EXPECT_GT(doubleOf(processes), 0.0);
    EXPECT_GE(doubleOf(threads), doubleOf(processes)) << "every process has a thread";
    EXPECT_GT(doubleOf(handles), 0.0);

    // The time stamp counter must rise across a 2 ms sleep.
    const uint64_t a = NvReadTimeStampCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(NvReadTimeStampCounter(), a);
}
