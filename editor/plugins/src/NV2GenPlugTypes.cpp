/*
 * Wraps general (sensor) plug-ins and keeps a list of them. A TGenPlugIn casts the created object
 * to INV2GenPlug, and Start then reads its name and versions, passes the parent window, runs Init,
 * reads sensors and info entries, and bounds the size of its description. If construction fails
 * after Init, the plug-in is terminated before the exception is rethrown. Poll stores the latest
 * result and renews the text stamp only when the name or text value changes. TGenPlugInList loads
 * classes from the listing without duplicates, counts changes in FGeneration, and unloads every
 * item before rethrowing the first Terminate error.
 */
#include "nvplugins/NV2GenPlugTypes.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <optional>

#include "Creation.h"
#include "PlugInCall.h"
#include "nvplugins/MessageSink.h"

namespace nv {

using detail::Guarded;
using detail::OutByte;
using detail::OutText;
using detail::OutWord;

namespace {

// Text stamps of every plug-in come from one counter, so a stamp never
// repeats, not even for a plug-in created where a released one was.
uint64_t NextTextStamp() {
    // Relaxed ordering is enough because only uniqueness matters. The first stamp handed out is 1.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Copies an answered text; false when it equals what target holds. Most
// polls answer the same sensor name again, so the text is compared while it
// is scanned, without a separate length pass.
bool AssignText(std::string& target, const char* text) {
    // A null answer reads as empty text, so it counts as a change only when the target held
    // something.
    if (!text) {
        if (target.empty()) return false;
        target.clear();
        return true;
    }
    const char* held = target.data();
    const size_t size = target.size();
    size_t i = 0;
    while (i < size && text[i] == held[i]) ++i;  // stops at the answer's terminator at the latest
    // For example, with target "CPU": the answer "CPU" reaches i == 3 with text[3] == '\0', so
    // nothing changes. The answer "CPU1" has '1' at index 3, so it is copied.
    if (i == size && text[i] == '\0') return false;
    // The copy is bounded, so a longer answer is cut to kMaxPlugInText characters.
    target.assign(text, strnlen(text, detail::kMaxPlugInText));
    return true;
}

}  // namespace

// ---- TGenPlugIn -------------------------------------------------------------

TGenPlugIn::TGenPlugIn(const GUID& guid, HWND parentHandle)
    : TGenPlugIn(guid, detail::CreatePlugInObject(guid), parentHandle) {}

// The stamp is taken at construction, so every plug-in starts with its own stamp.
TGenPlugIn::TGenPlugIn(const GUID& guid, ComPtr<IUnknown> object, HWND parentHandle)
    : FGuid(guid), FTextStamp(NextTextStamp()) {
    // An empty object is refused with the same message as CreatePlugInObject.
    if (!object) throw Exception("Plugin is not created");
    FPlugin = detail::CastPlugInOrRaise<INV2GenPlug>(object, guid);
    try {
        Start(parentHandle);
    } catch (...) {
        // A half-started plug-in is stopped again before it is released.
        if (FRunning) Guarded([&] { return FPlugin->Terminate(); });
        FRunning = false;
        throw;
    }
}

TGenPlugIn::~TGenPlugIn() {
    // The result is ignored. Because Terminate() clears FRunning, the call is not repeated after
    // an explicit stop.
    if (FRunning && FPlugin) Guarded([&] { return FPlugin->Terminate(); });
}

// The thrown message carries the plug-in's own last-error text, or the fixed fallback.
void TGenPlugIn::Fail(const std::string& step) const { throw EDllError(step + " [" + GetLastErrorText() + "]"); }

void TGenPlugIn::Start(HWND parentHandle) {
    INV2GenPlug* p = FPlugin.get();

    OutText name;
    // Only E_FAIL counts as failure. Other failure codes pass, and their out values are used as
    // they stand.
    if (Guarded([&] { return p->GetName(&name); }) == E_FAIL)
        Fail("Failed to return plugin name");
    std::string nameText = name.Copy();

    OutWord version;
    if (Guarded([&] { return p->GetVersion(&version); }) == E_FAIL) Fail("Failed to return Version number");
    OutWord required;
    if (Guarded([&] { return p->GetRequiredCoreVersion(&required); }) == E_FAIL)
        Fail("Failed to return RequiredCoreVersion Number");
    if (Guarded([&] { return p->SetParentHandle(parentHandle); }) == E_FAIL) Fail("Failed to set Parent Handle");
    if (Guarded([&] { return p->Init(); }) == E_FAIL) Fail("Failed to run init procedure properly");
    // FRunning is set right after Init and before the sensor reads, so any later failure in Start
    // still leads to Terminate in the constructor.
    FRunning = true;

    FName = std::move(nameText);
    FVersion = version.Value();
    FRequiredCoreVersion = required.Value();

    int32_t count = 0;
    // A count above the bound fails. A negative count simply reads no sensors.
    if (Guarded([&] { return p->GetSensorCount(&count); }) == E_FAIL || count > detail::kMaxPlugInCount)
        Fail("Failed to return Info count");
    for (int32_t i = 0; i < count; ++i) {
        OutText sensorName;
        OutByte kind;
        if (Guarded([&] { return p->GetSensor(i, &sensorName, &kind); }) == E_FAIL)
            Fail("Failed to return Info data");
        FSensorList.Add(TSensor{i, sensorName.Copy(), NormalizeResultKind(kind.Value())});
    }

    count = 0;
    if (Guarded([&] { return p->GetInfoCount(&count); }) == E_FAIL || count > detail::kMaxPlugInCount)
        Fail("Failed to return Info count");
    for (int32_t i = 0; i < count; ++i) {
        OutText infoName, infoValue;
        if (Guarded([&] { return p->GetInfo(i, &infoName, &infoValue); }) == E_FAIL)
            Fail("Failed to return Info data");
        FInfoList.Add(TInfo{infoName.Copy(), infoValue.Copy()});
    }

    // The parameters are read later, for the editor support; their number is
    // checked now, stopping as soon as the bound is passed.
    int64_t entries = int64_t(FSensorList.Count()) + FInfoList.Count();
    for (int32_t s = 0; s < FSensorList.Count() && entries <= detail::kMaxPlugInDescription; ++s) {
        int32_t n = 0;
        if (Guarded([&] { return p->GetDefaultParamCount(s, &n); }) == S_OK && n > 0) entries += n;
        n = 0;
        if (Guarded([&] { return p->GetOptionalParamCount(s, &n); }) == S_OK && n > 0) entries += n;
    }
    if (entries > detail::kMaxPlugInDescription)
        throw EDllError("PlugIn description too large: " + FName + " describes more than " +
                        std::to_string(detail::kMaxPlugInDescription) +
                        " sensors, information entries and parameters");
}

void TGenPlugIn::Terminate() {
    if (!FRunning) return;
    // FRunning is cleared before the call, so a failing Terminate still leaves the plug-in stopped
    // and the destructor does not retry.
    FRunning = false;
    if (Guarded([&] { return FPlugin->Terminate(); }) == E_FAIL) Fail("Failed to run terminate procedure properly");
}

std::string TGenPlugIn::GetLastErrorText() const {
    OutText message;
    // Text is returned only when the plug-in answers S_OK with non-null text.
    if (FPlugin && Guarded([&] { return FPlugin->GetLastError(&message); }) == S_OK && !message.IsNull())
        return message.Copy();
    return "Could not retrieve last error message";
}

bool TGenPlugIn::Poll(int32_t sensorIndex, const std::string& params) {
    // Polling after Terminate, or on a plug-in that never finished starting, throws.
    if (!FRunning) throw EDllError("Failed to execute poll function");
    // The out values are preset, so a plug-in that leaves them untouched yields empty texts, kind
    // 0 and 0.0.
    OutText name(""), strValue("");
    OutByte kind(0);
    double numValue = 0.0;
    HRESULT hr = Guarded([&] {
        return FPlugin->Poll(sensorIndex, params.c_str(), &name, &kind, &strValue, &numValue);
    });
    // Only E_FAIL throws. Other failure codes still update the result from the preset values.
    if (hr == E_FAIL) throw EDllError("Failed to execute poll function");
    uint8_t k = kind.Value();
    if (k <= rkOther) FLastResult.Kind = k;  // any other byte keeps the previous kind
    bool changed = AssignText(FLastResult.Name, name.Ptr);
    // For numeric results the stored text value is left as it was, so it cannot renew the stamp.
    if (FLastResult.Kind != rkNumber) changed |= AssignText(FLastResult.StrValue, strValue.Ptr);
    // A change in the numeric value alone does not renew the stamp. Readers compare stamps to
    // detect text changes only.
    if (changed) FTextStamp = NextTextStamp();
    FLastResult.NumValue = numValue;
    return true;
}

// ---- TGenPlugInList ---------------------------------------------------------

TGenPlugInList::TGenPlugInList(HWND parentHandle, IMessageSink* messages)
    : FParentHandle(parentHandle), FMessages(messages) {}

TGenPlugInList::~TGenPlugInList() {
    // Release in reverse order of loading; TGenPlugIn drops Terminate errors.
    while (!FItems.empty()) FItems.pop_back();
}

void TGenPlugInList::LoadAll() {
    // Unloading may throw a Terminate error, in which case nothing is loaded.
    if (!FItems.empty()) UnloadAll();
    LoadPlugInList(TPlugInKind::General, FMessages, OnProgress, [this](const GUID& guid) { Add(guid); });
}

bool TGenPlugInList::LoadByName(const std::string& name) {
    bool found = false;
    LoadPlugInsByName(TPlugInKind::General, name, FMessages, [&](const GUID& guid) {
        // A class that is already loaded is not added again, but it still counts as found.
        if (!FindByGUID(guid)) Add(guid);
        found = true;
    });
    return found;
}

TGenPlugIn& TGenPlugInList::Add(const GUID& guid) { return Add(std::make_unique<TGenPlugIn>(guid, FParentHandle)); }

TGenPlugIn& TGenPlugInList::Add(std::unique_ptr<TGenPlugIn> plugin) {
    if (!plugin) throw Exception("Plugin is not created");
    FItems.push_back(std::move(plugin));
    // FGeneration changes on every add and on UnloadAll, so holders of indices can tell that the
    // list changed.
    ++FGeneration;
    return *FItems.back();
}

TGenPlugIn& TGenPlugInList::Items(int index) const {
    TGenPlugIn* entry = Entry(index);
    if (!entry) throw EOutOfBounds("TGenPlugInList.Items index is out of bounds");
    return *entry;
}

TGenPlugIn* TGenPlugInList::Entry(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

TGenPlugIn* TGenPlugInList::FindByGUID(const GUID& guid) const {
    for (const auto& item : FItems)
        if (item->Guid() == guid) return item.get();
    return nullptr;
}

int TGenPlugInList::FindName(const std::string& name) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameTextAscii(FItems[i]->Name(), name)) return static_cast<int>(i);
    return -1;
}

int TGenPlugInList::IndexOfName(const std::string& name) {
    int index = FindName(name);
    if (index >= 0) return index;
    // The registry may list a plug-in under another name than its own: it is
    // then found by its class identifier, and loaded only once.
    std::optional<GUID> listed;
    LoadPlugInsByName(TPlugInKind::General, name, FMessages, [&](const GUID& guid) {
        if (!FindByGUID(guid)) Add(guid);
        // Every listed class is loaded, but only the first one decides the returned index.
        if (!listed) listed = guid;
    });
    if (!listed) return -1;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Guid() == *listed) return static_cast<int>(i);
    return -1;
}

void TGenPlugInList::UnloadAll() {
    // The items are moved out first, so the list already reads empty while the plug-ins are being
    // terminated.
    std::vector<std::unique_ptr<TGenPlugIn>> items = std::move(FItems);
    FItems.clear();
    ++FGeneration;
    std::exception_ptr first;
    for (auto& item : items) {
        try {
            item->Terminate();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
        // Each plug-in is released even when its Terminate throws, and only the first error is
        // rethrown afterwards.
        item.reset();
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace nv
