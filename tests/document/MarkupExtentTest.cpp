// Where an element ends in well-formed text: what the layout check and the
// monitor cut out of a layout before reading it.
#include <gtest/gtest.h>

#include <string>

#include <nvdoc/MarkupExtent.h>

TEST(MarkupExtent, AnElementEndsAfterItsOwnEndTagWhateverItHolds) {
    const struct {
        const char* What;
        std::string Text;      // the element starts at 0; "|" follows its end
    } cases[] = {
        {"empty", "<visual name=\"a\"/>|<x/>"},
        {"nested of the same name", "<visual><visual></visual><visual/></visual>|</form>"},
        {"markup characters in a quoted value", "<visual name='a>b' t=\"</visual>\"></visual>|"},
        {"a comment, CDATA and an instruction", "<v><!-- </v> --><![CDATA[</v>]]><?pi </v>?></v>|<v/>"},
        {"text and line ends", "<v>\r\n  text\r\n</v >|"},
    };
    for (const auto& c : cases) {
        const size_t bar = c.Text.find('|');
        EXPECT_EQ(nv::ElementEndAt(c.Text, 0), bar) << c.What;
    }
    EXPECT_EQ(nv::StartTagEndAt("<form a=\">\" b='>'><v/></form>", 0), 18u);
}

TEST(MarkupExtent, AnElementThatDoesNotEndReachesTheEndOfTheText) {
    EXPECT_EQ(nv::ElementEndAt("<v><w></w>", 0), 10u);
    EXPECT_EQ(nv::StartTagEndAt("<v a=\">", 0), 7u);
}
