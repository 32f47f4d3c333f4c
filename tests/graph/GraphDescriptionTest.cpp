// What the graph plug-in tells a host about itself: identity, information,
// parameters and their value editors.
#include <string>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>

#include "GraphTestSupport.h"

namespace {

using nvtest::GraphTest;

TEST_F(GraphTest, AnswersItsIdentityAndInformation) {
    auto plug = Create();  // the host's describing object never receives Init
    ASSERT_TRUE(plug);
    const char* text = nullptr;
    uint16_t word = 0;
    ASSERT_EQ(plug->GetName(&text), S_OK);
    EXPECT_STREQ(text, "Graph");
    ASSERT_EQ(plug->GetVersion(&word), S_OK);
    EXPECT_EQ(word, 620);
    ASSERT_EQ(plug->GetRequiredCoreVersion(&word), S_OK);
    EXPECT_EQ(word, 500);
    EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "No error");
    // Setup is answered with E_NOTIMPL, and Terminate succeeds on an instance that never received
    // Init.
    EXPECT_EQ(plug->Setup(), E_NOTIMPL);
    EXPECT_EQ(plug->Terminate(), S_OK);

    int32_t count = -1;
    ASSERT_EQ(plug->GetInfoCount(&count), S_OK);
    // The count must be exactly three. The second entry's value is compared verbatim, and the
    // third's only has to be non-empty.
    ASSERT_EQ(count, 3);
    const char* names[3] = {};
    const char* values[3] = {};
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(plug->GetInfo(i, &names[i], &values[i]), S_OK);
    EXPECT_STREQ(names[0], "Programmed By");
    EXPECT_STREQ(names[1], "Updated");
    EXPECT_STREQ(values[1], "May 19th, 2004");
    EXPECT_STRNE(values[2], "");

    // 3 is one past the last index and -1 lies below the first. Both must fail with E_FAIL and
    // leave "Index out of bounds" as the last error.
    for (int32_t bad : {3, -1}) {
        const char* name = "-";
        const char* value = "-";
        EXPECT_EQ(plug->GetInfo(bad, &name, &value), E_FAIL);
        EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "Index out of bounds");
    }

    // The update interface is asked of the same object. Only the end of the URL is compared, so
    // whatever comes before "/graph.upd" may vary.
    auto update = plug.as<INV2AutoUpdate>();
    ASSERT_TRUE(update);
    ASSERT_EQ(update->GetUpdateURL(&text), S_OK);
    const std::string url = text;
    EXPECT_EQ(url.substr(url.size() - std::string("/graph.upd").size()), "/graph.upd");
}

// Fields start as "-" so that a call which writes no outputs leaves a visible marker behind.
struct Param {
    std::string name = "-", defaultValue = "-", description = "-";
};

TEST_F(GraphTest, DescribesItsParametersAndTheirValueEditors) {
    auto plug = Create();
    ASSERT_TRUE(plug);
    auto support = plug.as<INV2VisEditorSupport>();
    ASSERT_TRUE(support);

    // Reads one entry from the default or the optional list. Every call, even with a bad index,
    // must return S_OK, and outputs it leaves unwritten stay "-".
    auto read = [&](bool optional, int32_t index) {
        const char* name = "-";
        const char* value = "-";
        const char* description = "-";
        HRESULT hr = optional ? plug->GetOptionalParam(index, &name, &value, &description)
                              : plug->GetDefaultParam(index, &name, &value, &description);
        EXPECT_EQ(hr, S_OK);
        return Param{name, value, description};
    };

    struct Expected {
        const char* name;
        const char* defaultValue;
        uint8_t editorKind;
        const char* choices;
    };
    // Kind 0 is a plain value and kind 3 a colour, and neither offers choices.
    const Expected defaults[] = {
        {"Length", "30", 0, ""},         {"Max", "100", 0, ""},    {"Background", "clskyblue", 3, ""},
        {"Border", "clwhite", 3, ""}, {"Color", "clred", 3, ""}, {"Avg", "clsilver", 3, ""},
    };
    int32_t count = -1;
    ASSERT_EQ(plug->GetDefaultParamCount(&count), S_OK);
    ASSERT_EQ(count, 6);
    std::vector<Param> params;
    for (int32_t i = 0; i < count; ++i) params.push_back(read(false, i));
    ASSERT_EQ(plug->GetOptionalParamCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    // The single optional parameter, Secondary, lands at params[6].
    params.push_back(read(true, 0));

    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(defaults[i].name);
        EXPECT_EQ(params[i].name, defaults[i].name);
        EXPECT_EQ(params[i].defaultValue, defaults[i].defaultValue);
        uint8_t kind = 0xEE;
        const char* choices = "-";
        ASSERT_EQ(support->GetValueEditor(defaults[i].name, &kind, &choices), S_OK);
        EXPECT_EQ(kind, defaults[i].editorKind);
        EXPECT_STREQ(choices, defaults[i].choices);
    }
    EXPECT_EQ(params[0].description, "Length of graph history, max is width of graph minus two");
    EXPECT_EQ(params[1].description, "Maximum graph value (minimum is always zero)");
    EXPECT_EQ(params[6].name, "Secondary");
    EXPECT_EQ(params[6].defaultValue, "Average");
    EXPECT_EQ(params[6].description,
              "Secondary graph - None, Average (Show the average graph), Extra (Add an xtra graph, Seperate results "
              "in the content tag with a \"|\" char)");

    uint8_t kind = 0xEE;
    const char* choices = "-";
    // Asked in lower case, so the editor lookup must match "Secondary" regardless of case.
    ASSERT_EQ(support->GetValueEditor("secondary", &kind, &choices), S_OK);
    EXPECT_EQ(kind, 1);
    EXPECT_STREQ(choices, "NONE|AVERAGE|EXTRA");

    // Indexes and names the graph does not have leave the outputs alone.
    for (const Param& p : {read(false, 6), read(false, -1), read(true, 1)}) EXPECT_EQ(p.name, "-");
    // Unknown, empty and null names still return S_OK but must leave kind and choices untouched,
    // so 0xEE and "-" survive.
    for (const char* name : {"Width", "", static_cast<const char*>(nullptr)}) {
        kind = 0xEE;
        choices = "-";
        EXPECT_EQ(support->GetValueEditor(name, &kind, &choices), S_OK);
        EXPECT_EQ(kind, 0xEE);
        EXPECT_STREQ(choices, "-");
    }
}

}  // namespace
