// Visual plug-in interfaces, versions 1 to 4. Method order is the binary contract.
#pragma once

#include <nvplatform/com.h>

// The four versions are separate interfaces, each laid out on its own from
// IUnknown, so a version-4 object need not answer the older identifiers.

struct INV2VisPlug : IUnknown {
    // Unlike INV2GenPlug there is no SetParentHandle, so GetLastError is the fourth method and
    // every later slot differs from the general layout.
    virtual HRESULT GetName(const char** name) = 0;
    virtual HRESULT GetVersion(uint16_t* version) = 0;
    virtual HRESULT GetRequiredCoreVersion(uint16_t* version) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
    virtual HRESULT GetInfoCount(int32_t* count) = 0;
    virtual HRESULT GetInfo(int32_t index, const char** name, const char** value) = 0;
    // Drawing setup: the device context, then the rectangle as left, top, width and height in
    // int32_t.
    virtual HRESULT SetDC(HDC dc) = 0;
    virtual HRESULT SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual HRESULT SetConfigString(const char* config) = 0;
    // Version 1 Paint returns only an HRESULT; version 4 adds a command out text.
    virtual HRESULT Paint() = 0;
    // kind takes TResultKind values and, together with strValue and numValue, mirrors a TResult.
    virtual HRESULT SetResult(uint8_t kind, const char* strValue, double numValue) = 0;
    // Init is given a device context here, unlike the general plug-in's Init, which takes no
    // arguments.
    virtual HRESULT Init(HDC dc) = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT Setup() = 0;
    // Parameter calls take only a parameter index, unlike INV2GenPlug's pair of sensor and
    // parameter index.
    virtual HRESULT GetDefaultParamCount(int32_t* count) = 0;
    virtual HRESULT GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                                    const char** description) = 0;
    virtual HRESULT GetOptionalParamCount(int32_t* count) = 0;
    virtual HRESULT GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                                     const char** description) = 0;
};
NV_DECLARE_IID(INV2VisPlug, 0xE68EB965, 0xD026, 0x4646, 0xB5, 0x27, 0xB0, 0xB3, 0xB1, 0x1C, 0x05, 0x7A);

// Slot 19 belongs to the monitor program; the editor never calls it, so its
// signature only has to fill the slot.
struct INV2VisPlug2 : IUnknown {
    // The first 18 methods repeat version 1 in order and signature; only ReservedSlot19 is added
    // at the end.
    virtual HRESULT GetName(const char** name) = 0;
    virtual HRESULT GetVersion(uint16_t* version) = 0;
    virtual HRESULT GetRequiredCoreVersion(uint16_t* version) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
    virtual HRESULT GetInfoCount(int32_t* count) = 0;
    virtual HRESULT GetInfo(int32_t index, const char** name, const char** value) = 0;
    virtual HRESULT SetDC(HDC dc) = 0;
    virtual HRESULT SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual HRESULT SetConfigString(const char* config) = 0;
    virtual HRESULT Paint() = 0;
    virtual HRESULT SetResult(uint8_t kind, const char* strValue, double numValue) = 0;
    virtual HRESULT Init(HDC dc) = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT Setup() = 0;
    virtual HRESULT GetDefaultParamCount(int32_t* count) = 0;
    virtual HRESULT GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                                    const char** description) = 0;
    virtual HRESULT GetOptionalParamCount(int32_t* count) = 0;
    virtual HRESULT GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                                     const char** description) = 0;
    // Fills the slot so that version 3 can append NotifyOnEvent as method 20.
    virtual HRESULT ReservedSlot19() = 0;
};
NV_DECLARE_IID(INV2VisPlug2, 0xD337B641, 0xBA21, 0x4E6B, 0x9B, 0x2E, 0x36, 0x31, 0x55, 0xE8, 0x40, 0x41);

struct INV2VisPlug3 : IUnknown {
    // Version 2's 19 methods stay unchanged, with NotifyOnEvent appended as method 20.
    virtual HRESULT GetName(const char** name) = 0;
    virtual HRESULT GetVersion(uint16_t* version) = 0;
    virtual HRESULT GetRequiredCoreVersion(uint16_t* version) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
    virtual HRESULT GetInfoCount(int32_t* count) = 0;
    virtual HRESULT GetInfo(int32_t index, const char** name, const char** value) = 0;
    virtual HRESULT SetDC(HDC dc) = 0;
    virtual HRESULT SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual HRESULT SetConfigString(const char* config) = 0;
    virtual HRESULT Paint() = 0;
    virtual HRESULT SetResult(uint8_t kind, const char* strValue, double numValue) = 0;
    virtual HRESULT Init(HDC dc) = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT Setup() = 0;
    virtual HRESULT GetDefaultParamCount(int32_t* count) = 0;
    virtual HRESULT GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                                    const char** description) = 0;
    virtual HRESULT GetOptionalParamCount(int32_t* count) = 0;
    virtual HRESULT GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                                     const char** description) = 0;
    virtual HRESULT ReservedSlot19() = 0;
    // Bits 0..10 select host events the instance wants to hear of.
    virtual HRESULT NotifyOnEvent(int32_t* mask) = 0;
};
NV_DECLARE_IID(INV2VisPlug3, 0x5FB8C3D2, 0x677C, 0x4C36, 0xBD, 0xD4, 0x95, 0x89, 0x48, 0x18, 0x30, 0xB0);

// Version 4 hands host commands back from Paint, SetResult and APICallBack.
struct INV2VisPlug4 : IUnknown {
    // The names match version 3 through Setup, but Paint and SetResult gain a command
    // out-parameter, so those two entries differ in signature.
    virtual HRESULT GetName(const char** name) = 0;
    virtual HRESULT GetVersion(uint16_t* version) = 0;
    virtual HRESULT GetRequiredCoreVersion(uint16_t* version) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
    virtual HRESULT GetInfoCount(int32_t* count) = 0;
    virtual HRESULT GetInfo(int32_t index, const char** name, const char** value) = 0;
    virtual HRESULT SetDC(HDC dc) = 0;
    virtual HRESULT SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual HRESULT SetConfigString(const char* config) = 0;
    // command is an out text; under the frame's rule it must stay valid until the next call into
    // the same object.
    virtual HRESULT Paint(const char** command) = 0;
    virtual HRESULT SetResult(uint8_t kind, const char* strValue, double numValue, const char** command) = 0;
    virtual HRESULT Init(HDC dc) = 0;
    virtual HRESULT Terminate() = 0;
    virtual HRESULT Setup() = 0;
    // APICallBack is inserted after Setup, which pushes every parameter method one place later
    // than in versions 1 to 3.
    virtual HRESULT APICallBack(const char* text, const char** reply) = 0;
    virtual HRESULT GetDefaultParamCount(int32_t* count) = 0;
    virtual HRESULT GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                                    const char** description) = 0;
    virtual HRESULT GetOptionalParamCount(int32_t* count) = 0;
    virtual HRESULT GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                                     const char** description) = 0;
    // The reserved slot is 20 here and NotifyOnEvent is 21, one later than in version 3.
    virtual HRESULT ReservedSlot20() = 0;
    // As in version 3, only bits 0..10 of the mask select events; with all of them set the mask is
    // 0x7FF.
    virtual HRESULT NotifyOnEvent(int32_t* mask) = 0;
};
NV_DECLARE_IID(INV2VisPlug4, 0xAC05B3EA, 0x963D, 0x4F30, 0x91, 0xFE, 0xCF, 0xCE, 0xEB, 0x16, 0x90, 0xEB);
