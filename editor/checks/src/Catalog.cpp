/*
 * Lookups by name, ignoring ASCII case, over the catalog's lists: visual and general plug-ins, a
 * general plug-in's sensors, and parameter entries. Each scans in list order and returns the first
 * match, or null.
 */
#include "nvchecks/Catalog.hpp"

namespace nv {

const TVisPlugEditorSupportList* TCheckCatalog::FindVisual(const std::string& name) const {
    // A catalog without a visual list finds no plug-in, so every visual name reads as unknown
    // here.
    if (!Visuals) return nullptr;
    for (int i = 0; i < Visuals->Count(); ++i)
        if (SameTextAscii(Visuals->Items(i).PluginName, name)) return &Visuals->Items(i);
    return nullptr;
}

const TGenPlugEditorsupportList* TCheckCatalog::FindGeneral(const std::string& name) const {
    if (!Generals) return nullptr;
    for (int i = 0; i < Generals->Count(); ++i)
        if (SameTextAscii(Generals->Items(i).PluginName, name)) return &Generals->Items(i);
    return nullptr;
}

const TSensorParamEditorSupportList* FindSensor(const TGenPlugEditorsupportList& plugin, const std::string& name) {
    for (int s = 0; s < plugin.SensorCount(); ++s)
        if (SameTextAscii(plugin.Sensor(s).SensorName, name)) return &plugin.Sensor(s);
    return nullptr;
}

const TVisPlugEditorSupport* FindEntry(const TEditorSupportEntries& entries, const std::string& name) {
    // When two entries differ only in case, the earlier one is returned.
    for (const TVisPlugEditorSupport& entry : entries.Items())
        if (SameTextAscii(entry.Name, name)) return &entry;
    return nullptr;
}

}  // namespace nv
