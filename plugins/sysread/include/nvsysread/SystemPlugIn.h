// A general plug-in over system sources, described by tables: its identity,
// information entries, sensors and their parameters. The class answers every
// method of INV2GenPlug, INV2GenEditorSupport and INV2AutoUpdate from the
// tables; a plug-in derives from it and reads its sensors in Read:
//
//     class TMemory final : public nvsys::TSystemPlugIn {
//     public:
//         TMemory() : TSystemPlugIn(kMemorySpec) {}
//     protected:
//         nvsys::TReading Read(int32_t sensor, const nvsys::TParams& params) override;
//     };
//     NV_PLUGIN_SERVER(TMemory, "{...}", "Memory", "NV2 General Plugin - Memory", "NV2Gen_Memory");
//
// What the class does for every plug-in:
// - Poll parses the parameter string per poll (a sensor's parameters never
//   leak into another sensor's poll); a parameter the poll leaves out or
//   leaves empty takes its default.
// - A number is rounded by the sensor's "Decimal" parameter when it has one,
//   and left as read when it has none.
// - A Missing reading answers the text "n/a" (kind 1, number 0) with S_OK and
//   makes its text the last error.
// - Sources are read through Files(), one cache per object below the root of
//   Root.h, fixed at Init; rates through Rates(), on the platform's clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/PlugInFrame.h>

#include "Clock.h"
#include "FileCache.h"
#include "Rates.h"
#include "Reading.h"
#include "Units.h"

// Like the frame's classes it derives from, internal to each module.
#pragma GCC visibility push(hidden)

namespace nvsys {

struct TParamSpec {
    const char* Name;
    const char* Default;  // see TSystemPlugIn::DefaultValue for one read from the machine
    const char* Description;
};

struct TSensorSpec {
    const char* Name;
    uint8_t Kind;                    // 0 number, 1 text
    std::vector<TParamSpec> Params;  // the sensor's (default) parameters, in order
};

struct TInfoSpec {
    const char* Name;
    const char* Value;
};

struct TPlugInSpec {
    const char* Name;
    uint16_t Version;
    uint16_t RequiredCoreVersion;
    const char* UpdateUrl;
    std::vector<TInfoSpec> Info;
    std::vector<TSensorSpec> Sensors;
};

// Parameter text every plug-in shares.
inline constexpr const char* kUnitName = "Unit";
inline constexpr const char* kIndexOutOfBounds = "Index out of bounds";

class TSystemPlugIn;

// The parameters of one poll: each parameter of the sensor with the poll's
// value, else its default. Names compare ignoring case.
class TParams {
public:
    TParams(TSystemPlugIn& plugin, int32_t sensor, std::string_view params);
    // The value of the sensor's parameter name; empty for a name the sensor lacks.
    std::string_view Get(std::string_view name) const;
    // True when the sensor has the parameter name.
    bool Has(std::string_view name) const;
    // The Decimal parameter (0 when the sensor has none).
    int Decimal() const;

private:
    const TSensorSpec& sensor_;
    std::vector<std::string> values_;  // one per parameter of the sensor
};

class TSystemPlugIn : public nv::frame::ComObject<INV2AutoUpdate, INV2GenEditorSupport, INV2GenPlug> {
public:
    explicit TSystemPlugIn(const TPlugInSpec& spec);
    ~TSystemPlugIn() override;

    // INV2AutoUpdate
    HRESULT GetUpdateURL(const char** url) final;
    // INV2GenEditorSupport
    HRESULT GetSensorFlag(int32_t sensorIndex, uint8_t* flag) final;
    HRESULT GetValueEditor(int32_t sensorIndex, const char* paramName, uint8_t* editorKind,
                           const char** choices) final;
    // INV2GenPlug
    HRESULT GetName(const char** name) final;
    HRESULT GetVersion(uint16_t* version) final;
    HRESULT GetRequiredCoreVersion(uint16_t* version) final;
    HRESULT SetParentHandle(HWND handle) final;
    HRESULT GetLastError(const char** message) final;
    HRESULT GetInfoCount(int32_t* count) final;
    HRESULT GetInfo(int32_t index, const char** name, const char** value) final;
    HRESULT GetSensorCount(int32_t* count) final;
    HRESULT GetSensor(int32_t index, const char** name, uint8_t* kind) final;
    HRESULT Poll(int32_t index, const char* params, const char** name, uint8_t* kind, const char** strValue,
                 double* numValue) final;
    HRESULT Init() final;
    HRESULT Terminate() final;
    HRESULT Setup() final;
    HRESULT GetDefaultParamCount(int32_t sensorIndex, int32_t* count) final;
    HRESULT GetDefaultParam(int32_t sensorIndex, int32_t paramIndex, const char** name, const char** defaultValue,
                            const char** description) final;
    HRESULT GetOptionalParamCount(int32_t sensorIndex, int32_t* count) final;
    HRESULT GetOptionalParam(int32_t sensorIndex, int32_t paramIndex, const char** name, const char** defaultValue,
                             const char** description) final;

    const TPlugInSpec& Spec() const { return spec_; }
    // A parameter's default value: the table's, unless the plug-in reads it
    // from the machine (the first chip it finds, say).
    virtual std::string DefaultValue(int32_t sensor, const TParamSpec& param);

protected:
    // Reads sensor (an index of the table) now. An exception fails the poll
    // with its message as the last error; a missing source is a Missing
    // reading, not an exception.
    virtual TReading Read(int32_t sensor, const TParams& params) = 0;
    // The choices of a pick-list parameter ("a|b|c"), empty for free text.
    virtual std::string PickList(int32_t sensor, std::string_view param);
    // Init has made a fresh cache and rate table (a second Init starts over).
    virtual void Started() {}
    // Terminate is about to drop them.
    virtual void Stopping() {}

    // The source files, below the root read at Init (or at first use on an
    // object that never saw Init, as the editor's description objects).
    TFileCache& Files();
    TRateTable& Rates() { return rates_; }
    uint64_t NowMs() { return clock_.NowMs(); }
    // Sets the last-error text without failing the call.
    void Note(std::string_view text) { lastError_.set(std::string(text)); }

    // The Unit parameter as a byte or rate unit; text that names no unit
    // gives the parameter's default and a note saying so.
    TByteUnit ByteUnitOf(const TParams& params, int32_t sensor);
    TRateUnit RateUnitOf(const TParams& params, int32_t sensor);

private:
    bool ValidSensor(int32_t index) const;
    const TParamSpec* ParamOf(int32_t sensor, std::string_view name) const;

    const TPlugInSpec& spec_;
    nv::frame::LastError lastError_;
    TPlatformClock clock_;
    std::unique_ptr<TFileCache> files_;
    TRateTable rates_;
    std::string text_;     // the last poll's text answer
    std::string choices_;  // the last pick list
    std::string default_;  // the last default value handed out
};

}  // namespace nvsys

#pragma GCC visibility pop
