// The table-driven plug-in class the system plug-ins derive from, on a
// plug-in of the test's own: parameter strings, rounding, the "n/a" answer,
// failures and the descriptions it hands out.
#include <gtest/gtest.h>

#include <stdexcept>

#include <nv2/NV2PlugInTypes.h>
#include <nvsysread/SystemPlugIn.h>

#include "CpuInfoTestSupport.h"

namespace {

// Each spec is a name, a default text and a description. Decimal's default "0" rounds to whole
// numbers, which is why Level=10 reads as 3.
const nvsys::TParamSpec kLevel{"Level", "3", "How far"};
const nvsys::TParamSpec kDecimal{"Decimal", "0", "Decimal place to round to. (-37 .. 37)"};
const nvsys::TParamSpec kSource{"Source", "", "Where from"};

// A sensor's index is its position in this list, so only 0..3 are valid. The number beside each
// sensor matches the kind its polls answer: 0 for the numbers, 1 for Where's text.
const nvsys::TPlugInSpec kSpec{"Probe",
                               7,
                               470,
                               "https://example.invalid/probe.upd",
                               {{"Made", "here"}},
                               {
                                   {"Echo", 0, {kLevel, kDecimal}},  // Level / 3, rounded by Decimal
                                   {"Raw", 0, {kLevel}},             // Level / 3, no Decimal
                                   {"Where", 1, {kSource}},          // the Source, or n/a for "gone"
                                   {"Broken", 0, {}},                // throws
                               }};

// DefaultValue is overridden to give Source a default at run time. That same value is handed out
// both when a poll leaves Source out and by GetDefaultParam.
class TProbe final : public nvsys::TSystemPlugIn {
public:
    TProbe() : TSystemPlugIn(kSpec) {}
    std::string DefaultValue(int32_t sensor, const nvsys::TParamSpec& param) override {
        if (nv::SameTextAscii(param.Name, "Source")) return "machine-default";
        return TSystemPlugIn::DefaultValue(sensor, param);
    }

protected:
    nvsys::TReading Read(int32_t sensor, const nvsys::TParams& params) override {
        switch (sensor) {
            case 0:
            // "LEVEL" finds the Level parameter because names are compared without regard to case.
            // Sensors 0 and 1 read the same number; only sensor 0's Decimal parameter makes its
            // result rounded.
            case 1: return nvsys::TReading::Of(std::stod(std::string(params.Get("LEVEL"))) / 3.0);
            case 2:
                // Missing still answers S_OK, as the text "n/a" with kind 1, and its message
                // becomes the last error.
                if (params.Get("Source") == "gone") return nvsys::TReading::Missing("the source is gone");
                return nvsys::TReading::OfText(std::string(params.Get("Source")));
            // The thrown message becomes the last error, and the poll answers E_FAIL.
            default: throw std::runtime_error("cannot read the probe");
        }
    }
    // Choices are separated by '|'; an empty string means the parameter has none.
    std::string PickList(int32_t, std::string_view param) override {
        return nv::SameTextAscii(param, "Source") ? "a|b" : "";
    }
};

}  // namespace

NV_PLUGIN_SERVER(TProbe, "{5C0DE000-0000-4000-8000-0000000000A1}", "Probe", "Probe", "memory_tests");

namespace {

class SystemPlugInBase : public testing::Test {
protected:
    // Release pairs with the new below, so each test works on a fresh probe whose last error and
    // parameters start clean.
    ~SystemPlugInBase() override { probe->Release(); }
    INV2GenPlug* probe = new TProbe();
};

TEST_F(SystemPlugInBase, ReadsEachPollsParametersWithTheDefaultsForWhatIsLeftOut) {
    const struct Case {
        int32_t sensor;
        const char* params;
        double value;
    } cases[] = {
        {0, "", 1},                        // Level 3 / 3
        {0, "Level=10", 3},                // rounded to whole numbers by default
        {0, "level=10|decimal=-2", 3.33},  // names ignore case
        {0, "Level=10|Decimal=-2=5", 3.33},
        {0, "Level=|Decimal=-1", 1},       // an empty value keeps the default
        {0, "Level=10|Bogus=1|Decimal", 3},
        {0, "Decimal=-1", 1},              // a poll's parameters do not stay for the next
        {1, "Level=10", 10.0 / 3.0},       // no Decimal: left as read
    };
    for (const Case& c : cases) {
        const nvtest::PollAnswer a = nvtest::Poll(probe, c.sensor, c.params);
        EXPECT_EQ(a.hr, S_OK) << c.params;
        EXPECT_EQ(a.kind, 0) << c.params;
        EXPECT_DOUBLE_EQ(a.numValue, c.value) << c.params;
    }
    // With no parameters, the overridden DefaultValue supplies Source.
    EXPECT_EQ(nvtest::Poll(probe, 2).strValue, "machine-default");
    EXPECT_EQ(nvtest::Poll(probe, 2, "Source=b").strValue, "b");
}

// A missing reading is not a failure: the poll answers S_OK with "n/a", a zero number and the
// sensor's name.
TEST_F(SystemPlugInBase, AMissingSourceIsNotAvailableAndAFailureSaysWhy) {
    nvtest::PollAnswer a = nvtest::Poll(probe, 2, "Source=gone");
    EXPECT_EQ(a.hr, S_OK);
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.strValue, "n/a");
    EXPECT_EQ(a.numValue, 0);
    EXPECT_EQ(a.name, "Where");
    EXPECT_EQ(nvtest::LastErrorOf(probe), "the source is gone");

    EXPECT_EQ(nvtest::Poll(probe, 3).hr, E_FAIL);
    EXPECT_EQ(nvtest::LastErrorOf(probe), "cannot read the probe");
    // -1 and 4 lie just outside the four sensors. The name out parameter stays "(untouched)",
    // which shows it is not written on this failure.
    for (int32_t bad : {-1, 4}) {
        a = nvtest::Poll(probe, bad);
        EXPECT_EQ(a.hr, E_FAIL);
        EXPECT_EQ(a.name, "(untouched)");
        EXPECT_EQ(nvtest::LastErrorOf(probe), "Index out of bounds");
    }
}

TEST_F(SystemPlugInBase, DescribesItsTablesAndRefusesIndexesOutsideThem) {
    const char* name = nullptr;
    const char* value = nullptr;
    const char* description = nullptr;
    int32_t count = -1;
    // Sensor 2 has only Source, so it has one default parameter; index 1 and sensor 9 fail. Sensor
    // 0 has no optional parameters, and GetInfo fails at index 1 because the spec holds one info
    // pair.
    ASSERT_EQ(probe->GetDefaultParamCount(2, &count), S_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(probe->GetDefaultParam(2, 0, &name, &value, &description), S_OK);
    EXPECT_STREQ(name, "Source");
    EXPECT_STREQ(value, "machine-default");
    EXPECT_STREQ(description, "Where from");
    EXPECT_EQ(probe->GetDefaultParam(2, 1, &name, &value, &description), E_FAIL);
    EXPECT_EQ(probe->GetDefaultParamCount(9, &count), E_FAIL);
    ASSERT_EQ(probe->GetOptionalParamCount(0, &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(probe->GetInfo(1, &name, &value), E_FAIL);
    EXPECT_EQ(probe->Setup(), E_NOTIMPL);

    nv::ComPtr<INV2GenEditorSupport> support;
    ASSERT_EQ(probe->QueryInterface(nv_uuidof<INV2GenEditorSupport>(), support.putVoid()), S_OK);
    uint8_t kind = 0;
    const char* choices = "";
    // The editor support is reached through QueryInterface on the same object. "SOURCE" matches
    // without regard to case and gives kind 1 with the choices from PickList.
    ASSERT_EQ(support->GetValueEditor(2, "SOURCE", &kind, &choices), S_OK);
    EXPECT_EQ(kind, 1);
    EXPECT_STREQ(choices, "a|b");
    // Reset so the calls below can show that they leave both outputs as they are.
    kind = 0;
    choices = "";
    // A parameter the sensor lacks, or a sensor that does not exist: untouched.
    EXPECT_EQ(support->GetValueEditor(0, "Source", &kind, &choices), S_OK);
    EXPECT_EQ(support->GetValueEditor(7, "Source", &kind, &choices), S_OK);
    EXPECT_EQ(support->GetValueEditor(2, nullptr, &kind, &choices), S_OK);
    EXPECT_EQ(kind, 0);
    EXPECT_STREQ(choices, "");
}

}  // namespace
