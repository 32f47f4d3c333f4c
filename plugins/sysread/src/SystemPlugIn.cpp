/*
 * Gives the system plug-ins a shared base. It answers the host's calls from the TPlugInSpec table
 * given at construction, parses each poll's parameter text into TParams, and hands the reading to
 * the derived class's virtual Read. Text handed to the host points into spec_ or into text_,
 * default_, choices_ or lastError_, so it stays valid until a later call overwrites that member.
 * Init creates a fresh file cache and clears the rate table before Started. Terminate calls
 * Stopping first and then releases both. Each entry point runs its body inside guard with
 * lastError_.
 */
#include "nvsysread/SystemPlugIn.h"

#include <nv2/NV2PlugInTypes.h>

#include "nvsysread/Numbers.h"
#include "nvsysread/Root.h"

namespace nvsys {

using nv::frame::guard;

// ---- TParams -------------------------------------------------------------

TParams::TParams(TSystemPlugIn& plugin, int32_t sensor, std::string_view params)
    : sensor_(plugin.Spec().Sensors[static_cast<size_t>(sensor)]) {
    // values_ runs parallel to the sensor's declared parameters, and given marks those set from
    // the text.
    values_.resize(sensor_.Params.size());
    std::vector<bool> given(values_.size(), false);
    // "A=1|B=2": a value runs from the first "=" to the next "=" or the end of
    // the pair. Read in place; only the values kept are copied.
    while (!params.empty()) {
        const size_t bar = params.find('|');
        const std::string_view pair = params.substr(0, bar);
        params = bar == std::string_view::npos ? std::string_view() : params.substr(bar + 1);
        const size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        std::string_view value;
        // For "A=1|B=2=3", B gets "2". A pair without "=" has an empty value and is skipped.
        if (eq != std::string_view::npos) value = pair.substr(eq + 1, pair.find('=', eq + 1) - (eq + 1));
        if (value.empty()) continue;  // an empty row keeps the default
        // Each name is compared with SameTextAscii against every declared parameter. A later pair
        // for the same name overwrites an earlier one, and names that are not declared are
        // dropped.
        for (size_t i = 0; i < values_.size(); ++i) {
            if (nv::SameTextAscii(name, sensor_.Params[i].Name)) {
                values_[i].assign(value);
                given[i] = true;
            }
        }
    }
    // Parameters not given take DefaultValue, which a derived plug-in may compute per sensor.
    for (size_t i = 0; i < values_.size(); ++i)
        if (!given[i]) values_[i] = plugin.DefaultValue(sensor, sensor_.Params[i]);
}

// The view points into values_, so it lives only as long as this TParams. A name that is not
// declared gives empty.
std::string_view TParams::Get(std::string_view name) const {
    for (size_t i = 0; i < values_.size(); ++i)
        if (nv::SameTextAscii(name, sensor_.Params[i].Name)) return values_[i];
    return {};
}

// True when the sensor declares the parameter, whether or not the text set it.
bool TParams::Has(std::string_view name) const {
    for (const TParamSpec& p : sensor_.Params)
        if (nv::SameTextAscii(name, p.Name)) return true;
    return false;
}

int TParams::Decimal() const { return DecimalParam(Get(kDecimalName)); }

// ---- TSystemPlugIn -------------------------------------------------------

TSystemPlugIn::TSystemPlugIn(const TPlugInSpec& spec) : spec_(spec) {}

TSystemPlugIn::~TSystemPlugIn() = default;

std::string TSystemPlugIn::DefaultValue(int32_t, const TParamSpec& param) { return param.Default; }

std::string TSystemPlugIn::PickList(int32_t, std::string_view) { return {}; }

bool TSystemPlugIn::ValidSensor(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < spec_.Sensors.size();
}

const TParamSpec* TSystemPlugIn::ParamOf(int32_t sensor, std::string_view name) const {
    if (!ValidSensor(sensor)) return nullptr;
    for (const TParamSpec& p : spec_.Sensors[static_cast<size_t>(sensor)].Params)
        if (nv::SameTextAscii(name, p.Name)) return &p;
    return nullptr;
}

// The cache is created here on first use when Init has not made one.
TFileCache& TSystemPlugIn::Files() {
    if (!files_) files_ = std::make_unique<TFileCache>(SystemRoot(), clock_);
    return *files_;
}

// A Unit that cannot be read is noted along with the accepted choices. The declared default is
// tried next, and Bytes is the last resort.
TByteUnit TSystemPlugIn::ByteUnitOf(const TParams& params, int32_t sensor) {
    const std::string_view text = params.Get(kUnitName);
    if (auto unit = ParseByteUnit(text)) return *unit;
    const TParamSpec* spec = ParamOf(sensor, kUnitName);
    Note("Unknown unit \"" + std::string(text) + "\": one of " + kByteUnitChoices);
    return ParseByteUnit(spec ? spec->Default : "").value_or(TByteUnit::Bytes);
}

// Works like ByteUnitOf but falls back to B/s.
TRateUnit TSystemPlugIn::RateUnitOf(const TParams& params, int32_t sensor) {
    const std::string_view text = params.Get(kUnitName);
    if (auto unit = ParseRateUnit(text)) return *unit;
    const TParamSpec* spec = ParamOf(sensor, kUnitName);
    Note("Unknown unit \"" + std::string(text) + "\": one of " + kRateUnitChoices);
    return ParseRateUnit(spec ? spec->Default : "").value_or(TRateUnit::BytesPerSecond);
}

HRESULT TSystemPlugIn::GetUpdateURL(const char** url) {
    return guard(lastError_, [&] { *url = spec_.UpdateUrl; });
}

// The flag is left as the host passed it.
HRESULT TSystemPlugIn::GetSensorFlag(int32_t, uint8_t*) { return S_OK; }

HRESULT TSystemPlugIn::GetValueEditor(int32_t sensorIndex, const char* paramName, uint8_t* editorKind,
                                      const char** choices) {
    return guard(lastError_, [&] {
        // Without a pick list the call still succeeds, and editorKind and choices are left
        // untouched.
        if (!paramName || !ParamOf(sensorIndex, paramName)) return;
        std::string list = PickList(sensorIndex, paramName);
        if (list.empty()) return;
        // choices_ holds the list, so the pointer handed back outlives this call.
        choices_ = std::move(list);
        *editorKind = nv::vekPickList;
        *choices = choices_.c_str();
    });
}

HRESULT TSystemPlugIn::GetName(const char** name) {
    return guard(lastError_, [&] { *name = spec_.Name; });
}

HRESULT TSystemPlugIn::GetVersion(uint16_t* version) {
    return guard(lastError_, [&] { *version = spec_.Version; });
}

HRESULT TSystemPlugIn::GetRequiredCoreVersion(uint16_t* version) {
    return guard(lastError_, [&] { *version = spec_.RequiredCoreVersion; });
}

HRESULT TSystemPlugIn::SetParentHandle(HWND) { return S_OK; }

HRESULT TSystemPlugIn::GetLastError(const char** message) {
    return guard([&] { *message = lastError_.c_str(); });
}

HRESULT TSystemPlugIn::GetInfoCount(int32_t* count) {
    return guard(lastError_, [&] { *count = static_cast<int32_t>(spec_.Info.size()); });
}

HRESULT TSystemPlugIn::GetInfo(int32_t index, const char** name, const char** value) {
    return guard(lastError_, [&]() -> HRESULT {
        if (index < 0 || static_cast<size_t>(index) >= spec_.Info.size()) {
            lastError_.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *name = spec_.Info[static_cast<size_t>(index)].Name;
        *value = spec_.Info[static_cast<size_t>(index)].Value;
        return S_OK;
    });
}

HRESULT TSystemPlugIn::GetSensorCount(int32_t* count) {
    return guard(lastError_, [&] { *count = static_cast<int32_t>(spec_.Sensors.size()); });
}

HRESULT TSystemPlugIn::GetSensor(int32_t index, const char** name, uint8_t* kind) {
    return guard(lastError_, [&]() -> HRESULT {
        if (!ValidSensor(index)) {
            lastError_.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *name = spec_.Sensors[static_cast<size_t>(index)].Name;
        *kind = spec_.Sensors[static_cast<size_t>(index)].Kind;
        return S_OK;
    });
}

HRESULT TSystemPlugIn::Poll(int32_t index, const char* params, const char** name, uint8_t* kind,
                            const char** strValue, double* numValue) {
    return guard(lastError_, [&]() -> HRESULT {
        if (!ValidSensor(index)) {
            lastError_.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        const TParams parsed(*this, index, params ? params : "");
        TReading reading = Read(index, parsed);
        *name = spec_.Sensors[static_cast<size_t>(index)].Name;
        // Decimal rounding applies only to numbers from sensors that declare a Decimal parameter.
        switch (reading.Kind) {
            case TReading::TKind::Number:
                *kind = 0;
                *strValue = "";
                *numValue = parsed.Has(kDecimalName) ? RoundToDecimal(reading.Number, parsed.Decimal())
                                                     : reading.Number;
                break;
            case TReading::TKind::Text:
                // text_ keeps the string alive after return, until the next text reading replaces
                // it.
                text_ = std::move(reading.Text);
                *kind = 1;
                *strValue = text_.c_str();
                *numValue = 0.0;
                break;
            // A missing reading still returns S_OK. The host gets kNotAvailable as text, and the
            // reason goes into lastError_.
            case TReading::TKind::Missing:
                lastError_.set(reading.Text);
                *kind = 1;
                *strValue = kNotAvailable;
                *numValue = 0.0;
                break;
        }
        return S_OK;
    });
}

HRESULT TSystemPlugIn::Init() {
    return guard(lastError_, [&] {
        // A fresh cache on each Init drops reads from an earlier run. Cleared meters make each
        // rate start again at 0 on its first sample.
        files_ = std::make_unique<TFileCache>(SystemRoot(), clock_);
        rates_.Clear();
        Started();
    });
}

HRESULT TSystemPlugIn::Terminate() {
    return guard(lastError_, [&] {
        // Stopping runs while the file cache still exists.
        Stopping();
        files_.reset();
        rates_.Clear();
    });
}

HRESULT TSystemPlugIn::Setup() { return E_NOTIMPL; }

HRESULT TSystemPlugIn::GetDefaultParamCount(int32_t sensorIndex, int32_t* count) {
    return guard(lastError_, [&]() -> HRESULT {
        if (!ValidSensor(sensorIndex)) {
            lastError_.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *count = static_cast<int32_t>(spec_.Sensors[static_cast<size_t>(sensorIndex)].Params.size());
        return S_OK;
    });
}

HRESULT TSystemPlugIn::GetDefaultParam(int32_t sensorIndex, int32_t paramIndex, const char** name,
                                       const char** defaultValue, const char** description) {
    return guard(lastError_, [&]() -> HRESULT {
        if (!ValidSensor(sensorIndex)) {
            lastError_.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        const auto& params = spec_.Sensors[static_cast<size_t>(sensorIndex)].Params;
        if (paramIndex < 0 || static_cast<size_t>(paramIndex) >= params.size()) {
            lastError_.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        const TParamSpec& p = params[static_cast<size_t>(paramIndex)];
        // The default is computed on each call and kept in default_, so the returned pointer stays
        // valid after the call.
        default_ = DefaultValue(sensorIndex, p);
        *name = p.Name;
        *defaultValue = default_.c_str();
        *description = p.Description;
        return S_OK;
    });
}

// For a valid sensor the count is set to 0, as no optional parameters are offered.
HRESULT TSystemPlugIn::GetOptionalParamCount(int32_t sensorIndex, int32_t* count) {
    return guard(lastError_, [&]() -> HRESULT {
        if (!ValidSensor(sensorIndex)) {
            lastError_.set(kIndexOutOfBounds);
            return E_FAIL;
        }
        *count = 0;
        return S_OK;
    });
}

// With no optional parameters offered, every index is out of bounds.
HRESULT TSystemPlugIn::GetOptionalParam(int32_t, int32_t, const char**, const char**, const char**) {
    lastError_.set(kIndexOutOfBounds);
    return E_FAIL;
}

}  // namespace nvsys
