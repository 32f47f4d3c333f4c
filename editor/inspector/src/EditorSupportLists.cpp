/*
 * Builds the tables that tell the inspector how each parameter is edited: one per visual plug-in,
 * one per sensor of each general plug-in, and a fixed table for forms. Plug-in tables come from
 * FillFrom, which takes the plug-in's parameter list and then overlays the plug-in's editor
 * answers, matched by name ignoring ASCII case. Each outer list's Build clears what it held and
 * adds one entry per description, in the given order, so list indices follow description indices.
 * FindSensor turns a "plugin.sensor" name into a pair of indices.
 */
#include "nvinspector/EditorSupportLists.hpp"

#include <unordered_map>

#include <nv2/NV2PlugInTypes.h>

namespace nv {

// Scans in order and returns the first answer whose name matches ignoring case. An unanswered name
// gets a free-text editor with no choices, carrying the name that was asked for.
TESGen TValueEditorAnswers::Lookup(const std::string& paramName) const {
    for (const TESGen& e : Editors)
        if (SameTextAscii(e.Name, paramName)) return e;
    return TESGen{paramName, vekFreeText, {}};
}

// ---------------------------------------------------------------- shared entries

TVisPlugEditorSupport TEditorSupportEntries::Get(int index) const {
    // Valid indices run from 0 to Count()-1; anything else throws EOutOfBounds. The entry is
    // returned by value.
    if (index < 0 || index >= Count())
        throw EOutOfBounds("Editor support index " + std::to_string(index) + " is out of bounds");
    return items_[size_t(index)];
}

// Changes only the first entry whose name matches ignoring case. An unknown name is ignored
// without any error.
void TEditorSupportEntries::SetDefault(const std::string& name, const std::string& value) {
    for (auto& entry : items_)
        if (SameTextAscii(entry.Name, name)) {
            entry.DefaultValue = value;
            return;
        }
}

// Appends without checking for duplicates. A later entry with the same name is never reached by
// the first-match, case-insensitive lookups in this class.
void TEditorSupportEntries::AddEntry(const std::string& name, const std::string& defaultValue,
                                     const std::string& description, bool required, uint8_t editorKind,
                                     const std::string& editorData, bool acceptsSensor) {
    items_.push_back({name, defaultValue, description, required, editorKind, editorData, acceptsSensor});
}

// exactCase chooses between an exact comparison and an ASCII case-insensitive one. The first match
// wins; with no match the result is NotFoundSupport().
TVisPlugEditorSupport TEditorSupportEntries::FindEntry(const std::string& name, bool exactCase) const {
    for (const auto& entry : items_)
        if (exactCase ? entry.Name == name : SameTextAscii(entry.Name, name)) return entry;
    return NotFoundSupport();
}

// Replaces every entry. Required is true only when Optional is 0, and each entry starts as a
// free-text editor that accepts a sensor.
void TEditorSupportEntries::FillFrom(const std::vector<TExInfo>& parameters, const TValueEditorAnswers& editors) {
    items_.clear();
    for (const TExInfo& p : parameters)
        items_.push_back({p.Name, p.Value, p.Description, p.Optional == 0, vekFreeText, {}, true});
    // Without available answers, every entry keeps the free-text editor set above.
    if (!editors.Available) return;
    // One pass over the answers, not one search per parameter: descriptions
    // may be long.
    std::unordered_map<std::string, const TESGen*> byName;
    byName.reserve(editors.Editors.size());
    // try_emplace keeps the first answer for each upper-cased name, which matches Lookup's
    // first-match rule. For example, answers named "color" and then "COLOR" both map to key
    // "COLOR", and the first one is used.
    for (const TESGen& e : editors.Editors) byName.try_emplace(UpperCaseAscii(e.Name), &e);
    for (auto& entry : items_) {
        const auto found = byName.find(UpperCaseAscii(entry.Name));
        // An entry with no answer is set back to free text with empty editor data. Its kind is
        // never left as it was.
        entry.EditorKind = found == byName.end() ? vekFreeText : found->second->EditorKind;
        entry.EditorData = found == byName.end() ? std::string() : found->second->Choices;
    }
}

// ---------------------------------------------------------------- visual side

void TVisPlugEditorSupportList::Build(const TVisPluginDescription& plugin) {
    // The identity fields are copied before FillFrom, and FillFrom clears and refills the entries.
    InterfaceVersion = plugin.InterfaceVersion;
    PluginName = plugin.PluginName;
    PluginVersion = plugin.PluginVersion;
    FillFrom(plugin.Parameters, plugin.EditorSupport);
}

// The old plug-in tables are discarded. The table at index i describes plugins[i].
void TVisEditorSupportList::Build(const std::vector<TVisPluginDescription>& plugins) {
    items_.clear();
    for (const auto& plugin : plugins) {
        items_.emplace_back();
        items_.back().Build(plugin);
    }
}

TVisPlugEditorSupportList& TVisEditorSupportList::Items(int index) {
    if (index < 0 || index >= Count())
        throw EOutOfBounds("Visual editor support index " + std::to_string(index) + " is out of bounds");
    return items_[size_t(index)];
}

const TVisPlugEditorSupportList& TVisEditorSupportList::Items(int index) const {
    // Delegates to the non-const overload so the bounds check and its message exist in one place.
    return const_cast<TVisEditorSupportList*>(this)->Items(index);
}

// Unlike the other lookups, this comparison is case-sensitive. It returns the first match, or -1.
int TVisEditorSupportList::IndexOfPlugin(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].PluginName == name) return int(i);
    return -1;
}

// ---------------------------------------------------------------- general side

void TSensorParamEditorSupportList::Build(const TGenPluginDescription& plugin, int sensorIndex,
                                          const std::string& sensorName) {
    SensorIndex = sensorIndex;
    SensorName = sensorName;
    // Static empty fallbacks give both branches of each conditional the same lvalue type, and they
    // outlive the FillFrom call.
    static const std::vector<TExInfo> kNone;
    static const TValueEditorAnswers kNoEditors;
    const size_t i = size_t(sensorIndex);
    // An index outside either vector falls back to no parameters or default-constructed answers. A
    // SensorParameters vector shorter than SensorEditorSupport, or the reverse, is never read past
    // its end.
    FillFrom(sensorIndex >= 0 && i < plugin.SensorParameters.size() ? plugin.SensorParameters[i] : kNone,
             sensorIndex >= 0 && i < plugin.SensorEditorSupport.size() ? plugin.SensorEditorSupport[i] : kNoEditors);
}

void TGenPlugEditorsupportList::Build(const TGenPluginDescription& plugin) {
    PluginName = plugin.PluginName;
    PluginVersion = plugin.PluginVersion;
    sensors_.clear();
    // One sensor table is built per entry of SensorNames. Extra entries in SensorParameters are
    // never read.
    for (size_t i = 0; i < plugin.SensorNames.size(); ++i) {
        sensors_.emplace_back();
        sensors_.back().Build(plugin, int(i), plugin.SensorNames[i]);
    }
}

TSensorParamEditorSupportList& TGenPlugEditorsupportList::Sensor(int index) {
    if (index < 0 || index >= SensorCount())
        throw EOutOfBounds("Sensor editor support index " + std::to_string(index) + " is out of bounds");
    return sensors_[size_t(index)];
}

const TSensorParamEditorSupportList& TGenPlugEditorsupportList::Sensor(int index) const {
    return const_cast<TGenPlugEditorsupportList*>(this)->Sensor(index);
}

void TGenEditorSupportList::Build(const std::vector<TGenPluginDescription>& plugins) {
    items_.clear();
    for (const auto& plugin : plugins) {
        items_.emplace_back();
        items_.back().Build(plugin);
    }
}

TGenPlugEditorsupportList& TGenEditorSupportList::Items(int index) {
    if (index < 0 || index >= Count())
        throw EOutOfBounds("General editor support index " + std::to_string(index) + " is out of bounds");
    return items_[size_t(index)];
}

const TGenPlugEditorsupportList& TGenEditorSupportList::Items(int index) const {
    return const_cast<TGenEditorSupportList*>(this)->Items(index);
}

bool TGenEditorSupportList::FindSensor(const std::string& pluginName, const std::string& sensorName,
                                       int& pluginIndex, int& sensorIndex) const {
    // Both outputs are reset to -1 first, so callers see -1 whenever the result is false.
    pluginIndex = -1;
    sensorIndex = -1;
    for (size_t p = 0; p < items_.size(); ++p) {
        if (!SameTextAscii(items_[p].PluginName, pluginName)) continue;
        // Only the first plug-in of that name is searched.
        const auto& plugin = items_[p];
        for (int s = 0; s < plugin.SensorCount(); ++s) {
            if (SameTextAscii(plugin.Sensor(s).SensorName, sensorName)) {
                pluginIndex = int(p);
                sensorIndex = s;
                return true;
            }
        }
        // A plug-in with a matching name but no matching sensor ends the search. A later plug-in
        // with the same name is not tried.
        return false;
    }
    return false;
}

bool TGenEditorSupportList::FindSensor(const std::string& fullName, int& pluginIndex, int& sensorIndex) const {
    const size_t dot = fullName.find('.');
    // A name without a dot cannot name a sensor. For example, "Cpu.Load" splits into plug-in "Cpu"
    // and sensor "Load", while "Cpu." asks for a sensor with an empty name.
    if (dot == std::string::npos) {
        pluginIndex = -1;
        sensorIndex = -1;
        return false;
    }
    // Sensor names may hold dots themselves ("Disk.C:.Free"): all after the
    // first dot is the sensor's name.
    return FindSensor(fullName.substr(0, dot), fullName.substr(dot + 1), pluginIndex, sensorIndex);
}

const TSensorParamEditorSupportList* TGenEditorSupportList::FindSensorList(const std::string& fullName) const {
    int p = -1, s = -1;
    if (!FindSensor(fullName, p, s)) return nullptr;
    // Points into items_, so the pointer is only valid until the next Build clears the list.
    return &items_[size_t(p)].Sensor(s);
}

bool TGenEditorSupportList::FindSensor(const std::string& fullName, std::vector<TDefaultParam>& defaults) const {
    const TSensorParamEditorSupportList* list = FindSensorList(fullName);
    // On failure, defaults is left untouched and keeps whatever the caller passed in.
    if (!list) return false;
    defaults.clear();
    // The pairs follow the sensor table's order, which is the order of the plug-in's parameter
    // list.
    for (const auto& entry : list->Items()) defaults.push_back({entry.Name, entry.DefaultValue});
    return true;
}

// ---------------------------------------------------------------- forms

TFormEditorSupportList::TFormEditorSupportList() {
    // Of the form rows, only Name refuses a sensor. The ones marked required are Name, Color,
    // WindowMode and Show.
    AddEntry("Name", "MyForm", "Give the form a descriptive name for easy reference", true, vekFreeText, "", false);
    AddEntry("Alpha", "255", "Allows you to set the alphablend value of the form", false, vekIntegerRange,
             "20|255", true);
    AddEntry("Color", "clBtnFace", "The background color of the form", true, vekColor, "", true);
    AddEntry("WindowMode", "Normal", "Allows you to select how to form will appear on screen", true, vekPickList,
             "Normal|PinToDesktop|AlwaysOnTop", true);
    AddEntry("Show", "Yes", "Choose whether or not the form is visible", true, vekPickList, "Yes|No", true);
    AddEntry("Transparent", "No", "Should the form be transparent", false, vekPickList, "No|Yes", true);
    AddEntry("TransparentColor", "clnone",
             "If the form is transparent this is the color that will be converted into transparent", false,
             vekColor, "clNone", true);
}

// An unknown name gives an empty string, which cannot be told apart from an empty default.
std::string TFormEditorSupportList::GetDefault(const std::string& name) const {
    for (const auto& entry : items_)
        if (SameTextAscii(entry.Name, name)) return entry.DefaultValue;
    return {};
}

}  // namespace nv
