// A general plug-in for the tool tests: answers a name and a required core
// version, nothing more.
#include <cstdlib>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/PlugInFrame.h>

namespace {

// Takes both the update and the general plug-in roles through the frame's ComObject. Each getter
// answers a fixed value. Each indexed getter fails with E_FAIL whatever the index, which fits the
// counts of zero it reports.
class TToolGen final : public nv::frame::ComObject<INV2AutoUpdate, INV2GenPlug> {
public:
    // The update address is an empty text that reports success, not a failure.
    HRESULT GetUpdateURL(const char** url) override { return text(url, ""); }
    // NV_TOOLGEN_NO_NAME: a name that reports success without a text.
    HRESULT GetName(const char** name) override {
        // The variable only has to be set, whatever its value. A null name pointer skips this
        // branch and gets E_POINTER from text, as usual.
        if (name && std::getenv("NV_TOOLGEN_NO_NAME")) return *name = nullptr, S_OK;
        return text(name, "Tool Test Sensors");
    }
    HRESULT GetVersion(uint16_t* version) override { return word(version, 7); }
    HRESULT GetRequiredCoreVersion(uint16_t* version) override { return word(version, 300); }
    HRESULT SetParentHandle(HWND) override { return S_OK; }
    HRESULT GetLastError(const char** message) override { return text(message, "No error"); }
    HRESULT GetInfoCount(int32_t* count) override { return zero(count); }
    HRESULT GetInfo(int32_t, const char**, const char**) override { return E_FAIL; }
    HRESULT GetSensorCount(int32_t* count) override { return zero(count); }
    HRESULT GetSensor(int32_t, const char**, uint8_t*) override { return E_FAIL; }
    HRESULT Poll(int32_t, const char*, const char**, uint8_t*, const char**, double*) override { return E_FAIL; }
    HRESULT Init() override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    HRESULT Setup() override { return E_NOTIMPL; }
    HRESULT GetDefaultParamCount(int32_t, int32_t* count) override { return zero(count); }
    HRESULT GetDefaultParam(int32_t, int32_t, const char**, const char**, const char**) override { return E_FAIL; }
    HRESULT GetOptionalParamCount(int32_t, int32_t* count) override { return zero(count); }
    HRESULT GetOptionalParam(int32_t, int32_t, const char**, const char**, const char**) override { return E_FAIL; }

private:
    // A null out-pointer gives E_POINTER and nothing is written. Otherwise the value is stored and
    // S_OK returned. The texts handed out are string literals, so they stay valid while the
    // library is loaded.
    static HRESULT text(const char** out, const char* value) { return out ? (*out = value, S_OK) : E_POINTER; }
    static HRESULT word(uint16_t* out, uint16_t value) { return out ? (*out = value, S_OK) : E_POINTER; }
    static HRESULT zero(int32_t* out) { return out ? (*out = 0, S_OK) : E_POINTER; }
};

}  // namespace

// Serves TToolGen under this class identifier, with the short name, description and library name
// given here.
NV_PLUGIN_SERVER(TToolGen, "{3C9E2A41-5B6D-4E7F-8091-A2B3C4D5E6F7}", "ToolGen", "Tool test general plug-in",
                 "ToolGenPlugin");
