// Editor-support side interfaces of general and visual plug-ins.
#pragma once

#include <nvplatform/com.h>

// The host clears editorKind to 0 and choices to "" before GetValueEditor.
struct INV2GenEditorSupport : IUnknown {
    // GetSensorFlag comes first here but last in version 2; the two are separate interfaces, so
    // neither can be called through the other's declaration.
    virtual HRESULT GetSensorFlag(int32_t sensorIndex, uint8_t* flag) = 0;
    virtual HRESULT GetValueEditor(int32_t sensorIndex, const char* paramName, uint8_t* editorKind,
                                   const char** choices) = 0;
};
NV_DECLARE_IID(INV2GenEditorSupport, 0xA8C505F5, 0x6812, 0x4EB8, 0x93, 0x19, 0x71, 0xA3, 0xB9, 0xDC, 0x6E, 0x2F);

// Version 2 adds value editing, actions and the sensor flag in its own slot order, with
// GetValueEditor first and GetSensorFlag moved to the last slot.
struct INV2GenEditorSupport2 : IUnknown {
    virtual HRESULT GetValueEditor(int32_t sensorIndex, const char* paramName, uint8_t* editorKind,
                                   const char** choices) = 0;
    // value is in-out: the current value in, the edited value out (S_OK accepts).
    virtual HRESULT EditValue(int32_t sensorIndex, const char* paramName, const char* allParams,
                              const char** value) = 0;
    // The count is a single byte, so at most 255 actions can be reported, while GetAction and
    // RunAction take an int32_t index.
    virtual HRESULT GetActionCount(int32_t sensorIndex, uint8_t* count) = 0;
    virtual HRESULT GetAction(int32_t sensorIndex, int32_t actionIndex, const char** caption,
                              const char** hint) = 0;
    virtual HRESULT RunAction(int32_t sensorIndex, int32_t actionIndex, const char** text) = 0;
    virtual HRESULT GetSensorFlag(int32_t sensorIndex, uint8_t* flag) = 0;
};
NV_DECLARE_IID(INV2GenEditorSupport2, 0xEF00F780, 0xB86D, 0x4037, 0xB1, 0x94, 0x7C, 0x05, 0xB3, 0x3C, 0x6F, 0x0D);

struct INV2VisEditorSupport : IUnknown {
    // The visual variants take no sensor index; editorKind and choices are the same out-parameters
    // as for general plug-ins.
    virtual HRESULT GetValueEditor(const char* paramName, uint8_t* editorKind, const char** choices) = 0;
};
NV_DECLARE_IID(INV2VisEditorSupport, 0x7A17F3E7, 0x64F5, 0x43AB, 0xBF, 0x77, 0xB4, 0x27, 0x8D, 0x74, 0x65, 0x3B);

struct INV2VisEditorSupport2 : IUnknown {
    virtual HRESULT GetValueEditor(const char* paramName, uint8_t* editorKind, const char** choices) = 0;
    virtual HRESULT EditValue(const char* paramName, const char* allParams, const char** value) = 0;
    // The menu count and GetMenuItemNML's index are single bytes, so items past 255 can't be
    // reached that way, although GetMenuItem takes an int32_t index.
    virtual HRESULT GetMenuCount(uint8_t* count) = 0;
    virtual HRESULT GetMenuItem(int32_t index, const char** caption, const char** hint) = 0;
    virtual HRESULT GetMenuItemNML(uint8_t index, const char** nml) = 0;
};
NV_DECLARE_IID(INV2VisEditorSupport2, 0xE6E6880F, 0x5779, 0x4205, 0x91, 0xAB, 0x1D, 0x24, 0x7F, 0x55, 0x19, 0x44);
