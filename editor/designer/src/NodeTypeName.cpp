/*
 * Maps a node kind to its display name through a fixed table indexed by kind, with "Undefined" at
 * index 0.
 */
#include "nvdesigner/NodeTypeName.hpp"

#include <array>

namespace nv {

std::string NodeTypeName(int type) {
    static constexpr std::array<const char*, 18> kNames{
        "Undefined", "Form",    "NML",       "Display",      "Visual", "Sensor",  "Text",     "ParameterBlock",
        "Parameter", "Content", "Events",    "EventHandler", "Action", "Execute", "Reserved", "Comment",
        "NMLx",      "#text"};
    // Higher bits are ignored: 0x84 masks to 4 and gives "Visual".
    const int kind = type & 0x7F;
    if (kind < 1 || kind > 17) return "Undefined";
    return kNames[size_t(kind)];
}

}  // namespace nv
