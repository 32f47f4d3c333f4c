// Display names of node kinds, as the inspector's messages show them.
#pragma once

#include <string>

namespace nv {

// Takes the low 7 bits of the kind; "Undefined" for any value outside 1..17.
std::string NodeTypeName(int type);

}  // namespace nv
