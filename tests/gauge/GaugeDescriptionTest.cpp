// What the Gauge plug-in tells a host about itself, and that every value its
// editors offer is taken.
#include "VisualTestSupport.h"

namespace {

using namespace vistest;

// Each test holds a TRegisteredModule built from kGauge for the fixture's lifetime, and every
// helper call below names the same kGauge.
class GaugeDescription : public testing::Test {
protected:
    TRegisteredModule module{kGauge};
};

TEST_F(GaugeDescription, AnswersItsIdentity) { ExpectIdentity(kGauge, 100, "gauge.upd"); }

TEST_F(GaugeDescription, DescribesEveryParameterWithItsValueEditor) {
    // Each entry is a name, a default, a description, a flag, an editor kind and its choices. The
    // flag is set only on Warning, Critical and their colours. Kind 1 carries a pick list such as
    // RING|NEEDLE and kind 2 a low|high range such as 1|100. The colour entries use kind 3 and
    // Font uses kind 6.
    ExpectParameters(kGauge, {
                                 {"Start", "225", "", false, 0, ""},
                                 {"Sweep", "270", "", false, 0, ""},
                                 {"Min", "0", "", false, 0, ""},
                                 {"Max", "100", "", false, 0, ""},
                                 {"Thickness", "10", "", false, 2, "1|100"},
                                 {"Style", "Ring", "", false, 1, "RING|NEEDLE"},
                                 {"Fill", "cllime", "", false, 3, ""},
                                 {"Track", "clgray", "", false, 3, ""},
                                 {"Background", "clblack", "", false, 3, ""},
                                 {"Font", "DejaVu Sans,12,0000", "", false, 6, ""},
                                 {"TextColor", "clwhite", "", false, 3, ""},
                                 {"Decimal", "0", "", false, 2, "0|10"},
                                 {"Prefix", "", "", false, 0, ""},
                                 {"Suffix", "", "", false, 0, ""},
                                 {"Warning", "", "", true, 0, ""},
                                 {"WarningColor", "clyellow", "", true, 3, ""},
                                 {"Critical", "", "", true, 0, ""},
                                 {"CriticalColor", "clred", "", true, 3, ""},
                             });
    ExpectDefaultsFileAgrees(kGauge);
}

TEST_F(GaugeDescription, TakesEveryChoiceOfItsPickListAndTheEndsOfItsRanges) {
    // Every choice in RING|NEEDLE must be accepted when a gauge shows 64.
    ExpectEveryChoiceTaken(kGauge, "Style", "RING|NEEDLE", "", 64);
    // Paints a 160 x 60 gauge showing 64; the empty configuration gives the default picture the
    // others are compared against.
    const auto gauge = [](const std::string& config) { return PaintOf(kGauge, 160, 60, config, 64); };
    // Both ends of Thickness's 1|100 range must be taken and so differ from the default thickness
    // of 10.
    EXPECT_FALSE(SamePicture(gauge("Thickness=1"), gauge(""), 160));
    EXPECT_FALSE(SamePicture(gauge("Thickness=100"), gauge(""), 160));
    // Values outside 1..100 are not clamped to the nearer end: they paint exactly like the default
    // of 10.
    for (const char* beyond : {"Thickness=0", "Thickness=101", "Thickness=-5"})
        EXPECT_TRUE(SamePicture(gauge(beyond), gauge(""), 160)) << beyond << ": the default";
    // The top of Decimal's 0|10 range must be taken, giving a picture other than the default 0.
    EXPECT_FALSE(SamePicture(gauge("Decimal=10"), gauge(""), 160));
}

}  // namespace
