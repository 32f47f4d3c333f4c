// Readers of plug-in parameter descriptions and of the editor-support side
// interfaces, which tell the object inspector how to edit each parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nv2/NV2GenInterface.h>
#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/ComPtr.hpp>

#include "InfoLists.h"
#include "VisInterface.h"

namespace nv {

class TGenPlugIn;
class TVISPlugIn;

// The parameter descriptions of every sensor of a general plug-in, one list
// per sensor in sensor order. A failed count ends the reading quietly: the
// lists read so far stay, a sensor whose count failed has an empty list and
// later sensors have none.
class TGenExList {
public:
    explicit TGenExList(INV2GenPlug* plugin);
    int Count() const { return static_cast<int>(FLists.size()); }
    // EOutOfBounds for a sensor without a list.
    const TExInfoList& Items(int sensorIndex) const;
    // The plug-in, kept once every sensor has been read; null otherwise.
    INV2GenPlug* Plugin() const { return FPlugin.get(); }

private:
    std::vector<TExInfoList> FLists;
    ComPtr<INV2GenPlug> FPlugin;
};

// The parameter descriptions of a visual plug-in, through the method
// positions of its interface version.
class TVisExList {
public:
    explicit TVisExList(const TVisInterface& plugin);
    const TExInfoList& List() const { return FList; }
    int Count() const { return FList.Count(); }
    TExInfo Get(int index) const { return FList.Get(index); }

private:
    TExInfoList FList;
};

// Value editors of the parameters of one sensor of a general plug-in.
class TEditorSupportGen {
public:
    // Reads through fresh objects of the plug-in's class (editor support
    // version 2, else 1); Available is false when the plug-in has neither.
    void Load(const TGenPlugIn& plugin, int32_t sensorIndex);
    bool Available() const { return FAvailable; }
    // 2 or 1 for the editor-support interface found, 0 for none.
    uint8_t SupportVersion() const { return FSupportVersion; }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TESGen& Items(int index) const;
    // The first entry named `paramName` (ignoring case); without one, an
    // entry of that name with EditorKind 0 and empty Choices.
    TESGen Lookup(const std::string& paramName) const;

private:
    bool FAvailable = false;
    uint8_t FSupportVersion = 0;
    std::vector<TESGen> FItems;
};

class TEditorSupportVis;

// The menu items a visual plug-in offers for its visual objects.
class TESVisMenu {
public:
    explicit TESVisMenu(TEditorSupportVis* owner) : FOwner(owner) {}
    void Add(const std::string& first, const std::string& second) { FItems.push_back(TMItem{first, second}); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // EOutOfBounds for an index outside the menu.
    const TMItem& Items(int index) const;
    TEditorSupportVis* Owner() const { return FOwner; }

private:
    TEditorSupportVis* FOwner;
    std::vector<TMItem> FItems;
};

// Value editors of the parameters of a visual plug-in, and its menu items.
class TEditorSupportVis {
public:
    TEditorSupportVis() = default;
    TEditorSupportVis(const TEditorSupportVis&) = delete;
    TEditorSupportVis& operator=(const TEditorSupportVis&) = delete;

    void Load(const TVISPlugIn& plugin);
    bool Available() const { return FAvailable; }
    uint8_t SupportVersion() const { return FSupportVersion; }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TESVis& Items(int index) const;
    TESVis Lookup(const std::string& paramName) const;
    // The menu of a version-2 editor support whose GetMenuCount succeeded.
    const TESVisMenu* Menu() const { return FMenu.get(); }

private:
    bool FAvailable = false;
    uint8_t FSupportVersion = 0;
    std::vector<TESVis> FItems;
    std::unique_ptr<TESVisMenu> FMenu;
};

// An editor kind byte as the inspector can use it: the kinds it knows stay,
// any other byte (4 and above 7) is free text.
uint8_t NormalizeEditorKind(uint8_t kind);

}  // namespace nv
