/*
 * Parses the integers and decimals of configuration and results, and rounds results to 32-bit
 * integers without depending on the rounding mode. Only the decimal parser depends on the locale,
 * and only for its separator.
 */
#include "GraphNumbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>

namespace graph {

int32_t RoundToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    const double down = std::floor(value);
    const double diff = value - down;
    double rounded = down;
    // Ties go to the even side by checking the floor's parity. 2.5 has floor 2, which is even, so
    // it stays 2. -2.5 has floor -3, where fmod gives -1, so it becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0.0)) rounded = down + 1.0;
    return static_cast<int32_t>(rounded);
}

std::optional<int32_t> ParseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // A sign may come before the "$" or "0x" prefix but not after it.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text of only blanks, a sign or a prefix has no digits and is refused.
    if (i == text.size()) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after every digit, so the int64 cannot overflow; before this check it holds at
        // most 0xFFFFFFFF times 16 plus 15.
        if (magnitude > 0xFFFFFFFFll) return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<uint32_t>(magnitude);
        // Hexadecimal keeps all 32 bits: "$FFFFFFFF" gives -1. A minus negates in unsigned
        // arithmetic, so "-$1" also gives -1.
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // "-2147483648" passes this check; "2147483648" is refused.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

namespace {
std::optional<double> parsePlain(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars accepts a leading minus but not a plus, so the plus is stripped here, and
        // "+-1" must not turn into a valid -1.
        if (!text.empty() && text.front() == '-') return std::nullopt;  // "+-1"
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (auto value = parsePlain(text)) return value;
    // A sensor in the user's locale may write "12,5".
    const char* point = std::localeconv()->decimal_point;
    // Only a one-character separator other than "." is tried. Its first occurrence is replaced by
    // "." and the text parsed again, so "12,5" becomes "12.5".
    if (!point || point[0] == '\0' || point[1] != '\0' || point[0] == '.') return std::nullopt;
    std::string local(text);
    const size_t at = local.find(point[0]);
    if (at == std::string::npos) return std::nullopt;
    local[at] = '.';
    return parsePlain(local);
}

}  // namespace graph
