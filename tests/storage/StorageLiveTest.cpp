// The storage plug-in on this machine: its figures for the root file system
// agree with df's. df runs a moment apart from the poll, and other programs
// write meanwhile: used and free space may differ by up to 256 MiB, the
// size not at all.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "StorageTestSupport.h"

namespace {

using namespace nvtest;

constexpr double kTolerance = 256.0 * 1024 * 1024;

struct DfLine {
    double size = 0, used = 0, available = 0;
    bool ok = false;
};

// `df -B1 --output=size,used,avail /` in bytes.
DfLine RunDf() {
    DfLine line;
    std::FILE* pipe = ::popen("df -B1 --output=size,used,avail / 2>/dev/null", "r");
    if (!pipe) return line;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    const int status = ::pclose(pipe);
    std::istringstream in(text);
    std::string header;
    std::getline(in, header);
    line.ok = status == 0 && static_cast<bool>(in >> line.size >> line.used >> line.available);
    return line;
}

TEST(StorageLiveTest, RootFileSystemAgreesWithDf) {
    SystemRoot live = SystemRoot::Live();
    StartedPlugIn p(kStorageFile, kStorageClsid);
    const DfLine df = RunDf();
    if (!df.ok) GTEST_SKIP() << "df is not available here";

    EXPECT_EQ(p.Number(Total, "Unit=Bytes"), df.size);
    EXPECT_NEAR(p.Number(Used, "Unit=Bytes"), df.used, kTolerance);
    EXPECT_NEAR(p.Number(Free, "Unit=Bytes"), df.available, kTolerance);
    // df rounds its percentage up to a whole number.
    const double percent = p.Number(PercentUsed, "Decimal=-3");
    EXPECT_NEAR(percent, df.used * 100.0 / (df.used + df.available), 0.5);
    EXPECT_NE(p.Editor(Used, "Mount").second.find('/'), std::string::npos);
    EXPECT_FALSE(p.Text(Label).empty());
}

// Disk counters of the live system move only forwards: two polls a second
// apart answer rates that are numbers, never negative.
TEST(StorageLiveTest, RatesOfTheRootDeviceAreNumbers) {
    SystemRoot live = SystemRoot::Live();
    StartedPlugIn p(kStorageFile, kStorageClsid);
    const PollAnswer first = p.Poll(ReadRate);
    if (first.kind == 1) GTEST_SKIP() << "no block device holds / here: " << p.LastError();
    EXPECT_EQ(first.numValue, 0.0);
    p.NextPass();
    for (int32_t sensor : {ReadRate, WriteRate, BusyPercent}) {
        const PollAnswer a = p.Poll(sensor);
        EXPECT_EQ(a.kind, 0) << p.LastError();
        EXPECT_GE(a.numValue, 0.0);
    }
}

}  // namespace
