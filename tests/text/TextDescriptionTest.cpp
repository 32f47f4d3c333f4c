// What the Text plug-in tells a host about itself, and that every value its
// editors offer is taken.
#include "VisualTestSupport.h"

namespace {

using namespace vistest;

// Holds the Text module registered for the whole of each test, so instances can be created by
// class ID.
class TextDescription : public testing::Test {
protected:
    TRegisteredModule module{kText};
};

// Identity checks: version 100 and the update file name the update URL must end in.
TEST_F(TextDescription, AnswersItsIdentity) { ExpectIdentity(kText, 100, "text.upd"); }

TEST_F(TextDescription, DescribesEveryParameterWithItsValueEditor) {
    // Each row is name, default, description, optional, editor kind and choices. The description
    // is not compared here; ExpectParameters requires it to be longer than ten characters and
    // different from the others. Decimal's editor takes a range given as "0|10".
    ExpectParameters(kText, {
                                {"Prefix", "", "", false, 0, ""},
                                {"Suffix", "", "", false, 0, ""},
                                {"Decimal", "0", "", false, 2, "0|10"},
                                {"Scale", "None", "", false, 1, "NONE|BYTES|RATE"},
                                {"Font", "DejaVu Sans,10,0000", "", false, 6, ""},
                                {"Color", "clwhite", "", false, 3, ""},
                                {"Background", "clblack", "", false, 3, ""},
                                {"Align", "Left", "", false, 1, "LEFT|CENTER|RIGHT"},
                                {"VAlign", "Middle", "", false, 1, "TOP|MIDDLE|BOTTOM"},
                                {"Warning", "", "", true, 0, ""},
                                {"WarningColor", "clyellow", "", true, 3, ""},
                                {"Critical", "", "", true, 0, ""},
                                {"CriticalColor", "clred", "", true, 3, ""},
                            });
    ExpectDefaultsFileAgrees(kText);
}

TEST_F(TextDescription, TakesEveryChoiceOfItsPickListsAndTheEndsOfItsRange) {
    // The value 2048 is large enough for the three scales to paint differently.
    ExpectEveryChoiceTaken(kText, "Scale", "NONE|BYTES|RATE", "", 2048);
    ExpectEveryChoiceTaken(kText, "Align", "LEFT|CENTER|RIGHT", "", 7);
    ExpectEveryChoiceTaken(kText, "VAlign", "TOP|MIDDLE|BOTTOM", "", 7);
    const auto decimals = [](const std::string& d) { return PaintOf(kText, 160, 60, "Decimal=" + d, 1.5); };
    // With Decimal=0, the value 1.5 must paint exactly like the text "2".
    EXPECT_TRUE(SamePicture(decimals("0"), PaintOfText(kText, 160, 60, "", "2"), 160)) << "1.5 to the even 2";
    EXPECT_TRUE(SamePicture(decimals("10"), PaintOfText(kText, 160, 60, "", "1.5000000000"), 160));
    // Values outside 0..10 paint like the default, Decimal=0.
    EXPECT_TRUE(SamePicture(decimals("11"), decimals("0"), 160)) << "beyond the range: the default";
    EXPECT_TRUE(SamePicture(decimals("-1"), decimals("0"), 160));
}

}  // namespace
