// Number and text conversions shared by the node model and the panels.
#pragma once

#include <string>
#include <string_view>

#include <nvplatform/com.h>

namespace nv {

// Reads a whole number as the platform's integer conversion does: optional
// leading blanks, an optional sign, decimal digits or "$"/"0x" followed by
// hexadecimal digits, and nothing after them; 32-bit range. False otherwise.
bool TryStrToInt(std::string_view text, int& value);

// Appends one Unicode code point (at most 0x10FFFF) as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);

// Reads a floating-point number: optional blanks around it, "." as the decimal
// separator under every locale, an optional exponent. False otherwise (also
// for inf and nan).
bool TryStrToFloat(std::string_view text, double& value);

enum class TCoordinateKind { Integer, Rounded, Invalid };

// A position or size from a parameter: a whole number; a decimal number
// rounded to the nearest whole number (halves to the even neighbour); or not a
// number. value is set for the first two.
TCoordinateKind ParseCoordinate(std::string_view text, int& value);

// A number in the general format with up to 15 significant digits: 12.5, 3,
// 1E20, 1E-10, NAN, INF; "." as the decimal separator under every locale.
std::string FormatFloatGeneral(double value);

// Registry form of a class identifier: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
std::string GuidToText(const GUID& guid);

}  // namespace nv
