// NMLX extension plug-in interfaces. Method order is the binary contract.
#pragma once

#include <nvplatform/com.h>

// Slots 10 and 12 are used by the monitor program only; the editor never calls them.
struct INV2NMLXPlug : IUnknown {
    // The same first seven methods, in the same order and with the same signatures, as
    // INV2GenPlug; Init and Terminate follow directly.
    virtual HRESULT GetName(const char** name) = 0;
    virtual HRESULT GetVersion(uint16_t* version) = 0;
    virtual HRESULT GetRequiredCoreVersion(uint16_t* version) = 0;
    virtual HRESULT SetParentHandle(HWND handle) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
    virtual HRESULT GetInfoCount(int32_t* count) = 0;
    virtual HRESULT GetInfo(int32_t index, const char** name, const char** value) = 0;
    virtual HRESULT Init() = 0;
    virtual HRESULT Terminate() = 0;
    // Holds its slot so that GetTagName and ReservedSlot12 stay in their positions.
    virtual HRESULT ReservedSlot10() = 0;
    virtual HRESULT GetTagName(const char** tag) = 0;
    virtual HRESULT ReservedSlot12() = 0;
};
NV_DECLARE_IID(INV2NMLXPlug, 0x2D6FBF95, 0xEC3F, 0x4138, 0xBB, 0xBC, 0x32, 0x14, 0x63, 0xAD, 0x94, 0x0E);

// Has the same method list as INV2NMLXPlug and differs only in its identifier, so one C++ override
// can serve both when a class lists both interfaces.
struct INV2NMLXPlug2 : IUnknown {
    virtual HRESULT GetName(const char** name) = 0;
    virtual HRESULT GetVersion(uint16_t* version) = 0;
    virtual HRESULT GetRequiredCoreVersion(uint16_t* version) = 0;
    virtual HRESULT SetParentHandle(HWND handle) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
    virtual HRESULT GetInfoCount(int32_t* count) = 0;
    virtual HRESULT GetInfo(int32_t index, const char** name, const char** value) = 0;
    virtual HRESULT Init() = 0;
    virtual HRESULT Terminate() = 0;
    // Must stay in this position to match the version-1 layout slot for slot.
    virtual HRESULT ReservedSlot10() = 0;
    virtual HRESULT GetTagName(const char** tag) = 0;
    virtual HRESULT ReservedSlot12() = 0;
};
NV_DECLARE_IID(INV2NMLXPlug2, 0x606BE16E, 0xABF4, 0x403C, 0x90, 0x39, 0xA3, 0xC3, 0x03, 0x18, 0xBE, 0x87);
