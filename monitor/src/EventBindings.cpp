/*
 * Links mouse actions on the forms and visuals of a layout tree to the Execute nodes of their
 * event handlers. Collect walks the tree once. It keeps each Execute node that lies under an
 * Action, which lies under an EventHandler inside an Events node, which in turn lies under a
 * visual or a form. These bindings are kept both grouped by that owner and in tree order. Fire
 * asks the visual under the pointer first and falls back to its form. TriggerFires and
 * ModifierMatches compare the handler's trigger text and the action's modifier text with what
 * happened. Describe gives one line per binding in tree order.
 */
#include "nvmonitor/EventBindings.h"

#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Nodes.h>
#include <nvdoc/Tree.h>

namespace nvmon {

namespace {

// The trigger name a handler must carry to fire on each action.
const char* TriggerOf(TMouseAction action) {
    switch (action) {
    case TMouseAction::LeftDown: return "OnMouseLeftDown";
    case TMouseAction::LeftUp: return "OnMouseLeftUp";
    case TMouseAction::MiddleDown: return "OnMouseMiddleDown";
    case TMouseAction::MiddleUp: return "OnMouseMiddleUp";
    case TMouseAction::RightDown: return "OnMouseRightDown";
    case TMouseAction::RightUp: return "OnMouseRightUp";
    case TMouseAction::WheelDown: return "OnMouseWheelDown";
    case TMouseAction::WheelUp: return "OnMouseWheelUp";
    case TMouseAction::Move: return "OnMouseMove";
    }
    return "";
}

// Only spaces and tabs are trimmed, at both ends.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The nearest node of one of two kinds above `node` (not `node` itself).
nv::TEdRawNode* Above(const nv::TEdRawNode& node, nv::TNodeType a, nv::TNodeType b = nv::ntUndefined) {
    // Passing only a, with b left as ntUndefined, looks for a single kind.
    for (nv::TEdRawNode* p = node.Parent(); p; p = p->Parent())
        if (p->NodeType() == a || (b != nv::ntUndefined && p->NodeType() == b)) return p;
    return nullptr;
}

// Visits a node before its children, depth first, so bindings are gathered in the tree's order,
// which Describe keeps.
template <typename F>
void Walk(nv::TEdRawNode& node, const F& visit) {
    visit(node);
    for (int i = 0; i < node.ChildCount(); ++i) Walk(*node.GetChild(i), visit);
}

std::string OwnerText(const nv::TEdRawNode& owner) {
    if (owner.NodeType() == nv::ntVisual) {
        const auto& visual = static_cast<const nv::TEdVisualNode&>(owner);
        std::string text = "the visual \"" + visual.FPluginName + "\"";
        if (visual.FForm) text += " on the form \"" + visual.FForm->FFormName + "\"";
        return text;
    }
    return "the form \"" + static_cast<const nv::TEdFormNode&>(owner).FFormName + "\"";
}

// When the Execute node has sensor children, the command comes from their text, so the description
// names those sensors instead of the fixed command.
std::string CommandSource(const nv::TEdExecuteNode& execute) {
    std::string sensors;
    for (int i = 0; i < execute.ChildCount(); ++i) {
        const nv::TEdRawNode* child = execute.GetChild(i);
        if (child->NodeType() != nv::ntSensor) continue;
        const auto* sensor = static_cast<const nv::TEdSensorNode*>(child);
        if (!sensors.empty()) sensors += ", ";
        sensors += sensor->FPluginName + "." + sensor->FSensorName;
    }
    if (!sensors.empty()) return "the current text of the sensor " + sensors;
    return execute.FCommand;
}

}  // namespace

bool TriggerFires(std::string_view trigger, TMouseAction action) {
    trigger = Trimmed(trigger);
    // The comparison ignores ASCII case after trimming: " onmouseleftdown " fires LeftDown.
    if (nv::SameTextAscii(trigger, TriggerOf(action))) return true;
    // OnMouseWheelAny fires on either wheel direction, and on nothing else.
    return (action == TMouseAction::WheelDown || action == TMouseAction::WheelUp) &&
           nv::SameTextAscii(trigger, "OnMouseWheelAny");
}

bool ModifierMatches(std::string_view modifier, TModifierKeys held) {
    modifier = Trimmed(modifier);
    // "Any" matches whatever keys are held; an empty modifier or "None" wants no key held.
    if (nv::SameTextAscii(modifier, "Any")) return true;
    TModifierKeys wanted;
    if (!modifier.empty() && !nv::SameTextAscii(modifier, "None")) {
        // Each '+'-separated word must be Shift, Ctrl or Alt, in any case; any other word, such as
        // "Meta", makes the modifier match nothing.
        while (true) {
            const size_t plus = modifier.find('+');
            const std::string_view key = Trimmed(modifier.substr(0, plus));
            if (nv::SameTextAscii(key, "Shift")) wanted.Shift = true;
            else if (nv::SameTextAscii(key, "Ctrl")) wanted.Ctrl = true;
            else if (nv::SameTextAscii(key, "Alt")) wanted.Alt = true;
            else return false;
            if (plus == std::string_view::npos) break;
            modifier.remove_prefix(plus + 1);
        }
    }
    // The match is exact: "ctrl + Shift" fires with Ctrl and Shift held, but not when Alt is held
    // too.
    return wanted.Shift == held.Shift && wanted.Ctrl == held.Ctrl && wanted.Alt == held.Alt;
}

std::string CommandText(nv::TEdExecuteNode& execute) {
    // A child other than a comment means the command is computed: the node's result is refreshed
    // and its text is used. With only comments or no children, the fixed FCommand is used.
    for (int i = 0; i < execute.ChildCount(); ++i) {
        if (execute.GetChild(i)->NodeType() == nv::ntComment) continue;
        execute.RefreshResult();
        return nv::ResultText(execute.Result());
    }
    return execute.FCommand;
}

TEventBindings TEventBindings::Collect(const nv::TedNV2Tree& tree) {
    TEventBindings bindings;
    if (!tree.Root()) return bindings;
    Walk(*tree.Root(), [&](nv::TEdRawNode& node) {
        // Execute nodes outside an Action, an Action outside an EventHandler, a handler outside an
        // Events node, or one with neither a visual nor a form above it, bind nothing.
        if (node.NodeType() != nv::ntExecute) return;
        const auto* action = static_cast<const nv::TEdActionNode*>(Above(node, nv::ntAction));
        if (!action) return;
        const auto* handler = static_cast<const nv::TEdEventHandlerNode*>(Above(*action, nv::ntEventHandler));
        if (!handler || !Above(*handler, nv::ntEvents)) return;
        // The nearest owner wins, so a handler inside a visual binds to that visual even though a
        // form lies above it too.
        const nv::TEdRawNode* owner = Above(*handler, nv::ntVisual, nv::ntForm);
        if (!owner) return;
        TBinding binding{handler->FTrigger, action->FModifier, static_cast<nv::TEdExecuteNode*>(&node)};
        // The binding is copied into the owner's list before it is moved into the ordered list.
        bindings.byOwner_[owner].push_back(binding);
        bindings.ordered_.emplace_back(owner, std::move(binding));
    });
    return bindings;
}

std::vector<nv::TEdExecuteNode*> TEventBindings::Matching(const nv::TEdRawNode& owner, TMouseAction action,
                                                          TModifierKeys held) const {
    std::vector<nv::TEdExecuteNode*> fired;
    // Owners are found by node address, so only the nodes of the tree that was collected match.
    const auto found = byOwner_.find(&owner);
    if (found == byOwner_.end()) return fired;
    for (const TBinding& b : found->second)
        if (TriggerFires(b.Trigger, action) && ModifierMatches(b.Modifier, held)) fired.push_back(b.Execute);
    return fired;
}

std::vector<nv::TEdExecuteNode*> TEventBindings::Fire(const nv::TEdFormNode& form, const nv::TEdVisualNode* visual,
                                                      TMouseAction action, TModifierKeys held) const {
    // When the visual has any matching binding, the form's bindings do not fire; a visual with
    // none, or no visual at all, passes the action to the form.
    if (visual) {
        std::vector<nv::TEdExecuteNode*> fired = Matching(*visual, action, held);
        if (!fired.empty()) return fired;
    }
    return Matching(form, action, held);
}

std::vector<std::string> TEventBindings::Describe() const {
    std::vector<std::string> lines;
    for (const auto& [owner, binding] : ordered_) {
        const std::string_view modifier = Trimmed(binding.Modifier);
        // An empty modifier is shown as "None", which is how ModifierMatches reads it.
        lines.push_back(std::string(Trimmed(binding.Trigger)) + ", " +
                        (modifier.empty() ? std::string("None") : std::string(modifier)) + ", on " +
                        OwnerText(*owner) + ": " + CommandSource(*binding.Execute));
    }
    return lines;
}

}  // namespace nvmon
