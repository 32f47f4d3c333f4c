/*
 * Tests the editor-support lists: visual plug-in lists built from plug-in descriptions merged with
 * their value-editor answers, general lists that hold one parameter list per sensor, the fixed
 * form list, and CorrectToIntegerRange. Each test builds lists from the Samples.h descriptions
 * with Build, then checks counts, entries, lookups and defaults, and expects an index past the end
 * to throw EOutOfBounds. Lookups differ in how they treat case: IndexOfPlugin and the visual Find
 * are exact, while SetDefault, the sensor Find, the form Find and FindSensor's plug-in part ignore
 * case.
 */
#include <gtest/gtest.h>

#include <nvinspector/EditorSupportLists.hpp>

#include "Samples.h"

namespace {

using namespace nv;

// Graph's editors are spelled "background" and "SECONDARY", yet Background gets kind 3 and
// Secondary gets kind 1 with its pick data, so editors are joined to parameters ignoring case.
TEST(VisualEditorSupport, BuiltFromDescriptionsAndValueEditors) {
    TVisEditorSupportList lists;
    lists.Build({nvtest::GraphPlugin(), nvtest::TextPlugin()});
    ASSERT_EQ(lists.Count(), 2);
    const TVisPlugEditorSupportList& graph = lists.Items(0);
    EXPECT_EQ(graph.PluginName, "Graph");
    EXPECT_EQ(graph.PluginVersion, 3);
    EXPECT_EQ(graph.InterfaceVersion, 4);
    struct Row {
        const char* name;
        const char* defaultValue;
        bool required;
        uint8_t kind;
        const char* data;
    };
    // Rows follow Graph's parameter order. Secondary is the only parameter whose last description
    // field is 1, and it is the only optional row, so 0 there gives a required entry.
    const Row rows[] = {
        {"Length", "100", true, 0, ""},     {"Max", "100", true, 0, ""},     {"Background", "clBlack", true, 3, ""},
        {"Border", "clGray", true, 3, ""},  {"Color", "clLime", true, 3, ""}, {"Avg", "clYellow", true, 3, ""},
        {"Secondary", "NONE", false, 1, "NONE|AVERAGE|EXTRA"},
    };
    ASSERT_EQ(graph.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        const TVisPlugEditorSupport e = graph.Get(i);
        EXPECT_EQ(e.Name, rows[i].name);
        EXPECT_EQ(e.DefaultValue, rows[i].defaultValue) << e.Name;
        EXPECT_EQ(e.Required, rows[i].required) << e.Name;
        EXPECT_EQ(e.EditorKind, rows[i].kind) << e.Name;
        EXPECT_EQ(e.EditorData, rows[i].data) << e.Name;
        // Every entry built from a plug-in description accepts a sensor. The form's Name entry,
        // below, does not.
        EXPECT_TRUE(e.AcceptsSensor) << e.Name;
    }
    EXPECT_EQ(graph.Get(2).Description, "Background colour");

    // Without editor support every parameter is free text.
    for (const auto& e : lists.Items(1).Items()) EXPECT_EQ(e.EditorKind, 0) << e.Name;
    // Seven entries and two plug-ins, so 7 and 2 are each one past the end.
    EXPECT_THROW(graph.Get(7), EOutOfBounds);
    EXPECT_THROW(lists.Items(2), EOutOfBounds);
}

TEST(VisualEditorSupport, LookupsAndDefaults) {
    TVisEditorSupportList lists;
    lists.Build({nvtest::GraphPlugin(), nvtest::TextPlugin()});
    EXPECT_EQ(lists.IndexOfPlugin("Text"), 1);
    EXPECT_EQ(lists.IndexOfPlugin("text"), -1) << "plug-in names match exactly";
    TVisPlugEditorSupportList& graph = lists.Items(0);
    EXPECT_EQ(graph.Find("Color").DefaultValue, "clLime");
    // A miss returns NotFoundSupport(), compared by value. That value accepts sensors but is not
    // required.
    EXPECT_EQ(graph.Find("color"), NotFoundSupport()) << "Find is exact";
    EXPECT_TRUE(NotFoundSupport().AcceptsSensor);
    EXPECT_FALSE(NotFoundSupport().Required);

    // SetDefault finds "Color" from "COLOR". An unknown name changes nothing and adds nothing, as
    // Count stays 7.
    graph.SetDefault("COLOR", "clRed");  // SetDefault ignores case
    graph.SetDefault("Nothing", "x");
    EXPECT_EQ(graph.Find("Color").DefaultValue, "clRed");
    EXPECT_EQ(graph.Count(), 7);

    // AddEntry appends at the end, here index 7. Its arguments run in the same order as the fields
    // of TVisPlugEditorSupport's brace initialiser.
    graph.AddEntry("Extra", "1", "An extra", true, 2, "1|9", false);
    EXPECT_EQ(graph.Get(7), (TVisPlugEditorSupport{"Extra", "1", "An extra", true, 2, "1|9", false}));
}

TEST(GeneralEditorSupport, SensorsAndLookups) {
    TGenEditorSupportList lists;
    lists.Build({nvtest::CpuPlugin(), nvtest::DiskPlugin()});
    ASSERT_EQ(lists.Count(), 2);
    const TGenPlugEditorsupportList& cpu = lists.Items(0);
    EXPECT_EQ(cpu.PluginName, "CPU Info");
    EXPECT_EQ(cpu.PluginVersion, 2);
    ASSERT_EQ(cpu.SensorCount(), 4);
    const TSensorParamEditorSupportList& usage = cpu.Sensor(0);
    EXPECT_EQ(usage.SensorName, "Percent Usage");
    EXPECT_EQ(usage.SensorIndex, 0);
    // The sensor Find ignores case, and the editor answer "processornumber" reaches the
    // ProcessorNumber parameter.
    EXPECT_EQ(usage.Find("processorNUMBER").EditorKind, 1);
    EXPECT_EQ(usage.Find("ProcessorNumber").EditorData, "All|0|1");
    EXPECT_EQ(usage.Find("Decimal").EditorKind, 0);
    // Processes has an empty parameter list. Threads' only parameter is optional and gets kind 0,
    // because editor answers exist only for sensor 0.
    EXPECT_EQ(cpu.Sensor(1).Count(), 0);
    EXPECT_FALSE(cpu.Sensor(2).Get(0).Required);
    EXPECT_EQ(cpu.Sensor(2).Get(0).EditorKind, 0) << "no editor answers for this sensor";
    EXPECT_EQ(cpu.Sensor(3).SensorIndex, 3);
    EXPECT_THROW(cpu.Sensor(4), EOutOfBounds);
}

// SensorCount comes from SensorNames, not from the parameter lists. Cutting the lists to one still
// gives four sensors, and those past the lists are empty.
TEST(GeneralEditorSupport, ListsThatStopShortGiveEmptySensors) {
    TGenPluginDescription d = nvtest::CpuPlugin();
    d.SensorParameters.resize(1);
    TGenEditorSupportList lists;
    lists.Build({d});
    EXPECT_EQ(lists.Items(0).SensorCount(), 4);
    EXPECT_EQ(lists.Items(0).Sensor(0).Count(), 2);
    EXPECT_EQ(lists.Items(0).Sensor(3).Count(), 0);
}

TEST(GeneralEditorSupport, FindSensor) {
    TGenEditorSupportList lists;
    lists.Build({nvtest::CpuPlugin(), nvtest::DiskPlugin()});
    struct Case {
        const char* fullName;
        bool found;
        int plugin, sensor;
    };
    const Case cases[] = {
        {"CPU Info.Threads", true, 0, 2},
        {"cpu info.PERCENT USAGE", true, 0, 0},
        {"Disk.Free", true, 1, 0},
        {"CPU Info.C:.Free", true, 0, 3},  // a sensor name with a dot of its own
        {"CPU Info", false, -1, -1},
        {"CPU Info.Nothing", false, -1, -1},
        {"Nothing.Threads", false, -1, -1},
        {"", false, -1, -1},
    };
    for (const auto& c : cases) {
        // Both outputs are seeded with 7, so a miss must visibly overwrite them with -1.
        int p = 7, s = 7;
        EXPECT_EQ(lists.FindSensor(c.fullName, p, s), c.found) << c.fullName;
        EXPECT_EQ(p, c.plugin) << c.fullName;
        EXPECT_EQ(s, c.sensor) << c.fullName;
    }
}

TEST(GeneralEditorSupport, DefaultsForTheDocument) {
    TGenEditorSupportList lists;
    lists.Build({nvtest::CpuPlugin()});
    // Through IGenEditorSupport, FindSensor fills a list of name and default-value pairs, one for
    // each of the sensor's parameters, in order.
    IGenEditorSupport& support = lists;
    std::vector<TDefaultParam> defaults;
    ASSERT_TRUE(support.FindSensor("CPU Info.Percent Usage", defaults));
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[1].Name, "ProcessorNumber");
    EXPECT_EQ(defaults[1].Value, "All");
    EXPECT_FALSE(support.FindSensor("CPU Info.Gone", defaults));
}

// The form list needs no Build: it always holds these seven entries. Only Name refuses a sensor.
TEST(FormEditorSupport, TheSevenBuiltInParameters) {
    const TFormEditorSupportList form;
    const std::vector<TVisPlugEditorSupport> expected = {
        {"Name", "MyForm", "Give the form a descriptive name for easy reference", true, 0, "", false},
        {"Alpha", "255", "Allows you to set the alphablend value of the form", false, 2, "20|255", true},
        {"Color", "clBtnFace", "The background color of the form", true, 3, "", true},
        {"WindowMode", "Normal", "Allows you to select how to form will appear on screen", true, 1,
         "Normal|PinToDesktop|AlwaysOnTop", true},
        {"Show", "Yes", "Choose whether or not the form is visible", true, 1, "Yes|No", true},
        {"Transparent", "No", "Should the form be transparent", false, 1, "No|Yes", true},
        {"TransparentColor", "clnone",
         "If the form is transparent this is the color that will be converted into transparent", false, 3, "clNone",
         true},
    };
    EXPECT_EQ(form.Items(), expected);
    EXPECT_EQ(form.Find("alpha").DefaultValue, "255");
    // GetDefault ignores case, like Find, and gives "" for a name the list lacks.
    EXPECT_EQ(form.GetDefault("WINDOWMODE"), "Normal");
    EXPECT_EQ(form.GetDefault("Left"), "");
    EXPECT_EQ(form.Find("Left"), NotFoundSupport());
}

// Only kind 2 with data of exactly two whole numbers "low|high", low not above high, is corrected.
// Above high gives high, and below low, empty or non-numeric input gives low. For example, with
// "20|255", "300" gives 255 and "abc" gives 20. Any other kind or data returns the typed text
// unchanged.
TEST(EditorKinds, IntegerRangeCorrection) {
    struct Case {
        uint8_t kind;
        const char* data;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {2, "20|255", "300", "255"},
        {2, "20|255", "abc", "20"},
        {2, "20|255", "5", "20"},
        {2, "20|255", "128", "128"},
        {2, "20|255", "", "20"},
        {2, "-5|5", "-9", "-5"},
        // Data that is not two whole numbers: nothing is clamped, nothing fails.
        {2, "a|b", "300", "300"},
        {2, "20", "300", "300"},
        {2, "", "abc", "abc"},
        {2, "1|2|3", "9", "9"},
        {4, "20|255", "300", "300"},  // an unknown kind edits as free text
        {2, "255|20", "300", "300"},
        {0, "20|255", "300", "300"},
    };
    for (const auto& c : cases) {
        TVisPlugEditorSupport s;
        s.EditorKind = c.kind;
        s.EditorData = c.data;
        EXPECT_EQ(CorrectToIntegerRange(c.typed, s), c.stored) << c.data << " / " << c.typed;
    }
}

}  // namespace
