// An NMLX test plug-in of interface version NVTEST_NMLX_VERSION (1 or 2)
// handling the element named by the setting "tag" (default NVTEST_TAG).
#include <string>

#include <nv2/NV2NMLXInterface.h>
#include <nv2/PlugInFrame.h>

#include "TestControl.h"

using namespace nvtestserver;

#if NVTEST_NMLX_VERSION == 2
// This builds one NMLX test class against INV2NMLXPlug2 when NVTEST_NMLX_VERSION is 2 and
// INV2NMLXPlug otherwise. Every method logs through behave and answers as the TestControl switches
// say. The class reports version 10 plus the interface version, required core 500, one information
// entry, and the tag from the "tag" setting.
#define NVTEST_INTERFACE INV2NMLXPlug2
#else
#define NVTEST_INTERFACE INV2NMLXPlug
#endif

class TTestNMLX final : public nv::frame::ComObject<NVTEST_INTERFACE> {
public:
    HRESULT GetName(const char** name) override {
        HRESULT hr;
        answer(behave("GetName", hr), name, NVTEST_NAME);
        return hr;
    }
    HRESULT GetVersion(uint16_t* version) override {
        HRESULT hr;
        // The version is 11 or 12, so tests can tell which interface build answered.
        if (behave("GetVersion", hr) == Outcome::Normal) *version = 10 + NVTEST_NMLX_VERSION;
        return hr;
    }
    HRESULT GetRequiredCoreVersion(uint16_t* version) override {
        HRESULT hr;
        if (behave("GetRequiredCoreVersion", hr) == Outcome::Normal) *version = 500;
        return hr;
    }
    HRESULT SetParentHandle(HWND handle) override {
        HRESULT hr;
        behave("SetParentHandle", hr);
        log("parent=" + std::to_string(handle));
        return hr;
    }
    HRESULT GetLastError(const char** message) override {
        HRESULT hr;
        Outcome o = behave("GetLastError", hr);
        FText = get("lasterror", "No error");
        answer(o, message, FText.c_str());
        return hr;
    }
    HRESULT GetInfoCount(int32_t* count) override {
        HRESULT hr;
        if (behave("GetInfoCount", hr) == Outcome::Normal) *count = 1;
        return hr;
    }
    HRESULT GetInfo(int32_t index, const char** name, const char** value) override {
        HRESULT hr;
        Outcome o = behave("GetInfo", hr, index);
        // The index check comes after behave has logged the call and runs for every outcome, so
        // any index but 0 answers E_FAIL without storing a last-error text.
        if (index != 0) return E_FAIL;
        answer(o, name, "Author");
        answer(o, value, "Tester");
        return hr;
    }
    HRESULT Init() override {
        HRESULT hr;
        behave("Init", hr);
        return hr;
    }
    HRESULT Terminate() override {
        HRESULT hr;
        behave("Terminate", hr);
        return hr;
    }
    // The reserved slots log "ReservedSlot" without going through behave, so tests can count that
    // the host never calls them.
    HRESULT ReservedSlot10() override {
        log("ReservedSlot");
        return E_NOTIMPL;
    }
    HRESULT GetTagName(const char** tag) override {
        HRESULT hr;
        Outcome o = behave("GetTagName", hr);
        // The tag is read on every call, so a "tag" change between calls takes effect; FTag keeps
        // the returned pointer valid after return.
        FTag = get("tag", NVTEST_TAG);
        answer(o, tag, FTag.c_str());
        return hr;
    }
    HRESULT ReservedSlot12() override {
        log("ReservedSlot");
        return E_NOTIMPL;
    }

private:
    std::string FText;
    std::string FTag;
};

NV_PLUGIN_SERVER(TTestNMLX, NVTEST_CLSID, "TestNMLX", "NMLX test plug-in", NVTEST_LIBRARY);
NVTEST_CONTROL_EXPORTS;
