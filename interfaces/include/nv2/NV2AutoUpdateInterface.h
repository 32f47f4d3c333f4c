// Auto-update side interface: names the plug-in's update-description file.
#pragma once

#include <nvplatform/com.h>

struct INV2AutoUpdate : IUnknown {
    virtual HRESULT GetUpdateURL(const char** url) = 0;
};
NV_DECLARE_IID(INV2AutoUpdate, 0x164E31E4, 0xCD60, 0x4E78, 0xA0, 0xA4, 0xCD, 0x28, 0x17, 0x8B, 0x18, 0x99);
