// Kinds of document nodes and their display names.
#pragma once

#include <cstdint>

namespace nv {

enum TNodeType : uint8_t {
    ntUndefined = 0,
    ntForm = 1,
    ntNML = 2,
    ntDisplay = 3,
    ntVisual = 4,
    ntSensor = 5,
    ntText = 6,
    ntParameterBlock = 7,
    ntParameter = 8,
    ntContent = 9,
    ntEvents = 10,
    ntEventHandler = 11,
    ntAction = 12,
    ntExecute = 13,
    ntReserved = 14,
    ntComment = 15,
    ntNMLx = 16,
    nt_Text = 17,
    ntLinked = 18,
};

// Display name of a kind ("Form", "ParameterBlock", "#text", ...): the low 7
// bits are taken, and anything outside 1..17 is "Undefined".
const char* NodeTypeName(unsigned type);

}  // namespace nv
