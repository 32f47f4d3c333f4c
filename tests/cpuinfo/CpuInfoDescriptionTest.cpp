// What the CPU plug-in tells a host about itself: identity, information,
// sensors, parameters, editor support, and the answers to bad indexes.
#include <string>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>

#include "CpuInfoTestSupport.h"
#include "SystemCounts.h"

namespace {

using nvtest::CpuInfoTest;

TEST_F(CpuInfoTest, AnswersItsIdentityInformationAndSensors) {
    // Create() without Init: the identity, the information entries and the sensor list all answer
    // before any measuring has started.
    auto plug = Create();
    ASSERT_TRUE(plug);
    // text and word are reused as the outputs of several getters in turn, so each assertion checks
    // the value the call just before it wrote.
    const char* text = nullptr;
    uint16_t word = 0;
    ASSERT_EQ(plug->GetName(&text), S_OK);
    EXPECT_STREQ(text, "CPU Info");
    ASSERT_EQ(plug->GetVersion(&word), S_OK);
    EXPECT_EQ(word, 224);
    ASSERT_EQ(plug->GetRequiredCoreVersion(&word), S_OK);
    EXPECT_EQ(word, 470);
    // LastErrorOf also expects GetLastError itself to return S_OK; before any call has failed the
    // message reads "No error".
    EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "No error");
    EXPECT_EQ(plug->SetParentHandle(0x1234), S_OK);
    // Setup is expected to answer E_NOTIMPL rather than S_OK, and the test pins that answer.
    EXPECT_EQ(plug->Setup(), E_NOTIMPL);

    // count starts at -1 so that a call that returned S_OK without writing its output cannot pass
    // the count check.
    int32_t count = -1;
    ASSERT_EQ(plug->GetInfoCount(&count), S_OK);
    ASSERT_EQ(count, 4);
    std::vector<std::string> infoNames;
    // Every one of the four entries must have a non-empty value, but only the names of the first
    // three and the values of entries 1 and 2 are fixed; entry 3 only has to be present.
    for (int32_t i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        ASSERT_EQ(plug->GetInfo(i, &name, &value), S_OK);
        infoNames.push_back(name);
        EXPECT_STRNE(value, "");
        if (i == 1) {
            EXPECT_STREQ(value, "May 13, 2004");
        } else if (i == 2) {
            EXPECT_STREQ(value, "November 16, 2004");
        }
    }
    EXPECT_EQ(infoNames[0], "Programmed By");
    EXPECT_EQ(infoNames[1], "Created");
    EXPECT_EQ(infoNames[2], "Updated");

    // One row per sensor index, holding its name and kind; only Top Process has kind 1, the sensor
    // whose poll answers with text.
    const std::vector<std::pair<std::string, uint8_t>> sensors = {
        {"Percent Usage", 0},        {"Total Processes", 0}, {"Total Threads", 0}, {"Total Handles", 0},
        {"Number of Processors", 0}, {"Top Process", 1},     {"Current MHz", 0}};
    ASSERT_EQ(plug->GetSensorCount(&count), S_OK);
    ASSERT_EQ(count, 7);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = nullptr;
        // 0xEE marks the kind as unwritten, so an output the plug-in left alone cannot pass as
        // kind 0.
        uint8_t kind = 0xEE;
        ASSERT_EQ(plug->GetSensor(i, &name, &kind), S_OK);
        // Indexing sensors by i relies on the assertion above that count is exactly 7.
        EXPECT_EQ(name, sensors[i].first);
        EXPECT_EQ(kind, sensors[i].second);
    }

    // as<INV2AutoUpdate> asks the same object for a second interface.
    auto update = plug.as<INV2AutoUpdate>();
    ASSERT_TRUE(update);
    ASSERT_EQ(update->GetUpdateURL(&text), S_OK);
    const std::string url = text;
    // Only the end of the URL is compared, so the part before the update file name can change
    // without breaking the test.
    EXPECT_EQ(url.substr(url.size() - std::string("/NV2Gen_CPUinfo.upd").size()), "/NV2Gen_CPUinfo.upd");
}

// Each bad index fails alone and leaves the message a host shows.
TEST_F(CpuInfoTest, BadIndexesFailWithIndexOutOfBounds) {
    const char* name = nullptr;
    const char* value = nullptr;
    uint8_t kind = 0;
    // Captureless lambdas convert to the plain function pointer in call, so one loop can run every
    // case.
    struct Case {
        const char* what;
        HRESULT (*call)(INV2GenPlug*);
    };
    // The indexes are the first past each end (4 information entries, 7 sensors) and -1 below each
    // start, for GetInfo, GetSensor and Poll alike.
    const Case cases[] = {
        {"GetInfo(4)", [](INV2GenPlug* p) { const char *n, *v; return p->GetInfo(4, &n, &v); }},
        {"GetInfo(-1)", [](INV2GenPlug* p) { const char *n, *v; return p->GetInfo(-1, &n, &v); }},
        {"GetSensor(7)", [](INV2GenPlug* p) { const char* n; uint8_t k; return p->GetSensor(7, &n, &k); }},
        {"GetSensor(-1)", [](INV2GenPlug* p) { const char* n; uint8_t k; return p->GetSensor(-1, &n, &k); }},
        {"Poll(7)", [](INV2GenPlug* p) { return nvtest::Poll(p, 7).hr; }},
        {"Poll(-1)", [](INV2GenPlug* p) { return nvtest::Poll(p, -1).hr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh started object per case means that the error message checked below can only come
        // from that case's failing call.
        auto plug = CreateStarted();
        ASSERT_TRUE(plug);
        EXPECT_EQ(c.call(plug.get()), E_FAIL);
        EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "Index out of bounds");
        // The object goes on answering good calls.
        EXPECT_EQ(plug->GetInfo(0, &name, &value), S_OK);
        // Sensor 6 is the last valid index, so the object keeps accepting the upper bound after
        // refusing 7.
        EXPECT_EQ(plug->GetSensor(6, &name, &kind), S_OK);
    }
}

// Every field defaults to "-", the same mark DefaultParam writes in advance, so ParamAnswer{}
// stands for a call that left all three outputs unwritten.
struct ParamAnswer {
    std::string name = "-", defaultValue = "-", description = "-";
    bool operator==(const ParamAnswer&) const = default;
};

// DefaultParam fills the three outputs with "-", checks the HRESULT against expected, and copies
// whatever the plug-in left there into a ParamAnswer.
ParamAnswer DefaultParam(INV2GenPlug* plug, int32_t sensor, int32_t index, HRESULT expected = S_OK) {
    const char* name = "-";
    const char* value = "-";
    const char* description = "-";
    EXPECT_EQ(plug->GetDefaultParam(sensor, index, &name, &value, &description), expected);
    return {name, value, description};
}

TEST_F(CpuInfoTest, DescribesTheParametersOfPercentUsageAndCurrentMhz) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    // Only Percent Usage (Decimal and ProcessorNumber) and Current MHz (Decimal) have default
    // parameters; none of the seven sensors has an optional one.
    const int32_t expectedCounts[] = {2, 0, 0, 0, 0, 0, 1};
    for (int32_t sensor = 0; sensor < 7; ++sensor) {
        int32_t count = -1;
        ASSERT_EQ(plug->GetDefaultParamCount(sensor, &count), S_OK);
        EXPECT_EQ(count, expectedCounts[sensor]) << "sensor " << sensor;
        count = -1;
        ASSERT_EQ(plug->GetOptionalParamCount(sensor, &count), S_OK);
        EXPECT_EQ(count, 0) << "sensor " << sensor;
    }
    const ParamAnswer decimal{"Decimal", "0", "Decimal place to round to. (-37 .. 37)"};
    // The default ProcessorNumber follows the machine: "0" with a single processor, "All"
    // otherwise.
    const ParamAnswer processor{"ProcessorNumber", nvtest::SystemProcessorCount() == 1 ? "0" : "All",
                                "All/0/1/2/etc..."};
    EXPECT_EQ(DefaultParam(plug.get(), 0, 0), decimal);
    EXPECT_EQ(DefaultParam(plug.get(), 0, 1), processor);
    EXPECT_EQ(DefaultParam(plug.get(), 6, 0), decimal);
    // Indexes without an entry answer S_OK and leave the outputs alone.
    EXPECT_EQ(DefaultParam(plug.get(), 0, 2), ParamAnswer{});
    EXPECT_EQ(DefaultParam(plug.get(), 1, 0), ParamAnswer{});
    // A negative parameter index is treated like a missing one: S_OK and untouched outputs.
    EXPECT_EQ(DefaultParam(plug.get(), 6, -1), ParamAnswer{});
    const char* name = "-";
    const char* value = "-";
    const char* description = "-";
    // Even with an optional count of 0, GetOptionalParam returns S_OK and leaves the name as it
    // was.
    EXPECT_EQ(plug->GetOptionalParam(0, 0, &name, &value, &description), S_OK);
    EXPECT_STREQ(name, "-");
}

// The editor asks a fresh object that never receives Init.
TEST_F(CpuInfoTest, EditorSupportOffersTheProcessorsAsChoices) {
    // Create() without Init, so the editor support must answer from a fresh object.
    auto support = Create().as<INV2GenEditorSupport>();
    ASSERT_TRUE(support);
    const int32_t processors = nvtest::SystemProcessorCount();
    std::string expected = processors == 1 ? "0" : "All";
    // With one processor the choices are just "0"; with three, for example, the loop builds
    // "All|0|1|2".
    for (int32_t i = 0; processors > 1 && i < processors; ++i) expected += "|" + std::to_string(i);

    uint8_t kind = 0;
    const char* choices = "";
    // The lowercase "processornumber" still matches, so the parameter name is compared without
    // regard to case.
    ASSERT_EQ(support->GetValueEditor(0, "processornumber", &kind, &choices), S_OK);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(std::string(choices), expected);

    struct Untouched {
        int32_t sensor;
        const char* param;
    };
    // These cases get no editor: Decimal, ProcessorNumber on sensor 6, an unknown name, and a null
    // name, which must be accepted and answered S_OK.
    for (const Untouched& c : {Untouched{0, "Decimal"}, Untouched{6, "ProcessorNumber"}, Untouched{0, "Other"},
                               Untouched{0, nullptr}}) {
        kind = 0xEE;
        choices = "-";
        EXPECT_EQ(support->GetValueEditor(c.sensor, c.param, &kind, &choices), S_OK);
        EXPECT_EQ(kind, 0xEE);
        EXPECT_STREQ(choices, "-");
    }

    uint8_t flag = 0xEE;
    // Only sensor 5, Top Process, gets a flag; the others, including index 7 past the end, leave
    // the 0xEE mark in place.
    ASSERT_EQ(support->GetSensorFlag(5, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    for (int32_t sensor : {0, 4, 6, 7}) {
        flag = 0xEE;
        EXPECT_EQ(support->GetSensorFlag(sensor, &flag), S_OK);
        EXPECT_EQ(flag, 0xEE) << "sensor " << sensor;
    }
}

}  // namespace
