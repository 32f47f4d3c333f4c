// TNV2GEN_Prometheus: the general plug-in showing values a Prometheus
// server holds. Each poll names its server and query in its parameters; the
// query runs on the library's network thread (QueryHub) and a poll answers
// the latest result at once. A failure answers the text "n/a" with success
// and keeps the reason for GetLastError.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/PlugInFrame.h>

#include "QueryHub.h"
#include "SensorParams.h"

namespace prometheus {

class TNV2GEN_Prometheus final
    : public nv::frame::ComObject<INV2AutoUpdate, INV2GenEditorSupport, INV2GenPlug> {
public:
    TNV2GEN_Prometheus() = default;
    ~TNV2GEN_Prometheus() override;

    // INV2AutoUpdate
    HRESULT GetUpdateURL(const char** url) override;

    // INV2GenEditorSupport
    HRESULT GetSensorFlag(int32_t sensorIndex, uint8_t* flag) override;
    HRESULT GetValueEditor(int32_t sensorIndex, const char* paramName, uint8_t* editorKind,
                           const char** choices) override;

    // INV2GenPlug
    HRESULT GetName(const char** name) override;
    HRESULT GetVersion(uint16_t* version) override;
    HRESULT GetRequiredCoreVersion(uint16_t* version) override;
    HRESULT SetParentHandle(HWND handle) override;
    HRESULT GetLastError(const char** message) override;
    HRESULT GetInfoCount(int32_t* count) override;
    HRESULT GetInfo(int32_t index, const char** name, const char** value) override;
    HRESULT GetSensorCount(int32_t* count) override;
    HRESULT GetSensor(int32_t index, const char** name, uint8_t* kind) override;
    HRESULT Poll(int32_t index, const char* params, const char** name, uint8_t* kind, const char** strValue,
                 double* numValue) override;
    HRESULT Init() override;
    HRESULT Terminate() override;
    HRESULT Setup() override;
    HRESULT GetDefaultParamCount(int32_t sensorIndex, int32_t* count) override;
    HRESULT GetDefaultParam(int32_t sensorIndex, int32_t paramIndex, const char** name, const char** defaultValue,
                            const char** description) override;
    HRESULT GetOptionalParamCount(int32_t sensorIndex, int32_t* count) override;
    HRESULT GetOptionalParam(int32_t sensorIndex, int32_t paramIndex, const char** name, const char** defaultValue,
                             const char** description) override;

private:
    // What one parameter text means, worked out once: the host passes the
    // same text for a sensor at every poll.
    struct TBinding {
        TSensorParams Params;
        std::shared_ptr<TQueryEntry> Entry;  // null when the parameters are unusable
        std::string Error;                   // why, when Entry is null
        Clock::time_point LastUsed{};
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };

    TBinding& Bind(std::string_view params, Clock::time_point now);
    // Answers "n/a" (text) and keeps the reason.
    void NotAvailable(const char* reason, uint8_t* kind, const char** strValue, double* numValue);
    void Shutdown() noexcept;

    nv::frame::LastError LastError;
    std::shared_ptr<TQueryHub> Hub;
    std::unordered_map<std::string, TBinding, TextHash, std::equal_to<>> Bindings;
    size_t BindingsSweepAt = 0;
    std::string Answer;  // text of the last Label poll, valid until the next call
};

}  // namespace prometheus
