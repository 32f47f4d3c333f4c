// What the plug-in tells a host before any poll: identity, sensors, the
// parameters per sensor, information entries and refusals of bad indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nv2/NV2EditorSupportInterface.h>
#include <nvplatform/resources.h>

#include "PrometheusTestSupport.h"

namespace {

using nvtest::PrometheusTest;

struct Param {
    std::string name = "-", value = "-", description = "-";
    bool operator==(const Param&) const = default;
};

std::vector<Param> Params(INV2GenPlug* plug, int32_t sensor, bool optional) {
    int32_t count = -1;
    EXPECT_EQ(optional ? plug->GetOptionalParamCount(sensor, &count) : plug->GetDefaultParamCount(sensor, &count),
              S_OK);
    std::vector<Param> out;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = "-";
        const char* value = "-";
        const char* description = "-";
        EXPECT_EQ(optional ? plug->GetOptionalParam(sensor, i, &name, &value, &description)
                           : plug->GetDefaultParam(sensor, i, &name, &value, &description),
                  S_OK);
        out.push_back({name, value, description});
    }
    return out;
}

std::vector<std::string> Names(const std::vector<Param>& params) {
    std::vector<std::string> names;
    for (const Param& p : params) names.push_back(p.name);
    return names;
}

TEST_F(PrometheusTest, NamesItselfAndItsFourSensors) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const char* name = nullptr;
    uint16_t version = 0, required = 0;
    ASSERT_EQ(plug->GetName(&name), S_OK);
    EXPECT_STREQ(name, "Prometheus");
    ASSERT_EQ(plug->GetVersion(&version), S_OK);
    EXPECT_EQ(version, 100);
    ASSERT_EQ(plug->GetRequiredCoreVersion(&required), S_OK);
    EXPECT_GE(required, 300);
    EXPECT_LE(required, 850);

    int32_t count = 0;
    ASSERT_EQ(plug->GetSensorCount(&count), S_OK);
    ASSERT_EQ(count, 4);
    const std::pair<const char*, uint8_t> expected[] = {{"Value", 0}, {"Label", 1}, {"Series", 0}, {"Up", 0}};
    for (int32_t i = 0; i < count; ++i) {
        uint8_t kind = 0xEE;
        ASSERT_EQ(plug->GetSensor(i, &name, &kind), S_OK);
        EXPECT_STREQ(name, expected[i].first);
        EXPECT_EQ(kind, expected[i].second);
    }
    ASSERT_EQ(plug->GetInfoCount(&count), S_OK);
    for (int32_t i = 0; i < count; ++i) {
        const char* value = nullptr;
        ASSERT_EQ(plug->GetInfo(i, &name, &value), S_OK);
        EXPECT_TRUE(name && *name && value && *value) << i;
    }
    EXPECT_EQ(plug->Terminate(), S_OK);
}

TEST_F(PrometheusTest, EverySensorNamesItsServerAndQueryAndMayWaitLonger) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const std::vector<std::string> expected[] = {
        {"Server", "Query", "Decimal"}, {"Server", "Query", "Label"}, {"Server", "Query"}, {"Server", "Query"}};
    for (int32_t sensor = 0; sensor < 4; ++sensor) {
        SCOPED_TRACE(sensor);
        const auto params = Params(plug.get(), sensor, false);
        EXPECT_EQ(Names(params), expected[sensor]);
        EXPECT_EQ(params[0].value, "http://localhost:9090");
        for (const Param& p : params) EXPECT_NE(p.description, "") << p.name;
        const auto optional = Params(plug.get(), sensor, true);
        ASSERT_EQ(optional.size(), 1u);
        EXPECT_EQ(optional[0].name, "Timeout");
        EXPECT_EQ(optional[0].value, "2000");
    }
    // Up without a query asks only whether the server answers.
    EXPECT_EQ(Params(plug.get(), nvtest::kUpSensor, false)[1].value, "");
    EXPECT_EQ(Params(plug.get(), nvtest::kLabelSensor, false)[2].value, "instance");

    // Indexes without an entry answer S_OK and leave the outputs alone.
    const char* name = "-";
    const char* value = "-";
    const char* description = "-";
    for (auto [sensor, index] : {std::pair{0, 3}, std::pair{2, -1}, std::pair{4, 0}, std::pair{-1, 0}})
        EXPECT_EQ(plug->GetDefaultParam(sensor, index, &name, &value, &description), S_OK);
    for (auto [sensor, index] : {std::pair{0, 1}, std::pair{2, -1}, std::pair{4, 0}, std::pair{-1, 0}})
        EXPECT_EQ(plug->GetOptionalParam(sensor, index, &name, &value, &description), S_OK);
    EXPECT_STREQ(name, "-");
    int32_t count = -1;
    EXPECT_EQ(plug->GetDefaultParamCount(4, &count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(PrometheusTest, BadIndexesFailWithTheirMessage) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const char *name, *value;
    uint8_t kind;
    EXPECT_EQ(plug->GetInfo(4, &name, &value), E_FAIL);
    EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "Index out of bounds");
    EXPECT_EQ(plug->GetSensor(-1, &name, &kind), E_FAIL);
    EXPECT_EQ(nvtest::Poll(plug.get(), 4, "Query=up").hr, E_FAIL);
    EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "Index out of bounds");
    EXPECT_EQ(plug->Setup(), E_NOTIMPL);
}

// The editor asks fresh objects that never receive Init.
TEST_F(PrometheusTest, EditorSupportLeavesEveryParameterFreeText) {
    auto support = Create().as<INV2GenEditorSupport>();
    ASSERT_TRUE(support);
    for (const char* param : {"Server", "Query", "Label", "Timeout", "Decimal"}) {
        uint8_t kind = 0;
        const char* choices = "";
        EXPECT_EQ(support->GetValueEditor(0, param, &kind, &choices), S_OK);
        EXPECT_EQ(kind, 0);
        EXPECT_STREQ(choices, "");
    }
    uint8_t flag = 0;
    EXPECT_EQ(support->GetSensorFlag(1, &flag), S_OK);
    EXPECT_EQ(flag, 1);  // the text sensor
}

TEST_F(PrometheusTest, TheLibraryCarriesItsVersionAndIcon) {
    NvFileVersion version{};
    ASSERT_EQ(NvGetFileVersionInfo(server.module().path().c_str(), &version), TRUE);
    EXPECT_EQ(version.fileVersion[0], 1);
    EXPECT_EQ(version.fileVersion[1], 0);
    std::vector<BYTE> icon(16384);
    DWORD size = static_cast<DWORD>(icon.size());
    ASSERT_EQ(NvGetFileIcon(server.module().path().c_str(), icon.data(), &size), TRUE);
    ASSERT_GT(size, 8u);
    EXPECT_EQ(icon[1], 'P');  // a PNG
}

}  // namespace
