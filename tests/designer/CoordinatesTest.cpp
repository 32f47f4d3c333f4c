/*
 * Table-driven checks of two designer helpers: ParseCoordinate, which sorts text into integer,
 * rounded or invalid coordinates with a value, and NodeTypeName, which maps a node type number to
 * its display name. Each table is walked in a loop that prints the failing input.
 */
#include <gtest/gtest.h>

#include <nvdesigner/Coordinates.hpp>
#include <nvdesigner/NodeTypeName.hpp>

namespace {

using nv::TCoordinateKind;

// The table shows the rules: integers accept a sign, a leading space and $ hex ("$1F" is 31),
// while a trailing space makes the text parse as a real. Reals round halves to the even neighbour
// (12.5 gives 12, 13.5 gives 14, -2.5 gives -2). The range is asymmetric, since "-2147483648" is
// accepted and "2147483648" is not. Values past int32 such as "1e300", nan, inf, 0x hex, comma
// decimals and trailing units are Invalid with value 0.
TEST(ParseCoordinate, IntegersRoundedAndInvalid) {
    struct Case {
        const char* text;
        TCoordinateKind kind;
        int32_t value;
    };
    const Case cases[] = {
        {"12", TCoordinateKind::Integer, 12},
        {"-7", TCoordinateKind::Integer, -7},
        {"+5", TCoordinateKind::Integer, 5},
        {" 42", TCoordinateKind::Integer, 42},
        {"$1F", TCoordinateKind::Integer, 31},
        {"-2147483648", TCoordinateKind::Integer, INT32_MIN},
        {"12.7", TCoordinateKind::Rounded, 13},
        {"12.5", TCoordinateKind::Rounded, 12},  // halves go to the even neighbour
        {"13.5", TCoordinateKind::Rounded, 14},
        {"-2.5", TCoordinateKind::Rounded, -2},
        {"1e2", TCoordinateKind::Rounded, 100},
        {"12 ", TCoordinateKind::Rounded, 12},
        {".5", TCoordinateKind::Rounded, 0},
        {"abc", TCoordinateKind::Invalid, 0},
        {"", TCoordinateKind::Invalid, 0},
        {"12px", TCoordinateKind::Invalid, 0},
        {"1,5", TCoordinateKind::Invalid, 0},
        {"2147483648", TCoordinateKind::Invalid, 0},
        {"1e300", TCoordinateKind::Invalid, 0},
        {"nan", TCoordinateKind::Invalid, 0},
        {"inf", TCoordinateKind::Invalid, 0},
        {"0x10", TCoordinateKind::Invalid, 0},
    };
    for (const auto& c : cases) {
        const nv::TCoordinate r = nv::ParseCoordinate(c.text);
        EXPECT_EQ(r.Kind, c.kind) << '"' << c.text << '"';
        EXPECT_EQ(r.Value, c.value) << '"' << c.text << '"';
    }
}

// The type is masked to its low 7 bits first: 0x81 gives 1 (Form), 0x80|17 gives 17 (#text), and
// -1 gives 127; every number from 18 to 127 is Undefined.
TEST(NodeTypeName, DisplayNamesOfTheKinds) {
    struct Case {
        int type;
        const char* name;
    };
    const Case cases[] = {
        {0, "Undefined"}, {1, "Form"},      {2, "NML"},     {3, "Display"},         {4, "Visual"},
        {5, "Sensor"},    {6, "Text"},      {7, "ParameterBlock"}, {8, "Parameter"}, {9, "Content"},
        {10, "Events"},   {11, "EventHandler"}, {12, "Action"}, {13, "Execute"},    {14, "Reserved"},
        {15, "Comment"},  {16, "NMLx"},     {17, "#text"},  {18, "Undefined"},      {127, "Undefined"},
        {0x81, "Form"},  // only the low 7 bits count
        {0x80 | 17, "#text"}, {-1, "Undefined"},
    };
    for (const auto& c : cases) EXPECT_EQ(nv::NodeTypeName(c.type), c.name) << c.type;
}

}  // namespace
