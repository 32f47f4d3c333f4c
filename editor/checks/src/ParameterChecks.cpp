#include <nvdoc/Conversions.h>
#include <nvinspector/EditorSupport.hpp>
#include <nvoptions/Color.hpp>
#include <nvplugins/NV2EditorSupport.h>

#include "NodeChecks.h"

namespace nv::detail {

namespace {

// A position or size the host reads with ParseCoordinate, and what it uses
// for a text that is not a number.
struct TCoordinate {
    const char* Name;
    const char* Fallback;
};

// A visual's place and size inside its form (its panel).
constexpr TCoordinate kVisualCoordinates[] = {{"LEFT", "0"}, {"TOP", "0"}, {"WIDTH", "100"}, {"HEIGHT", "100"}};
// A form's place on the desktop and its size (its node).
constexpr TCoordinate kFormCoordinates[] = {{"LEFT", "0"},      {"TOP", "0"},       {"WIDTH", "200"},
                                            {"HEIGHT", "100"},  {"RIGHT", nullptr}, {"BOTTOM", nullptr}};

const TCoordinate* FindCoordinate(TParameterOwner owner, const std::string& name) {
    if (owner == TParameterOwner::Visual) {
        for (const TCoordinate& c : kVisualCoordinates)
            if (SameTextAscii(c.Name, name)) return &c;
    } else if (owner == TParameterOwner::Form) {
        for (const TCoordinate& c : kFormCoordinates)
            if (SameTextAscii(c.Name, name)) return &c;
    }
    return nullptr;
}

void CheckCoordinate(const TEdParameterNode& p, const TCoordinate& c, TNodeProblems& out) {
    int value = 0;
    switch (ParseCoordinate(p.FValue, value)) {
    case TCoordinateKind::Integer: return;
    case TCoordinateKind::Rounded:
        Report(out, p, nullptr, TSeverity::Warning,
               QuoteValue(p.FValue) + " is not a whole number for \"" + p.FName + "\"; the editor rounds it to " +
                   std::to_string(value));
        return;
    case TCoordinateKind::Invalid:
        Report(out, p, nullptr, TSeverity::Warning,
               QuoteValue(p.FValue) + " is not a number for \"" + p.FName + "\"; " +
                   (c.Fallback ? std::string("the editor uses ") + c.Fallback
                               : std::string("the editor puts the form at the desktop's edge")));
        return;
    }
}

std::string JoinChoices(const std::vector<std::string>& choices) {
    std::string out;
    for (const std::string& c : choices) out += (out.empty() ? "" : ", ") + c;
    return out;
}

void CheckValue(const TEdParameterNode& p, const TVisPlugEditorSupport& entry, TParameterOwner owner,
                TNodeProblems& out) {
    const std::string& value = p.FValue;
    switch (NormalizeEditorKind(entry.EditorKind)) {
    case vekPickList: {
        const std::vector<std::string> choices = SplitChoices(entry.EditorData);
        if (choices.empty()) return;
        for (const std::string& c : choices)
            if (SameTextAscii(c, value)) return;
        Report(out, p, nullptr, TSeverity::Warning,
               QuoteValue(value) + " is not a choice for \"" + p.FName + "\" (" + JoinChoices(choices) + ")");
        return;
    }
    case vekIntegerRange: {
        const auto range = IntegerRange(entry);
        if (!range) return;
        const std::string bounds = std::to_string(range->first) + " to " + std::to_string(range->second);
        int number = 0;
        if (!TryStrToInt(value, number)) {
            // A form cannot be shown with an alpha that is no number.
            const bool refused = owner == TParameterOwner::Form && SameTextAscii(p.FName, "ALPHA");
            Report(out, p, nullptr, refused ? TSeverity::Error : TSeverity::Warning,
                   QuoteValue(value) + " is not a whole number for \"" + p.FName + "\" (" + bounds + ")" +
                       (refused ? "; the editor refuses the layout" : ""));
        } else if (number < range->first || number > range->second) {
            Report(out, p, nullptr, TSeverity::Warning,
                   QuoteValue(value) + " is outside the range of \"" + p.FName + "\" (" + bounds + ")");
        }
        return;
    }
    case vekColor:
        if (!TryNmlTextToColor(value))
            Report(out, p, nullptr, TSeverity::Warning,
                   QuoteValue(value) + " does not read as a colour for \"" + p.FName + "\"; white is used");
        return;
    default: return;
    }
}

// " \"CPU Info.Load\"", or nothing for a form.
std::string OwnerName(const TParameterRules& rules) {
    if (rules.OwnerName.empty()) return {};
    std::string name(rules.OwnerName);
    if (!rules.OwnerSubName.empty()) name += "." + std::string(rules.OwnerSubName);
    return " " + QuoteValue(name);
}

}  // namespace

void CheckParameters(const TEdParameterBlockNode& block, const TParameterRules& rules, TNodeProblems& out) {
    for (int i = 0; i < block.ChildCount(); ++i) {
        const TEdRawNode* child = block.GetChild(i);
        if (child->NodeType() != ntParameter) continue;
        const auto& p = static_cast<const TEdParameterNode&>(*child);
        // A comment inside the block reads as a parameter named after it.
        if (!p.FName.empty() && p.FName.front() == '#') continue;
        // A linked parameter takes its value from the sensor it holds.
        const bool linked = p.ChildCount() > 0;
        const TCoordinate* coordinate = FindCoordinate(rules.Owner, p.FName);
        const TVisPlugEditorSupport* entry = rules.Entries ? FindEntry(*rules.Entries, p.FName) : nullptr;
        if (coordinate) {
            if (!linked) CheckCoordinate(p, *coordinate, out);
            continue;
        }
        if (!rules.Entries) continue;
        if (!entry) {
            Report(out, p, nullptr, TSeverity::Warning,
                   "\"" + p.FName + "\" is not a parameter of " + rules.OwnerKind +
                       OwnerName(rules) + "; it is ignored");
            continue;
        }
        if (!linked) CheckValue(p, *entry, rules.Owner, out);
    }
}

}  // namespace nv::detail
