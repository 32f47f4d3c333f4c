// Number handling of the CPU plug-in's parameters and answers.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cpuinfo {

// Nearest integer with halves to the even neighbour (2.5 -> 2, 3.5 -> 4),
// computed by hand so a host that changed the floating-point rounding mode
// does not change our answers.
inline double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff > 0.5) return down + 1.0;
    if (diff < 0.5) return down;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// Rounds value to the digit 10^decimal: 0 gives whole numbers, -2 two digits
// after the point, 2 whole hundreds. Negative digits scale up by a power of
// ten rather than dividing by a fraction, which keeps decimal halves exact
// (0.125 at -2 is 12.5 hundredths, not 12.4999...).
inline double RoundToDecimal(double value, int decimal) {
    if (decimal == 0) return RoundHalfEven(value);
    const double factor = std::pow(10.0, decimal < 0 ? -decimal : decimal);
    if (decimal < 0) return RoundHalfEven(value * factor) / factor;
    return RoundHalfEven(value / factor) * factor;
}

// Integer text as the parameter strings write it: optional leading blanks,
// an optional sign, decimal digits, or hexadecimal after "$" or "0x".
// Decimal text must fit 32 bits; hexadecimal may use all 32 bits and wraps
// into the signed range. Nothing may follow the digits. Empty when the text
// is not such a number.
inline std::optional<int32_t> ParseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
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
        if (magnitude > 0xFFFFFFFFll) return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<uint32_t>(magnitude);
        const auto value = static_cast<int32_t>(bits);
        return negative ? static_cast<int32_t>(0u - bits) : value;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace cpuinfo
