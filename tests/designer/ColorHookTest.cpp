// The document's colour hook takes the options library's full colour notation.
#include <gtest/gtest.h>

#include <nvdoc/Services.h>
#include <nvoptions/Color.hpp>

namespace {

TEST(ColorHook, TheDocumentReadsColoursThroughNmlTextToColor) {
    nv::TDocumentContext context;
    context.NmlTextToColor = &nv::NmlTextToColor;
    EXPECT_EQ(context.TextToColor("BtnFace"), nv::clBtnFace);
    EXPECT_EQ(context.TextToColor("clMoneyGreen"), nv::clMoneyGreen);
    EXPECT_EQ(context.TextToColor("$FF0000"), nv::clRed);
    EXPECT_EQ(context.TextToColor("nonsense"), nv::clWhite);
}

}  // namespace
