// Where nodes were read from, and lines and columns of offsets.
#include <gtest/gtest.h>

#include <nvdoc/Reader.h>
#include <nvdoc/TextPosition.h>

namespace {

using nv::TTextPosition;

// One index and the single look-up agree at every offset of a text with
// every kind of line end, a byte-order mark and characters of several bytes.
TEST(TextPosition, TheIndexAndTheSingleLookUpAgreeEverywhere) {
    const std::string text = "\xEF\xBB\xBF" "a\r\nb\xC3\xA4\rc\n\n\xE2\x82\xAC" "d\r";
    const nv::TLineIndex index(text);
    for (size_t offset = 0; offset <= text.size() + 2; ++offset) {
        const TTextPosition a = index.At(offset), b = nv::TextPositionAt(text, offset);
        EXPECT_EQ(a.Line, b.Line) << offset;
        EXPECT_EQ(a.Column, b.Column) << offset;
    }
    struct Case {
        size_t offset;
        int line, column;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{3, 1, 1}, Case{4, 1, 2}, Case{5, 1, 2}, Case{6, 2, 1}, Case{9, 2, 3},
                          Case{10, 3, 1}, Case{12, 4, 1}, Case{13, 5, 1}, Case{16, 5, 2}, Case{17, 5, 3},
                          Case{18, 6, 1}}) {
        const TTextPosition at = index.At(c.offset);
        EXPECT_EQ(at.Line, c.line) << c.offset;
        EXPECT_EQ(at.Column, c.column) << c.offset;
    }
}

// Each node read from text knows where its markup starts; nodes made in the
// editor do not.
TEST(TextPosition, NodesKeepTheOffsetOfTheirMarkup) {
    const std::string text = "<nml>\r\n <display><!-- c --><form>"
                             "<parameters><!--p--><left>1</left></parameters></form></display></nml>";
    auto tree = nv::ReadDocumentText(text, nv::TDocumentContext());
    const nv::TEdRawNode* nml = tree->Root()->GetChild(0);
    const nv::TEdRawNode* display = nml->GetChild(0);
    const nv::TEdRawNode* comment = display->GetChild(0);
    const nv::TEdRawNode* block = display->GetChild(1)->GetChild(0);
    EXPECT_EQ(nml->SourceOffset(), 0u);
    EXPECT_EQ(display->SourceOffset(), text.find("<display>"));
    EXPECT_EQ(comment->SourceOffset(), text.find("<!-- c"));
    EXPECT_EQ(block->GetChild(0)->SourceOffset(), text.find("<!--p"));
    EXPECT_EQ(block->GetChild(1)->SourceOffset(), text.find("<left>"));
    EXPECT_EQ(tree->Root()->SourceOffset(), nv::TEdRawNode::kNoSourceOffset);
    EXPECT_EQ(nml->GetChild(0)->AddChild(nv::ntForm)->SourceOffset(), nv::TEdRawNode::kNoSourceOffset);
}

}  // namespace
