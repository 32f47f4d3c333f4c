// Numbers of the plug-ins' parameters and answers: rounding by the Decimal
// parameter, integer parameter text, and numbers written without regard to
// the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nvsys {

// Digits a Decimal parameter may name; beyond them rounding a double means nothing.
inline constexpr int kDecimalLimit = 37;
inline constexpr const char* kDecimalName = "Decimal";
inline constexpr const char* kDecimalDescription = "Decimal place to round to. (-37 .. 37)";

// Nearest integer with halves to the even neighbour (2.5 -> 2, 3.5 -> 4),
// computed by hand so a host that changed the floating-point rounding mode
// does not change our answers.
double RoundHalfEven(double x);

// Rounds value to the digit 10^decimal: 0 gives whole numbers, -2 two digits
// after the point, 2 whole hundreds. Negative digits scale up by a power of
// ten rather than dividing by a fraction, which keeps decimal halves exact
// (0.125 at -2 is 12.5 hundredths, not 12.4999...).
double RoundToDecimal(double value, int decimal);

// Integer text as the parameter strings write it: optional leading blanks,
// an optional sign, decimal digits, or hexadecimal after "$" or "0x".
// Decimal text must fit 32 bits; hexadecimal may use all 32 bits and wraps
// into the signed range. Nothing may follow the digits. Empty when the text
// is not such a number.
std::optional<int32_t> ParseInteger(std::string_view text);

// The Decimal parameter: the value as a signed byte (0 when it is not a
// number), held to -37 .. 37.
int DecimalParam(std::string_view text);

// value with max(0, -decimal) digits after a "." whatever the locale, after
// rounding by decimal ("12.30" for 12.3 at -2, "1200" for 1234 at 2). Not
// finite values write "n/a".
std::string FormatNumber(double value, int decimal);

// An unsigned decimal number between blanks (a field of a /proc or /sys
// file: "  1234 \n"); empty for anything else or beyond 64 bits.
std::optional<uint64_t> ParseUnsigned(std::string_view text);
// A decimal number with "." between blanks ("0.52"); empty for anything else.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace nvsys
