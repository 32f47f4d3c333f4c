// What the Bar plug-in tells a host about itself, and that every value its
// editors offer is taken.
#include "VisualTestSupport.h"

namespace {

using namespace vistest;

// Each Bar test holds a TRegisteredModule built from kBar for the whole of the test, so the checks
// below run against the Bar plug-in.
class BarDescription : public testing::Test {
protected:
    TRegisteredModule module{kBar};
};

// The Bar must answer its identity with the number 100 and the update name "bar.upd".
TEST_F(BarDescription, AnswersItsIdentity) { ExpectIdentity(kBar, 100, "bar.upd"); }

TEST_F(BarDescription, DescribesEveryParameterWithItsValueEditor) {
    // Each row gives a name, a default, a description (empty here), a flag that is true only for
    // the four threshold rows, the editor kind and its data. Rows of kind 1 carry pick-list
    // choices such as "HORIZONTAL|VERTICAL", and rows of kind 2 carry a "min|max" range such as
    // "0|100".
    ExpectParameters(kBar, {
                               {"Orientation", "Horizontal", "", false, 1, "HORIZONTAL|VERTICAL"},
                               {"Min", "0", "", false, 0, ""},
                               {"Max", "100", "", false, 0, ""},
                               {"Fill", "cllime", "", false, 3, ""},
                               {"Background", "clgray", "", false, 3, ""},
                               {"Border", "clsilver", "", false, 3, ""},
                               {"Segments", "0", "", false, 2, "0|100"},
                               {"ShowValue", "No", "", false, 1, "NO|YES"},
                               {"Font", "DejaVu Sans,8,0000", "", false, 6, ""},
                               {"TextColor", "clwhite", "", false, 3, ""},
                               {"Decimal", "0", "", false, 2, "0|10"},
                               {"Prefix", "", "", false, 0, ""},
                               {"Suffix", "", "", false, 0, ""},
                               {"Warning", "", "", true, 0, ""},
                               {"WarningColor", "clyellow", "", true, 3, ""},
                               {"Critical", "", "", true, 0, ""},
                               {"CriticalColor", "clred", "", true, 3, ""},
                           });
    ExpectDefaultsFileAgrees(kBar);
}

TEST_F(BarDescription, TakesEveryChoiceOfItsPickListsAndTheEndsOfItsRanges) {
    // Every choice of a pick list must be accepted at value 50.
    ExpectEveryChoiceTaken(kBar, "Orientation", "HORIZONTAL|VERTICAL", "", 50);
    ExpectEveryChoiceTaken(kBar, "ShowValue", "NO|YES", "", 50);
    // Each picture is 160 by 60 at value 50, so two pictures differ only in their configuration.
    const auto bar = [](const std::string& config) { return PaintOf(kBar, 160, 60, config, 50); };
    // Both ends of Segments' range 0|100, and 1, are accepted: each draws differently from the
    // default 0.
    EXPECT_FALSE(SamePicture(bar("Segments=100"), bar("Segments=0"), 160));
    EXPECT_FALSE(SamePicture(bar("Segments=1"), bar("Segments=0"), 160));
    // 101 is outside the range, so the value is refused and the default 0 is drawn instead.
    EXPECT_TRUE(SamePicture(bar("Segments=101"), bar("Segments=0"), 160)) << "beyond the range: the default";
    // Decimal's range is 0|10. 11 falls back to 0 and paints the same, while 10 paints different
    // digits.
    EXPECT_TRUE(SamePicture(bar("ShowValue=Yes|Decimal=11"), bar("ShowValue=Yes|Decimal=0"), 160));
    EXPECT_FALSE(SamePicture(bar("ShowValue=Yes|Decimal=10"), bar("ShowValue=Yes|Decimal=0"), 160));
}

}  // namespace
