// The graph's behaviour, seen where a user sees it: in the pixels it paints.
// Each case configures an instance, feeds it results and compares its paint
// with the picture the expected state must give.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ExpectedGraph.h"
#include "GraphTestSupport.h"

namespace {

using nvtest::GraphState;
using nvtest::GraphTest;
using nvtest::History;

// Larger than the default graph at (10, 8) sized 100 x 60, so pixels around the graph are compared
// as well.
constexpr int32_t kWindowWidth = 120;
constexpr int32_t kWindowHeight = 80;

// One call of a host: a configuration string or a result of some kind.
struct Step {
    // The Number, Text and Other kinds reach SetResult as kinds 0, 1 and 2 respectively.
    enum Kind { Config, Number, Text, Other } kind;
    std::string text;
    double number = 0;
};
Step Config(std::string text) { return {Step::Config, std::move(text)}; }
Step Number(double value) { return {Step::Number, "", value}; }
Step Text(std::string text) { return {Step::Text, std::move(text)}; }
// A third-kind result carrying both a text and a number; the extra-series case expects it to add 0
// to each series.
Step Other() { return {Step::Other, "12|34", 56}; }

struct PaintCase {
    const char* name;
    std::vector<Step> steps;
    GraphState expected;  // dimensions are taken from here too
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

// Works on a copy of a base state, usually the defaults {}, and replaces the length and both
// series.
GraphState With(GraphState s, int32_t length, std::vector<int32_t> main, std::vector<int32_t> second) {
    s.length = length;
    s.main = std::move(main);
    s.second = std::move(second);
    return s;
}

GraphState NoSecondary(GraphState s) {
    s.showSecondary = false;
    return s;
}

// Each case's steps run in order after SetDimensions, and the resulting window must equal
// ExpectedPicture of the expected state. In the extra case, "40" alone, "abc|60" and Other() each
// add 0 to both series. " 12.5 | 7.5 " gives 12 and 8 by rounding halves to even. For the values
// beyond the scale, the average uses the raw values over length 3: (150 - 1 - 1) div 3 = 49, then
// 129 div 3 = 43, then 230 div 3 = 76.
const PaintCase kCases[] = {
    {"DefaultsAfterInit",
     {Number(30), Number(70), Number(50)},
     // Average: (-9 + 30) div 10 = 2, (-8 + 30 + 70) div 10 = 9, (-7 + 30 + 70 + 50) div 10 = 14.
     With({}, 10, History(7, {30, 70, 50}), History(7, {2, 9, 14}))},
    {"LengthIsCappedAtTheWidthMinusTwo",
     {Config("SECONDARY=NONE|LENGTH=200"), Number(40), Number(80)},
     NoSecondary(With({}, 98, History(96, {40, 80}), {}))},
    {"AverageOfTheShownValuesCountsUnfilledEntriesAsMinusOne",
     {Config("length=4"), Number(10), Number(20)},
     With({}, 4, History(2, {10, 20}), History(2, {1, 7}))},
    {"ExtraSeriesComesFromTextResults",
     {Config("SECONDARY=EXTRA|LENGTH=7"), Text("40|60"), Text("40"), Text("abc|60"), Text("25|x"), Other(),
      Text(" 12.5 | 7.5 ")},
     With({}, 7, History(1, {40, 0, 0, 25, 0, 12}), History(1, {60, 0, 0, 0, 0, 8}))},
    {"HalvesRoundToTheEvenNeighbour",
     {Config("MAX=50|SECONDARY=NONE|LENGTH=5"), Number(2.5), Number(3.5), Number(-0.5), Number(4.5), Number(49.5)},
     [] {
         // 2.5 becomes 2, 3.5 becomes 4, -0.5 becomes 0, 4.5 becomes 4 and 49.5 becomes 50: halves
         // go to the even neighbour.
         GraphState s = NoSecondary(With({}, 5, {2, 4, 0, 4, 50}, {}));
         s.height = 53;  // one pixel per unit
         s.max = 50;
         return s;
     }()},
    {"ValuesBeyondTheScaleAreKeptAndDrawnAtItsEdges",
     {Config("LENGTH=3"), Number(150), Number(-20), Number(100)},
     // 150 stays 150 in the history: the average sees it.
     With({}, 3, {150, -20, 100}, {49, 43, 76})},
    {"SecondaryNamesExtendedAndUnknownKeepsTheMode",
     {Config("SECONDARY=EXTENDED|SECONDARY=FOO|LENGTH=3"), Text("10|90")},
     With({}, 3, History(2, {10}), History(2, {90}))},
    {"ColoursByNameAndByNumber",
     {Config("BACKGROUND=clSkyBlue|BORDER=CLWHITE|COLOR=$008000|AVG=65280|LENGTH=3"), Number(50), Number(25)},
     [] {
         // CLWHITE matches its name regardless of case. $008000 is read red first and AVG's 65280
         // as a platform value, 0x00FF00. Average over length 3: (-1 - 1 + 50) div 3 = 16, then
         // (-1 + 50 + 25) div 3 = 24.
         GraphState s = With({}, 3, History(1, {50, 25}), History(1, {16, 24}));
         s.background = 0xF0CAA6;
         s.border = 0xFFFFFF;
         s.graph = 0x008000;
         s.secondary = 0x00FF00;
         return s;
     }()},
    // A layout's "$RRGGBB" is red first; other numbers are platform values.
    {"SixDigitColourTextsAreRedFirst",
     {Config("BACKGROUND=$00007F|BORDER=$FF0000|COLOR=$0000FF|AVG=$FF|LENGTH=3"), Number(50)},
     [] {
         // $00007F has blue 0x7F, giving COLORREF 0x7F0000, and $FF0000 is pure red, 0x0000FF.
         // AVG=$FF has only two digits and is taken as the platform value 0xFF, which is also red.
         // The average is (-1 - 1 + 50) div 3 = 16.
         GraphState s = With({}, 3, History(2, {50}), History(2, {16}));
         s.background = 0x7F0000;
         s.border = 0x0000FF;
         s.graph = 0xFF0000;
         s.secondary = 0x0000FF;
         return s;
     }()},
    {"UnusableValuesFallBack",
     {Config("BACKGROUND=nope|BORDER=|COLOR=12abc|AVG=clNoSuch|MAX=x|LENGTH="), Number(5), Number(20)},
     [] {
         // Max becomes 10, so 20 is clamped to the top row. The average divides by the length of
         // 10 and truncates toward zero: (-9 + 5) div 10 = 0 and (-8 + 5 + 20) div 10 = 1.
         GraphState s = With({}, 10, History(8, {5, 20}), History(8, {0, 1}));
         s.background = 0xFFFFFF;
         s.border = 0x000000;
         s.graph = 0x800000;
         s.secondary = 0x00FFFF;
         s.max = 10;
         return s;
     }()},
    {"MaxScalesTheValues",
     {Config("MAX=200|LENGTH=4|SECONDARY=NONE"), Number(100), Number(200), Number(50)},
     [] {
         // With max 200, 100 is drawn at mid-height and 200 on the top inner row.
         GraphState s = NoSecondary(With({}, 4, History(1, {100, 200, 50}), {}));
         s.max = 200;
         return s;
     }()},
    {"SettingTheLengthStartsTheHistoryOver",
     {Number(30), Number(40), Config("LENGTH=10"), Number(60)},
     With({}, 10, History(9, {60}), History(9, {5}))},
    {"OneEntryHistory", {Config("LENGTH=1"), Number(30)}, With({}, 1, {30}, {30})},
    {"PlacedAnywhereInTheWindow",
     {Number(80)},
     [] {
         // The dimensions sent to the plug-in come from this state, so the graph is placed at (3,
         // 2). The average is (-9 + 80) div 10 = 7.
         GraphState s = With({}, 10, History(9, {80}), History(9, {7}));
         s.left = 3;
         s.top = 2;
         s.width = 60;
         s.height = 40;
         return s;
     }()},
};

// Runs each kCases entry as its own named test on the shared GraphTest fixture.
class GraphPaint : public nvtest::GraphTest, public testing::WithParamInterface<PaintCase> {};

TEST_P(GraphPaint, PaintsTheExpectedPicture) {
    const PaintCase& c = GetParam();
    const GraphState& s = c.expected;
    nvtest::PixelWindow window(kWindowWidth, kWindowHeight);
    // The instance is started on this window's device context, so Paint draws into the very pixels
    // compared below.
    auto plug = CreateStarted(window.dc());
    ASSERT_TRUE(plug);
    // A host sends the dimensions before the configuration.
    ASSERT_EQ(plug->SetDimensions(s.left, s.top, s.width, s.height), S_OK);
    for (const Step& step : c.steps) {
        switch (step.kind) {
            // An ASSERT inside the switch ends the case at the first call that does not return
            // S_OK.
            case Step::Config: ASSERT_EQ(plug->SetConfigString(step.text.c_str()), S_OK); break;
            case Step::Number: ASSERT_EQ(plug->SetResult(0, "", step.number), S_OK); break;
            case Step::Text: ASSERT_EQ(plug->SetResult(1, step.text.c_str(), 0), S_OK); break;
            case Step::Other: ASSERT_EQ(plug->SetResult(2, step.text.c_str(), step.number), S_OK); break;
        }
    }
    // A failing Paint reports the plug-in's last error with the failure.
    ASSERT_EQ(plug->Paint(), S_OK) << nvtest::LastErrorOf(plug.get());
    EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "No error");
    // The whole window is compared, so a stray pixel outside the graph fails the case too.
    EXPECT_TRUE(nvtest::SamePicture(window.pixels(), ExpectedPicture(s, kWindowWidth, kWindowHeight), kWindowWidth));
}

// Test names come from each case's name, so every name in kCases must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Cases, GraphPaint, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

// Checked pixel by pixel without drawing a reference: a flat line, a line
// clamped to the top, the border and the fill of a 100 x 60 graph.
TEST_F(GraphTest, FlatLinesFollowTheFormulaAndTheLineEndRule) {
    struct Flat {
        double value;
        int32_t y;  // 58 - round(clamped value * 57 / 100)
    };
    // 40 gives 58 - round(22.8) = 35. 150 is clamped to 100 and gives 58 - 57 = 1. -5 is clamped
    // to 0 and gives 58.
    for (const Flat& flat : {Flat{40, 35}, Flat{150, 1}, Flat{-5, 58}}) {
        SCOPED_TRACE(flat.value);
        nvtest::PixelWindow window(100, 60);
        auto plug = CreateStarted(window.dc());
        ASSERT_TRUE(plug);
        plug->SetDimensions(0, 0, 100, 60);
        plug->SetConfigString("SECONDARY=NONE|LENGTH=4|COLOR=clRed");
        // Four equal results fill the length-4 history, so the line is flat from edge to edge.
        for (int i = 0; i < 4; ++i) plug->SetResult(0, "", flat.value);
        ASSERT_EQ(plug->Paint(), S_OK);

        const uint32_t red = nvtest::Argb(0x0000FF), white = nvtest::Argb(0xFFFFFF), black = nvtest::Argb(0);
        // hstep is 97 / 4 = 24.25, putting the points at x 1, 25, 49 (48.5 rounds to even) and the
        // pinned 98, so every pixel from 1 to 97 is red.
        for (int32_t x = 1; x <= 97; ++x) EXPECT_EQ(window.at(x, flat.y), red) << "x " << x;
        EXPECT_EQ(window.at(98, flat.y), white);  // the last point is the line's end: left out
        for (int32_t x = 0; x < 100; ++x) {
            // The default black border takes the outer rows and columns of the 100 x 60 graph.
            EXPECT_EQ(window.at(x, 0), black);
            EXPECT_EQ(window.at(x, 59), black);
        }
        for (int32_t y = 0; y < 60; ++y) {
            EXPECT_EQ(window.at(0, y), black);
            EXPECT_EQ(window.at(99, y), black);
        }
        // Row 10 lies clear of the lines at rows 35 and 58, and row 30 lies clear of the line at
        // row 1, so each probe sees the white background.
        EXPECT_EQ(window.at(50, flat.y == 1 ? 30 : 10), white);
    }
}

// Below three pixels nothing fits inside the border: the rectangle alone.
TEST_F(GraphTest, TinyGraphsPaintTheirRectangleOnly) {
    struct Size {
        int32_t width, height;
    };
    // Every size has a width or height below 3. Paint must still return S_OK with no error and
    // leave only the rectangle at the default position (10, 8).
    for (const Size& size : {Size{2, 60}, Size{1, 60}, Size{100, 2}, Size{0, 0}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        nvtest::PixelWindow window(kWindowWidth, kWindowHeight);
        auto plug = CreateStarted(window.dc());
        ASSERT_TRUE(plug);
        plug->SetDimensions(10, 8, size.width, size.height);
        plug->SetConfigString("LENGTH=30");
        plug->SetResult(0, "", 50);
        EXPECT_EQ(plug->Paint(), S_OK);
        EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "No error");
        GraphState s;
        s.width = size.width;
        s.height = size.height;
        s.showLines = false;
        EXPECT_TRUE(nvtest::SamePicture(window.pixels(), ExpectedPicture(s, kWindowWidth, kWindowHeight),
                                        kWindowWidth));
    }
}

TEST_F(GraphTest, PaintFailuresNameTheStepAndTheInstanceRecovers) {
    struct Failure {
        const char* what;
        const char* config;
        bool dropDC;
        const char* message;
        const char* repair;
    };
    // Each failure must set its message as the last error. The repair value, or a restored device
    // context, must let the next Paint succeed on the same instance.
    const Failure failures[] = {
        {"Max of 0", "MAX=0", false, "Could not draw rectangle", "MAX=100"},
        {"Length of 0", "LENGTH=0", false, "Could not draw rectangle", "LENGTH=10"},
        {"negative Length", "LENGTH=-4", false, "Could not draw rectangle", "LENGTH=10"},
        {"no device context", "", true, "Could not create Canvas", ""},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        nvtest::PixelWindow window(kWindowWidth, kWindowHeight);
        auto plug = CreateStarted(window.dc());
        ASSERT_TRUE(plug);
        plug->SetDimensions(10, 8, 100, 60);
        plug->SetConfigString(f.config);
        // Dropping the device context after Init makes only Paint fail, not the calls before it.
        if (f.dropDC) plug->SetDC(0);
        EXPECT_EQ(plug->Paint(), E_FAIL);
        EXPECT_EQ(nvtest::LastErrorOf(plug.get()), f.message);

        if (f.dropDC) plug->SetDC(window.dc());
        plug->SetConfigString(f.repair);
        EXPECT_EQ(plug->Paint(), S_OK);
        EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "No error");
        // No results were sent, so each repaired instance shows ten unfilled entries in both
        // series.
        GraphState s = With({}, 10, History(10, {}), History(10, {}));
        EXPECT_TRUE(nvtest::SamePicture(window.pixels(), ExpectedPicture(s, kWindowWidth, kWindowHeight),
                                        kWindowWidth));
    }
}

TEST_F(GraphTest, InstancesKeepTheirOwnHistory) {
    nvtest::PixelWindow windowA(kWindowWidth, kWindowHeight), windowB(kWindowWidth, kWindowHeight);
    auto a = CreateStarted(windowA.dc());
    auto b = CreateStarted(windowB.dc());
    ASSERT_TRUE(a && b);
    for (auto* plug : {a.get(), b.get()}) {
        plug->SetDimensions(10, 8, 100, 60);
        plug->SetConfigString("LENGTH=4|SECONDARY=NONE");
    }
    // Only a receives a result. b must still show four unfilled entries, so the two instances
    // share no history.
    a->SetResult(0, "", 90);
    ASSERT_EQ(a->Paint(), S_OK);
    ASSERT_EQ(b->Paint(), S_OK);
    EXPECT_TRUE(nvtest::SamePicture(windowA.pixels(),
                                    ExpectedPicture(NoSecondary(With({}, 4, History(3, {90}), {})), kWindowWidth,
                                                    kWindowHeight),
                                    kWindowWidth));
    EXPECT_TRUE(nvtest::SamePicture(windowB.pixels(),
                                    ExpectedPicture(NoSecondary(With({}, 4, History(4, {}), {})), kWindowWidth,
                                                    kWindowHeight),
                                    kWindowWidth));
}

// A host may call before Init or with odd values: answers, never a crash.
TEST_F(GraphTest, UnstartedInstanceAndOddInputFailNothing) {
    // Create alone, without Init, leaves the instance with no device context.
    auto plug = Create();
    ASSERT_TRUE(plug);
    EXPECT_EQ(nvtest::LastErrorOf(plug.get()), "No error");
    EXPECT_EQ(plug->SetResult(0, "", 5), S_OK);
    EXPECT_EQ(plug->SetResult(1, nullptr, 0), S_OK);
    EXPECT_EQ(plug->SetConfigString(nullptr), S_OK);
    EXPECT_EQ(plug->Paint(), E_FAIL);  // no device context yet

    nvtest::PixelWindow window(kWindowWidth, kWindowHeight);
    ASSERT_EQ(plug->Init(window.dc()), S_OK);
    plug->SetDimensions(10, 8, 100, 60);
    // Max sits at the int32 limit, and the results below are extreme values, NaN and a text pair
    // near the double limits. Only the return codes are checked, not the pixels.
    plug->SetConfigString("LENGTH=3|MAX=2147483647");
    for (double odd : {1e300, -1e300, std::nan(""), 2147483647.0}) EXPECT_EQ(plug->SetResult(0, "", odd), S_OK);
    EXPECT_EQ(plug->SetResult(1, "1e308|-1e308", 0), S_OK);
    EXPECT_EQ(plug->Paint(), S_OK);
    // Terminate must succeed after Init and Paint as well.
    EXPECT_EQ(plug->Terminate(), S_OK);
}

}  // namespace
