// The layout's mouse events: each form and visual with the commands of the
// event handlers it holds (`events` → `eventhandler trigger` → `action
// modifier` → `execute`), and which of them a mouse event on a form window
// fires.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nv {
class TedNV2Tree;
class TEdRawNode;
class TEdFormNode;
class TEdVisualNode;
class TEdExecuteNode;
}  // namespace nv

namespace nvmon {

enum class TMouseAction { LeftDown, LeftUp, MiddleDown, MiddleUp, RightDown, RightUp, WheelDown, WheelUp, Move };

// The triggers and the modifier keys, in the order the event manager lists them.
inline constexpr std::array<const char*, 10> kTriggerNames{
    "OnMouseLeftDown", "OnMouseLeftUp",    "OnMouseMiddleDown", "OnMouseMiddleUp", "OnMouseRightDown",
    "OnMouseRightUp",  "OnMouseWheelDown", "OnMouseWheelUp",    "OnMouseWheelAny", "OnMouseMove"};
inline constexpr std::array<const char*, 9> kModifierNames{"None",      "Shift",     "Ctrl",
                                                           "Alt",       "Alt+Shift", "Alt+Ctrl",
                                                           "Ctrl+Shift", "Alt+Ctrl+Shift", "Any"};

// Whether a handler's trigger (ignoring case) fires on the action: its own
// name, and OnMouseWheelAny for a turn of the wheel either way.
bool TriggerFires(std::string_view trigger, TMouseAction action);

struct TModifierKeys {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// Whether an action's modifier text is met by the keys held: "Any" always;
// "None" or an empty text when no key is held; otherwise Alt, Ctrl and Shift
// joined by "+" in any order (ignoring case) when exactly those are held. A
// text naming anything else is never met.
bool ModifierMatches(std::string_view modifier, TModifierKeys held);

// The command an execute stands for now: its text, or the current text of
// the sensor it holds.
std::string CommandText(nv::TEdExecuteNode& execute);

class TEventBindings {
public:
    struct TBinding {
        std::string Trigger;
        std::string Modifier;
        nv::TEdExecuteNode* Execute = nullptr;
    };

    // Every execute under an event handler and an action, bound to the
    // nearest form or visual above its handler (executes of handlers outside
    // any form never fire and are left out).
    static TEventBindings Collect(const nv::TedNV2Tree& tree);

    bool Empty() const { return ordered_.empty(); }
    // The executes a mouse action fires on a visual of a form (null: on the
    // form itself), in document order. The visual's own handlers take the
    // event; the form's fire only when none of the visual's does.
    std::vector<nv::TEdExecuteNode*> Fire(const nv::TEdFormNode& form, const nv::TEdVisualNode* visual,
                                          TMouseAction action, TModifierKeys held) const;
    // One line per command, in document order, for the question whether they
    // may run: where, when, and what ("OnMouseLeftDown, Ctrl, on the form
    // \"CPU\": xterm -e top"; a sensor's command names the sensor).
    std::vector<std::string> Describe() const;

private:
    std::vector<nv::TEdExecuteNode*> Matching(const nv::TEdRawNode& owner, TMouseAction action,
                                              TModifierKeys held) const;

    std::unordered_map<const nv::TEdRawNode*, std::vector<TBinding>> byOwner_;
    // (owner, binding) in document order.
    std::vector<std::pair<const nv::TEdRawNode*, TBinding>> ordered_;
};

}  // namespace nvmon
