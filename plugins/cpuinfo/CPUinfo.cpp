/*
 * Implements the CPU Info general plug-in behind the host's COM-style interfaces. Fixed tables
 * answer the identity, info, sensor and parameter queries, and most methods run their body inside
 * nv::frame::guard with LastError. Init opens a PDH query with counters for object counts and
 * processor load. The first Poll then starts a one-second TTickTimer whose Tick collects the query
 * into cached doubles and measures the clock rate; polls only apply their parameters and hand out
 * those values. Shutdown, run by Init, Terminate and the destructor, stops the timer and closes
 * the query.
 */
#include "CPUinfo.h"

#include <algorithm>
#include <string_view>

#include <nv2/NV2PlugInTypes.h>

#include "Numbers.h"

namespace cpuinfo {

namespace {

constexpr uint16_t kVersion = 224;
constexpr uint16_t kRequiredCoreVersion = 470;
constexpr DWORD kTickMs = 1000;
// Beyond these digits a rounding no longer means anything for a double.
constexpr int kDecimalLimit = 37;

// kind is 1 only for Top Process, the one sensor Poll answers with text.
struct SensorEntry {
    const char* name;
    uint8_t kind;
};
constexpr SensorEntry kSensors[] = {
    {"Percent Usage", 0},        {"Total Processes", 0}, {"Total Threads", 0}, {"Total Handles", 0},
    {"Number of Processors", 0}, {"Top Process", 1},     {"Current MHz", 0},
};
constexpr int32_t kSensorCount = sizeof kSensors / sizeof kSensors[0];
// Index of Top Process in kSensors; GetSensorFlag marks only this sensor.
constexpr int32_t kTopProcessSensor = 5;

struct InfoEntry {
    const char* name;
    const char* value;
};
constexpr InfoEntry kInfo[] = {
    {"Programmed By", "Norvane plug-in team"},
    {"Created", "May 13, 2004"},
    {"Updated", "November 16, 2004"},
    {"Copyright", "Copyright (C) 2004 The Norvane Project"},
};
constexpr int32_t kInfoCount = sizeof kInfo / sizeof kInfo[0];

constexpr const char* kDecimalName = "Decimal";
constexpr const char* kDecimalDescription = "Decimal place to round to. (-37 .. 37)";
constexpr const char* kProcessorNumberName = "ProcessorNumber";
constexpr const char* kProcessorNumberDescription = "All/0/1/2/etc...";
// Set by GetInfo, GetSensor and Poll for indexes outside their tables.
constexpr const char* kIndexOutOfBounds = "Index out of bounds";

// Counter entries 0-3, then one per processor from entry 4.
constexpr size_t kProcessesCounter = 0;
constexpr size_t kThreadsCounter = 1;
constexpr size_t kHandlesCounter = 2;
constexpr size_t kTotalLoadCounter = 3;
// Processor i uses entry kFirstProcessorCounter + i, so Init sizes Counters to ProcessorCount + 4.
constexpr size_t kFirstProcessorCounter = 4;

// Held to at least 1 whatever NvProcessorCount reports, so the vectors Init sizes from it always
// have a total slot.
int32_t SystemProcessorCount() { return std::max<int32_t>(1, NvProcessorCount()); }

}  // namespace

TNV2GEN_CPUinfo::~TNV2GEN_CPUinfo() { Shutdown(); }

// ---- INV2AutoUpdate -------------------------------------------------------

HRESULT TNV2GEN_CPUinfo::GetUpdateURL(const char** url) {
    return nv::frame::guard(LastError, [&] { *url = "https://updates.norvane.example/plugins/NV2Gen_CPUinfo.upd"; });
}

// ---- INV2GenEditorSupport -------------------------------------------------

HRESULT TNV2GEN_CPUinfo::GetSensorFlag(int32_t sensorIndex, uint8_t* flag) {
    return nv::frame::guard(LastError, [&] {
        // For any other sensor, flag is left as the caller passed it.
        if (sensorIndex == kTopProcessSensor) *flag = 1;
    });
}

HRESULT TNV2GEN_CPUinfo::GetValueEditor(int32_t sensorIndex, const char* paramName, uint8_t* editorKind,
                                        const char** choices) {
    return nv::frame::guard(LastError, [&] {
        // Only sensor 0's ProcessorNumber gets a pick list; any other request leaves editorKind
        // and choices untouched.
        if (sensorIndex != 0 || !paramName || !nv::SameTextAscii(paramName, "PROCESSORNUMBER")) return;
        const int32_t count = KnownProcessorCount();
        if (count == 1) {
            // Choices keeps the text alive after the call returns: one processor lists only 0,
            // while four list All|0|1|2|3.
            Choices = "0";
        } else {
            Choices = "All";
            for (int32_t i = 0; i < count; ++i) Choices += "|" + std::to_string(i);
        }
        *editorKind = nv::vekPickList;
        *choices = Choices.c_str();
    });
}

// ---- INV2GenPlug: identity and descriptions -------------------------------

HRESULT TNV2GEN_CPUinfo::GetName(const char** name) {
    return nv::frame::guard(LastError, [&] { *name = "CPU Info"; });
}

HRESULT TNV2GEN_CPUinfo::GetVersion(uint16_t* version) {
    return nv::frame::guard(LastError, [&] { *version = kVersion; });
}

HRESULT TNV2GEN_CPUinfo::GetRequiredCoreVersion(uint16_t* version) {
    return nv::frame::guard(LastError, [&] { *version = kRequiredCoreVersion; });
}

HRESULT TNV2GEN_CPUinfo::SetParentHandle(HWND) { return S_OK; }

HRESULT TNV2GEN_CPUinfo::GetLastError(const char** message) {
    return nv::frame::guard([&] { *message = LastError.c_str(); });
}

HRESULT TNV2GEN_CPUinfo::GetInfoCount(int32_t* count) {
    return nv::frame::guard(LastError, [&] { *count = kInfoCount; });
}

HRESULT TNV2GEN_CPUinfo::GetInfo(int32_t index, const char** name, const char** value) {
    return nv::frame::guard(LastError, [&]() -> HRESULT {
        if (index < 0 || index >= kInfoCount) {
            LastError.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *name = kInfo[index].name;
        *value = kInfo[index].value;
        return S_OK;
    });
}

HRESULT TNV2GEN_CPUinfo::GetSensorCount(int32_t* count) {
    return nv::frame::guard(LastError, [&] { *count = kSensorCount; });
}

HRESULT TNV2GEN_CPUinfo::GetSensor(int32_t index, const char** name, uint8_t* kind) {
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

HRESULT TNV2GEN_CPUinfo::Setup() { return E_NOTIMPL; }

HRESULT TNV2GEN_CPUinfo::GetDefaultParamCount(int32_t sensorIndex, int32_t* count) {
    // Sensor 0 (Percent Usage) takes Decimal and ProcessorNumber, and sensor 6 (Current MHz) only
    // Decimal; these counts match the pairs GetDefaultParam answers.
    return nv::frame::guard(LastError, [&] { *count = sensorIndex == 0 ? 2 : sensorIndex == 6 ? 1 : 0; });
}

HRESULT TNV2GEN_CPUinfo::GetDefaultParam(int32_t sensorIndex, int32_t paramIndex, const char** name,
                                         const char** defaultValue, const char** description) {
    return nv::frame::guard(LastError, [&] {
        // The ProcessorNumber default follows the same rule as Init: 0 on a single processor, All
        // otherwise.
        if ((sensorIndex == 0 || sensorIndex == 6) && paramIndex == 0) {
            *name = kDecimalName;
            *defaultValue = "0";
            *description = kDecimalDescription;
        } else if (sensorIndex == 0 && paramIndex == 1) {
            *name = kProcessorNumberName;
            *defaultValue = KnownProcessorCount() == 1 ? "0" : "All";
            *description = kProcessorNumberDescription;
        }
    });
}

HRESULT TNV2GEN_CPUinfo::GetOptionalParamCount(int32_t, int32_t* count) {
    return nv::frame::guard(LastError, [&] { *count = 0; });
}

HRESULT TNV2GEN_CPUinfo::GetOptionalParam(int32_t, int32_t, const char**, const char**, const char**) {
    return S_OK;
}

// ---- INV2GenPlug: measuring ----------------------------------------------

HRESULT TNV2GEN_CPUinfo::Init() {
    return nv::frame::guard(LastError, [&] {
        Shutdown();  // a second Init starts over instead of leaking the first query
        // A fresh Init leaves the next poll to start the timer again.
        FirstPoll = true;
        Decimal = 0;
        ProcessorNumber = "0";
        ProcessorCount = SystemProcessorCount();
        // CpuUsage slot 0 holds the total and slot i+1 holds processor i. Counters holds the three
        // object counters and the total before the per-processor entries.
        CpuUsage.assign(static_cast<size_t>(ProcessorCount) + 1, 0.0);
        Counters.assign(static_cast<size_t>(ProcessorCount) + 4, 0);
        // A counter the platform lacks stays 0 and reads as 0: its status is
        // deliberately not acted on.
        PdhOpenQueryA(nullptr, 0, &Query);
        PdhAddEnglishCounterA(Query, "\\Objects\\Processes", 0, &Counters[kProcessesCounter]);
        PdhAddEnglishCounterA(Query, "\\Objects\\Thread Count", 0, &Counters[kThreadsCounter]);
        PdhAddEnglishCounterA(Query, "\\Process(_Total)\\Handle Count", 0, &Counters[kHandlesCounter]);
        // With one processor, Processor(0) serves as the total, no per-processor counters are
        // added and ProcessorNumber stays 0; otherwise it starts as ALL.
        if (ProcessorCount == 1) {
            PdhAddEnglishCounterA(Query, "\\Processor(0)\\% Processor Time", 0, &Counters[kTotalLoadCounter]);
        } else {
            ProcessorNumber = "ALL";
            PdhAddEnglishCounterA(Query, "\\Processor(_Total)\\% Processor Time", 0, &Counters[kTotalLoadCounter]);
            for (int32_t i = 0; i < ProcessorCount; ++i) {
                const std::string path = "\\Processor(" + std::to_string(i) + ")\\% Processor Time";
                PdhAddEnglishCounterA(Query, path.c_str(), 0, &Counters[kFirstProcessorCounter + i]);
            }
        }
    });
}

HRESULT TNV2GEN_CPUinfo::Terminate() {
    Shutdown();
    return S_OK;
}

void TNV2GEN_CPUinfo::Shutdown() noexcept {
    // Zeroing the handles makes ReadCounter skip them. Clearing FirstPoll keeps a poll after
    // Terminate from starting a timer before the next Init.
    Timer.reset();
    if (Query != 0) PdhCloseQuery(Query);
    Query = 0;
    std::fill(Counters.begin(), Counters.end(), 0);
    FirstPoll = false;
}

HRESULT TNV2GEN_CPUinfo::Poll(int32_t index, const char* params, const char** name, uint8_t* kind,
                              const char** strValue, double* numValue) {
    return nv::frame::guard(LastError, [&]() -> HRESULT {
        *kind = 0;
        *strValue = "";
        // Decimal and ProcessorNumber are members, so values set by one poll stay in force for
        // later polls that omit them.
        ApplyParams(params);
        // An empty ProcessorNumber, as from PROCESSORNUMBER=, answers S_OK for sensor 0 with no
        // value or name, and without starting the timer.
        if (index == 0 && ProcessorNumber.empty()) return S_OK;

        HRESULT result = S_OK;
        switch (index) {
            case 0: *numValue = RoundToDecimal(SelectedLoad(), Decimal); break;
            case 1: *numValue = Processes; break;
            case 2: *numValue = Threads; break;
            case 3: *numValue = Handles; break;
            case 4: *numValue = ProcessorCount; break;
            case 5:
                *kind = 1;
                *strValue = "Not working yet";
                break;
            case 6: *numValue = RoundToDecimal(Mhz, Decimal); break;
            default:
                LastError.set(kIndexOutOfBounds);
                result = E_FAIL;
                break;
        }
        // name is set only for an index within the table.
        if (result == S_OK) *name = kSensors[index].name;
        // The first poll answers zeros and starts measuring.
        if (FirstPoll) StartTimer();
        return result;
    });
}

// Pairs "NAME=value" joined by "|"; the value runs to the next "=" or the
// end of the pair. Read in place: a poll allocates nothing for its parameters.
void TNV2GEN_CPUinfo::ApplyParams(const char* params) {
    if (!params) return;
    // For example, DECIMAL=2|ProcessorNumber=1 sets Decimal to 2 and ProcessorNumber to 1. A pair
    // without = gives an empty value, and names other than these two are skipped.
    std::string_view rest(params);
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        std::string_view pair = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        const size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        std::string_view value;
        // When no second = follows, find returns npos and the length stays huge, so substr takes
        // the rest of the pair.
        if (eq != std::string_view::npos) value = pair.substr(eq + 1, pair.find('=', eq + 1) - (eq + 1));
        if (nv::SameTextAscii(name, "DECIMAL")) {
            // Kept as a signed byte, then held to the digits a double can round to.
            const auto digit = static_cast<int8_t>(static_cast<uint8_t>(ParseInteger(value).value_or(0)));
            Decimal = static_cast<int8_t>(std::clamp<int>(digit, -kDecimalLimit, kDecimalLimit));
        } else if (nv::SameTextAscii(name, "PROCESSORNUMBER")) {
            ProcessorNumber.assign(value);
            // Upper-cased so that all or All compare equal to ALL in SelectedLoad.
            for (char& c : ProcessorNumber)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

// The total, or the processor ProcessorNumber names. A name that is neither
// ALL nor a processor of this system answers the total.
double TNV2GEN_CPUinfo::SelectedLoad() const {
    // Empty until the first Init.
    if (CpuUsage.empty()) return 0.0;
    if (ProcessorCount != 1 && ProcessorNumber != "ALL") {
        const auto number = ParseInteger(ProcessorNumber);
        // With four processors, 2 reads CpuUsage[3], while 7, -1 or text fall through to the
        // total.
        if (number && *number >= 0 && static_cast<size_t>(*number) + 1 < CpuUsage.size())
            return CpuUsage[static_cast<size_t>(*number) + 1];
    }
    return CpuUsage[0];
}

void TNV2GEN_CPUinfo::StartTimer() {
    auto timer = std::make_unique<TTickTimer>(kTickMs, [this] { Tick(); });
    if (!timer->running()) return;  // the next poll tries again
    Timer = std::move(timer);
    FirstPoll = false;
    // The first Tick measures the clock rate against this baseline.
    LastTsc = NvReadTimeStampCounter();
    LastTscTime = std::chrono::steady_clock::now();
}

void TNV2GEN_CPUinfo::ReadCounter(size_t entry, double& into) const {
    // A zero entry is a counter Init did not obtain or that Shutdown released.
    if (entry >= Counters.size() || Counters[entry] == 0) return;
    PDH_FMT_COUNTERVALUE value{};
    // A failed read keeps the last good value rather than a made-up one.
    if (PdhGetFormattedCounterValue(Counters[entry], PDH_FMT_DOUBLE, nullptr, &value) == ERROR_SUCCESS_PDH)
        into = value.doubleValue;
}

void TNV2GEN_CPUinfo::Tick() {
    if (Query != 0) {
        PdhCollectQueryData(Query);
        if (!CpuUsage.empty()) ReadCounter(kTotalLoadCounter, CpuUsage[0]);
        if (ProcessorCount > 1) {
            // Per-processor slots are read only when there are several processors; with one, slot
            // 1 stays 0 and is never selected.
            for (int32_t i = 0; i < ProcessorCount && static_cast<size_t>(i) + 1 < CpuUsage.size(); ++i)
                ReadCounter(kFirstProcessorCounter + i, CpuUsage[static_cast<size_t>(i) + 1]);
        }
        // Loads are held to the range 0 to 100 before any poll hands them out.
        for (double& load : CpuUsage) load = std::clamp(load, 0.0, 100.0);
        ReadCounter(kProcessesCounter, Processes);
        ReadCounter(kThreadsCounter, Threads);
        ReadCounter(kHandlesCounter, Handles);
    }
    // Time-stamp counts per microsecond of the time really passed: the clock
    // rate in MHz even when a busy host fires the timer late.
    const uint64_t tsc = NvReadTimeStampCounter();
    const auto now = std::chrono::steady_clock::now();
    const auto elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - LastTscTime).count();
    // 3,000,000,000 counts in 1,000,000,000 ns give 3e9 * 1000 / 1e9 = 3000 MHz; a zero or
    // negative interval keeps the last Mhz.
    if (elapsedNs > 0) Mhz = static_cast<double>(tsc - LastTsc) * 1000.0 / static_cast<double>(elapsedNs);
    LastTsc = tsc;
    LastTscTime = now;
}

int32_t TNV2GEN_CPUinfo::KnownProcessorCount() const {
    return ProcessorCount > 0 ? ProcessorCount : SystemProcessorCount();
}

}  // namespace cpuinfo
