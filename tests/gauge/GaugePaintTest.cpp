// The Gauge plug-in's behaviour where a user sees it: in the pixels it
// paints. A full circle (Sweep 360) in a square puts the dial's centre on the
// square's, so the angle of every painted pixel can be checked.
#include <algorithm>
#include <cmath>
#include <string>

#include "VisualTestSupport.h"

namespace {

using namespace vistest;

const uint32_t kLime = Argb(RGB(0, 255, 0));
const uint32_t kGray = Argb(RGB(0x80, 0x80, 0x80));
const uint32_t kYellow = Argb(RGB(255, 255, 0));
const uint32_t kBlack = Argb(RGB(0, 0, 0));
constexpr int32_t kSide = 160;
constexpr double kPi = 3.14159265358979323846;

class GaugePaint : public testing::Test {
protected:
    TRegisteredModule module{kGauge};
};

// The compass angle (degrees clockwise from the top) of a pixel's centre
// seen from the square's centre.
double CompassOf(int32_t x, int32_t y) {
    const double a = std::atan2(x + 0.5 - kSide / 2.0, kSide / 2.0 - (y + 0.5)) * 180 / kPi;
    return a < 0 ? a + 360 : a;
}

// Whether an angle lies on the arc from `from` over a signed span, allowing
// `slack` degrees at either end for the smoothed ends.
bool OnArc(double angle, double from, double span, double slack) {
    const double lo = span >= 0 ? from : from + span, length = std::fabs(span);
    const double d = std::fmod(std::fmod(angle - lo + slack, 360) + 360, 360);
    return d <= length + 2 * slack;
}

struct TColours {
    int count = 0;
    bool allOnArc = true;
};

TColours PixelsOn(const std::vector<uint32_t>& pixels, uint32_t colour, double from, double span) {
    TColours c;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            if (pixels[size_t(y) * kSide + size_t(x)] == colour) {
                ++c.count;
                if (!OnArc(CompassOf(x, y), from, span, 1.5)) c.allOnArc = false;
            }
    return c;
}

TEST_F(GaugePaint, TheValueFillsTheScaleFromStartAndTheTrackTheRest) {
    struct Case {
        const char* config;
        double value;
        double from, span;  // of the value's part
    };
    const Case cases[] = {
        {"Start=0|Sweep=360", 25, 0, 90},
        {"Start=0|Sweep=360", 50, 0, 180},
        {"Start=90|Sweep=360", 75, 90, 270},
        {"Start=0|Sweep=-360", 25, 0, -90},
        {"Start=0|Sweep=360|Min=100|Max=200", 150, 0, 180},
        {"Start=0|Sweep=360|Min=-1|Max=1", -0.5, 0, 90},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.config << " " << k.value);
        const std::vector<uint32_t> pixels = PaintOf(kGauge, kSide, kSide, std::string(k.config) + "|Font=DejaVu Sans,6,0000", k.value);
        const TColours value = PixelsOn(pixels, kLime, k.from, k.span);
        const TColours track = PixelsOn(pixels, kGray, k.from + k.span, (k.span >= 0 ? 360 : -360) - k.span);
        EXPECT_TRUE(value.allOnArc);
        EXPECT_TRUE(track.allOnArc);
        // The band is about ten pixels wide on a circle of radius 74.
        const double ring = 2 * kPi * 74 * 10;
        EXPECT_NEAR(value.count, ring * std::fabs(k.span) / 360, ring * 0.12);
        EXPECT_NEAR(track.count, ring * (360 - std::fabs(k.span)) / 360, ring * 0.12);
    }
}

TEST_F(GaugePaint, ValuesBeyondTheScaleAreDrawnAtItsEndsAndShownAsTheyAre) {
    const auto gauge = [](const std::string& config, double value) {
        return PaintOf(kGauge, kSide, kSide, config, value);
    };
    EXPECT_TRUE(SamePicture(gauge("", 150), gauge("Max=150", 150), kSide)) << "full, and written 150";
    EXPECT_TRUE(SamePicture(gauge("", -20), gauge("Min=-20", -20), kSide)) << "empty, and written -20";
    const TColours none = PixelsOn(gauge("Start=0|Sweep=360", -20), kLime, 0, 0);
    EXPECT_EQ(none.count, 0);
    // Without a scale (Min not below Max) the default 0 to 100 is used.
    EXPECT_TRUE(SamePicture(gauge("Min=5|Max=5", 64), gauge("", 64), kSide));
    EXPECT_TRUE(SamePicture(gauge("Min=100|Max=0", 64), gauge("", 64), kSide));
}

TEST_F(GaugePaint, ANeedlePointsAtTheValue) {
    const std::vector<uint32_t> pixels =
        PaintOf(kGauge, kSide, kSide, "Style=Needle|Start=0|Sweep=360|Font=DejaVu Sans,6,0000", 25);
    const auto at = [&](int x, int y) { return pixels[size_t(y) * kSide + size_t(x)]; };
    for (int r = 10; r < 60; r += 7) {
        EXPECT_EQ(at(80 + r, 79), kLime) << "along the ray to the right, at " << r;
        EXPECT_NE(at(79, 79 - r), kLime) << "not up, at " << r;
    }
    const TColours track = PixelsOn(pixels, kGray, 0, 360);
    EXPECT_GT(track.count, 3000) << "the whole scale";
}

TEST_F(GaugePaint, ThresholdsColourTheValueAndTheTextStandsInTheMiddle) {
    const std::string config = "Start=0|Sweep=360|Warning=70|Critical=90";
    EXPECT_GT(PixelsOn(PaintOf(kGauge, kSide, kSide, config, 75), kYellow, 0, 270).count, 1000);
    EXPECT_EQ(PixelsOn(PaintOf(kGauge, kSide, kSide, config, 75), kLime, 0, 0).count, 0);
    EXPECT_GT(PixelsOn(PaintOf(kGauge, kSide, kSide, config, 50), kLime, 0, 180).count, 1000);

    // A text that is no number: no value on the scale, the text in the middle.
    const std::vector<uint32_t> text = PaintOfText(kGauge, kSide, kSide, config + "|Font=DejaVu Sans,20,1000", "n/a");
    EXPECT_EQ(PixelsOn(text, kLime, 0, 0).count + PixelsOn(text, kYellow, 0, 0).count, 0);
    int left = kSide, right = 0, top = kSide, bottom = 0;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            if (text[size_t(y) * kSide + size_t(x)] == Argb(RGB(255, 255, 255))) {
                left = std::min(left, int(x));
                right = std::max(right, int(x));
                top = std::min(top, int(y));
                bottom = std::max(bottom, int(y));
            }
    EXPECT_NEAR(left + right, kSide - 1, 4);
    EXPECT_NEAR(top + bottom, kSide - 1, 10);
}

TEST_F(GaugePaint, TrackAndBackgroundMayBeLeftOut) {
    EXPECT_EQ(PixelsOn(PaintOf(kGauge, kSide, kSide, "Track=clNone|Start=0|Sweep=360", 25), kGray, 0, 0).count, 0);

    const uint32_t panel = Argb(RGB(0x34, 0x50, 0x6E));
    const std::string config = "Background=clNone|Start=0|Sweep=360";
    TInstance instance(kGauge, kSide, kSide, panel);
    instance.Configure(config);
    instance.Number(90);
    instance.Paint();
    EXPECT_EQ(instance.Window().At(0, 0), panel);
    EXPECT_EQ(instance.Window().At(kSide - 1, kSide - 1), panel);
    // A lower value without the host painting first: the track shows again.
    instance.Number(10);
    instance.Paint();
    TInstance fresh(kGauge, kSide, kSide, panel);
    fresh.Configure(config);
    fresh.Number(10);
    fresh.Paint();
    EXPECT_TRUE(SamePicture(instance.Pixels(), fresh.Pixels(), kSide));
}

TEST_F(GaugePaint, UnusableValuesFallBackToTheDefaults) {
    const std::string garbage =
        "Start=abc|Sweep=0|Min=x|Max=|Thickness=-5|Style=Sideways|Fill=none|Track=clDefault|Background=#000|"
        "Font=,,|TextColor=?|Decimal=-1|Warning=w";
    const auto gauge = [](const std::string& config) { return PaintOf(kGauge, kSide, 120, config, 64); };
    EXPECT_TRUE(SamePicture(gauge(garbage), gauge(""), kSide));
    EXPECT_TRUE(SamePicture(gauge("Style=Needle|Start=90|Thickness=3|" + garbage), gauge(""), kSide));
    for (const char* beyond : {"Sweep=400", "Sweep=-360.5", "Start=1e9", "Thickness=101"})
        EXPECT_TRUE(SamePicture(gauge(beyond), gauge(""), kSide)) << beyond;
    // Too small a place for a dial: the background and what of the text fits.
    TInstance tiny(kGauge, 8, 8);
    tiny.Number(64);
    tiny.Paint();
    EXPECT_EQ(std::count(tiny.Pixels().begin(), tiny.Pixels().end(), kLime), 0);
    EXPECT_EQ(tiny.Window().At(0, 0), kBlack);
}

TEST_F(GaugePaint, KeepsThePaintContractsOfAVisual) {
    ExpectPaintContracts(kGauge, 64, "Prefix=A text far too long for the gauge |Thickness=100");
}

}  // namespace
