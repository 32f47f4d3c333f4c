/*
 * Checks the two-way mapping between TColor values and their text form. Named colours print as
 * their bare name, other RGB values as $RRGGBB, and unnamed system colours as their full
 * eight-digit value. Parsing accepts names with or without the cl prefix in any case. A $ followed
 * by six hex digits is read as RGB, and the two- and eight-digit forms are read as the raw value.
 * Anything unreadable gives clWhite.
 */
#include <gtest/gtest.h>

#include <nvoptions/Color.hpp>

namespace {

using namespace nv;

// MakeSystemColor(25) has no name, so it prints as $FF000019, where 0x19 is 25.
TEST(ColorText, ColourToText) {
    struct Case {
        TColor color;
        const char* text;
    };
    const Case cases[] = {
        {clRed, "Red"},
        {clBtnFace, "BtnFace"},
        {clWhite, "White"},
        {clBlack, "Black"},
        {clNone, "None"},
        {clSilver, "Silver"},  // clLtGray is the same value; the first name wins
        {cl3DDkShadow, "3DDkShadow"},
        {clMenuBar, "MenuBar"},
        {RGBColor(0x12, 0xAB, 0x0F), "$12AB0F"},
        {RGBColor(1, 2, 3), "$010203"},
        {MakeSystemColor(25), "$FF000019"},  // unnamed system colour keeps its value
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToNmlText(c.color), c.text) << std::hex << c.color;
}

// $FF00000F has eight digits, so it is taken as the platform value, which here equals clBtnFace.
// Empty text, unknown names, a lone $, bad digits, nine digits and plain decimal all fall back to
// clWhite.
TEST(ColorText, TextToColour) {
    struct Case {
        const char* text;
        TColor color;
    };
    const Case cases[] = {
        {"Red", clRed},
        {"clRed", clRed},
        {"CLRED", clRed},
        {"red", clRed},
        {"clnone", clNone},
        {"BtnFace", clBtnFace},
        {"LtGray", clSilver},
        {"$FF0000", clRed},           // $RRGGBB
        {"$0000ff", clBlue},
        {"$12AB0F", RGBColor(0x12, 0xAB, 0x0F)},
        {"$FF00000F", clBtnFace},     // any other length: the platform value itself
        {"$80", TColor(0x80)},
        {"", clWhite},
        {"Banana", clWhite},
        {"clBanana", clWhite},
        {"$", clWhite},
        {"$GGGGGG", clWhite},
        {"$123456789", clWhite},
        {"255", clWhite},
    };
    for (const auto& c : cases) EXPECT_EQ(NmlTextToColor(c.text), c.color) << '"' << c.text << '"';
}

// $FF0000 parses to clRed, and printing prefers the name, so the round trip changes the text but
// not the colour.
TEST(ColorText, PureRedFromHexComesBackAsItsName) {
    EXPECT_EQ(ColorToNmlText(NmlTextToColor("$FF0000")), "Red");
}

// Indices 0 to 30 cover system colours both with and without names, and each must parse back to
// itself. Plain RGB values, clDefault and a value with a non-zero high byte must survive too.
TEST(ColorText, EveryNameAndEveryUnnamedColourRoundTrips) {
    for (int i = 0; i <= 30; ++i) {
        const TColor c = MakeSystemColor(i);
        EXPECT_EQ(NmlTextToColor(ColorToNmlText(c)), c) << i;
    }
    for (TColor c : {TColor(0x123456), TColor(0x000001), clMoneyGreen, clDefault, TColor(0x02FF0000)})
        EXPECT_EQ(NmlTextToColor(ColorToNmlText(c)), c) << std::hex << c;
}

// ColorToArgb adds an opaque alpha byte and resolves clWindow to a painting value. ColorToRGB of
// system index 200 gives 0.
TEST(ColorText, PaintingValues) {
    EXPECT_EQ(ColorToArgb(clRed), 0xFFFF0000u);
    EXPECT_EQ(ColorToArgb(clBlue), 0xFF0000FFu);
    EXPECT_EQ(ColorToArgb(clWindow), 0xFFFFFFFFu);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0u);
    EXPECT_EQ(ColorToRGB(MakeSystemColor(200)), 0u);
}

}  // namespace
