// Host side of visual plug-ins: TVISPlugIn describes one installed plug-in
// (it is never asked to draw), TVISPlugInList holds them. The live instances
// that draw are TVISObject (VisObject.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nv2/NV2PlugInTypes.h>

#include "InfoLists.h"
#include "PlugInRegistry.h"
#include "VisInterface.h"

namespace nv {

class IMessageSink;

class TVISPlugIn {
public:
    // Negotiates the interface and describes the plug-in; EDllError naming
    // the step on failure ("Failed To Return Plugin Name" for an object that
    // refuses all four interfaces), EComError when it cannot be created.
    // `messages` receives the information box of Setup.
    explicit TVISPlugIn(const GUID& guid, IMessageSink* messages = nullptr);
    // Terminate on the interface in use, ignoring any error; release.
    ~TVISPlugIn();
    TVISPlugIn(const TVISPlugIn&) = delete;
    TVISPlugIn& operator=(const TVISPlugIn&) = delete;

    // The plug-in's last-error text; empty when the call fails.
    std::string GetLastError() const;
    // Runs the plug-in's own setup: "Nothing to setup" (information) when it
    // has none, EDllError "Unable to run setup for <name>" when it fails.
    void Setup();

    const std::string& Name() const { return FName; }
    const GUID& Guid() const { return FGuid; }
    uint16_t RequiredCoreVersion() const { return FRequiredCoreVersion; }
    uint16_t Version() const { return FVersion; }
    uint8_t InterfaceVersion() const { return FInterface.Version(); }
    const TVisInterface& Interface() const { return FInterface; }
    const TInfoList& InfoList() const { return FInfoList; }

private:
    std::string FName;
    GUID FGuid{};
    uint16_t FRequiredCoreVersion = 0;
    uint16_t FVersion = 0;
    TVisInterface FInterface;
    TInfoList FInfoList;
    IMessageSink* FMessages;
};

class TVISPlugInList {
public:
    explicit TVISPlugInList(IMessageSink* messages = nullptr);
    ~TVISPlugInList();
    TVISPlugInList(const TVISPlugInList&) = delete;
    TVISPlugInList& operator=(const TVISPlugInList&) = delete;

    TProgressCallback OnProgress;

    // As TGenPlugInList: the "Visual" list, refusals name a "Visual PlugIn".
    void LoadAll();
    bool LoadByName(const std::string& name);
    TVISPlugIn& Add(const GUID& guid);
    // Releases every plug-in and empties the list.
    void UnloadAll();

    int Count() const { return static_cast<int>(FItems.size()); }
    // EOutOfBounds for an index outside the list.
    TVISPlugIn& Items(int index) const;
    // Index of the plug-in named `name` (ignoring case) or listed under that
    // name in the registry, loading it when not loaded yet; -1 when there is
    // none.
    int IndexOfName(const std::string& name);
    // The class identifier of the plug-in named `name`, as IndexOfName finds it.
    bool FindGUIDByName(const std::string& name, GUID& guid);
    // The name of the loaded plug-in of class guid; never loads.
    bool NameOfGUID(const GUID& guid, std::string& name) const;

private:
    int FindName(const std::string& name) const;
    int IndexOfGUID(const GUID& guid) const;

    std::vector<std::unique_ptr<TVISPlugIn>> FItems;
    IMessageSink* FMessages;
};

}  // namespace nv
