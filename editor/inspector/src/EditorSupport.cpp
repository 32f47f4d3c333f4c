/*
 * Works out the integer range an editor-support record describes and clamps typed values to it;
 * NotFoundSupport gives the record used for unknown names.
 */
#include "nvinspector/EditorSupport.hpp"

#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Conversions.h>
#include <nvplugins/NV2EditorSupport.h>

namespace nv {

TVisPlugEditorSupport NotFoundSupport() {
    TVisPlugEditorSupport s;
    s.AcceptsSensor = true;
    return s;
}

std::optional<std::pair<int, int>> IntegerRange(const TVisPlugEditorSupport& support) {
    if (NormalizeEditorKind(support.EditorKind) != vekIntegerRange) return std::nullopt;
    const std::string& data = support.EditorData;
    const size_t bar = data.find('|');
    // Exactly one bar is allowed, so "1|2|3" gives no range; "10|1" is refused by the low > high
    // test below.
    if (bar == std::string::npos || data.find('|', bar + 1) != std::string::npos) return std::nullopt;
    int low = 0, high = 0;
    if (!TryStrToInt(std::string_view(data).substr(0, bar), low) ||
        !TryStrToInt(std::string_view(data).substr(bar + 1), high) || low > high)
        return std::nullopt;
    return std::make_pair(low, high);
}

std::string CorrectToIntegerRange(const std::string& text, const TVisPlugEditorSupport& support) {
    const auto range = IntegerRange(support);
    if (!range) return text;
    int value = 0;
    // With "1|10": "15" gives "10", "-3" and "abc" give "1", and "7" is returned as typed.
    if (!TryStrToInt(text, value) || value < range->first) return std::to_string(range->first);
    if (value > range->second) return std::to_string(range->second);
    return text;
}

}  // namespace nv
