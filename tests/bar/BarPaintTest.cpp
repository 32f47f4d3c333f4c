// The Bar plug-in's behaviour where a user sees it: in the pixels it paints.
#include <algorithm>
#include <string>

#include "VisualTestSupport.h"

namespace {

using namespace vistest;

const uint32_t kLime = Argb(RGB(0, 255, 0));
const uint32_t kGray = Argb(RGB(0x80, 0x80, 0x80));
const uint32_t kSilver = Argb(RGB(0xC0, 0xC0, 0xC0));
const uint32_t kYellow = Argb(RGB(255, 255, 0));
const uint32_t kRed = Argb(RGB(255, 0, 0));

class BarPaint : public testing::Test {
protected:
    TRegisteredModule module{kBar};
};

// One line of pixels along the bar through its middle, inside the border:
// '#' fill colour, '.' background, '?' anything else; from the left, or
// from the bottom of a vertical bar.
std::string Along(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, bool vertical,
                  uint32_t fill = kLime, uint32_t background = kGray) {
    std::string out;
    const int32_t length = vertical ? height - 2 : width - 2;
    for (int32_t i = 0; i < length; ++i) {
        const uint32_t p = vertical ? pixels[size_t(height - 2 - i) * size_t(width) + size_t(width / 2)]
                                    : pixels[size_t(height / 2) * size_t(width) + size_t(1 + i)];
        out += p == fill ? '#' : p == background ? '.' : '?';
    }
    return out;
}

std::string Filled(size_t filled, size_t length) { return std::string(filled, '#') + std::string(length - filled, '.'); }

TEST_F(BarPaint, FillsFromTheStartInProportionAndClampsAtTheEnds) {
    struct Case {
        const char* config;
        double value;
        size_t filled;  // of 100 pixels
    };
    const Case cases[] = {
        {"", 0, 0},
        {"", 37, 37},
        {"", 37.5, 38},
        {"", 100, 100},
        {"", -20, 0},
        {"", 150, 100},
        {"Min=-50|Max=50", 0, 50},
        {"Min=1000|Max=2000", 1250, 25},
        {"Min=50|Max=50", 37, 37},   // no scale: 0 to 100
        {"Min=100|Max=0", 37, 37},
        {"Min=abc", 37, 37},
    };
    for (bool vertical : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << (vertical ? "vertical " : "horizontal ") << k.config << " " << k.value);
            const int32_t w = vertical ? 14 : 102, h = vertical ? 102 : 14;
            const std::string config = std::string(vertical ? "Orientation=Vertical|" : "") + k.config;
            const std::vector<uint32_t> pixels = PaintOf(kBar, w, h, config, k.value);
            EXPECT_EQ(Along(pixels, w, h, vertical), Filled(k.filled, 100));
            EXPECT_EQ(pixels[0], kSilver) << "the border";
        }
    }
}

TEST_F(BarPaint, SegmentsLightWhenTheValueReachesTheirMiddle) {
    // Ten segments of 100 pixels: nine pixels each (the last ten), a gap between.
    const auto lit = [](int segments) {
        std::string out;
        for (int i = 0; i < segments; ++i) out += "#########.";
        return out + std::string(100 - out.size(), '.');
    };
    for (double value : {45.0, 50.0, 54.9}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Along(PaintOf(kBar, 102, 14, "Segments=10", value), 102, 14, false), lit(5));
    }
    EXPECT_EQ(Along(PaintOf(kBar, 102, 14, "Segments=10", 44.9), 102, 14, false), lit(4));
    EXPECT_EQ(Along(PaintOf(kBar, 102, 14, "Segments=10", 100), 102, 14, false).substr(90),
              "##########");
    // More segments than fit: each keeps a pixel and a gap (the last takes what is left).
    EXPECT_EQ(Along(PaintOf(kBar, 22, 14, "Segments=100", 100), 22, 14, false), "#.#.#.#.#.#.#.#.#.##");
    EXPECT_EQ(Along(PaintOf(kBar, 14, 22, "Orientation=Vertical|Segments=3", 70), 14, 22, true),
              "######.######.......");
}

TEST_F(BarPaint, ThresholdsColourTheFill) {
    struct Case {
        const char* config;
        double value;
        uint32_t fill;
    };
    const Case cases[] = {
        {"Warning=70|Critical=90", 69, kLime},  {"Warning=70|Critical=90", 70, kYellow},
        {"Warning=70|Critical=90", 90, kRed},   {"Warning=30|Critical=10", 20, kYellow},
        {"Warning=30|Critical=10", 5, kRed},    {"Warning=30|Critical=10", 50, kLime},
        {"Critical=50|CriticalColor=clBlue|Segments=4", 80, Argb(RGB(0, 0, 255))},
        {"Warning=10|Fill=clTeal", 5, Argb(RGB(0, 0x80, 0x80))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.config << " " << k.value);
        const std::string along = Along(PaintOf(kBar, 102, 14, k.config, k.value), 102, 14, false, k.fill);
        EXPECT_EQ(along.substr(0, 3), "###");
    }
}

TEST_F(BarPaint, WritesTheValueOverTheBarWhenAsked) {
    const std::string config = "ShowValue=Yes|Suffix= %|Decimal=1|Font=DejaVu Sans,9,1000";
    const std::vector<uint32_t> shown = PaintOf(kBar, 160, 24, config, 37.25);
    EXPECT_FALSE(SamePicture(shown, PaintOf(kBar, 160, 24, "", 37.25), 160));
    // The number as a text result of the same digits paints the same.
    EXPECT_TRUE(SamePicture(shown, PaintOfText(kBar, 160, 24, config, "37.2"), 160));
    // A value beyond the scale fills the bar and is written as it is.
    EXPECT_TRUE(SamePicture(PaintOfText(kBar, 160, 24, config, "150.0"),
                            PaintOf(kBar, 160, 24, config + "|Max=150", 150), 160));
    // A text that is no number fills nothing and is written as it is.
    EXPECT_TRUE(SamePicture(PaintOfText(kBar, 160, 24, "", "n/a"), PaintOf(kBar, 160, 24, "", 0), 160));
    EXPECT_FALSE(SamePicture(PaintOfText(kBar, 160, 24, config, "n/a"), PaintOf(kBar, 160, 24, "", 0), 160));
}

TEST_F(BarPaint, BorderAndBackgroundMayBeLeftOut) {
    const std::vector<uint32_t> full = PaintOf(kBar, 50, 10, "Border=clNone", 100);
    EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](uint32_t p) { return p == kLime; })) << "fill to the edges";

    const uint32_t panel = Argb(RGB(0x34, 0x50, 0x6E));
    const std::string config = "Background=clNone|Border=clNone";
    TInstance instance(kBar, 100, 10, panel);
    instance.Configure(config);
    instance.Number(80);
    instance.Paint();
    EXPECT_EQ(std::count(instance.Pixels().begin(), instance.Pixels().end(), panel), 20 * 10);
    // A lower value without the host painting first: the panel shows again.
    instance.Number(30);
    instance.Paint();
    TInstance fresh(kBar, 100, 10, panel);
    fresh.Configure(config);
    fresh.Number(30);
    fresh.Paint();
    EXPECT_TRUE(SamePicture(instance.Pixels(), fresh.Pixels(), 100));
}

TEST_F(BarPaint, UnusableValuesFallBackToTheDefaults) {
    const std::string garbage =
        "Orientation=Diagonal|Min=low|Max=|Fill=none|Background=clDefault|Border=#fff|Segments=-3|ShowValue=maybe|"
        "Font=|TextColor=x|Decimal=1.5|Warning=w|Critical=c";
    EXPECT_TRUE(SamePicture(PaintOf(kBar, 160, 60, garbage, 42.5), PaintOf(kBar, 160, 60, "", 42.5), 160));
    EXPECT_TRUE(SamePicture(PaintOf(kBar, 160, 60, "Orientation=Vertical|Segments=7|" + garbage, 42.5),
                            PaintOf(kBar, 160, 60, "", 42.5), 160));
}

TEST_F(BarPaint, KeepsThePaintContractsOfAVisual) {
    ExpectPaintContracts(kBar, 62, "ShowValue=Yes|Prefix=A text far too long for the bar |Border=clNone");
}

}  // namespace
