/*
 * Turns the text of a position or size into a coordinate. ParseCoordinate first tries
 * ParseInteger, which accepts decimal or "$"-prefixed hexadecimal whole numbers. Only when that
 * fails does it try ParseFloat and round the result. Neither helper keeps state, so the order of
 * the two tries alone decides the kind: "12" is Integer, while "12.0" and " 12 " are Rounded
 * because ParseInteger refuses trailing blanks.
 */
#include "nvdesigner/Coordinates.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace nv {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Optional leading blanks, an optional sign, decimal digits or "$" and
// hexadecimal digits, nothing after.
bool ParseInteger(std::string_view text, int32_t& out) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // This also refuses a bare sign or a lone "$", such as "-" or "+$".
    if (i == text.size()) return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d = (c >= '0' && c <= '9') ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0) return false;
        value = value * base + d;
        // The bound is one past the int32 maximum so that "-2147483648" still parses; a positive
        // 2147483648 passes here and is refused once the sign is applied. Stopping early also
        // keeps value from overflowing on long digit strings.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return false;
    out = int32_t(value);
    return true;
}

// A decimal number with "." as separator and an optional exponent, blanks
// allowed around it; no infinities, no NaN, no hexadecimal.
bool ParseFloat(std::string_view text, double& out) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    std::string_view body = text.substr(begin, end - begin);
    // from_chars does not accept a leading '+', so it is removed here; a leading '-' is left for
    // from_chars to read.
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    if (body.empty()) return false;
    // The character filter keeps out words such as "inf" and "nan", which from_chars would
    // otherwise accept.
    for (char c : body)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
    auto result = std::from_chars(body.data(), body.data() + body.size(), out, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == body.data() + body.size() && std::isfinite(out);
}

}  // namespace

TCoordinate ParseCoordinate(std::string_view text) {
    int32_t whole = 0;
    if (ParseInteger(text, whole)) return {TCoordinateKind::Integer, whole};
    double number = 0;
    if (ParseFloat(text, number)) {
        double rounded = std::nearbyint(number);  // the default rounding mode sends halves to even
        // The range is checked in double before the cast, because converting an out-of-range
        // double to int32_t is undefined; 3e9 therefore gives Invalid, and 2.5 gives 2 while 3.5
        // gives 4.
        if (rounded >= double(std::numeric_limits<int32_t>::min()) &&
            rounded <= double(std::numeric_limits<int32_t>::max()))
            return {TCoordinateKind::Rounded, int32_t(rounded)};
    }
    return {TCoordinateKind::Invalid, 0};
}

}  // namespace nv
