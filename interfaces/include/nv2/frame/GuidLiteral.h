// Class identifiers written as registry text in source, checked and turned
// into a GUID by the compiler: a typo in a plug-in's CLSID fails the build.
#pragma once

#include <nvplatform/com.h>

namespace nv::frame {

namespace detail {
constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
template <typename T>
constexpr T hexField(const char* text, int at, int digits) {
    T value = 0;
    for (int i = 0; i < digits; ++i) {
        int d = hexDigit(text[at + i]);
        if (d < 0) throw "a class identifier holds a character that is not hexadecimal";
        value = static_cast<T>((value << 4) | static_cast<T>(d));
    }
    return value;
}
}  // namespace detail

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (either case) to a GUID. In a
// constant expression a malformed text is a compile error.
template <size_t N>
constexpr GUID guidLiteral(const char (&text)[N]) {
    if (N != NV_GUID_STRING_LENGTH) throw "a class identifier must read {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
        text[37] != '}')
        throw "a class identifier must read {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    GUID g{};
    g.Data1 = detail::hexField<uint32_t>(text, 1, 8);
    g.Data2 = detail::hexField<uint16_t>(text, 10, 4);
    g.Data3 = detail::hexField<uint16_t>(text, 15, 4);
    g.Data4[0] = detail::hexField<uint8_t>(text, 20, 2);
    g.Data4[1] = detail::hexField<uint8_t>(text, 22, 2);
    for (int i = 0; i < 6; ++i) g.Data4[2 + i] = detail::hexField<uint8_t>(text, 25 + 2 * i, 2);
    return g;
}

}  // namespace nv::frame
