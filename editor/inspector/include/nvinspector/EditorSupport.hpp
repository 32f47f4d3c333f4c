// What the editor knows about one parameter: its default, description,
// whether it is required, which value editor edits it, and whether a sensor
// may feed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace nv {

struct TVisPlugEditorSupport {
    std::string Name;
    std::string DefaultValue;
    std::string Description;
    bool Required = false;
    uint8_t EditorKind = 0;  // a TValueEditorKind code
    std::string EditorData;
    bool AcceptsSensor = false;

    bool operator==(const TVisPlugEditorSupport&) const = default;
};

// What every lookup of an unknown name answers: empty texts, not required,
// free text, a sensor may feed it.
TVisPlugEditorSupport NotFoundSupport();

// "min|max" of an integer-range entry; nothing when the entry is not of that
// kind or its data is not two whole numbers with min not above max.
std::optional<std::pair<int, int>> IntegerRange(const TVisPlugEditorSupport& support);

// The value an edit stores: for an integer range, an integer below min
// becomes min, above max becomes max, and a text that is no integer becomes
// min. Without a usable range the text is kept as typed.
std::string CorrectToIntegerRange(const std::string& text, const TVisPlugEditorSupport& support);

}  // namespace nv
