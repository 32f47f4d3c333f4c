// The Text plug-in's behaviour where a user sees it: in the pixels it paints.
// Formatting is checked against the paint of the expected text given as a
// text result, which the plug-in shows as it is.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "VisualTestSupport.h"

namespace {

using namespace vistest;

constexpr int32_t kW = 160;
constexpr int32_t kH = 60;

class TextPaint : public testing::Test {
protected:
    TRegisteredModule module{kText};
};

struct TInk {
    int left = kW, top = kH, right = -1, bottom = -1, count = 0;
};

// Where the pixels differ from the background pixel.
TInk InkOf(const std::vector<uint32_t>& pixels, uint32_t background) {
    TInk ink;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (pixels[size_t(y) * kW + size_t(x)] != background) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

int CountOf(const std::vector<uint32_t>& pixels, uint32_t pixel) {
    return int(std::count(pixels.begin(), pixels.end(), pixel));
}

TEST_F(TextPaint, NumbersShowWithDecimalsUnitsPrefixAndSuffix) {
    struct Case {
        const char* config;
        double number;
        const char* shown;
    };
    const Case cases[] = {
        {"", 42, "42"},
        {"Decimal=1", 42.26, "42.3"},
        {"Decimal=0", 2.5, "2"},
        {"Decimal=3", -0.0001, "0.000"},
        {"Prefix=CPU |Suffix= %|Decimal=1", 7.25, "CPU 7.2 %"},
        {"Scale=Bytes|Decimal=1", 1288490188.8, "1.2 GiB"},
        {"Scale=Rate", 348160, "340 KiB/s"},
        {"Scale=Bytes|Decimal=2", 512, "512 B"},
        {"Scale=Bytes|Decimal=2", 1023.6, "1.00 KiB"},
        {"Scale=Rate|Decimal=1", -2048, "-2.0 KiB/s"},
        {"Scale=Bytes", 1e30, "867361737988 EiB"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.config << " " << k.number);
        EXPECT_TRUE(SamePicture(PaintOf(kText, kW, kH, k.config, k.number), PaintOfText(kText, kW, kH, "", k.shown), kW));
    }
}

TEST_F(TextPaint, TextResultsShowAsTheyAreBetweenPrefixAndSuffix) {
    EXPECT_TRUE(SamePicture(PaintOfText(kText, kW, kH, "Decimal=2|Scale=Bytes", "1024"),
                            PaintOfText(kText, kW, kH, "", "1024"), kW));
    EXPECT_TRUE(SamePicture(PaintOfText(kText, kW, kH, "Prefix=<|Suffix=>", "up 3 days"),
                            PaintOfText(kText, kW, kH, "", "<up 3 days>"), kW));
    EXPECT_FALSE(SamePicture(PaintOfText(kText, kW, kH, "", "abc"), PaintOfText(kText, kW, kH, "", ""), kW));
    // A result of the third kind, or a number that is no number, shows nothing.
    for (auto [kind, number] : {std::pair<uint8_t, double>{2, 5}, {0, std::nan("")}, {0, HUGE_VAL}}) {
        TInstance instance(kText, kW, kH);
        instance.Configure("Prefix=x");
        EXPECT_EQ(instance->SetResult(kind, "12|34", number), S_OK);
        instance.Paint();
        EXPECT_EQ(CountOf(instance.Pixels(), Argb(RGB(0, 0, 0))), kW * kH) << "the black background alone";
    }
}

TEST_F(TextPaint, AlignsTheTextInItsRectangle) {
    const char* aligns[] = {"Left", "Center", "Right"};
    const char* valigns[] = {"Top", "Middle", "Bottom"};
    const uint32_t black = Argb(RGB(0, 0, 0));
    for (int a = 0; a < 3; ++a)
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(testing::Message() << aligns[a] << " " << valigns[v]);
            const TInk ink = InkOf(PaintOf(kText, kW, kH,
                                           std::string("Font=DejaVu Sans,14,0000|Align=") + aligns[a] + "|VAlign=" +
                                               valigns[v],
                                           88),
                                   black);
            ASSERT_GT(ink.count, 20);
            switch (a) {
            case 0: EXPECT_LE(ink.left, 3); break;
            case 1: EXPECT_NEAR(ink.left + ink.right, kW - 1, 3); break;
            default: EXPECT_GE(ink.right, kW - 4); break;
            }
            // Digits stand on the baseline, a few pixels above the cell's bottom.
            switch (v) {
            case 0: EXPECT_LE(ink.top, 8); break;
            case 1: EXPECT_NEAR(ink.top + ink.bottom, kH - 1, 8); break;
            default: EXPECT_GE(ink.bottom, kH - 8); break;
            }
        }
}

TEST_F(TextPaint, ThresholdsColourTheValue) {
    const uint32_t white = Argb(RGB(255, 255, 255)), yellow = Argb(RGB(255, 255, 0)), red = Argb(RGB(255, 0, 0));
    struct Case {
        const char* config;
        const char* result;  // a text result, numeric or not
        uint32_t expected;
    };
    const Case cases[] = {
        {"Warning=70|Critical=90", "69.9", white},
        {"Warning=70|Critical=90", "70", yellow},
        {"Warning=70|Critical=90", "95", red},
        {"Warning=70", "1e3", yellow},
        {"Critical=90", "80", white},
        {"Critical=90", "90.5", red},
        // A critical threshold below the warning one counts downward.
        {"Warning=20|Critical=10", "25", white},
        {"Warning=20|Critical=10", "15", yellow},
        {"Warning=20|Critical=10", "10", red},
        {"Warning=70|Critical=90", "n/a", white},
        {"Warning=70|WarningColor=clLime", "75", Argb(RGB(0, 255, 0))},
        {"Critical=9|CriticalColor=$0080FF", "9", Argb(RGB(0, 0x80, 0xFF))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.config << " with " << k.result);
        const std::vector<uint32_t> pixels =
            PaintOfText(kText, kW, kH, std::string("Font=DejaVu Sans,16,1000|") + k.config, k.result);
        EXPECT_GT(CountOf(pixels, k.expected), 10);
        for (uint32_t other : {white, yellow, red})
            if (other != k.expected) {
                EXPECT_EQ(CountOf(pixels, other), 0);
            }
    }
}

TEST_F(TextPaint, BackgroundIsAColourOrWhatLiesBelow) {
    const std::vector<uint32_t> navy = PaintOf(kText, kW, kH, "Background=clNavy", 5);
    EXPECT_EQ(navy[0], Argb(RGB(0, 0, 0x80)));
    EXPECT_EQ(navy.back(), Argb(RGB(0, 0, 0x80)));
    const uint32_t panel = Argb(RGB(0x34, 0x50, 0x6E));
    TInstance instance(kText, kW, kH, panel);
    instance.Configure("Background=clNone");
    instance.Number(5);
    instance.Paint();
    EXPECT_GT(CountOf(instance.Pixels(), panel), kW * kH * 9 / 10);
    EXPECT_LT(CountOf(instance.Pixels(), panel), kW * kH);
}

// A host may paint again without painting what lies below first (the
// editor does after each new value): the old value must not stay under the
// new one, and whatever the host painted since must stay.
TEST_F(TextPaint, WithoutBackgroundANewValueReplacesTheOldOne) {
    const uint32_t blue = Argb(RGB(0x34, 0x50, 0x6E)), green = Argb(RGB(0x20, 0x60, 0x20)),
                   red = Argb(RGB(255, 0, 0));
    const std::string config = "Background=clNone|Align=Center|Font=DejaVu Sans,14,1000";
    const auto fresh = [&](uint32_t fill, const std::string& text, bool stripe) {
        TInstance instance(kText, kW, kH, fill);
        if (stripe) {
            auto& pixels = instance.Window().Pixels();
            std::fill(pixels.begin() + 28 * kW, pixels.begin() + 31 * kW, red);
        }
        instance.Configure(config);
        instance.Text(text);
        instance.Paint();
        return instance.Pixels();
    };
    TInstance instance(kText, kW, kH, blue);
    instance.Configure(config);
    instance.Text("88888");
    instance.Paint();
    instance.Text("1");
    instance.Paint();
    instance.Paint();
    EXPECT_TRUE(SamePicture(instance.Pixels(), fresh(blue, "1", false), kW)) << "the eights are gone";

    // The host painted its panel anew, in another colour: that is kept.
    instance.Window().Fill(green);
    instance.Text("22");
    instance.Paint();
    instance.Text("7");
    instance.Paint();
    EXPECT_TRUE(SamePicture(instance.Pixels(), fresh(green, "7", false), kW));

    // The host drew over part of our text (a selection outline, say).
    instance.Text("88888");
    instance.Paint();
    std::vector<uint32_t>& pixels = instance.Window().Pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i / kW >= 28 && i / kW < 31) {
            pixels[i] = red;
        } else if (pixels[i] != green && i % kW > 100) {
            pixels[i] = green;  // and took some of it away again
        }
    }
    instance.Text("1");
    instance.Paint();
    EXPECT_TRUE(SamePicture(instance.Pixels(), fresh(green, "1", true), kW));
}

TEST_F(TextPaint, UnusableValuesFallBackToTheDefaults) {
    const std::string garbage =
        "Decimal=x|Scale=Bogus|Font=,zz,12|Color=notacolor|Background=clDefault|Align=Diagonal|VAlign=Up|"
        "Warning=high|WarningColor=none|Critical=|CriticalColor=$GGGGGG|Unknown=3";
    EXPECT_TRUE(SamePicture(PaintOf(kText, kW, kH, garbage, 42.5), PaintOf(kText, kW, kH, "", 42.5), kW));
    // The same after other values were set: each falls back to its default.
    EXPECT_TRUE(SamePicture(PaintOf(kText, kW, kH, "Align=Right|Decimal=3|Color=clRed|" + garbage, 42.5),
                            PaintOf(kText, kW, kH, "", 42.5), kW));
    // A face that is not installed gets the platform's default sans-serif
    // face, which the default font names here; sizes beyond 200 points
    // and flags that are not four digits are the defaults too.
    for (const char* font : {"No Such Face,10,0000", "DejaVu Sans,500,0000", "DejaVu Sans,10,11", "DejaVu Sans"})
        EXPECT_TRUE(SamePicture(PaintOf(kText, kW, kH, std::string("Font=") + font, 42.5),
                                PaintOf(kText, kW, kH, "", 42.5), kW))
            << font;
    EXPECT_FALSE(SamePicture(PaintOf(kText, kW, kH, "Font=DejaVu Sans,10,1000", 42.5),
                             PaintOf(kText, kW, kH, "", 42.5), kW))
        << "bold is taken";
}

TEST_F(TextPaint, KeepsThePaintContractsOfAVisual) {
    ExpectPaintContracts(kText, 42, "Prefix=A text far too long for its place: |Align=Center|VAlign=Bottom");
}

}  // namespace
