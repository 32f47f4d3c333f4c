// A server whose object answers none of the plug-in interfaces (only the
// auto-update side interface): every cast of the hosts is refused.
#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/PlugInFrame.h>

#include "TestControl.h"

class TTestBare final : public nv::frame::ComObject<INV2AutoUpdate> {
public:
    HRESULT GetUpdateURL(const char** url) override {
        *url = "";
        return S_OK;
    }
};

NV_PLUGIN_SERVER(TTestBare, NVTEST_CLSID, "TestBare", "Test object without plug-in interfaces", NVTEST_LIBRARY);
NVTEST_CONTROL_EXPORTS;
