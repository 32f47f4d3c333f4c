// Host side of NMLX plug-ins, each handling one extra element name of the
// layout language. A plug-in whose tag would take over one of the language's
// own element names is refused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nv2/NV2NMLXInterface.h>
#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/ComPtr.hpp>

#include "InfoLists.h"
#include "PlugInRegistry.h"

namespace nv {

class IMessageSink;

// Element names an NMLX plug-in may not handle (compared ignoring case).
inline constexpr std::array<const char*, 13> NMLXReservedNames = {
    "NML", "DISPLAY", "FORM", "VISUAL", "SENSOR", "PARAMETERS",
    "CONTENT", "TEXT", "EVENTS", "EVENTHANDLER", "ACTION", "#TEXT", "EXECUTE"};
bool IsReservedNMLXTag(const std::string& tag);

class TNMLXPlugIn {
public:
    // Creates (version 2, else 1), then GetName, GetVersion,
    // GetRequiredCoreVersion, GetTagName, SetParentHandle, Init and the
    // information entries; EDllError "<step> [<last error>]" on failure.
    TNMLXPlugIn(const GUID& guid, HWND parentHandle);
    // Terminates when not done yet, dropping errors; releases.
    ~TNMLXPlugIn();
    TNMLXPlugIn(const TNMLXPlugIn&) = delete;
    TNMLXPlugIn& operator=(const TNMLXPlugIn&) = delete;

    // EDllError "Failed to run terminate procedure properly [...]"; once only.
    void Terminate();
    std::string GetLastErrorText() const;

    const std::string& TagName() const { return FTagName; }
    const std::string& Name() const { return FName; }
    const GUID& Guid() const { return FGuid; }
    uint16_t Version() const { return FVersion; }
    uint16_t RequiredCoreVersion() const { return FRequiredCoreVersion; }
    uint8_t InterfaceVersion() const { return FInterfaceVersion; }
    INV2NMLXPlug* Plugin1() const { return FPlugin1.get(); }
    INV2NMLXPlug2* Plugin2() const { return FPlugin2.get(); }
    const TInfoList& InfoList() const { return FInfoList; }

private:
    template <typename Call>
    HRESULT Invoke(Call&& call) const noexcept;
    [[noreturn]] void Fail(const std::string& step) const;
    void Start(HWND parentHandle);

    std::string FTagName;
    std::string FName;
    GUID FGuid{};
    uint16_t FVersion = 0;
    uint16_t FRequiredCoreVersion = 0;
    uint8_t FInterfaceVersion = 0;
    ComPtr<INV2NMLXPlug> FPlugin1;
    ComPtr<INV2NMLXPlug2> FPlugin2;
    TInfoList FInfoList;
    bool FRunning = false;
};

class TNMLXPlugInList {
public:
    explicit TNMLXPlugInList(HWND parentHandle = 0, IMessageSink* messages = nullptr);
    ~TNMLXPlugInList();
    TNMLXPlugInList(const TNMLXPlugInList&) = delete;
    TNMLXPlugInList& operator=(const TNMLXPlugInList&) = delete;

    TProgressCallback OnProgress;

    // As TGenPlugInList.LoadAll over the "NMLX" list; a plug-in with a
    // reserved tag is removed again and ends the loading with EDllError
    // "NMLx Plugin violates reserved word list. ...".
    void LoadAll();
    TNMLXPlugIn& Add(const GUID& guid);
    // Releases the entry at index and moves the last entry into its place;
    // an index outside the list does nothing.
    void Delete(int index);
    int Count() const { return static_cast<int>(FItems.size()); }
    // EOutOfBounds for an index outside the list.
    TNMLXPlugIn& Items(int index) const;
    // Terminates and releases every entry, also after a failed Terminate;
    // the first failure is raised afterwards.
    void UnloadAll();

private:
    std::vector<std::unique_ptr<TNMLXPlugIn>> FItems;
    HWND FParentHandle;
    IMessageSink* FMessages;
};

}  // namespace nv
