// Sensor nodes and their variable items.
#include <gtest/gtest.h>

#include <algorithm>

#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Fakes.h"

using namespace nv;
using namespace nvtest;

namespace {

// Parses the digits between position 7 and the first '|' of a variable key, so the seven leading
// characters are skipped whatever they are; with no '|' the substring runs to the end, and
// std::stoi throws if no digit starts at position 7.
int KeyNumber(const std::string& key) { return std::stoi(key.substr(7, key.find('|') - 7)); }

// Each test gets fresh fake services, an empty document and one visual on its first form; sensors
// added in a test hang under that visual's content node.
struct SensorFixture : ::testing::Test {
    FakeServices s;
    std::unique_ptr<TedNV2Tree> tree;
    TEdVisualNode* visual = nullptr;

    void SetUp() override {
        // The registered sensor name is upper case, while the tests add "cpu info"/"processes" and
        // "CPU Info", so the lookup must ignore case; these two parameters are the defaults
        // expected as "Decimal=2|Scale=1" when a sensor is added.
        s.GenSupport.Sensors["CPU INFO.PROCESSES"] = {{"Decimal", "2"}, {"Scale", "1"}};
        tree = CreateEmptyDocument(s.Context());
        visual = tree->GetDisplayNode()->AddForm(0, 0)->AddVisual(MakeGuid(0xA1), 0, 0);
    }
};

}  // namespace

TEST_F(SensorFixture, AddSensorRegistersWithDefaults) {
    // Cleared so that the comparison below sees only the listing calls made by AddSensor, not
    // those made while setting up the fixture.
    s.Listing.Calls.clear();
    TEdSensorNode* sensor = visual->AddSensor("cpu info", "processes", true, "3");
    EXPECT_EQ(sensor->Parent(), visual->GetContent());
    EXPECT_EQ(sensor->FClassID, MakeGuid(0xC1));
    EXPECT_EQ(sensor->FSensorIndex, 1);
    EXPECT_EQ(sensor->FPlugin, s.Gen.Plugins[0].get());
    // Only the part after '|' is compared: plugin and sensor names as passed, in lower case,
    // joined by '.'. The part before it is the running number checked in
    // KeysAreNumberedAcrossDocuments.
    EXPECT_EQ(sensor->FVariableKey.substr(sensor->FVariableKey.find('|')), "|cpu info.processes");
    ASSERT_EQ(s.Vars.Items.size(), 1u);
    FakeVarItem& item = *s.Vars.Items[0];
    EXPECT_EQ(item.Key, sensor->FVariableKey);
    EXPECT_EQ(item.UpdateText, "3");
    EXPECT_TRUE(item.IsDedicated);
    EXPECT_EQ(item.SensorIndex, 1);
    EXPECT_EQ(item.Plugin, s.Gen.Plugins[0].get());
    // Default parameters are joined as name=value pairs separated by '|', in the order the fixture
    // registered them.
    EXPECT_EQ(item.ParamText, "Decimal=2|Scale=1");
    EXPECT_EQ(item.Updates, 1);
    EXPECT_EQ(item.Handlers.size(), 1u);
    EXPECT_EQ(s.Listing.Calls, std::vector<std::string>{"params " + item.Key + " Decimal=2|Scale=1"});
    EXPECT_EQ(s.Selection.Selected.back(), sensor);
}

// An unknown plugin leaves an empty class id and no plugin, and a known plugin with an unknown
// sensor keeps the class id but gets index 0 and no parameters; in both cases a variable item is
// still created, giving two items.
TEST_F(SensorFixture, UnknownPluginOrSensor) {
    TEdSensorNode* a = visual->AddSensor("Nobody", "x", false, "1");
    EXPECT_EQ(a->FClassID, GUID{});
    EXPECT_EQ(a->FPlugin, nullptr);
    TEdSensorNode* b = visual->AddSensor("CPU Info", "nothing", false, "1");
    EXPECT_EQ(b->FClassID, MakeGuid(0xC1));
    EXPECT_EQ(b->FSensorIndex, 0);
    EXPECT_EQ(b->GetParameters()->ChildCount(), 0);
    EXPECT_EQ(s.Vars.Items.size(), 2u);
}

// The number in the key does not belong to one tree or one set of services: a document read with
// other services takes n + 1 between two sensors of this document.
TEST_F(SensorFixture, KeysAreNumberedAcrossDocuments) {
    TEdSensorNode* first = visual->AddSensor("CPU Info", "Threads", false, "1");
    FakeServices other;
    auto tree2 = ReadDocumentText("<nml><display><form><content><visual name=\"Graph\"><content>"
                                  "<sensor name=\"CPU Info.Threads\"/></content></visual></content></form>"
                                  "</display></nml>",
                                  other.Context());
    TEdSensorNode* third = visual->AddSensor("CPU Info", "Threads", false, "1");
    int n = KeyNumber(first->FVariableKey);
    EXPECT_EQ(KeyNumber(other.Vars.Items.at(0)->Key), n + 1);
    EXPECT_EQ(KeyNumber(third->FVariableKey), n + 2);
}

// Changing the update from the "Min00" schedule to a 5-second interval replaces the item under the
// same key. The new item keeps as many handlers as the old one, has been updated once, and a
// visible listing is refreshed.
TEST_F(SensorFixture, ScheduleToIntervalRecreatesTheItemKeepingSubscribers) {
    TEdSensorNode* sensor = visual->AddSensor("CPU Info", "Threads", false, "Min00");
    ASSERT_EQ(s.Vars.Items.size(), 1u);
    EXPECT_FALSE(s.Vars.Items[0]->IsInterval());
    int handlers = int(s.Vars.Items[0]->Handlers.size());
    s.Listing.Calls.clear();

    sensor->FUpdate = "5";
    sensor->ApplyParameters();
    ASSERT_EQ(s.Vars.Items.size(), 1u);
    FakeVarItem& item = *s.Vars.Items[0];
    EXPECT_TRUE(item.IsInterval());
    EXPECT_EQ(item.Seconds, 5);
    EXPECT_EQ(item.Key, sensor->FVariableKey);
    EXPECT_EQ(int(item.Handlers.size()), handlers);
    EXPECT_EQ(item.Updates, 1);
    EXPECT_EQ(s.Listing.Calls.back(), "refresh");

    // The visual still receives the sensor's values.
    FakeVisualPanel& panel = *s.Forms.Panels[0]->Visuals.Panels[0];
    // Cleared so that only the value delivered below is counted, proving the handler carried over
    // to the new item still reaches the visual's panel.
    panel.Results.clear();
    item.Deliver(Number(5));
    ASSERT_EQ(panel.Results.size(), 1u);
    EXPECT_EQ(panel.Results[0].NumValue, 5);
}

// A new item is expected when the interval changes, when dedication changes, when the update
// switches between interval and schedule, or when the schedule changes. When nothing changes, the
// item is kept and shows 2 updates: one from AddSensor and one from ApplyParameters.
TEST_F(SensorFixture, DecidingWhetherToRecreate) {
    struct {
        const char* initial;
        bool initialDedicated;
        const char* update;
        bool dedicated;
        bool recreated;
    } cases[] = {
        {"5", false, "5", false, false},           {"5", false, "7", false, true},
        {"5", false, "5", true, true},             {"5", false, "Hour15", false, true},
        {"Min00", false, "Min00", false, false},   {"Min00", false, "Min30", false, true},
        {"Min00", false, "0", false, true},
    };
    for (const auto& c : cases) {
        TEdSensorNode* sensor = visual->AddSensor("CPU Info", "Threads", c.initialDedicated, c.initial);
        // The running count of added items tells whether ApplyParameters made a new item.
        int added = s.Vars.Added;
        s.Listing.Visible = false;
        s.Listing.Calls.clear();
        sensor->FUpdate = c.update;
        sensor->FDedicated = c.dedicated;
        sensor->ApplyParameters();
        IVarItem* after = sensor->LocateVariable();
        std::string label = std::string(c.initial) + " -> " + c.update;
        EXPECT_EQ(s.Vars.Added != added, c.recreated) << label;
        auto* fake = static_cast<FakeVarItem*>(after);
        EXPECT_EQ(fake->Updates, c.recreated ? 1 : 2) << label;
        EXPECT_EQ(fake->Handlers.size(), 1u) << label;
        // Not visible: no refresh of the listing.
        EXPECT_EQ(std::count(s.Listing.Calls.begin(), s.Listing.Calls.end(), "refresh"), 0) << label;
    }
}

// The id attribute becomes the item's export name. Parameters given in the markup replace the
// fixture's defaults instead of merging with them, so Scale is absent.
TEST_F(SensorFixture, IdAndParametersReachTheItem) {
    auto doc = ReadDocumentText(R"(<nml><display><form><content><visual name="Graph"><content>
<sensor name="CPU Info.Percent Usage" update="2" dedicated="Yes" id="cpu"><parameters><Decimal>1</Decimal></parameters></sensor>
</content></visual></content></form></display></nml>)",
                                s.Context());
    FakeVarItem& item = *s.Vars.Items.back();
    EXPECT_EQ(item.Export, "cpu");
    EXPECT_EQ(item.ParamText, "Decimal=1");
    EXPECT_TRUE(item.IsDedicated);
    EXPECT_EQ(item.Seconds, 2);
}

// Deleting the sensor drops its item from the variables and sends the listing exactly one
// "removed" call with the old key.
TEST_F(SensorFixture, RemovingTheSensorTellsTheListing) {
    TEdSensorNode* sensor = visual->AddSensor("CPU Info", "Threads", false, "1");
    std::string key = sensor->FVariableKey;
    s.Listing.Calls.clear();
    sensor->DeleteSelf();
    EXPECT_EQ(s.Vars.FindFake(key), nullptr);
    EXPECT_EQ(s.Listing.Calls, std::vector<std::string>{"removed " + key});
}

// With a default context there are no services. Reading, applying parameters, rebuilding the
// variable and reporting a change must all work without throwing, and no variable is found.
TEST(SensorHeadless, WorksWithoutServices) {
    auto tree = ReadDocumentText(R"(<nml><display><form><content><visual name="Graph"><content>
<text>T=</text><sensor name="A.B" update="Min00"><parameters><x>1</x></parameters></sensor>
</content></visual></content></form></display></nml>)",
                                 TDocumentContext());
    // The path is display, form, form content, visual, visual content, and then child 1, because
    // the text node is child 0.
    auto* sensor = static_cast<TEdSensorNode*>(
        tree->GetDisplayNode()->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(1));
    EXPECT_EQ(sensor->FPluginName, "A");
    EXPECT_EQ(sensor->LocateVariable(), nullptr);
    sensor->ApplyParameters();
    sensor->RebuildVariable();
    sensor->ChildChanged(nullptr);
}
