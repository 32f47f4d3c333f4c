// The events a layout's event handlers react to and the modifier keys their
// actions ask for, in the order the event manager offers them.
#pragma once

#include <array>
#include <string_view>

#include <nv2/NV2PlugInTypes.h>

namespace nv {

inline constexpr std::array<const char*, 10> kEventTriggers = {
    "OnMouseLeftDown",   "OnMouseLeftUp",    "OnMouseMiddleDown", "OnMouseMiddleUp", "OnMouseRightDown",
    "OnMouseRightUp",    "OnMouseWheelDown", "OnMouseWheelUp",    "OnMouseWheelAny", "OnMouseMove",
};

inline constexpr std::array<const char*, 9> kModifierKeys = {
    "None", "Shift", "Ctrl", "Alt", "Alt+Shift", "Alt+Ctrl", "Ctrl+Shift", "Alt+Ctrl+Shift", "Any",
};

// Keywords compare ignoring case.
template <size_t N>
bool IsOneOf(const std::array<const char*, N>& names, std::string_view text) {
    for (const char* name : names)
        if (SameTextAscii(name, text)) return true;
    return false;
}

inline bool IsEventTrigger(std::string_view text) { return IsOneOf(kEventTriggers, text); }
inline bool IsModifierKeys(std::string_view text) { return IsOneOf(kModifierKeys, text); }

}  // namespace nv
