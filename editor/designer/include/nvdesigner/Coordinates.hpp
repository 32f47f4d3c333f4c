// Reading position and size values of forms and visual objects.
#pragma once

#include <cstdint>
#include <string_view>

namespace nv {

enum class TCoordinateKind { Integer, Rounded, Invalid };

struct TCoordinate {
    TCoordinateKind Kind = TCoordinateKind::Invalid;
    int32_t Value = 0;
};

// A whole number gives Integer; a decimal number gives Rounded, rounded to the
// nearest integer with halves to the even neighbour; anything else, and any
// number outside the 32-bit range, gives Invalid.
TCoordinate ParseCoordinate(std::string_view text);

}  // namespace nv
