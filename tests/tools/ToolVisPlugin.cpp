// A version-2 visual plug-in for the tool tests. Its build hides the frame's
// NvGetServerClassId export (see CMakeLists.txt), as a server built without
// the frame would lack it: the installer then finds the class by its
// registration.
#include <nv2/NV2VISInterface.h>
#include <nv2/PlugInFrame.h>

namespace {

// Only the version-2 visual interface is implemented. SetDC, SetDimensions, SetConfigString,
// SetResult, Init and Paint all succeed without doing anything, so a host can drive it through a
// whole life without anything being drawn.
class TToolVis final : public nv::frame::ComObject<INV2VisPlug2> {
public:
    HRESULT GetName(const char** name) override { return text(name, "Tool Test Visual"); }
    HRESULT GetVersion(uint16_t* version) override { return word(version, 3); }
    // The required core version, 420, is higher than the general tool plug-in's 300.
    HRESULT GetRequiredCoreVersion(uint16_t* version) override { return word(version, 420); }
    HRESULT GetLastError(const char** message) override { return text(message, "No error"); }
    HRESULT GetInfoCount(int32_t* count) override { return zero(count); }
    HRESULT GetInfo(int32_t, const char**, const char**) override { return E_FAIL; }
    HRESULT SetDC(HDC) override { return S_OK; }
    HRESULT SetDimensions(int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT SetConfigString(const char*) override { return S_OK; }
    HRESULT Paint() override { return S_OK; }
    HRESULT SetResult(uint8_t, const char*, double) override { return S_OK; }
    HRESULT Init(HDC) override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    // Setup answers E_NOTIMPL, the same answer the kit's visuals are expected to give.
    HRESULT Setup() override { return E_NOTIMPL; }
    HRESULT GetDefaultParamCount(int32_t* count) override { return zero(count); }
    // With both parameter counts at zero, no index is valid, so every parameter getter fails with
    // E_FAIL.
    HRESULT GetDefaultParam(int32_t, const char**, const char**, const char**) override { return E_FAIL; }
    HRESULT GetOptionalParamCount(int32_t* count) override { return zero(count); }
    HRESULT GetOptionalParam(int32_t, const char**, const char**, const char**) override { return E_FAIL; }
    // The reserved slot answers E_NOTIMPL, like Setup.
    HRESULT ReservedSlot19() override { return E_NOTIMPL; }

private:
    // These helpers match the general tool plug-in's. A null out-pointer gives E_POINTER;
    // otherwise the literal or number is stored and S_OK returned.
    static HRESULT text(const char** out, const char* value) { return out ? (*out = value, S_OK) : E_POINTER; }
    static HRESULT word(uint16_t* out, uint16_t value) { return out ? (*out = value, S_OK) : E_POINTER; }
    static HRESULT zero(int32_t* out) { return out ? (*out = 0, S_OK) : E_POINTER; }
};

}  // namespace

// Serves TToolVis under this class identifier, with the short name, description and library name
// given here.
NV_PLUGIN_SERVER(TToolVis, "{7D1F3B52-6C8E-4F90-A1B2-C3D4E5F60718}", "ToolVis", "Tool test visual plug-in",
                 "ToolVisPlugin");
