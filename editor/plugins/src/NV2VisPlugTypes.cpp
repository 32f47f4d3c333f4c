/*
 * Wraps visual plug-ins through a TVisInterface, which Negotiate builds from the class identifier
 * and whose Invoke dispatches each call. The constructor reads the name, versions and info
 * entries, requiring S_OK for each, and bounds the description size. On any failure it calls
 * Terminate before rethrowing, and the destructor calls Terminate as well. The list loads classes
 * from the listing without duplicates and finds plug-ins by name or class identifier, loading
 * listed ones on demand.
 */
#include "nvplugins/NV2VisPlugTypes.h"

#include <optional>

#include "PlugInCall.h"
#include "nvplugins/MessageSink.h"

namespace nv {

using detail::OutText;
using detail::OutWord;

TVISPlugIn::TVISPlugIn(const GUID& guid, IMessageSink* messages) : FGuid(guid), FMessages(messages) {
    // There is no Init and no running flag here, so Terminate is called whenever construction
    // fails and again in the destructor.
    FInterface = TVisInterface::Negotiate(guid);
    try {
        OutText name;
        // Anything other than S_OK fails, which is stricter than general and NMLX plug-ins, where
        // only E_FAIL fails.
        if (FInterface.Invoke([&](auto& p) { return p.GetName(&name); }) != S_OK)
            throw EDllError("Failed To Return Plugin Name");
        OutWord version;
        if (FInterface.Invoke([&](auto& p) { return p.GetVersion(&version); }) != S_OK)
            throw EDllError("Failed To Return Version Number");
        OutWord required;
        if (FInterface.Invoke([&](auto& p) { return p.GetRequiredCoreVersion(&required); }) != S_OK)
            throw EDllError("Failed to return RequiredCoreVersion Number");
        FName = name.Copy();
        FVersion = version.Value();
        FRequiredCoreVersion = required.Value();

        int32_t count = 0;
        if (FInterface.Invoke([&](auto& p) { return p.GetInfoCount(&count); }) != S_OK ||
            count > detail::kMaxPlugInCount)
            throw EDllError("Failed to return Info count");
        for (int32_t i = 0; i < count; ++i) {
            OutText infoName, infoValue;
            if (FInterface.Invoke([&](auto& p) { return p.GetInfo(i, &infoName, &infoValue); }) != S_OK)
                throw EDllError("Failed to return Info data");
            FInfoList.Add(TInfo{infoName.Copy(), infoValue.Copy()});
        }
        // For example, 4 info entries, 3 default and 2 optional parameters give 9. Counts that are
        // not S_OK or not positive add nothing.
        int64_t entries = FInfoList.Count();
        for (bool optional : {false, true}) {
            int32_t n = 0;
            const HRESULT hr = FInterface.Invoke(
                [&](auto& p) { return optional ? p.GetOptionalParamCount(&n) : p.GetDefaultParamCount(&n); });
            if (hr == S_OK && n > 0) entries += n;
        }
        if (entries > detail::kMaxPlugInDescription)
            throw EDllError("PlugIn description too large: " + FName + " describes more than " +
                            std::to_string(detail::kMaxPlugInDescription) + " information entries and parameters");
    } catch (...) {
        FInterface.Invoke([](auto& p) { return p.Terminate(); });
        throw;
    }
}

TVISPlugIn::~TVISPlugIn() { FInterface.Invoke([](auto& p) { return p.Terminate(); }); }

std::string TVISPlugIn::GetLastError() const {
    OutText message;
    // Any failure gives empty text, unlike the general plug-in's fixed fallback.
    if (FInterface.Invoke([&](auto& p) { return p.GetLastError(&message); }) != S_OK) return {};
    return message.Copy();
}

void TVISPlugIn::Setup() {
    HRESULT hr = FInterface.Invoke([](auto& p) { return p.Setup(); });
    // E_NOTIMPL only informs the user when a sink exists, E_FAIL throws, and every other result is
    // ignored.
    if (hr == E_NOTIMPL) {
        if (FMessages) FMessages->Information("Nothing to setup");
    } else if (hr == E_FAIL) {
        throw EDllError("Unable to run setup for " + FName);
    }
}

// ---- TVISPlugInList ---------------------------------------------------------

TVISPlugInList::TVISPlugInList(IMessageSink* messages) : FMessages(messages) {}

// Pops from the end, and each plug-in's destructor terminates it.
TVISPlugInList::~TVISPlugInList() { UnloadAll(); }

void TVISPlugInList::LoadAll() {
    if (!FItems.empty()) UnloadAll();
    LoadPlugInList(TPlugInKind::Visual, FMessages, OnProgress, [this](const GUID& guid) { Add(guid); });
}

bool TVISPlugInList::LoadByName(const std::string& name) {
    bool found = false;
    LoadPlugInsByName(TPlugInKind::Visual, name, FMessages, [&](const GUID& guid) {
        // A class that is already loaded is not added again, but it still counts as found.
        if (IndexOfGUID(guid) < 0) Add(guid);
        found = true;
    });
    return found;
}

TVISPlugIn& TVISPlugInList::Add(const GUID& guid) {
    FItems.push_back(std::make_unique<TVISPlugIn>(guid, FMessages));
    return *FItems.back();
}

void TVISPlugInList::UnloadAll() {
    while (!FItems.empty()) FItems.pop_back();
}

TVISPlugIn& TVISPlugInList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EOutOfBounds("TVISPlugInList.Items index is out of bounds");
    return *FItems[static_cast<size_t>(index)];
}

int TVISPlugInList::FindName(const std::string& name) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameTextAscii(FItems[i]->Name(), name)) return static_cast<int>(i);
    return -1;
}

int TVISPlugInList::IndexOfName(const std::string& name) {
    int index = FindName(name);
    if (index >= 0) return index;
    // The registry may list a plug-in under another name than its own: it is
    // then found by its class identifier, and loaded only once.
    std::optional<GUID> listed;
    LoadPlugInsByName(TPlugInKind::Visual, name, FMessages, [&](const GUID& guid) {
        if (IndexOfGUID(guid) < 0) Add(guid);
        if (!listed) listed = guid;
    });
    // Every listed class is loaded, and the index of the first one is returned.
    return listed ? IndexOfGUID(*listed) : -1;
}

int TVISPlugInList::IndexOfGUID(const GUID& guid) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Guid() == guid) return static_cast<int>(i);
    return -1;
}

bool TVISPlugInList::FindGUIDByName(const std::string& name, GUID& guid) {
    // Through IndexOfName this may load listed plug-ins as a side effect.
    int index = IndexOfName(name);
    if (index < 0) return false;
    guid = FItems[static_cast<size_t>(index)]->Guid();
    return true;
}

// Searches only loaded plug-ins and never loads any.
bool TVISPlugInList::NameOfGUID(const GUID& guid, std::string& name) const {
    for (const auto& item : FItems)
        if (item->Guid() == guid) {
            name = item->Name();
            return true;
        }
    return false;
}

}  // namespace nv
