/*
 * Checks the text form of GUIDs in both directions. StringFromGUID2 and nv::guidToString write the
 * braced, upper-case registry form, and CLSIDFromString and nv::guidFromString read it back in any
 * letter case. nv::frame::guidLiteral must give at compile time what the runtime parser gives. The
 * tests also fix the failure contract: a buffer that is too small or null yields 0 and is left
 * untouched, and malformed text yields E_INVALIDARG with the output GUID zeroed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <nv2/frame/GuidLiteral.h>
#include <nvplatform/ComPtr.hpp>

namespace {

// The expected text in the first test spells these fields in order: Data1, the two 16-bit groups,
// then the eight Data4 bytes, split 2 and 6 by the last dash.
constexpr GUID kCpuInfo{0xBC0ED0ED, 0x4443, 0x4FD6, {0x8A, 0x7C, 0xBC, 0xA7, 0x2B, 0x8A, 0x58, 0xC9}};

TEST(GuidText, RegistryFormIsUpperCaseWithBraces) {
    char text[NV_GUID_STRING_LENGTH];
    // The returned count equals NV_GUID_STRING_LENGTH, the array size, so it includes the
    // terminating zero; a buffer of exactly this size is the smallest that succeeds.
    ASSERT_EQ(StringFromGUID2(&kCpuInfo, text, sizeof text), NV_GUID_STRING_LENGTH);
    EXPECT_STREQ(text, "{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}");

    GUID zero{};
    EXPECT_EQ(nv::guidToString(zero), "{00000000-0000-0000-0000-000000000000}");

    // This buffer is one byte short, so the call must return 0 rather than truncate; the memset
    // lets the next check see that not even the first byte was written.
    char small[NV_GUID_STRING_LENGTH - 1];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(StringFromGUID2(&kCpuInfo, small, sizeof small), 0);
    EXPECT_EQ(small[0], 'x') << "a too small buffer is left untouched";
    EXPECT_EQ(StringFromGUID2(nullptr, text, sizeof text), 0);
    EXPECT_EQ(StringFromGUID2(&kCpuInfo, nullptr, 100), 0);
}

TEST(GuidText, ParsesEitherCaseAndRoundTrips) {
    for (const char* text : {"{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}", "{bc0ed0ed-4443-4fd6-8a7c-bca72b8a58c9}",
                             "{bC0eD0Ed-4443-4Fd6-8A7c-BCa72b8A58C9}"}) {
        GUID g{};
        ASSERT_EQ(CLSIDFromString(text, &g), S_OK) << text;
        EXPECT_TRUE(g == kCpuInfo) << text;
    }
    // Leading zeros in Data1 and the 0x00, 0xFF and 0xFFFF values make the round trip check zero
    // padding and both ends of each field's range.
    const GUID odd{0x00000001, 0xFFFF, 0x0A0B, {0xFF, 0x00, 0x10, 0x01, 0xAB, 0xCD, 0xEF, 0x7F}};
    auto back = nv::guidFromString(nv::guidToString(odd));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == odd);
}

TEST(GuidText, BadTextIsAnErrorAndZeroesTheResult) {
    const char* bad[] = {
        "",
        "{",
        "BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9",      // no braces
        "{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9",     // no closing brace
        "{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}x",   // trailing text
        " {BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}",   // leading space
        "{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C}",     // one digit short
        "{BC0ED0ED-4443-4FD6-8A7CBCA72B8A58C9A}",    // dash misplaced
        "{BC0ED0ED_4443-4FD6-8A7C-BCA72B8A58C9}",    // wrong separator
        "{BC0ED0EG-4443-4FD6-8A7C-BCA72B8A58C9}",    // not hexadecimal
        "{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58 9}",    // space inside
        "{+C0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}",    // sign
        "(BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9)",    // other brackets
        "{0xC0ED0E-4443-4FD6-8A7C-BCA72B8A58C9}",    // C prefix
    };
    for (const char* text : bad) {
        // g starts from a non-zero GUID, so the zero check below proves that a failed parse
        // cleared it rather than leaving it as it was.
        GUID g = kCpuInfo;
        EXPECT_EQ(CLSIDFromString(text, &g), E_INVALIDARG) << '"' << text << '"';
        EXPECT_TRUE(g == GUID{}) << '"' << text << '"';
        EXPECT_FALSE(nv::guidFromString(text).has_value()) << '"' << text << '"';
    }
    GUID g = kCpuInfo;
    EXPECT_EQ(CLSIDFromString(nullptr, &g), E_INVALIDARG);
    EXPECT_TRUE(g == GUID{});
    // A null output pointer is reported as E_POINTER, an error distinct from bad text.
    EXPECT_EQ(CLSIDFromString("{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}", nullptr), E_POINTER);
}

TEST(GuidText, FrameLiteralMatchesTheRuntimeParser) {
    // constexpr forces the literal parser to run at compile time; the mixed-case text must still
    // give kCpuInfo, which is checked by static_assert and again at run time.
    constexpr GUID literal = nv::frame::guidLiteral("{bc0ed0ed-4443-4FD6-8A7C-BCA72B8A58C9}");
    static_assert(literal.Data1 == 0xBC0ED0ED && literal.Data4[7] == 0xC9);
    EXPECT_TRUE(literal == kCpuInfo);
}

}  // namespace
