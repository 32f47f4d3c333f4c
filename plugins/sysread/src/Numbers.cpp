/*
 * Rounds, formats and parses the numbers of sensor values and parameters. Rounding is half to
 * even, at the decimal position that the Decimal parameter gives. FormatNumber applies the same
 * rounding before printing. The parsers accept only text that holds one number with nothing left
 * over.
 */
#include "nvsysread/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "GraphNumbers.h"
#include "nvsysread/Reading.h"

namespace nvsys {

namespace {
std::string_view Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}
}  // namespace

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NaN and infinities
// pass through unchanged.
double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff > 0.5) return down + 1.0;
    if (diff < 0.5) return down;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// A negative decimal counts places after the point, and a positive one rounds to tens, hundreds
// and so on. Decimal -2 turns 3.14159 into 3.14, and decimal 2 turns 1234 into 1200.
double RoundToDecimal(double value, int decimal) {
    if (decimal == 0) return RoundHalfEven(value);
    const double factor = std::pow(10.0, decimal < 0 ? -decimal : decimal);
    if (decimal < 0) return RoundHalfEven(value * factor) / factor;
    return RoundHalfEven(value / factor) * factor;
}

// One reading of integer parameters for every plug-in: the Graph's.
std::optional<int32_t> ParseInteger(std::string_view text) { return graph::ParseInteger(text); }

int DecimalParam(std::string_view text) {
    // The parsed value is cut to its low 8 bits as a signed byte before clamping, so 300 becomes
    // 44. Text that cannot be parsed becomes 0.
    const auto digit = static_cast<int8_t>(static_cast<uint8_t>(ParseInteger(text).value_or(0)));
    return std::clamp<int>(digit, -kDecimalLimit, kDecimalLimit);
}

std::string FormatNumber(double value, int decimal) {
    value = RoundToDecimal(value, decimal);
    if (!std::isfinite(value)) return kNotAvailable;
    if (value == 0.0) value = 0.0;  // no "-0"
    // The digits after the point follow decimal, up to 17. The buffer fits the longest
    // fixed-notation double.
    const int digits = decimal < 0 ? std::min(-decimal, 17) : 0;
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
    if (written.ec != std::errc()) return kNotAvailable;
    return std::string(text, written.ptr);
}

// Surrounding blanks and line ends are ignored. A sign, a fraction or trailing text gives an empty
// result.
std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only fixed notation is read, so "1e3" is rejected, as is any text with leftovers. Infinity and
// NaN also give empty.
std::optional<double> ParseDouble(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace nvsys
