/*
 * Wraps NMLX plug-ins, which report a tag name in addition to their name, versions and info
 * entries. The constructor tries interface version 2 and then version 1, each on a separately
 * created object. Invoke routes every call to whichever interface was obtained and turns
 * exceptions into E_FAIL. Start follows the general plug-in start but also reads the tag, and
 * LoadAll removes and rejects any plug-in whose tag is a reserved name.
 */
#include "nvplugins/NV2NMLXPlugTypes.h"

#include <exception>

#include "Creation.h"
#include "PlugInCall.h"

namespace nv {

using detail::OutText;
using detail::OutWord;

// Matches against the reserved names without regard to ASCII case.
bool IsReservedNMLXTag(const std::string& tag) {
    for (const char* name : NMLXReservedNames)
        if (SameTextAscii(tag, name)) return true;
    return false;
}

template <typename Call>
HRESULT TNMLXPlugIn::Invoke(Call&& call) const noexcept {
    // Versions 1 and 2 agree in every slot the editor uses.
    try {
        // For any other version value, no branch runs and every call answers E_FAIL, so Start
        // fails at the name.
        if (FInterfaceVersion == 2) return call(*FPlugin2.get());
        if (FInterfaceVersion == 1) return call(*FPlugin1.get());
    } catch (...) {
    }
    return E_FAIL;
}

TNMLXPlugIn::TNMLXPlugIn(const GUID& guid, HWND parentHandle) : FGuid(guid) {
    // CreatePlugInObject may throw before anything has started. The version 1 attempt creates a
    // second object.
    if ((FPlugin2 = detail::CastPlugIn<INV2NMLXPlug2>(detail::CreatePlugInObject(guid))))
        FInterfaceVersion = 2;
    else if ((FPlugin1 = detail::CastPlugIn<INV2NMLXPlug>(detail::CreatePlugInObject(guid))))
        FInterfaceVersion = 1;
    try {
        Start(parentHandle);
    } catch (...) {
        // Terminate is only called after Init succeeded, and its result is ignored.
        if (FRunning) Invoke([](auto& p) { return p.Terminate(); });
        FRunning = false;
        throw;
    }
}

TNMLXPlugIn::~TNMLXPlugIn() {
    // The result is ignored, and there is no call once Terminate() has cleared FRunning.
    if (FRunning) Invoke([](auto& p) { return p.Terminate(); });
}

std::string TNMLXPlugIn::GetLastErrorText() const {
    OutText message;
    if (Invoke([&](auto& p) { return p.GetLastError(&message); }) == S_OK && !message.IsNull())
        return message.Copy();
    return "Could not retrieve last error message";
}

void TNMLXPlugIn::Fail(const std::string& step) const { throw EDllError(step + " [" + GetLastErrorText() + "]"); }

void TNMLXPlugIn::Start(HWND parentHandle) {
    OutText name;
    // As with general plug-ins, only E_FAIL counts as failure here.
    if (Invoke([&](auto& p) { return p.GetName(&name); }) == E_FAIL)
        Fail("Failed to return plugin name");
    OutWord version;
    if (Invoke([&](auto& p) { return p.GetVersion(&version); }) == E_FAIL) Fail("Failed to return Version number");
    OutWord required;
    if (Invoke([&](auto& p) { return p.GetRequiredCoreVersion(&required); }) == E_FAIL)
        Fail("Failed to return RequiredCoreVersion Number");
    OutText tag;
    if (Invoke([&](auto& p) { return p.GetTagName(&tag); }) == E_FAIL)
        Fail("Failed to return Tag Name");
    if (Invoke([&](auto& p) { return p.SetParentHandle(parentHandle); }) == E_FAIL)
        Fail("Failed to set Parent Handle");
    if (Invoke([](auto& p) { return p.Init(); }) == E_FAIL) Fail("Failed to run init procedure properly");
    // FRunning is set before the info entries are read, so a failed read still terminates the
    // plug-in in the constructor.
    FRunning = true;

    FName = name.Copy();
    FVersion = version.Value();
    FRequiredCoreVersion = required.Value();
    FTagName = tag.Copy();

    int32_t count = 0;
    if (Invoke([&](auto& p) { return p.GetInfoCount(&count); }) == E_FAIL || count > detail::kMaxPlugInCount)
        Fail("Failed to return Info count");
    for (int32_t i = 0; i < count; ++i) {
        OutText infoName, infoValue;
        if (Invoke([&](auto& p) { return p.GetInfo(i, &infoName, &infoValue); }) == E_FAIL)
            Fail("Failed to return Info data");
        FInfoList.Add(TInfo{infoName.Copy(), infoValue.Copy()});
    }
}

void TNMLXPlugIn::Terminate() {
    if (!FRunning) return;
    FRunning = false;
    if (Invoke([](auto& p) { return p.Terminate(); }) == E_FAIL) Fail("Failed to run terminate procedure properly");
}

// ---- TNMLXPlugInList --------------------------------------------------------

TNMLXPlugInList::TNMLXPlugInList(HWND parentHandle, IMessageSink* messages)
    : FParentHandle(parentHandle), FMessages(messages) {}

TNMLXPlugInList::~TNMLXPlugInList() {
    while (!FItems.empty()) FItems.pop_back();
}

void TNMLXPlugInList::LoadAll() {
    if (!FItems.empty()) UnloadAll();
    LoadPlugInList(TPlugInKind::NMLX, FMessages, OnProgress, [this](const GUID& guid) {
        TNMLXPlugIn& added = Add(guid);
        // Plug-ins with an allowed tag stay loaded.
        if (!IsReservedNMLXTag(added.TagName())) return;
        std::string message = "NMLx Plugin violates reserved word list.\r\nPlugin: " + added.Name() +
                              "\r\nNML Node Name: " + added.TagName();
        // The added plug-in is the last item, so Delete removes it without moving others, and its
        // destructor terminates it. Plug-ins added earlier remain.
        Delete(Count() - 1);
        throw EDllError(message);
    });
}

TNMLXPlugIn& TNMLXPlugInList::Add(const GUID& guid) {
    FItems.push_back(std::make_unique<TNMLXPlugIn>(guid, FParentHandle));
    return *FItems.back();
}

void TNMLXPlugInList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    auto i = static_cast<size_t>(index);
    FItems[i].reset();
    // Swaps with the last item, so order is not kept. For example, deleting index 0 of [A, B, C]
    // gives [C, B].
    if (i != FItems.size() - 1) FItems[i] = std::move(FItems.back());
    FItems.pop_back();
}

TNMLXPlugIn& TNMLXPlugInList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EOutOfBounds("TNMLXPlugInList.Items index is out of bounds");
    return *FItems[static_cast<size_t>(index)];
}

void TNMLXPlugInList::UnloadAll() {
    std::vector<std::unique_ptr<TNMLXPlugIn>> items = std::move(FItems);
    FItems.clear();
    std::exception_ptr first;
    for (auto& item : items) {
        try {
            item->Terminate();
        } catch (...) {
            // Every plug-in is still released, and the first error is rethrown after the loop.
            if (!first) first = std::current_exception();
        }
        item.reset();
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace nv
