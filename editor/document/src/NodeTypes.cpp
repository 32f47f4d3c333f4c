/*
 * Maps a node kind number to its display name by looking it up in a fixed table.
 */
#include "nvdoc/NodeTypes.h"

namespace nv {

const char* NodeTypeName(unsigned type) {
    static const char* const kNames[] = {
        "Undefined",  "Form",         "NML",    "Display", "Visual",   "Sensor",  "Text",
        "ParameterBlock", "Parameter", "Content", "Events", "EventHandler", "Action", "Execute",
        "Reserved",   "Comment",      "NMLx",   "#text",
    };
    // Only the low seven bits choose the name: 0x81 gives 1, "Form"; 0 and anything above 17 give
    // "Undefined".
    type &= 0x7F;
    if (type < 1 || type > 17) return "Undefined";
    return kNames[type];
}

}  // namespace nv
