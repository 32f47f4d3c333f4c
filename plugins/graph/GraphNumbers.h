// Number handling of the graph's configuration and results.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace graph {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4),
// independent of the host's floating-point rounding mode. Values beyond the
// 32-bit range saturate and NaN gives 0, so no result can break the history.
int32_t RoundToInt32(double value);

// Integer text: optional leading blanks and sign, decimal digits or
// hexadecimal after "$" or "0x" (hexadecimal may use all 32 bits and wraps
// into the signed range); nothing after the digits.
std::optional<int32_t> ParseInteger(std::string_view text);

// A decimal number with "." or the user's locale decimal separator, blanks
// around it allowed; empty when the text is not a finite number.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace graph
