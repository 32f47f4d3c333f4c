// Polling on a system whose figures the test sets: rounding, the choice of
// processor, parameters that persist in the object, and the counts.
#include <string>

#include "CpuInfoTestSupport.h"
#include "FakeProc.h"

namespace {

using nvtest::Poll;

// Four processors; after Measure() the total load is 62.5 % and the
// processors' loads are 10, 13.5, 12.345 and 99.
class CpuInfoOnKnownSystem : public nvtest::CpuInfoTest {
protected:
    void Measure(INV2GenPlug* plug) { Measure({plug}); }
    void Measure(std::initializer_list<INV2GenPlug*> plugs) {
        for (INV2GenPlug* plug : plugs) Poll(plug, 1);  // the first poll starts the timer
        Tick();                                       // first sample
        proc.AddLoad(62.5, {10, 13.5, 12.345, 99});
        proc.SetCounts(345, 1000, 5);
        Tick();  // second sample: the loads between the two
    }

    nvtest::FakeProc proc{4};
};

double Load(INV2GenPlug* plug, const char* params) {
    auto answer = Poll(plug, 0, params);
    EXPECT_EQ(answer.hr, S_OK) << params;
    EXPECT_EQ(answer.name, "Percent Usage") << params;
    return answer.numValue;
}

TEST_F(CpuInfoOnKnownSystem, RoundsByDecimalWithHalvesToEven) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    Measure(plug.get());
    struct Row {
        const char* params;
        double expected;
    };
    const Row rows[] = {
        {"Decimal=0", 62},         // 62.5: the even neighbour
        {"Decimal=-1", 62.5},      //
        {"Decimal=1", 60},         // 6.25 tens
        {"Decimal=2", 100},        // 0.625 hundreds
        {"Decimal=3", 0},          //
        {"decimal=-3", 62.5},      // names ignore case
        {"Decimal=abc", 62},       // not a number counts as 0
        {"Decimal=2=3", 100},      // the value ends at the second "="
        {"Decimal=100", 0},        // held to 37
        {"Decimal=-100", 62.5},    // held to -37
        {"Decimal=-1|ProcessorNumber=2", 12.3},  // 12.345
        {"Decimal=1", 10},
        {"Decimal=0|ProcessorNumber=1", 14},      // 13.5: the even neighbour
        {"Decimal=-2|ProcessorNumber=0", 10},
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(Load(plug.get(), row.params), row.expected) << row.params;
}

TEST_F(CpuInfoOnKnownSystem, ProcessorNumberChoosesOneProcessorOrTheTotal) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    Measure(plug.get());
    struct Row {
        const char* processor;
        double expected;
    };
    const Row rows[] = {
        {"3", 99},  {"0", 10},   {"all", 62.5}, {"ALL", 62.5},
        // Not a processor of this system: the total, never a read past the loads.
        {"4", 62.5}, {"-1", 62.5}, {"2147483647", 62.5}, {"two", 62.5}, {"1x", 62.5},
    };
    for (const Row& row : rows) {
        const std::string params = "Decimal=-3|ProcessorNumber=" + std::string(row.processor);
        EXPECT_DOUBLE_EQ(Load(plug.get(), params.c_str()), row.expected) << params;
    }

    // An empty ProcessorNumber: sensor 0 answers S_OK and sets nothing but the
    // kind and the text, for as long as it stays empty.
    for (const char* params : {"ProcessorNumber=", ""}) {
        auto answer = Poll(plug.get(), 0, params);
        EXPECT_EQ(answer.hr, S_OK);
        EXPECT_EQ(answer.kind, 0);
        EXPECT_EQ(answer.strValue, "");
        EXPECT_EQ(answer.name, "(untouched)");
        EXPECT_EQ(answer.numValue, -12345.0);
    }
    EXPECT_EQ(Poll(plug.get(), 1).numValue, 5);  // other sensors go on answering
}

TEST_F(CpuInfoOnKnownSystem, ParametersPersistAcrossSensorsButNotAcrossObjects) {
    auto plug = CreateStarted();
    auto other = CreateStarted();
    ASSERT_TRUE(plug && other);
    Measure({plug.get(), other.get()});

    EXPECT_EQ(Poll(plug.get(), 6, "Decimal=2").hr, S_OK);  // set through Current MHz
    EXPECT_DOUBLE_EQ(Load(plug.get(), ""), 100);           // still hundreds
    EXPECT_EQ(Poll(plug.get(), 1, "ProcessorNumber=3|Decimal=0").hr, S_OK);
    EXPECT_DOUBLE_EQ(Load(plug.get(), ""), 99);

    EXPECT_DOUBLE_EQ(Load(other.get(), ""), 62);  // its own: Decimal 0, ALL
}

TEST_F(CpuInfoOnKnownSystem, CountsComeFromTheSystemOnEachTick) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    Measure(plug.get());
    struct Row {
        int32_t sensor;
        const char* name;
        double expected;
    };
    for (const Row& row : {Row{1, "Total Processes", 5}, Row{2, "Total Threads", 345}, Row{3, "Total Handles", 1000},
                           Row{4, "Number of Processors", 4}}) {
        auto answer = Poll(plug.get(), row.sensor, "Decimal=2");  // counts are not rounded
        EXPECT_EQ(answer.hr, S_OK);
        EXPECT_EQ(answer.name, row.name);
        EXPECT_EQ(answer.kind, 0);
        EXPECT_EQ(answer.numValue, row.expected) << row.name;
    }

    proc.SetCounts(400, 1234, 7);
    EXPECT_EQ(Poll(plug.get(), 2).numValue, 345);  // nothing new before the tick
    Tick();
    EXPECT_EQ(Poll(plug.get(), 1).numValue, 7);
    EXPECT_EQ(Poll(plug.get(), 2).numValue, 400);
    EXPECT_EQ(Poll(plug.get(), 3).numValue, 1234);

    uint8_t kind = 0;
    const char* choices = "";
    ASSERT_EQ(plug.as<INV2GenEditorSupport>()->GetValueEditor(0, "PROCESSORNUMBER", &kind, &choices), S_OK);
    EXPECT_STREQ(choices, "All|0|1|2|3");
}

class CpuInfoOnOneProcessor : public nvtest::CpuInfoTest {
protected:
    nvtest::FakeProc proc{1};
};

TEST_F(CpuInfoOnOneProcessor, DefaultsToProcessorZeroAndReadsItsOwnLoad) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const char *name = "", *value = "", *description = "";
    ASSERT_EQ(plug->GetDefaultParam(0, 1, &name, &value, &description), S_OK);
    EXPECT_STREQ(value, "0");
    uint8_t kind = 0;
    const char* choices = "";
    ASSERT_EQ(plug.as<INV2GenEditorSupport>()->GetValueEditor(0, "ProcessorNumber", &kind, &choices), S_OK);
    EXPECT_STREQ(choices, "0");

    Poll(plug.get(), 1);
    Tick();
    proc.AddLoad(50, {25});
    Tick();
    EXPECT_EQ(Poll(plug.get(), 4).numValue, 1);
    // One processor: its own counter is the total, whatever ProcessorNumber says.
    for (const char* params : {"", "ProcessorNumber=ALL", "ProcessorNumber=0", "ProcessorNumber=7"})
        EXPECT_DOUBLE_EQ(Load(plug.get(), params), 25) << params;
}

}  // namespace
