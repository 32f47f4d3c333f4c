#include <nvdoc/Conversions.h>
#include <nvdoc/EventNames.h>
#include <nvdoc/Tree.h>
#include <nvpolling/Schedule.h>

#include "NodeChecks.h"

namespace nv {

namespace {

using detail::Report;
using detail::TNodeProblems;
using detail::TParameterOwner;
using detail::TParameterRules;

template <size_t N>
std::string JoinNames(const std::array<const char*, N>& names) {
    std::string out;
    for (const char* name : names) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// The whole document: it needs an nml element holding a display.
void CheckDocument(const TEdRawNode& root, TNodeProblems& out) {
    const TEdRawNode* nml = nullptr;
    for (int i = 0; i < root.ChildCount() && !nml; ++i)
        if (root.GetChild(i)->NodeType() == ntNML) nml = root.GetChild(i);
    if (!nml) {
        Report(out, root, nullptr, TSeverity::Error, "the layout has no nml element");
        return;
    }
    for (int i = 0; i < nml->ChildCount(); ++i)
        if (nml->GetChild(i)->NodeType() == ntDisplay) return;
    Report(out, *nml, nullptr, TSeverity::Error, "the nml element has no display; no form can be shown or added");
}

void CheckForm(const TEdFormNode& form, const TCheckCatalog& catalog, TNodeProblems& out) {
    static const TFormEditorSupportList kBuiltIn;
    if (const TEdParameterBlockNode* block = form.GetParameters())
        detail::CheckParameters(*block,
                                {TParameterOwner::Form, "a form", {}, {}, catalog.Forms ? catalog.Forms : &kBuiltIn},
                                out);
}

void CheckVisual(const TEdVisualNode& visual, const TCheckCatalog& catalog, TNodeProblems& out) {
    const TVisPlugEditorSupportList* plugin = catalog.FindVisual(visual.FPluginName);
    if (catalog.Visuals && !plugin)
        Report(out, visual, "NAME", TSeverity::Error,
               "visual plug-in " + QuoteValue(visual.FPluginName) + " is not installed");
    if (const TEdParameterBlockNode* block = visual.GetParameters())
        detail::CheckParameters(
            *block,
            {TParameterOwner::Visual, "the visual plug-in", plugin ? plugin->PluginName : visual.FPluginName, {}, plugin},
            out);
}

// A sensor feeds the visual whose content holds it, or the parameter it is in.
bool SensorFeedsSomething(const TEdSensorNode& sensor) {
    const TEdRawNode* parent = sensor.Parent();
    if (!parent) return false;
    if (parent->NodeType() == ntParameter) return true;
    return parent->NodeType() == ntContent && parent->Parent() && parent->Parent()->NodeType() == ntVisual;
}

void CheckSensor(const TEdSensorNode& sensor, const TCheckCatalog& catalog, TNodeProblems& out) {
    if (!SensorFeedsSomething(sensor))
        Report(out, sensor, nullptr, TSeverity::Error,
               "sensor " + QuoteValue(sensor.FPluginName + "." + sensor.FSensorName) + " is neither in a visual's content nor in a parameter; its value "
               "reaches nothing");
    const TSensorParamEditorSupportList* described = nullptr;
    const TGenPlugEditorsupportList* plugin = catalog.Generals ? catalog.FindGeneral(sensor.FPluginName) : nullptr;
    if (catalog.Generals) {
        if (plugin) {
            described = FindSensor(*plugin, sensor.FSensorName);
            if (!described)
                Report(out, sensor, "NAME", TSeverity::Error,
                       "general plug-in " + QuoteValue(plugin->PluginName) + " has no sensor " +
                           QuoteValue(sensor.FSensorName));
        } else if (sensor.FPluginName.empty()) {
            Report(out, sensor, "NAME", TSeverity::Error, "the sensor names no general plug-in");
        } else {
            Report(out, sensor, "NAME", TSeverity::Error,
                   "general plug-in " + QuoteValue(sensor.FPluginName) + " is not installed");
        }
    }
    // The variable manager's own reading: a whole number of seconds, else a
    // schedule.
    int seconds = 0;
    if (!TryStrToInt(sensor.FUpdate, seconds) && TSchedule::Parse(sensor.FUpdate).Kind() == TSchedule::TKind::Never)
        Report(out, sensor, "UPDATE", TSeverity::Error,
               "update " + QuoteValue(sensor.FUpdate) +
                   " is neither a number of seconds nor a schedule (Min00, Hour00, Day00:00, Monday08:30); the "
                   "sensor never polls");
    const TEdParameterBlockNode* block = sensor.GetParameters();
    if (!block) return;
    // Named as the plug-in spells it, for the messages about its parameters.
    detail::CheckParameters(*block,
                            {TParameterOwner::Sensor, "the sensor", described ? plugin->PluginName : sensor.FPluginName,
                             described ? described->SensorName : sensor.FSensorName, described},
                            out);
}

void CheckEventHandler(const TEdEventHandlerNode& handler, TNodeProblems& out) {
    if (IsEventTrigger(handler.FTrigger)) return;
    Report(out, handler, handler.FTrigger.empty() ? nullptr : "TRIGGER", TSeverity::Error,
           (handler.FTrigger.empty() ? std::string("the event handler has no trigger")
                                     : "trigger " + QuoteValue(handler.FTrigger) + " is not an event") +
               " (" + JoinNames(kEventTriggers) + "); the handler never runs");
}

void CheckAction(const TEdActionNode& action, TNodeProblems& out) {
    // An action without modifier keys asks for none.
    if (action.FModifier.empty() || IsModifierKeys(action.FModifier)) return;
    Report(out, action, "MODIFIER", TSeverity::Error,
           "modifier " + QuoteValue(action.FModifier) + " is not one of " + JoinNames(kModifierKeys) +
               "; the action never runs");
}

}  // namespace

namespace detail {

void CheckNodeTree(const TEdRawNode& root, const TCheckCatalog& catalog, TNodeProblems& out,
                   std::vector<TReadNode>* read) {
    if (!root.Parent() && root.Tree() && root.Tree()->Root() == &root) CheckDocument(root, out);
    // Depth first in document order, without recursion.
    std::vector<const TEdRawNode*> stack{&root};
    while (!stack.empty()) {
        const TEdRawNode* node = stack.back();
        stack.pop_back();
        if (read && node->SourceOffset() != TEdRawNode::kNoSourceOffset)
            read->push_back({node->SourceOffset(), node->NodeType()});
        switch (node->NodeType()) {
        case ntForm: CheckForm(static_cast<const TEdFormNode&>(*node), catalog, out); break;
        case ntVisual: CheckVisual(static_cast<const TEdVisualNode&>(*node), catalog, out); break;
        case ntSensor: CheckSensor(static_cast<const TEdSensorNode&>(*node), catalog, out); break;
        case ntEventHandler: CheckEventHandler(static_cast<const TEdEventHandlerNode&>(*node), out); break;
        case ntAction: CheckAction(static_cast<const TEdActionNode&>(*node), out); break;
        default: break;
        }
        for (int i = node->ChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
    }
}

}  // namespace detail

std::vector<TNodeProblem> CheckNodes(const TEdRawNode& root, const TCheckCatalog& catalog) {
    TNodeProblems out;
    detail::CheckNodeTree(root, catalog, out, nullptr);
    return out;
}

}  // namespace nv
