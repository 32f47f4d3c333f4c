/*
 * Builds the parameter lists the editor shows for general and visual plug-ins. TGenExList and
 * TVisExList read the default parameters and then the optional ones, marking them 0 and 1.
 * TEditorSupportGen and TEditorSupportVis create a separate object of the plug-in's class and
 * prefer its version 2 editor-support interface over version 1. They then ask that object for an
 * editor kind and choice text for each parameter name. A parameter whose query is not answered
 * with S_OK keeps free text and no choices, and Lookup returns such an entry for unknown names.
 */
#include "nvplugins/NV2EditorSupport.h"

#include <nv2/NV2EditorSupportInterface.h>

#include "Creation.h"
#include "PlugInCall.h"
#include "nvplugins/NV2GenPlugTypes.h"
#include "nvplugins/NV2VisPlugTypes.h"

namespace nv {

using detail::Guarded;
using detail::OutByte;
using detail::OutText;

// Any unknown byte becomes free text, so callers only ever see the seven listed kinds.
uint8_t NormalizeEditorKind(uint8_t kind) {
    switch (kind) {
        case vekFreeText:
        case vekPickList:
        case vekIntegerRange:
        case vekColor:
        case vekFile:
        case vekFont:
        case vekPlugInEditor: return kind;
        default: return vekFreeText;
    }
}

namespace {

// A count the readers can loop over: negative reads as none, a count beyond
// reason is cut.
int32_t UsableCount(int32_t count) {
    // For example, -5 reads as 0, and any count above kMaxPlugInCount is cut to that bound.
    if (count < 0) return 0;
    return count > detail::kMaxPlugInCount ? detail::kMaxPlugInCount : count;
}

// Matches names with an ASCII case-insensitive comparison, and the first match wins. An unknown
// name gives a free-text entry carrying that name and empty choices, so callers always get an
// editor.
TESGen Lookup(const std::vector<TESGen>& items, const std::string& name) {
    for (const TESGen& item : items)
        if (SameTextAscii(item.Name, name)) return item;
    return TESGen{name, vekFreeText, {}};
}

// A fresh object of clsid as T; empty when it cannot be created or cast.
template <typename T>
ComPtr<T> FreshObject(const GUID& clsid) {
    // Creation and cast failures, including exceptions, are all caught, so a class without this
    // interface simply yields empty.
    try {
        return detail::CastPlugIn<T>(detail::CreatePlugInObject(clsid));
    } catch (...) {
        return {};
    }
}

// Appends the default, then the optional parameters of one sensor; false
// when a count cannot be read (what was read stays).
bool ReadSensorParameters(INV2GenPlug* plugin, int32_t s, TExInfoList& list) {
    int32_t count = 0;
    // Only S_OK counts, so S_FALSE or any failure stops reading. The result of each
    // single-parameter call is ignored, so that entry is still appended from whatever the out
    // texts hold.
    if (Guarded([&] { return plugin->GetDefaultParamCount(s, &count); }) != S_OK) return false;
    count = UsableCount(count);
    for (int32_t i = 0; i < count; ++i) {
        OutText name, value, description;
        Guarded([&] { return plugin->GetDefaultParam(s, i, &name, &value, &description); });
        list.Add(name.Copy(), value.Copy(), 0, description.Copy());
    }
    count = 0;
    if (Guarded([&] { return plugin->GetOptionalParamCount(s, &count); }) != S_OK) return false;
    count = UsableCount(count);
    for (int32_t i = 0; i < count; ++i) {
        OutText name, value, description;
        Guarded([&] { return plugin->GetOptionalParam(s, i, &name, &value, &description); });
        list.Add(name.Copy(), value.Copy(), 1, description.Copy());
    }
    return true;
}

}  // namespace

// ---- TGenExList -------------------------------------------------------------

TGenExList::TGenExList(INV2GenPlug* plugin) {
    // A null plug-in leaves no lists and no FPlugin.
    if (!plugin) return;
    int32_t sensors = 0;
    if (Guarded([&] { return plugin->GetSensorCount(&sensors); }) != S_OK) return;
    sensors = UsableCount(sensors);
    for (int32_t s = 0; s < sensors; ++s)
        if (!ReadSensorParameters(plugin, s, FLists.emplace_back())) return;
    // FPlugin is only set when every sensor's counts were read.
    FPlugin = ComPtr<INV2GenPlug>::share(plugin);
}

const TExInfoList& TGenExList::Items(int sensorIndex) const {
    if (sensorIndex < 0 || sensorIndex >= Count()) throw EOutOfBounds("TGenExList.Items index is out of bounds");
    return FLists[static_cast<size_t>(sensorIndex)];
}

// ---- TVisExList -------------------------------------------------------------

TVisExList::TVisExList(const TVisInterface& plugin) {
    // The parameter methods sit at positions 15-18 in versions 1 to 3 and
    // 16-19 in version 4; the interface types place them.
    int32_t count = 0;
    // Results are ignored here. A count the plug-in does not write stays 0, so nothing is read.
    plugin.Invoke([&](auto& p) { return p.GetDefaultParamCount(&count); });
    count = UsableCount(count);
    for (int32_t i = 0; i < count; ++i) {
        OutText name, value, description;
        plugin.Invoke([&](auto& p) { return p.GetDefaultParam(i, &name, &value, &description); });
        FList.Add(name.Copy(), value.Copy(), 0, description.Copy());
    }
    count = 0;
    plugin.Invoke([&](auto& p) { return p.GetOptionalParamCount(&count); });
    count = UsableCount(count);
    for (int32_t i = 0; i < count; ++i) {
        OutText name, value, description;
        plugin.Invoke([&](auto& p) { return p.GetOptionalParam(i, &name, &value, &description); });
        FList.Add(name.Copy(), value.Copy(), 1, description.Copy());
    }
}

// ---- TEditorSupportGen ------------------------------------------------------

void TEditorSupportGen::Load(const TGenPlugIn& plugin, int32_t sensorIndex) {
    FItems.clear();
    // All state is reset so that a reload never mixes in results from an earlier Load.
    FAvailable = true;
    FSupportVersion = 0;
    ComPtr<INV2GenEditorSupport2> v2 = FreshObject<INV2GenEditorSupport2>(plugin.Guid());
    ComPtr<INV2GenEditorSupport> v1;
    // A version 1 object is created only when the version 2 one cannot be made, and each attempt
    // creates its own object.
    if (!v2) v1 = FreshObject<INV2GenEditorSupport>(plugin.Guid());
    if (!v2 && !v1) {
        FAvailable = false;
        return;
    }
    FSupportVersion = v2 ? 2 : 1;

    OutByte flag;
    Guarded([&] { return v2 ? v2->GetSensorFlag(sensorIndex, &flag) : v1->GetSensorFlag(sensorIndex, &flag); });

    // Only this sensor's parameters: reading every sensor's for each sensor
    // would make describing a plug-in quadratic in its sensors.
    TExInfoList params;
    // This return leaves FAvailable true and the version set but no items, for a missing plug-in
    // interface or an index outside the sensor list.
    if (!plugin.Plugin() || sensorIndex < 0 || sensorIndex >= plugin.SensorList().Count()) return;
    // The result is ignored, so parameters read before a failed count still get entries.
    ReadSensorParameters(plugin.Plugin(), sensorIndex, params);
    for (const TExInfo& info : params) {
        TESGen& entry = FItems.emplace_back(TESGen{info.Name, vekFreeText, {}});
        // The out values are preset to free text and empty choices. They are only used when the
        // call answers S_OK.
        OutByte kind(vekFreeText);
        OutText choices("");
        HRESULT hr = Guarded([&] {
            return v2 ? v2->GetValueEditor(sensorIndex, info.Name.c_str(), &kind, &choices)
                      : v1->GetValueEditor(sensorIndex, info.Name.c_str(), &kind, &choices);
        });
        if (hr == S_OK) {
            entry.EditorKind = NormalizeEditorKind(kind.Value());
            entry.Choices = choices.Copy();
        }
    }
}

const TESGen& TEditorSupportGen::Items(int index) const {
    if (index < 0 || index >= Count()) throw EOutOfBounds("TEditorSupportGen.Items index is out of bounds");
    return FItems[static_cast<size_t>(index)];
}

TESGen TEditorSupportGen::Lookup(const std::string& paramName) const { return nv::Lookup(FItems, paramName); }

// ---- TEditorSupportVis ------------------------------------------------------

const TMItem& TESVisMenu::Items(int index) const {
    if (index < 0 || index >= Count()) throw EOutOfBounds("TESVisMenu.Items index is out of bounds");
    return FItems[static_cast<size_t>(index)];
}

void TEditorSupportVis::Load(const TVISPlugIn& plugin) {
    FItems.clear();
    // The menu is dropped here so that a version 1 plug-in never keeps the menu from an earlier
    // load.
    FMenu.reset();
    FAvailable = true;
    FSupportVersion = 0;
    ComPtr<INV2VisEditorSupport2> v2 = FreshObject<INV2VisEditorSupport2>(plugin.Guid());
    ComPtr<INV2VisEditorSupport> v1;
    if (!v2) v1 = FreshObject<INV2VisEditorSupport>(plugin.Guid());
    if (!v2 && !v1) {
        FAvailable = false;
        return;
    }
    FSupportVersion = v2 ? 2 : 1;

    // Parameter names come from the visual plug-in's own interface, not from the editor-support
    // object.
    TVisExList params(plugin.Interface());
    for (const TExInfo& info : params.List()) {
        TESVis& entry = FItems.emplace_back(TESVis{info.Name, vekFreeText, {}});
        OutByte kind(vekFreeText);
        OutText choices("");
        HRESULT hr = Guarded([&] {
            return v2 ? v2->GetValueEditor(info.Name.c_str(), &kind, &choices)
                      : v1->GetValueEditor(info.Name.c_str(), &kind, &choices);
        });
        if (hr == S_OK) {
            entry.EditorKind = NormalizeEditorKind(kind.Value());
            entry.Choices = choices.Copy();
        }
    }

    // Only the version 2 interface offers menu items.
    if (!v2) return;
    OutByte count;
    if (Guarded([&] { return v2->GetMenuCount(&count); }) != S_OK) return;
    // The menu is created once the count is answered, even when that count is zero. A non-null
    // FMenu therefore means the count query succeeded.
    FMenu = std::make_unique<TESVisMenu>(this);
    // Items that fail are skipped, so menu indices shift. For example, if item 1 of 3 fails, the
    // plug-in's item 2 becomes menu index 1.
    for (int32_t i = 0; i < count.Value(); ++i) {
        OutText caption, hint;
        if (Guarded([&] { return v2->GetMenuItem(i, &caption, &hint); }) == S_OK)
            FMenu->Add(caption.Copy(), hint.Copy());
    }
}

const TESVis& TEditorSupportVis::Items(int index) const {
    if (index < 0 || index >= Count()) throw EOutOfBounds("TEditorSupportVis.Items index is out of bounds");
    return FItems[static_cast<size_t>(index)];
}

TESVis TEditorSupportVis::Lookup(const std::string& paramName) const { return nv::Lookup(FItems, paramName); }

}  // namespace nv
