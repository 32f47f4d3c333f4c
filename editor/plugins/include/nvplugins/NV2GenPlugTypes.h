// Host side of general (sensor) plug-ins: TGenPlugIn wraps one loaded plug-in,
// TGenPlugInList holds every loaded one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nv2/NV2GenInterface.h>
#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/ComPtr.hpp>

#include "InfoLists.h"
#include "PlugInRegistry.h"

namespace nv {

class IMessageSink;

// One loaded general plug-in, between Init and Terminate for its lifetime.
class TGenPlugIn {
public:
    // Creates the object of class guid, then starts and describes it.
    // "Plugin is not created" (nv::Exception) when no object comes back,
    // EComError when creation or the interface cast fails, EDllError naming
    // the step when a call fails.
    TGenPlugIn(const GUID& guid, HWND parentHandle);
    // Starts and describes an object created by the caller.
    TGenPlugIn(const GUID& guid, ComPtr<IUnknown> object, HWND parentHandle);
    // Terminates (when not done yet) and releases; errors are dropped here,
    // call Terminate first to see them.
    ~TGenPlugIn();
    TGenPlugIn(const TGenPlugIn&) = delete;
    TGenPlugIn& operator=(const TGenPlugIn&) = delete;

    // Stops the plug-in; EDllError "Failed to run terminate procedure
    // properly [...]" on failure. Once only: later calls do nothing.
    void Terminate();

    // The plug-in's last-error text, or "Could not retrieve last error message".
    std::string GetLastErrorText() const;

    // Reads one sensor into LastResult; EDllError "Failed to execute poll
    // function" when the plug-in fails.
    bool Poll(int32_t sensorIndex, const std::string& params);

    const std::string& Name() const { return FName; }
    uint16_t RequiredCoreVersion() const { return FRequiredCoreVersion; }
    uint16_t Version() const { return FVersion; }
    const GUID& Guid() const { return FGuid; }
    const TResult& LastResult() const { return FLastResult; }
    // Changes whenever a poll changes the text of LastResult (Name or
    // StrValue) and differs between plug-ins, so a holder of a copy of those
    // texts only copies them again when the stamp moved.
    uint64_t TextStamp() const { return FTextStamp; }
    INV2GenPlug* Plugin() const { return FPlugin.get(); }
    const TInfoList& InfoList() const { return FInfoList; }
    const TSensorList& SensorList() const { return FSensorList; }
    bool Terminated() const { return !FRunning; }

private:
    void Start(HWND parentHandle);
    [[noreturn]] void Fail(const std::string& step) const;

    std::string FName;
    uint16_t FRequiredCoreVersion = 0;
    uint16_t FVersion = 0;
    GUID FGuid{};
    TResult FLastResult;
    uint64_t FTextStamp;
    ComPtr<INV2GenPlug> FPlugin;
    TInfoList FInfoList;
    TSensorList FSensorList;
    bool FRunning = false;  // Init succeeded and Terminate not yet sent
};

// Every loaded general plug-in, in the order they were added.
class TGenPlugInList {
public:
    explicit TGenPlugInList(HWND parentHandle = 0, IMessageSink* messages = nullptr);
    ~TGenPlugInList();
    TGenPlugInList(const TGenPlugInList&) = delete;
    TGenPlugInList& operator=(const TGenPlugInList&) = delete;

    TProgressCallback OnProgress;

    // Unloads everything, then loads every acceptable plug-in of the list in
    // the registry. A plug-in that fails to load does not stop the others;
    // one EPlugInLoadError names every failed one afterwards.
    void LoadAll();
    // Loads every registered plug-in named `name` (ignoring case) that is not
    // loaded yet; true when the registry lists one under that name.
    bool LoadByName(const std::string& name);
    // Creates the plug-in of class guid and appends it; nothing is added when
    // the creation raises.
    TGenPlugIn& Add(const GUID& guid);
    // Appends a plug-in created by the caller.
    TGenPlugIn& Add(std::unique_ptr<TGenPlugIn> plugin);

    int Count() const { return static_cast<int>(FItems.size()); }
    // EOutOfBounds for an index outside the list.
    TGenPlugIn& Items(int index) const;
    // The entry at index, or nullptr.
    TGenPlugIn* Entry(int index) const;
    TGenPlugIn* FindByGUID(const GUID& guid) const;
    // Index of the plug-in named `name` (ignoring case) or listed under that
    // name in the registry; loads it when not loaded yet; -1 when there is none.
    int IndexOfName(const std::string& name);
    // Terminates and releases every plug-in and empties the list, also when a
    // Terminate fails; the first such failure is raised afterwards.
    void UnloadAll();

    HWND ParentHandle() const { return FParentHandle; }
    // Changes whenever a plug-in is added or released, so holders of a
    // looked-up entry know when to look it up again.
    uint64_t Generation() const { return FGeneration; }

private:
    int FindName(const std::string& name) const;

    std::vector<std::unique_ptr<TGenPlugIn>> FItems;
    HWND FParentHandle;
    IMessageSink* FMessages;
    uint64_t FGeneration = 0;
};

}  // namespace nv
