// Characters and names of XML 1.0 in UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nv::detail {

// Decodes the UTF-8 sequence at p (before end) whose first byte is 0x80 or
// above. Answers its length, or 0 when it is no well-formed sequence (a stray
// or missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
inline size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, uint32_t& cp) {
    const unsigned char c = p[0];
    size_t n;
    uint32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (size_t(end - p) < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// The Char production: tab, line feed, carriage return and everything from
// U+0020 on except the surrogates, U+FFFE and U+FFFF.
inline bool IsXmlChar(uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Whether a character of U+0080 or above may start a name, or stand in one.
bool IsNonAsciiNameStart(uint32_t cp);
bool IsNonAsciiNameChar(uint32_t cp);

}  // namespace nv::detail
