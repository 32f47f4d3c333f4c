/*
 * Table-driven checks of the SDK's text helpers. SplitNameValuePairs breaks a '|'-separated list
 * into name and value pairs. SplitChoices splits choice lists and keeps empty entries.
 * NormalizeResultKind maps 7 to 2, and SameTextAscii compares text regardless of letter case.
 */
#include <gtest/gtest.h>

#include <nv2/NV2PlugInTypes.h>

using nv::SplitNameValuePairs;

TEST(NameValuePairs, SplitsAtTheFirstAndSecondEquals) {
    struct Case { const char* text; std::vector<std::pair<std::string, std::string>> pairs; };
    // Each row traces one split rule. In "Decimal=2=3" only the text between the first and second
    // '=' is kept. "A=|B" gives B an empty value, empty segments between bars are dropped, and a
    // leading '=' gives an empty name.
    const Case cases[] = {
        {"", {}},
        {"Decimal=2", {{"Decimal", "2"}}},
        {"Decimal=2=3", {{"Decimal", "2"}}},
        {"Decimal=2|ProcessorNumber=All", {{"Decimal", "2"}, {"ProcessorNumber", "All"}}},
        {"A=|B", {{"A", ""}, {"B", ""}}},
        {"||A=1||", {{"A", "1"}}},
        {"=x", {{"", "x"}}},
    };
    for (const auto& c : cases) {
        auto pairs = SplitNameValuePairs(c.text);
        // ASSERT ends the row before indexing past a short result, and streaming c.text names the
        // failing row.
        ASSERT_EQ(pairs.size(), c.pairs.size()) << c.text;
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].Name, c.pairs[i].first) << c.text;
            EXPECT_EQ(pairs[i].Value, c.pairs[i].second) << c.text;
        }
    }
}

TEST(NameValuePairs, ChoicesAndKinds) {
    EXPECT_EQ(nv::SplitChoices("NONE|AVERAGE|EXTRA"), (std::vector<std::string>{"NONE", "AVERAGE", "EXTRA"}));
    EXPECT_TRUE(nv::SplitChoices("").empty());
    EXPECT_EQ(nv::SplitChoices("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(nv::NormalizeResultKind(0), 0);
    EXPECT_EQ(nv::NormalizeResultKind(1), 1);
    EXPECT_EQ(nv::NormalizeResultKind(7), 2);
    EXPECT_TRUE(nv::SameTextAscii("decimal", "DECIMAL"));
    EXPECT_FALSE(nv::SameTextAscii("decimal", "decimals"));
}
