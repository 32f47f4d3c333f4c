/*
 * Implements the plug-in object's host interface. Static tables describe the four sensors, their
 * parameters and the info lines, and the getters index into them after range checks. Poll turns
 * each parameter text into a cached binding (parsed parameters plus a shared hub entry), takes
 * that entry's latest result from the hub without waiting, and maps it onto the sensor's output.
 * Unusable parameters and failed queries still return S_OK with the text "n/a" and keep the reason
 * in LastError. Init, Terminate and the destructor all go through Shutdown, which drops the
 * bindings before the hub.
 */
#include "Prometheus.h"

#include <algorithm>

#include <nv2/NV2PlugInTypes.h>

#include <nvsysread/Numbers.h>

namespace prometheus {

namespace {

constexpr uint16_t kVersion = 100;
constexpr uint16_t kRequiredCoreVersion = 850;

// The order of kSensors must match the kValueSensor..kUpSensor indexes and the order of
// kDefaultParams, since every getter and Poll index all three with the same number.
struct SensorEntry {
    const char* name;
    uint8_t kind;
};
constexpr SensorEntry kSensors[] = {{"Value", 0}, {"Label", 1}, {"Series", 0}, {"Up", 0}};
// Derived from the array, so adding a sensor changes the count, and kDefaultParams must then gain
// an entry at the same position.
constexpr int32_t kSensorCount = sizeof kSensors / sizeof kSensors[0];
constexpr int32_t kValueSensor = 0;
constexpr int32_t kLabelSensor = 1;
constexpr int32_t kSeriesSensor = 2;
constexpr int32_t kUpSensor = 3;

struct InfoEntry {
    const char* name;
    const char* value;
};
constexpr InfoEntry kInfo[] = {
    {"Programmed By", "Norvane plug-in team"},
    {"Created", "December 13, 2026"},
    {"Updated", "December 13, 2026"},
    {"Copyright", "Copyright (C) 2026 The Norvane Project"},
};
constexpr int32_t kInfoCount = sizeof kInfo / sizeof kInfo[0];

struct ParamEntry {
    const char* name;
    const char* value;
    const char* description;
};
// The processor load of the machines the server watches through their node
// exporters, in percent: a value worth graphing as soon as the sensor is
// dropped onto a graph.
constexpr const char* kLoadQuery = "100 * (1 - avg(rate(node_cpu_seconds_total{mode=\"idle\"}[1m])))";
// One Server entry is shared by all four parameter lists.
constexpr ParamEntry kServer{"Server", kDefaultServer,
                             "Address of the Prometheus server: http:// or https://, host and port"};
constexpr ParamEntry kValueQuery{"Query", kLoadQuery, "PromQL instant query giving one number"};
constexpr ParamEntry kLabelQuery{"Query", "up", "PromQL instant query; the label is read from its first series"};
constexpr ParamEntry kSeriesQuery{"Query", "up", "PromQL instant query whose series are counted"};
// An empty Up query is registered as kPingQuery by Bind, while the other sensors with an empty
// query are refused with kNoQuery.
constexpr ParamEntry kUpQuery{"Query", "", "PromQL instant query; empty asks only whether the server answers"};
constexpr ParamEntry kDecimal{"Decimal", "-2", "Decimal place to round to. (-37 .. 37)"};
constexpr ParamEntry kLabel{"Label", kDefaultLabel, "Name of the label to show, from the query's first series"};
constexpr ParamEntry kTimeout{"Timeout", "2000", "Milliseconds to wait for the server's answer (100 .. 60000)"};

// The order within each list is the paramIndex order that GetDefaultParam reports; Timeout is in
// no list because it is the only optional parameter.
constexpr const ParamEntry* kValueParams[] = {&kServer, &kValueQuery, &kDecimal};
constexpr const ParamEntry* kLabelParams[] = {&kServer, &kLabelQuery, &kLabel};
constexpr const ParamEntry* kSeriesParams[] = {&kServer, &kSeriesQuery};
constexpr const ParamEntry* kUpParams[] = {&kServer, &kUpQuery};

struct ParamList {
    const ParamEntry* const* items;
    int32_t count;
};
// N is deduced from the array reference, so a list's count cannot drift from its length.
template <size_t N>
constexpr ParamList List(const ParamEntry* const (&items)[N]) {
    return {items, static_cast<int32_t>(N)};
}
constexpr ParamList kDefaultParams[] = {List(kValueParams), List(kLabelParams), List(kSeriesParams),
                                        List(kUpParams)};

constexpr const char* kIndexOutOfBounds = "Index out of bounds";
constexpr const char* kNotAvailable = "n/a";
constexpr const char* kNoQuery = "No query given";
// Asked for Up when the sensor names no query: answered by any server.
constexpr const char* kPingQuery = "1";

// Parameter texts not polled for this long are forgotten once there are
// many (a query typed letter by letter leaves one per letter).
constexpr std::chrono::seconds kBindingLifetime{60};
// The lowest threshold Bind sets after a sweep; past that, the threshold is twice the bindings
// that survive.
constexpr size_t kBindingsBeforeSweep = 256;

}  // namespace

// Runs Shutdown here too, so the bindings still go before the hub when the host never calls
// Terminate.
TNV2GEN_Prometheus::~TNV2GEN_Prometheus() { Shutdown(); }

// ---- INV2AutoUpdate -------------------------------------------------------

HRESULT TNV2GEN_Prometheus::GetUpdateURL(const char** url) {
    return nv::frame::guard(LastError,
                            [&] { *url = "https://updates.norvane.example/plugins/NV2Gen_Prometheus.upd"; });
}

// ---- INV2GenEditorSupport -------------------------------------------------

HRESULT TNV2GEN_Prometheus::GetSensorFlag(int32_t sensorIndex, uint8_t* flag) {
    return nv::frame::guard(LastError, [&] {
        // Only the Label sensor gets flag 1; for the others *flag keeps whatever the caller passed
        // in.
        if (sensorIndex == kLabelSensor) *flag = 1;
    });
}

// Every parameter is free text.
HRESULT TNV2GEN_Prometheus::GetValueEditor(int32_t, const char*, uint8_t*, const char**) { return S_OK; }

// ---- INV2GenPlug: identity and descriptions -------------------------------

HRESULT TNV2GEN_Prometheus::GetName(const char** name) {
    return nv::frame::guard(LastError, [&] { *name = "Prometheus"; });
}

HRESULT TNV2GEN_Prometheus::GetVersion(uint16_t* version) {
    return nv::frame::guard(LastError, [&] { *version = kVersion; });
}

HRESULT TNV2GEN_Prometheus::GetRequiredCoreVersion(uint16_t* version) {
    return nv::frame::guard(LastError, [&] { *version = kRequiredCoreVersion; });
}

HRESULT TNV2GEN_Prometheus::SetParentHandle(HWND) { return S_OK; }

HRESULT TNV2GEN_Prometheus::GetLastError(const char** message) {
    // This guard call is not given LastError, so reading the message does not replace the reason
    // kept by the last failing call.
    return nv::frame::guard([&] { *message = LastError.c_str(); });
}

HRESULT TNV2GEN_Prometheus::GetInfoCount(int32_t* count) {
    return nv::frame::guard(LastError, [&] { *count = kInfoCount; });
}

HRESULT TNV2GEN_Prometheus::GetInfo(int32_t index, const char** name, const char** value) {
    return nv::frame::guard(LastError, [&]() -> HRESULT {
        // A bad index records a reason and returns E_FAIL, unlike Poll's unusable parameters,
        // which still succeed.
        if (index < 0 || index >= kInfoCount) {
            LastError.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *name = kInfo[index].name;
        *value = kInfo[index].value;
        return S_OK;
    });
}

HRESULT TNV2GEN_Prometheus::GetSensorCount(int32_t* count) {
    return nv::frame::guard(LastError, [&] { *count = kSensorCount; });
}

HRESULT TNV2GEN_Prometheus::GetSensor(int32_t index, const char** name, uint8_t* kind) {
    return nv::frame::guard(LastError, [&]() -> HRESULT {
        if (index < 0 || index >= kSensorCount) {
            LastError.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *name = kSensors[index].name;
        *kind = kSensors[index].kind;
        return S_OK;
    });
}

HRESULT TNV2GEN_Prometheus::Setup() { return E_NOTIMPL; }

HRESULT TNV2GEN_Prometheus::GetDefaultParamCount(int32_t sensorIndex, int32_t* count) {
    return nv::frame::guard(LastError, [&] {
        *count = sensorIndex >= 0 && sensorIndex < kSensorCount ? kDefaultParams[sensorIndex].count : 0;
    });
}

HRESULT TNV2GEN_Prometheus::GetDefaultParam(int32_t sensorIndex, int32_t paramIndex, const char** name,
                                            const char** defaultValue, const char** description) {
    return nv::frame::guard(LastError, [&] {
        // Out-of-range indexes leave all three outputs untouched.
        if (sensorIndex < 0 || sensorIndex >= kSensorCount) return;
        const ParamList& list = kDefaultParams[sensorIndex];
        if (paramIndex < 0 || paramIndex >= list.count) return;
        const ParamEntry& param = *list.items[paramIndex];
        *name = param.name;
        *defaultValue = param.value;
        *description = param.description;
    });
}

HRESULT TNV2GEN_Prometheus::GetOptionalParamCount(int32_t sensorIndex, int32_t* count) {
    // Each valid sensor has exactly one optional parameter, Timeout.
    return nv::frame::guard(LastError, [&] { *count = sensorIndex >= 0 && sensorIndex < kSensorCount ? 1 : 0; });
}

HRESULT TNV2GEN_Prometheus::GetOptionalParam(int32_t sensorIndex, int32_t paramIndex, const char** name,
                                             const char** defaultValue, const char** description) {
    return nv::frame::guard(LastError, [&] {
        if (sensorIndex < 0 || sensorIndex >= kSensorCount || paramIndex != 0) return;
        *name = kTimeout.name;
        *defaultValue = kTimeout.value;
        *description = kTimeout.description;
    });
}

// ---- INV2GenPlug: polling -------------------------------------------------

HRESULT TNV2GEN_Prometheus::Init() {
    return nv::frame::guard(LastError, [&] {
        // Shutdown comes first, so a repeated Init drops the bindings whose entries belong to the
        // previous hub. Acquire then returns the process's hub, or builds one when no other object
        // holds it.
        Shutdown();
        Hub = TQueryHub::Acquire();
    });
}

HRESULT TNV2GEN_Prometheus::Terminate() {
    Shutdown();
    return S_OK;
}

void TNV2GEN_Prometheus::Shutdown() noexcept {
    // The bindings hold the hub's entries; the hub goes last, and with the
    // last object's hub the network thread stops.
    Bindings.clear();
    // Zero makes the first Bind after a restart sweep the empty map and set the threshold to
    // kBindingsBeforeSweep.
    BindingsSweepAt = 0;
    Hub.reset();
}

TNV2GEN_Prometheus::TBinding& TNV2GEN_Prometheus::Bind(std::string_view params, Clock::time_point now) {
    // The lookup uses the string_view directly, because TextHash and std::equal_to<> are
    // transparent. A hit only refreshes LastUsed.
    if (auto found = Bindings.find(params); found != Bindings.end()) {
        found->second.LastUsed = now;
        return found->second;
    }
    // Sweeps only once the map reaches the threshold. For example, with 256 bindings of which 200
    // have been idle over 60 s, 56 remain and the threshold stays max(256, 112) = 256.
    if (Bindings.size() >= BindingsSweepAt) {
        // Runs before the new binding is inserted, so the binding being made is never swept; a
        // swept binding releases its hub entry with it.
        std::erase_if(Bindings, [&](const auto& item) { return now - item.second.LastUsed > kBindingLifetime; });
        BindingsSweepAt = std::max(kBindingsBeforeSweep, Bindings.size() * 2);
    }

    TBinding binding;
    binding.Params = ParseSensorParams(params);
    binding.LastUsed = now;
    try {
        // ParseServerAddress and Hub->Entry report unusable text by throwing std::runtime_error.
        // The binding is then cached with a null Entry and its reason, so the same text is not
        // parsed again at each poll until it is swept.
        const TServerAddress address = ParseServerAddress(binding.Params.Server);
        // A host that polls without Init still gets answers.
        if (!Hub) Hub = TQueryHub::Acquire();
        binding.Entry = Hub->Entry(address, binding.Params.Query.empty() ? kPingQuery : binding.Params.Query);
    } catch (const std::runtime_error& e) {
        binding.Error = e.what();
    }
    // The key is copied into an owned string. The returned reference into the map stays valid
    // until that binding is erased.
    return Bindings.emplace(std::string(params), std::move(binding)).first->second;
}

// Switches kind to text even for numeric sensors, so the host shows "n/a", and zeroes the number.
void TNV2GEN_Prometheus::NotAvailable(const char* reason, uint8_t* kind, const char** strValue, double* numValue) {
    *kind = nv::rkText;
    *strValue = kNotAvailable;
    *numValue = 0;
    LastError.set(reason);
}

HRESULT TNV2GEN_Prometheus::Poll(int32_t index, const char* params, const char** name, uint8_t* kind,
                                 const char** strValue, double* numValue) {
    return nv::frame::guard(LastError, [&]() -> HRESULT {
        if (index < 0 || index >= kSensorCount) {
            LastError.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *name = kSensors[index].name;
        *kind = kSensors[index].kind;
        *strValue = "";

        const Clock::time_point now = Clock::now();
        // A null parameter pointer is treated as empty text and gets one binding like any other
        // text.
        const TBinding& binding = Bind(params ? std::string_view(params) : std::string_view(), now);
        const bool up = index == kUpSensor;
        if (!binding.Entry || (!up && binding.Params.Query.empty())) {
            const char* reason = binding.Entry ? kNoQuery : binding.Error.c_str();
            // Up never answers "n/a": an unusable setup reads as 0 (down), with the reason kept.
            if (up) {
                *numValue = 0;
                LastError.set(reason);
            } else {
                NotAvailable(reason, kind, strValue, numValue);
            }
            return S_OK;
        }

        // Hub cannot be null here: a binding with an entry was made through Hub, and Shutdown
        // clears the bindings together with the hub. The result may come from an earlier pass
        // while a new fetch is queued.
        const std::shared_ptr<const TQueryResult> result = Hub->Poll(binding.Entry, binding.Params.TimeoutMs, now);
        if (up) {
            *numValue = result->Answered() ? 1 : 0;
            if (!result->Answered()) LastError.set(result->Error);
            return S_OK;
        }
        if (!result->Answered()) {
            NotAvailable(result->Error.c_str(), kind, strValue, numValue);
            return S_OK;
        }
        switch (index) {
            case kValueSensor:
                // Value is empty when the answer is not a single number; ValueError says why.
                if (result->Value)
                    *numValue = nvsys::RoundToDecimal(*result->Value, binding.Params.Decimal);
                else
                    NotAvailable(result->ValueError.c_str(), kind, strValue, numValue);
                break;
            case kLabelSensor:
                // The label is copied into Answer because the local result pointer may be the last
                // holder of that text and goes when Poll returns. *strValue then points into
                // Answer until the next Label poll.
                if (const std::string* value = result->FirstLabel(binding.Params.Label)) {
                    Answer = *value;
                    *strValue = Answer.c_str();
                } else if (result->SeriesCount == 0 || result->FirstLabels.empty()) {
                    const std::string reason = "The query \"" + binding.Params.Query + "\" gives no series with labels";
                    NotAvailable(reason.c_str(), kind, strValue, numValue);
                } else {
                    const std::string reason = "The first series of the query \"" + binding.Params.Query +
                                               "\" has no label \"" + binding.Params.Label + "\"";
                    NotAvailable(reason.c_str(), kind, strValue, numValue);
                }
                break;
            // Counts the series whatever their values are.
            case kSeriesSensor:
                *numValue = static_cast<double>(result->SeriesCount);
                break;
        }
        // Up needs no case here because it returned above.
        return S_OK;
    });
}

}  // namespace prometheus
