// General (sensor) plug-in interface. Method order is the binary contract.
#pragma once

#include <nvplatform/com.h>

// Text out-parameters point into the plug-in's memory; the host copies at once.
struct INV2GenPlug : IUnknown {
    // The first seven methods, up to GetInfo, have the same order and signatures as in both NMLX
    // interfaces.
    virtual HRESULT GetName(const char** name) = 0;
    virtual HRESULT GetVersion(uint16_t* version) = 0;
    virtual HRESULT GetRequiredCoreVersion(uint16_t* version) = 0;
    virtual HRESULT SetParentHandle(HWND handle) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
    virtual HRESULT GetInfoCount(int32_t* count) = 0;
    virtual HRESULT GetInfo(int32_t index, const char** name, const char** value) = 0;
    virtual HRESULT GetSensorCount(int32_t* count) = 0;
    // NormalizeResultKind reads any kind byte above 1 as rkOther; 0 is a number and 1 a text.
    virtual HRESULT GetSensor(int32_t index, const char** name, uint8_t* kind) = 0;
    // Fills the same four values a TResult holds: name, kind, text value and number value.
    virtual HRESULT Poll(int32_t index, const char* params, const char** name, uint8_t* kind,
                         const char** strValue, double* numValue) = 0;
    // Init and Terminate take no arguments here, unlike the visual plug-ins' Init, which is given
    // a device context.
    virtual HRESULT Init() = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT Setup() = 0;
    // Default and optional parameters are counted and read per sensor, which matches TExInfo with
    // Optional set to 0 or 1.
    virtual HRESULT GetDefaultParamCount(int32_t sensorIndex, int32_t* count) = 0;
    virtual HRESULT GetDefaultParam(int32_t sensorIndex, int32_t paramIndex, const char** name,
                                    const char** defaultValue, const char** description) = 0;
    virtual HRESULT GetOptionalParamCount(int32_t sensorIndex, int32_t* count) = 0;
    virtual HRESULT GetOptionalParam(int32_t sensorIndex, int32_t paramIndex, const char** name,
                                     const char** defaultValue, const char** description) = 0;
};
NV_DECLARE_IID(INV2GenPlug, 0x4B1160AE, 0x8CD7, 0x4070, 0xB8, 0xB5, 0x5C, 0xD4, 0x6A, 0x31, 0xE9, 0x65);
