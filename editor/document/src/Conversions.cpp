/*
 * Converts between text and numbers, GUID text and UTF-8 bytes without depending on the C
 * library's locale. TryStrToInt reads decimal or "$"/"0x" hexadecimal integers, TryStrToFloat
 * reads strict decimal floats, and ParseCoordinate tries the integer form before a rounded float.
 * FormatFloatGeneral writes doubles with 15 significant digits and an upper-case, unpadded
 * exponent. The functions share no state.
 */
#include "nvdoc/Conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace nv {

namespace {

// Returns -1 for any non-hex character, which makes the callers reject the whole text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Skips leading blanks and tabs but not trailing ones, so "12 " fails. A sign may come before the
// "$" or "0x" prefix, so "-$10" gives -16. value is written only on success.
bool TryStrToInt(std::string_view text, int& value) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Rejects text with no digits after the sign and prefix, such as "", "-" and "$".
    if (i >= text.size()) return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int d = base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0) return false;
        magnitude = magnitude * base + d;
        // The value is checked against 0xFFFFFFFF after each digit, so the int64 never overflows.
        // "4294967296" fails here.
        if (magnitude > int64_t(std::numeric_limits<uint32_t>::max())) return false;
    }
    int64_t v = negative ? -magnitude : magnitude;
    if (base == 16 && !negative && v > std::numeric_limits<int32_t>::max()) {
        // Hexadecimal text spells the bit pattern ($FFFFFFFF is -1).
        value = int32_t(uint32_t(v));
        return true;
    }
    // Decimal "2147483648" fails here, while "-$80000000" passes as INT_MIN, because only unsigned
    // hexadecimal wraps.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = int(v);
    return true;
}

// Trims blanks at both ends, unlike TryStrToInt. ".5" and "5." are accepted, but ".", "1e" and
// "1e+" are not.
bool TryStrToFloat(std::string_view text, double& value) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    if (b == e) return false;
    // Only digits, sign, one decimal point and an exponent: a general
    // conversion would also take hexadecimal, inf and nan.
    std::string s(text.substr(b, e - b));
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    // from_chars ignores the C library's locale: "12.6" is 12.6 under every
    // locale, where strtod would stop at the "." under a comma-decimal one.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [end, error] = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too small to hold reads as zero, as strtod gives; too large is no number.
        const size_t exponent = s.find_first_of("eE");
        // The checks above guarantee a digit or sign after the "e". "1e-400" therefore reads as 0,
        // and "1e400" fails.
        if (exponent == std::string::npos || s[exponent + 1] != '-') return false;
        value = 0;
        return true;
    }
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// "12" gives Integer. "12.5" gives Rounded 12 and "13.5" gives Rounded 14. "1e10" is Invalid
// because it lies outside int. value stays untouched when the result is Invalid.
TCoordinateKind ParseCoordinate(std::string_view text, int& value) {
    if (TryStrToInt(text, value)) return TCoordinateKind::Integer;
    double d = 0;
    if (TryStrToFloat(text, d)) {
        double r = std::nearbyint(d);  // the default rounding mode: halves to even
        if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max()))
            return TCoordinateKind::Invalid;
        value = int(r);
        return TCoordinateKind::Rounded;
    }
    return TCoordinateKind::Invalid;
}

// 0.1 gives "0.1", 1e20 gives "1E20", and 1e-5 gives "1E-5"; plain results such as "123.25" are
// returned as they are.
std::string FormatFloatGeneral(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // As "%.15g" in the C locale, whatever locale the program runs under:
    // these texts go into parameter strings that are read back as numbers.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, written.ptr);
    size_t e = s.find('e');
    if (e == std::string::npos) return s;
    // 1e+20 -> 1E20, 1e-05 -> 1E-5
    std::string mantissa = s.substr(0, e);
    std::string exponent = s.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    size_t nz = exponent.find_first_not_of('0');
    // An exponent made only of zeros becomes "0".
    exponent = nz == std::string::npos ? "0" : exponent.substr(nz);
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}

std::string GuidToText(const GUID& g) {
    char buf[NV_GUID_STRING_LENGTH] = {};
    StringFromGUID2(&g, buf, int(sizeof buf));
    return buf;
}

// Writes one to four bytes depending on the code-point range. For example, U+00E9 gives C3 A9, and
// code points from 0x10000 take four bytes.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace nv
