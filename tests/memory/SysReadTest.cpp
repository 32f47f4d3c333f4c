// The system-reading library every system plug-in is built on: the per-pass
// file cache, rates, units, numbers and the parsing of /proc text.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nvsysread/Clock.h>
#include <nvsysread/FileCache.h>
#include <nvsysread/Numbers.h>
#include <nvsysread/Rates.h>
#include <nvsysread/Root.h>
#include <nvsysread/Text.h>
#include <nvsysread/Units.h>

#include "ManualClock.h"
#include "ScopedLocale.h"
#include "TempDir.h"

namespace {

// A monotonic clock whose time the test sets by hand through the public field; the cache asks it
// for NowMs, so moving `now` forward is the only thing that ends a pass. Starting at 10000 lets
// the test check read times such as 10000 and 11000.
struct FakeClock final : nvsys::TMonotonicClock {
    uint64_t now = 10000;
    uint64_t NowMs() override { return now; }
};

// Creates the parent folders first, so a test can write a deep path such as proc/meminfo under an
// empty temporary root. Truncating means a second write replaces the whole content the next pass
// should see.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc) << text;
}

class FileCacheTest : public testing::Test {
protected:
    nvtest::TempDir root;
    FakeClock clock;
    // Members are built in declaration order, so root and clock must stay declared above the cache
    // that takes them.
    nvsys::TFileCache cache{root.str(), clock};
    // Maps an absent file to "(missing)", so a missing file and an empty one compare differently
    // in EXPECT_EQ.
    std::string Text(const char* path) {
        auto source = cache.Read(path);
        return source.Present() ? *source.Text : "(missing)";
    }
};

// Trace: the read at 10000 goes to disk. The rewrite to "two" is not seen at 10900, and 100 more
// reads leave DiskReads at 1. At 11000, 1000 ms after the read, the file is read again and stamped
// 11000.
TEST_F(FileCacheTest, ReadsEachFileOncePerPassAndAgainWhenThePassIsOver) {
    WriteFile(root.path() / "proc/meminfo", "one\n");
    EXPECT_EQ(Text("/proc/meminfo"), "one\n");
    WriteFile(root.path() / "proc/meminfo", "two\n");
    clock.now += 900;  // the same pass: the first read serves every sensor
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Text("/proc/meminfo"), "one\n");
    EXPECT_EQ(cache.DiskReads(), 1u);
    EXPECT_EQ(cache.Read("/proc/meminfo").ReadAtMs, 10000u);

    clock.now += 100;  // one pass after the read
    EXPECT_EQ(Text("/proc/meminfo"), "two\n");
    EXPECT_EQ(cache.Read("/proc/meminfo").ReadAtMs, 11000u);
    EXPECT_EQ(cache.DiskReads(), 2u);
}

// A missing file is also remembered for the pass: eth1 is written at the same clock time, yet it
// still reads as missing until the clock moves 1000 ms.
TEST_F(FileCacheTest, AMissingFileIsMissingUntilItReturns) {
    EXPECT_EQ(Text("/sys/class/net/eth1/statistics/rx_bytes"), "(missing)");
    // A folder that does not exist lists as nullptr, not as an empty list.
    EXPECT_EQ(cache.List("/sys/class/net"), nullptr);
    WriteFile(root.path() / "sys/class/net/eth1/statistics/rx_bytes", "17\n");
    WriteFile(root.path() / "sys/class/net/eth0/statistics/rx_bytes", "5\n");
    EXPECT_EQ(Text("/sys/class/net/eth1/statistics/rx_bytes"), "(missing)");  // still this pass
    clock.now += 1000;
    EXPECT_EQ(Text("/sys/class/net/eth1/statistics/rx_bytes"), "17\n");
    ASSERT_NE(cache.List("/sys/class/net"), nullptr);
    // The expected order is by name, eth0 before eth1, although eth1 was written first.
    EXPECT_EQ(*cache.List("/sys/class/net"), (std::vector<std::string>{"eth0", "eth1"}));
    // Folders only: no plain files, links to folders count.
    WriteFile(root.path() / "sys/class/net/bonding_masters", "bond0\n");
    // veth0 is a link to the eth0 folder. List also returns plain files such as bonding_masters,
    // while ListFolders follows the link and counts it as a folder.
    std::filesystem::create_directory_symlink(root.path() / "sys/class/net/eth0", root.path() / "sys/class/net/veth0");
    clock.now += 1000;
    EXPECT_EQ(*cache.List("/sys/class/net"), (std::vector<std::string>{"bonding_masters", "eth0", "eth1", "veth0"}));
    EXPECT_EQ(*cache.ListFolders("/sys/class/net"), (std::vector<std::string>{"eth0", "eth1", "veth0"}));
    // Removing a symbolic link removes the link only, so eth0 stays for the checks below.
    std::filesystem::remove(root.path() / "sys/class/net/veth0");

    // After a new pass, both the file read and the folder listing drop eth1.
    std::filesystem::remove_all(root.path() / "sys/class/net/eth1");
    clock.now += 1000;
    EXPECT_EQ(Text("/sys/class/net/eth1/statistics/rx_bytes"), "(missing)");
    EXPECT_EQ(*cache.ListFolders("/sys/class/net"), (std::vector<std::string>{"eth0"}));

    // ReadLine empties its out parameter when the file is missing, so the "old" text does not
    // survive.
    std::string line = "old";
    EXPECT_FALSE(cache.ReadLine("/sys/class/net/eth1/operstate", line).Present());
    EXPECT_EQ(line, "");
}

// The 5000 lines come to 48890 bytes: 10 lines of 7 bytes, 90 of 8, 900 of 9 and 4000 of 10. The
// whole string must come back unchanged.
TEST_F(FileCacheTest, ReadsFilesLargerThanOneBufferWhole) {
    std::string big;
    for (int i = 0; i < 5000; ++i) big += "line " + std::to_string(i) + "\n";
    WriteFile(root.path() / "proc/big", big);
    EXPECT_EQ(Text("/proc/big"), big);
    // and a real file of /proc, which reports no size
    std::string self;
    // ReadWholeFile takes an absolute host path and does not go through the cache or its root.
    // Files of /proc report a size of zero, so the read has to run to the end of the file.
    ASSERT_TRUE(nvsys::ReadWholeFile("/proc/self/status", self));
    EXPECT_NE(self.find("Name:"), std::string::npos);
}

// Unset, "" and "/" all give the empty root, which means the live system. A trailing slash is
// stripped, and a relative value is kept as it stands.
TEST(SystemRoot, ComesFromTheEnvironmentWithoutATrailingSlash) {
    const struct Case {
        const char* value;
        std::string root;
    } cases[] = {{nullptr, ""}, {"", ""}, {"/", ""}, {"/tmp/fixture/", "/tmp/fixture"}, {"rel", "rel"}};
    for (const Case& c : cases) {
        if (c.value)
            setenv(nvsys::kSystemRootVariable, c.value, 1);
        else
            unsetenv(nvsys::kSystemRootVariable);
        EXPECT_EQ(nvsys::SystemRoot(), c.root) << (c.value ? c.value : "(unset)");
    }
    // Unset afterwards so no root from this test reaches later tests in the process.
    unsetenv(nvsys::kSystemRootVariable);
    // UnderRoot joins the root and the absolute path; an empty root leaves the path as it is.
    EXPECT_EQ(nvsys::UnderRoot("/tmp/fixture", "/proc/meminfo"), "/tmp/fixture/proc/meminfo");
    EXPECT_EQ(nvsys::UnderRoot("", "/proc/meminfo"), "/proc/meminfo");
}

TEST(Rates, AreTheChangePerSecondAndNeverNegative) {
    nvsys::TRateMeter meter;
    struct Step {
        uint64_t counter, atMs;
        double rate;
    };
    const Step steps[] = {
        {1000, 5000, 0},      // the first sample
        {3000, 6000, 2000},   // 2000 in one second
        {3000, 6000, 2000},   // the same read polled again in the same pass
        {7000, 8000, 2000},   // 4000 in two seconds
        {500, 9000, 0},       // went backwards: a reset
        {1500, 9500, 2000},   // counts on from the reset
        {1500, 10500, 0},     // nothing moved
    };
    // Trace: 3000-1000 over 1000 ms gives 2000/s. A repeat at the same time repeats the last rate
    // instead of dividing by zero. 7000-3000 over 2000 ms gives 2000. 500 falls below 7000, so it
    // gives 0 and becomes the new base. 1500-500 over 500 ms gives 2000 again.
    for (const Step& s : steps) EXPECT_DOUBLE_EQ(meter.Sample(s.counter, s.atMs), s.rate) << s.counter << "@" << s.atMs;

    // UINT64_MAX-10 to UINT64_MAX over one second gives 10. The wrap to 5 counts like a reset and
    // gives 0, not 6, and 25-5 over one second then gives 20.
    nvsys::TRateMeter top;  // a 64-bit counter at its top, and its wrap
    EXPECT_EQ(top.Sample(UINT64_MAX - 10, 0), 0);
    EXPECT_EQ(top.Sample(UINT64_MAX, 1000), 10);
    EXPECT_EQ(top.Sample(5, 2000), 0);
    EXPECT_EQ(top.Sample(25, 3000), 20);

    // The table keeps one meter per key, so rx and tx run independently. After Forget, rx's next
    // sample is a first sample again. tx goes from 900 to 1000 over two seconds, which gives 50.
    nvsys::TRateTable table;
    EXPECT_EQ(table.Sample("rx|eth0", 100, 1000), 0);
    EXPECT_EQ(table.Sample("tx|eth0", 900, 1000), 0);
    EXPECT_EQ(table.Sample("rx|eth0", 300, 2000), 200);
    table.Forget("rx|eth0");
    EXPECT_EQ(table.Sample("rx|eth0", 5000, 3000), 0);  // starts over after the source went away
    EXPECT_EQ(table.Sample("tx|eth0", 1000, 3000), 50);
}

TEST(PlatformClock, FollowsTheHostsTimerClockAcrossTheWrapOfTheTickCount) {
    nvtest::ManualClock manual;
    nvsys::TPlatformClock clock;
    const uint64_t start = clock.NowMs();
    manual.advance(1000);
    EXPECT_EQ(clock.NowMs(), start + 1000);
    // toWrap is the number of milliseconds until the low 32 bits of start+1000 reach 0xFFFFFFFF,
    // the last value before the count wraps.
    const uint64_t toWrap = 0xFFFFFFFFull - (start + 1000) % 0x100000000ull;
    // Polled at least every few weeks, as a host polls every second.
    manual.advance(toWrap / 2);
    EXPECT_EQ(clock.NowMs(), start + 1000 + toWrap / 2);
    manual.advance(toWrap - toWrap / 2 - 5);
    EXPECT_EQ(clock.NowMs(), start + 1000 + toWrap - 5);
    manual.advance(30);  // GetTickCount wraps to a small number here
    // The clock passes 0xFFFFFFFF by 25, so the low 32 bits restart near zero, while NowMs keeps
    // growing by exactly the 30 ms advanced.
    EXPECT_EQ(clock.NowMs(), start + 1000 + toWrap + 25);
}

TEST(Units, ConvertBytesAndRates) {
    // Unit names match regardless of case and surrounding blanks. Byte units are binary only, so
    // "KB" is refused, and a rate unit needs its "/s".
    EXPECT_EQ(nvsys::ParseByteUnit("kib"), nvsys::TByteUnit::KiB);
    EXPECT_EQ(nvsys::ParseByteUnit(" GiB "), nvsys::TByteUnit::GiB);
    EXPECT_EQ(nvsys::ParseByteUnit("KB"), std::nullopt);
    EXPECT_EQ(nvsys::ParseRateUnit("MBIT/S"), nvsys::TRateUnit::MbitPerSecond);
    EXPECT_EQ(nvsys::ParseRateUnit("MiB/s"), nvsys::TRateUnit::MiBPerSecond);
    EXPECT_EQ(nvsys::ParseRateUnit("MiB"), std::nullopt);

    EXPECT_DOUBLE_EQ(nvsys::InByteUnit(3221225472.0, nvsys::TByteUnit::GiB), 3.0);
    EXPECT_DOUBLE_EQ(nvsys::InByteUnit(1536.0, nvsys::TByteUnit::KiB), 1.5);
    EXPECT_DOUBLE_EQ(nvsys::InByteUnit(1536.0, nvsys::TByteUnit::Bytes), 1536.0);
    const struct {
        nvsys::TRateUnit unit;
        double value;
    } rates[] = {{nvsys::TRateUnit::BytesPerSecond, 125000},  {nvsys::TRateUnit::KiBPerSecond, 125000 / 1024.0},
                 {nvsys::TRateUnit::MiBPerSecond, 125000 / 1048576.0}, {nvsys::TRateUnit::BitsPerSecond, 1e6},
                 {nvsys::TRateUnit::KbitPerSecond, 1000},     {nvsys::TRateUnit::MbitPerSecond, 1}};
    for (const auto& r : rates) {
        EXPECT_DOUBLE_EQ(nvsys::InRateUnit(125000, r.unit), r.value) << nvsys::RateUnitName(r.unit);
        // Each rate unit's name must parse back to the same unit.
        EXPECT_EQ(nvsys::ParseRateUnit(nvsys::RateUnitName(r.unit)), r.unit);
    }
}

TEST(Numbers, RoundAndWriteWithAPointWhateverTheLocale) {
    // A comma-decimal locale is active, so a point in the output shows formatting does not follow
    // the locale.
    nvtest::ScopedLocale comma(nvtest::kCommaDecimalLocale);
    // The second argument is a power of ten: -1 rounds to tenths, giving 12.3, and 2 rounds to
    // hundreds, giving 1234 to 1200.
    EXPECT_DOUBLE_EQ(nvsys::RoundToDecimal(12.345, -1), 12.3);
    EXPECT_DOUBLE_EQ(nvsys::RoundToDecimal(1234, 2), 1200);
    EXPECT_DOUBLE_EQ(nvsys::RoundToDecimal(0.125, -2), 0.12);  // a half goes to the even neighbour
    // A negative place pads with zeros, giving "12.30". A tiny negative value prints as "0.00"
    // with no minus sign, and NaN prints as "n/a".
    EXPECT_EQ(nvsys::FormatNumber(12.3, -2), "12.30");
    EXPECT_EQ(nvsys::FormatNumber(1234.5, 2), "1200");
    EXPECT_EQ(nvsys::FormatNumber(-0.0004, -2), "0.00");
    EXPECT_EQ(nvsys::FormatNumber(NAN, 0), "n/a");
    EXPECT_EQ(nvsys::ParseDouble(" 0.52 "), 0.52);

    const struct {
        const char* text;
        int decimal;
    } decimals[] = {{"2", 2}, {"-2", -2}, {"x", 0}, {"", 0}, {"99", 37}, {"-128", -37}, {"255", -1}};
    for (const auto& d : decimals) EXPECT_EQ(nvsys::DecimalParam(d.text), d.decimal) << d.text;

    // Surrounding blanks, including a newline, are accepted, and the full 64-bit range parses. One
    // past UINT64_MAX, a sign, trailing unit text and the empty string all give nullopt.
    EXPECT_EQ(nvsys::ParseUnsigned("  18446744073709551615\n"), UINT64_MAX);
    EXPECT_EQ(nvsys::ParseUnsigned("18446744073709551616"), std::nullopt);
    EXPECT_EQ(nvsys::ParseUnsigned("-1"), std::nullopt);
    EXPECT_EQ(nvsys::ParseUnsigned("12 kB"), std::nullopt);
    EXPECT_EQ(nvsys::ParseUnsigned(""), std::nullopt);
}

TEST(ProcText, FindsKeysWholeAndWords) {
    const std::string meminfo = "MemTotal:  100 kB\nSwapCached:   7 kB\nCached:   42 kB\nMem: 1\n";
    // Only the whole key before the colon matches, so "Cached" skips SwapCached and "Mem" skips
    // MemTotal. The value comes back without its leading blanks.
    EXPECT_EQ(nvsys::FieldAfterKey(meminfo, "Cached"), "42 kB");  // not SwapCached's
    EXPECT_EQ(nvsys::FieldAfterKey(meminfo, "Mem"), "1");         // not MemTotal's
    EXPECT_EQ(nvsys::FieldAfterKey(meminfo, "MemFree"), std::nullopt);
    // Word indexes start at 0, and tabs separate words like spaces do. An index past the last word
    // gives nullopt.
    EXPECT_EQ(nvsys::WordAt("0.52 0.41\t0.30 2/812", 2), "0.30");
    EXPECT_EQ(nvsys::WordAt("0.52 0.41", 2), std::nullopt);
    EXPECT_EQ(nvsys::SplitWords("  a b\t c "), (std::vector<std::string_view>{"a", "b", "c"}));
}

}  // namespace
