// TNV2GEN_CPUinfo: the general plug-in reporting processor load, system
// object counts and the clock rate. Measurements run on a one-second timer
// started by the first poll; a poll only hands out the latest values.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/PlugInFrame.h>
#include <nvplatform/pdh.h>

#include "TickTimer.h"

namespace cpuinfo {

class TNV2GEN_CPUinfo final
    : public nv::frame::ComObject<INV2AutoUpdate, INV2GenEditorSupport, INV2GenPlug> {
public:
    TNV2GEN_CPUinfo() = default;
    ~TNV2GEN_CPUinfo() override;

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

    // One measurement: run every second by the timer.
    void Tick();

private:
    void ApplyParams(const char* params);
    double SelectedLoad() const;
    void StartTimer();
    void Shutdown() noexcept;
    // ProcessorCount once Init ran; the system's count for the fresh objects
    // the editor asks for editor support, which never see Init.
    int32_t KnownProcessorCount() const;
    void ReadCounter(size_t entry, double& into) const;

    nv::frame::LastError LastError;
    bool FirstPoll = false;
    int8_t Decimal = 0;
    int32_t ProcessorCount = 0;
    std::string ProcessorNumber;
    PDH_HQUERY Query = 0;
    std::vector<PDH_HCOUNTER> Counters;
    std::vector<double> CpuUsage;
    double Processes = 0;
    double Threads = 0;
    double Handles = 0;
    double Mhz = 0;
    uint64_t LastTsc = 0;
    std::chrono::steady_clock::time_point LastTscTime;
    std::unique_ptr<TTickTimer> Timer;
    std::string Choices;  // answer of GetValueEditor, valid until the next call
};

}  // namespace cpuinfo
