// The memory plug-in on the fixture machines and on this one.
#include <cstdio>
#include <map>
#include <sstream>

#include "SystemPlugInTest.h"

namespace {

using nvtest::StartedPlugIn;
using nvtest::SystemRoot;

// The order gives the plug-in's sensor indexes 0 to 8. The test that checks sensor names confirms
// it name by name.
enum Sensor { Used, Available, Free, Total, Cached, PercentUsed, SwapUsed, SwapTotal, SwapPercent };
// The meminfo fixtures are in kB, so figures in bytes are the KiB value times 1024.
constexpr double KiB = 1024.0;

// Each call starts a fresh plug-in from the shared library with its class ID, so no reading
// carries over between cases.
StartedPlugIn Memory() { return StartedPlugIn("NV2Gen_Memory.so", nvtest::kMemoryClsid); }

// Parameters are "Name=value" pairs joined by "|", and the unit name ignores case. Decimal=-n
// keeps n decimals and Decimal=n rounds to 10^n. Used is MemTotal minus MemAvailable: (16165044 −
// 9410712) KiB / 1024² gives 6.441 GiB with Decimal=-3. The default is MiB rounded to whole
// numbers, so 16165044 / 1024 = 15786.18 gives 15786.
TEST(MemoryPlugIn, AnswersTheFiguresOfEachFixtureMachine) {
    const struct Case {
        const char* machine;
        Sensor sensor;
        const char* params;
        double expected;
    } cases[] = {
        {"laptop", Total, "Unit=Bytes", 16165044 * KiB},
        {"laptop", Total, "", 15786},  // MiB and whole numbers by default
        {"laptop", Used, "Unit=KiB", 16165044 - 9410712},
        {"laptop", Used, "Unit=gib|Decimal=-3", 6.441},
        {"laptop", Available, "Unit=KiB", 9410712},
        {"laptop", Free, "Unit=KiB", 3126620},
        {"laptop", Cached, "Unit=KiB", 412300 + 5833100 + 402100},  // buffers, page cache, reclaimable slab
        {"laptop", PercentUsed, "Decimal=-2", 41.78},
        {"laptop", SwapTotal, "Unit=KiB", 8388604},
        {"laptop", SwapUsed, "Unit=KiB", 8388604 - 7340028},
        {"laptop", SwapPercent, "Decimal=-1", 12.5},
        {"server", Used, "Unit=GiB|Decimal=-2", 59.58},
        {"server", Total, "Unit=MiB|Decimal=2", 257600},  // rounded to hundreds
        {"server", SwapUsed, "Unit=MiB|Decimal=-1", 105},
        // An old kernel without MemAvailable: free memory and what can be dropped at once.
        {"container", Available, "Unit=KiB", 1572864 + 262144},
        {"container", Used, "Unit=KiB", 2097152 - 1572864 - 262144},
        {"container", SwapPercent, "", 0},  // no swap is no use, not a missing source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " sensor " + std::to_string(c.sensor) + " " + c.params);
        // The machine's root is set before the plug-in starts and lasts for the whole case.
        SystemRoot root(c.machine);
        StartedPlugIn memory = Memory();
        EXPECT_DOUBLE_EQ(memory.Number(c.sensor, c.params), c.expected);
        EXPECT_EQ(memory.LastError(), "No error");
    }
}

TEST(MemoryPlugIn, ReadsMeminfoOncePerPassForEverySensor) {
    SystemRoot root("laptop");
    StartedPlugIn memory = Memory();
    EXPECT_DOUBLE_EQ(memory.Number(Free, "Unit=KiB"), 3126620);
    // Rewriting the file mid-pass must not change answers; the pass's first reading is reused
    // until NextPass.
    root.Write("proc/meminfo", "MemTotal: 1000 kB\nMemFree: 400 kB\nMemAvailable: 600 kB\n");
    for (int sensor = Used; sensor <= SwapPercent; ++sensor) memory.Poll(sensor);  // the rest of the pass
    EXPECT_DOUBLE_EQ(memory.Number(Free, "Unit=KiB"), 3126620);
    memory.NextPass();
    EXPECT_DOUBLE_EQ(memory.Number(Free, "Unit=KiB"), 400);
    // The new figures give used 1000 − 600 = 400 of 1000 kB, so 40 %. The missing SwapTotal line
    // gives 0.
    EXPECT_DOUBLE_EQ(memory.Number(PercentUsed), 40);
    EXPECT_DOUBLE_EQ(memory.Number(SwapTotal), 0);
}

TEST(MemoryPlugIn, AnswersNotAvailableWhileMeminfoIsMissingAndValuesWhenItReturns) {
    SystemRoot root("");
    StartedPlugIn memory = Memory();
    for (int sensor = Used; sensor <= SwapPercent; ++sensor) {
        // With no meminfo, every sensor still succeeds, answering the text "n/a" with kind 1,
        // while LastError says why.
        const nvtest::PollAnswer a = memory.Poll(sensor);
        EXPECT_EQ(a.hr, S_OK) << sensor;
        EXPECT_EQ(a.kind, 1);
        EXPECT_EQ(a.strValue, "n/a");
    }
    EXPECT_EQ(memory.LastError(), "/proc/meminfo is missing");

    // An unparsable MemTotal is treated as missing. Restore puts back the laptop file, and the
    // next pass reads values again.
    root.Write("proc/meminfo", "MemTotal: garbled\n");
    memory.NextPass();
    EXPECT_EQ(memory.Text(Total), "n/a");
    EXPECT_EQ(memory.LastError(), "MemTotal or MemFree is missing from /proc/meminfo");

    root.Restore("laptop", "proc/meminfo");
    memory.NextPass();
    EXPECT_DOUBLE_EQ(memory.Number(Total, "Unit=KiB"), 16165044);
}

TEST(MemoryPlugIn, AnUnknownUnitFallsBackToMiBAndSaysSo) {
    SystemRoot root("laptop");
    StartedPlugIn memory = Memory();
    // An unknown unit still answers, in MiB, and LastError lists the accepted units.
    EXPECT_DOUBLE_EQ(memory.Number(Total, "Unit=Megabytes"), 15786);
    EXPECT_EQ(memory.LastError(), "Unknown unit \"Megabytes\": one of Bytes|KiB|MiB|GiB");
}

TEST(MemoryPlugIn, DescribesItsParametersWithAUnitPickList) {
    SystemRoot root("laptop");
    StartedPlugIn memory = Memory();
    int32_t count = 0;
    ASSERT_EQ(memory->GetSensorCount(&count), S_OK);
    ASSERT_EQ(count, 9);
    const std::vector<std::string> names = {"Used",         "Available", "Free",       "Total",       "Cached",
                                            "Percent Used", "Swap Used", "Swap Total", "Swap Percent"};
    for (int32_t s = 0; s < count; ++s) {
        const char* name = nullptr;
        uint8_t kind = 9;
        ASSERT_EQ(memory->GetSensor(s, &name, &kind), S_OK);
        EXPECT_EQ(name, names[s]);
        EXPECT_EQ(kind, 0);
        int32_t params = 0;
        ASSERT_EQ(memory->GetDefaultParamCount(s, &params), S_OK);
        const bool percent = s == PercentUsed || s == SwapPercent;
        // The percent sensors take only Decimal. The others take Unit then Decimal, so Decimal is
        // always the last parameter.
        ASSERT_EQ(params, percent ? 1 : 2) << names[s];
        const char* pname = nullptr;
        const char* value = nullptr;
        const char* description = nullptr;
        ASSERT_EQ(memory->GetDefaultParam(s, params - 1, &pname, &value, &description), S_OK);
        EXPECT_STREQ(pname, "Decimal");
        EXPECT_STREQ(value, "0");
        if (!percent) {
            // "unit" finds Unit, so editor lookups ignore case. Its editor is a kind 1 pick list.
            EXPECT_EQ(memory.Editor(s, "unit"), (std::pair<int, std::string>{1, "Bytes|KiB|MiB|GiB"}));
        }
        EXPECT_EQ(memory.Editor(s, "Decimal"), (std::pair<int, std::string>{0, ""}));
    }
    EXPECT_EQ(memory.Editor(PercentUsed, "Unit"), (std::pair<int, std::string>{0, ""}));  // it has none
    // Sensor 9 is one past the last and fails with E_FAIL.
    EXPECT_EQ(memory.Poll(9).hr, E_FAIL);
    EXPECT_EQ(memory.LastError(), "Index out of bounds");
}

// `free -b`'s figures, by row and column.
std::map<std::string, double> FreeBytes() {
    std::map<std::string, double> figures;
    // LC_ALL=C keeps the header words and number format fixed. If the pipe cannot open, the map is
    // empty and the test below skips.
    FILE* pipe = popen("LC_ALL=C free -b 2>/dev/null", "r");
    if (!pipe) return figures;
    char line[512];
    std::vector<std::string> columns;
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string first;
        in >> first;
        // The header starts with "total", so that word becomes column 0. Lines before the header
        // have no columns and record nothing.
        if (first == "total") {
            columns = {first};
            for (std::string c; in >> c;) columns.push_back(c);
            continue;
        }
        double value = 0;
        // Keys are the row label joined to a column, for example "Mem:" and "total" give
        // "Mem:total". The loop stops at the row's last number, so the shorter Swap row fills only
        // its first columns.
        for (size_t i = 0; i < columns.size() && in >> value; ++i) figures[first + columns[i]] = value;
    }
    pclose(pipe);
    return figures;
}

TEST(MemoryPlugIn, AgreesWithFreeOnThisMachine) {
    SystemRoot root = SystemRoot::Live();
    StartedPlugIn memory = Memory();
    const auto free = FreeBytes();
    if (!free.count("Mem:total")) GTEST_SKIP() << "free is not installed";
    // Memory moves between the two readings: within 2 % of the total or 64 MiB.
    const double total = free.at("Mem:total");
    // For example, a 16 GiB total gives a tolerance of about 328 MiB, since 2 % exceeds 64 MiB.
    const double tolerance = std::max(64.0 * 1024 * 1024, total * 0.02);
    // Both totals are compared exactly, because they do not change between the two readings.
    EXPECT_EQ(memory.Number(Total, "Unit=Bytes"), total);
    EXPECT_NEAR(memory.Number(Free, "Unit=Bytes"), free.at("Mem:free"), tolerance);
    EXPECT_NEAR(memory.Number(Available, "Unit=Bytes"), free.at("Mem:available"), tolerance);
    // Used is compared with total minus available, not with free's used column.
    EXPECT_NEAR(memory.Number(Used, "Unit=Bytes"), total - free.at("Mem:available"), tolerance);
    EXPECT_NEAR(memory.Number(Cached, "Unit=Bytes"), free.at("Mem:buff/cache"), tolerance);
    EXPECT_EQ(memory.Number(SwapTotal, "Unit=Bytes"), free.at("Swap:total"));
    EXPECT_NEAR(memory.Number(SwapUsed, "Unit=Bytes"), free.at("Swap:used"), tolerance);
}

}  // namespace
