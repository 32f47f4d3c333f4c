// Measuring on this machine: nothing before the first tick, then loads and
// counts that agree with the system; the timer lives and dies with the object.
#include <algorithm>

#include "CpuInfoTestSupport.h"
#include "SystemCounts.h"

namespace {

using nvtest::CpuInfoTest;
using nvtest::Poll;

// The system changes while we look (other programs start and stop): a
// count agrees when it lies near the range seen just before and after.
void ExpectNear(double value, double before, double after, const char* what) {
    const double low = std::min(before, after), high = std::max(before, after);
    EXPECT_GE(value, low * 0.7 - 20) << what;
    EXPECT_LE(value, high * 1.3 + 20) << what;
}

TEST_F(CpuInfoTest, FirstPollAnswersZeroAndStartsTheOneSecondTimer) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    EXPECT_EQ(clock.nextWake(), UINT64_MAX);  // Init measures nothing yet

    auto first = Poll(plug.get(), 1);
    EXPECT_EQ(first.hr, S_OK);
    EXPECT_EQ(first.name, "Total Processes");
    EXPECT_EQ(first.kind, 0);
    EXPECT_EQ(first.strValue, "");
    EXPECT_EQ(first.numValue, 0.0);

    clock.advance(999);
    EXPECT_EQ(Poll(plug.get(), 1).numValue, 0.0);  // not a second yet
    const double before = nvtest::SystemProcessCount();
    clock.advance(1);
    const double after = nvtest::SystemProcessCount();
    ExpectNear(Poll(plug.get(), 1).numValue, before, after, "processes after the first tick");
}

TEST_F(CpuInfoTest, LoadsAndCountsAgreeWithTheSystem) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    Poll(plug.get(), 0);
    Tick();
    const double processes = nvtest::SystemProcessCount(), threads = nvtest::SystemThreadCount(),
                 handles = nvtest::SystemHandleCount();
    Tick();  // loads are rates: they need two samples

    const int32_t processors = nvtest::SystemProcessorCount();
    auto count = Poll(plug.get(), 4);
    EXPECT_EQ(count.hr, S_OK);
    EXPECT_EQ(count.name, "Number of Processors");
    EXPECT_EQ(count.numValue, processors);

    ExpectNear(Poll(plug.get(), 1).numValue, processes, nvtest::SystemProcessCount(), "processes");
    ExpectNear(Poll(plug.get(), 2).numValue, threads, nvtest::SystemThreadCount(), "threads");
    ExpectNear(Poll(plug.get(), 3).numValue, handles, nvtest::SystemHandleCount(), "handles");

    const std::string choices[] = {"ALL", "all", "0", std::to_string(processors - 1)};
    for (const std::string& which : choices) {
        const std::string params = "Decimal=-2|ProcessorNumber=" + which;
        auto load = Poll(plug.get(), 0, params.c_str());
        EXPECT_EQ(load.hr, S_OK);
        EXPECT_EQ(load.name, "Percent Usage");
        EXPECT_GE(load.numValue, 0.0) << which;
        EXPECT_LE(load.numValue, 100.0) << which;
    }

    auto top = Poll(plug.get(), 5);
    EXPECT_EQ(top.hr, S_OK);
    EXPECT_EQ(top.name, "Top Process");
    EXPECT_EQ(top.kind, 1);
    EXPECT_EQ(top.strValue, "Not working yet");

    auto mhz = Poll(plug.get(), 6, "Decimal=0");
    EXPECT_EQ(mhz.hr, S_OK);
    EXPECT_EQ(mhz.name, "Current MHz");
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_GT(mhz.numValue, 10.0);  // any processor with a time-stamp counter
    EXPECT_LT(mhz.numValue, 100000.0);
#endif
}

TEST_F(CpuInfoTest, TerminateStopsMeasuringAndAReleasedObjectIsNeverTicked) {
    auto stopped = CreateStarted();
    auto released = CreateStarted();
    ASSERT_TRUE(stopped && released);
    Poll(stopped.get(), 1);
    Poll(released.get(), 1);
    EXPECT_NE(clock.nextWake(), UINT64_MAX);

    EXPECT_EQ(stopped->Terminate(), S_OK);
    released.reset();  // gone without Terminate: its timer must go with it
    Tick();
    Tick();
    EXPECT_EQ(Poll(stopped.get(), 1).numValue, 0.0);
    EXPECT_EQ(stopped->Terminate(), S_OK);  // a second Terminate is harmless

    // Init starts over: a new first poll, a new timer.
    ASSERT_EQ(stopped->Init(), S_OK);
    Poll(stopped.get(), 1);
    Tick();
    EXPECT_GT(Poll(stopped.get(), 1).numValue, 0.0);
}

TEST_F(CpuInfoTest, ObjectsMeasureEachOnTheirOwn) {
    auto one = CreateStarted();
    auto two = CreateStarted();
    ASSERT_TRUE(one && two);
    Poll(one.get(), 1);
    Tick();
    EXPECT_GT(Poll(one.get(), 1).numValue, 0.0);
    EXPECT_EQ(Poll(two.get(), 1).numValue, 0.0);  // two has not polled: no timer, no values
    // A poll without Init fails nothing and reads nothing.
    auto fresh = Create();
    auto answer = Poll(fresh.get(), 0, "ProcessorNumber=3");
    EXPECT_EQ(answer.hr, S_OK);
    EXPECT_EQ(answer.numValue, 0.0);
}

}  // namespace
