// A visual test plug-in of interface version NVTEST_VIS_VERSION (1 to 4),
// steered through TestControl.h. Versions 2 and 3 add editor support 1,
// version 4 editor support 2 with two menu items; version 1 has none.
// Version 4 answers host commands: paint.command, result.command, and
// callback.<text> (else callback.default) as the reply of APICallBack.
#include <cstring>
#include <string>

#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nv2/PlugInFrame.h>

#include "TestControl.h"

using namespace nvtestserver;

#if NVTEST_VIS_VERSION == 1
#define NVTEST_INTERFACES INV2VisPlug
#elif NVTEST_VIS_VERSION == 2
#define NVTEST_INTERFACES INV2VisPlug2, INV2VisEditorSupport
#elif NVTEST_VIS_VERSION == 3
#define NVTEST_INTERFACES INV2VisPlug3, INV2VisEditorSupport
#else
#define NVTEST_INTERFACES INV2VisPlug4, INV2VisEditorSupport2
#endif

namespace {
// Each entry gives a parameter's name, default value and description as string literals, so the
// pointers handed to the host stay valid for as long as the module is loaded.
struct ParamDef {
    const char* name;
    const char* value;
    const char* description;
};
// GetDefaultParam passes the count 2 to param as a literal, so adding an entry here also needs
// that number changed. GetDefaultParamCount reports "count.params" instead, which can differ from
// this table; param then answers E_FAIL for any index from 2 up.
const ParamDef kDefaults[] = {{"Length", "100", "Points kept"}, {"Color", "clred", "Line colour"}};
// The single entry is matched by the literal count 1 in GetOptionalParam and by the 1 that
// GetOptionalParamCount reports.
const ParamDef kOptionals[] = {{"Secondary", "NONE", "Second line"}};
}  // namespace

// ComObject receives the interface list chosen by NVTEST_VIS_VERSION above. The #if blocks in the
// class add or drop the overrides that those interfaces declare.
class TTestVis final : public nv::frame::ComObject<NVTEST_INTERFACES> {
public:
    HRESULT GetName(const char** name) override {
        HRESULT hr;
        answer(behave("GetName", hr), name, NVTEST_NAME);
        return hr;
    }
    HRESULT GetVersion(uint16_t* version) override {
        HRESULT hr;
        // The reported version is 100 plus the interface version; for example, a version 4 build
        // answers 104.
        if (behave("GetVersion", hr) == Outcome::Normal) *version = 100 + NVTEST_VIS_VERSION;
        return hr;
    }
    HRESULT GetRequiredCoreVersion(uint16_t* version) override {
        HRESULT hr;
        if (behave("GetRequiredCoreVersion", hr) == Outcome::Normal) *version = 400;
        return hr;
    }
    HRESULT GetLastError(const char** message) override {
        HRESULT hr;
        Outcome o = behave("GetLastError", hr);
        // The text is kept in the member FText so the pointer returned through message outlives
        // this call. In version 4, GetMenuItem also writes FText, so a menu query makes a text
        // returned earlier here stale.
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
        // behave sees every index before the range check. Any index other than 0 returns E_FAIL,
        // whatever hr behave set.
        if (index != 0) return E_FAIL;
        answer(o, name, "Author");
        answer(o, value, "Tester");
        return hr;
    }
    HRESULT SetDC(HDC dc) override {
        HRESULT hr;
        behave("SetDC", hr);
        // The device context is stored whatever outcome behave chose, so Init and SetDC both leave
        // FDC set.
        FDC = dc;
        return hr;
    }
    HRESULT SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) override {
        HRESULT hr;
        behave("SetDimensions", hr);
        log("SetDimensions(" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
            std::to_string(height) + ")");
        return hr;
    }
    HRESULT SetConfigString(const char* config) override {
        HRESULT hr;
        behave("SetConfigString", hr);
        // A null config is logged as "<null>", giving "SetConfigString(<null>)".
        log("SetConfigString(" + std::string(config ? config : "<null>") + ")");
        return hr;
    }
#if NVTEST_VIS_VERSION == 4
    HRESULT Paint(const char** command) override {
        HRESULT hr;
        Outcome o = behave("Paint", hr);
        // FCommand is shared by Paint, SetResult, APICallBack and GetMenuItem. The pointer handed
        // out here stays valid only until the next of these calls.
        FCommand = get("paint.command");
        answer(o, command, FCommand.c_str());
        return hr;
    }
    HRESULT SetResult(uint8_t kind, const char* strValue, double numValue, const char** command) override {
        HRESULT hr = setResult(kind, strValue, numValue);
        FCommand = get("result.command");
        // *command is written only on exactly S_OK. Other success codes, such as S_FALSE, leave it
        // untouched, although FCommand has already been refreshed.
        if (hr == S_OK) *command = FCommand.c_str();
        return hr;
    }
    HRESULT APICallBack(const char* text, const char** reply) override {
        HRESULT hr;
        // A null text becomes "<null>", so the lookup key is then "callback.<null>".
        std::string t = text ? text : "<null>";
        Outcome o = behave("APICallBack", hr);
        log("APICallBack(" + t + ")");
        // For text "refresh", the reply comes from "callback.refresh" if that key exists,
        // otherwise from "callback.default".
        FCommand = has("callback." + t) ? get("callback." + t) : get("callback.default");
        answer(o, reply, FCommand.c_str());
        return hr;
    }
#else
    HRESULT Paint() override {
        HRESULT hr;
        behave("Paint", hr);
        return hr;
    }
    HRESULT SetResult(uint8_t kind, const char* strValue, double numValue) override {
        return setResult(kind, strValue, numValue);
    }
#endif
    HRESULT Init(HDC dc) override {
        HRESULT hr;
        behave("Init", hr);
        FDC = dc;
        return hr;
    }
    HRESULT Terminate() override {
        HRESULT hr;
        behave("Terminate", hr);
        return hr;
    }
    HRESULT Setup() override {
        HRESULT hr;
        // A normal outcome turns into E_NOTIMPL. Only an outcome that behave steered returns the
        // hr that behave set.
        if (behave("Setup", hr) == Outcome::Normal) hr = E_NOTIMPL;
        return hr;
    }
    HRESULT GetDefaultParamCount(int32_t* count) override {
        HRESULT hr;
        if (behave("GetDefaultParamCount", hr) == Outcome::Normal)
            *count = static_cast<int32_t>(getNumber("count.params", 2));
        return hr;
    }
    HRESULT GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                            const char** description) override {
        return param(kDefaults, 2, "GetDefaultParam", index, name, defaultValue, description);
    }
    HRESULT GetOptionalParamCount(int32_t* count) override {
        HRESULT hr;
        if (behave("GetOptionalParamCount", hr) == Outcome::Normal) *count = 1;
        return hr;
    }
    HRESULT GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                             const char** description) override {
        return param(kOptionals, 1, "GetOptionalParam", index, name, defaultValue, description);
    }
#if NVTEST_VIS_VERSION == 2 || NVTEST_VIS_VERSION == 3
    // The reserved slot bypasses behave: it only logs and returns E_NOTIMPL. Its number differs
    // between versions 2/3 and 4.
    HRESULT ReservedSlot19() override {
        log("ReservedSlot");
        return E_NOTIMPL;
    }
#elif NVTEST_VIS_VERSION == 4
    HRESULT ReservedSlot20() override {
        log("ReservedSlot");
        return E_NOTIMPL;
    }
#endif
#if NVTEST_VIS_VERSION >= 3
    HRESULT NotifyOnEvent(int32_t* mask) override {
        HRESULT hr;
        if (behave("NotifyOnEvent", hr) == Outcome::Normal) *mask = static_cast<int32_t>(getNumber("notify.mask", 5));
        return hr;
    }
#endif
#if NVTEST_VIS_VERSION >= 2
    // Editor support: Color is a colour, Secondary a pick list.
    HRESULT GetValueEditor(const char* paramName, uint8_t* editorKind, const char** choices) override {
        HRESULT hr;
        Outcome o = behave("GetValueEditor", hr);
        // A steered outcome or a null name returns before any output is written. Names other than
        // Color and Secondary, such as "Length", also return hr with editorKind and choices
        // unwritten.
        if (o != Outcome::Normal || !paramName) return hr;
        if (std::strcmp(paramName, "Color") == 0) {
            *editorKind = 3;
        } else if (std::strcmp(paramName, "Secondary") == 0) {
            *editorKind = 1;
            *choices = "NONE|AVERAGE|EXTRA";
        }
        return hr;
    }
#endif
#if NVTEST_VIS_VERSION == 4
    // EditValue bypasses behave and always returns E_NOTIMPL.
    HRESULT EditValue(const char*, const char*, const char**) override { return E_NOTIMPL; }
    HRESULT GetMenuCount(uint8_t* count) override {
        HRESULT hr;
        // Three items are reported, but GetMenuItem refuses index 1, so the host ends up with
        // items 0 and 2.
        if (behave("GetMenuCount", hr) == Outcome::Normal) *count = 3;
        return hr;
    }
    HRESULT GetMenuItem(int32_t index, const char** caption, const char** hint) override {
        // The middle item fails: the host keeps the others.
        if (index == 1) return E_FAIL;
        // GetMenuItem bypasses behave. Index 2 yields caption "Item 2" and hint "Hint 2", which
        // overwrite FCommand and FText and so invalidate pointers that Paint, SetResult,
        // APICallBack or GetLastError returned earlier.
        FCommand = "Item " + std::to_string(index);
        FText = "Hint " + std::to_string(index);
        *caption = FCommand.c_str();
        *hint = FText.c_str();
        return S_OK;
    }
    HRESULT GetMenuItemNML(uint8_t, const char** nml) override {
        // "menu.nml" sets the fragment the items answer.
        FMenuNml = get("menu.nml", "<nml/>");
        *nml = FMenuNml.c_str();
        return S_OK;
    }
#endif

private:
    HRESULT setResult(uint8_t kind, const char* strValue, double numValue) {
        HRESULT hr;
        behave("SetResult", hr);
        char number[32];
        // %g gives the shortest form of the number: 0.5 becomes "0.5" and 10000000 becomes
        // "1e+07". Output longer than 31 characters is cut off by the buffer size.
        std::snprintf(number, sizeof number, "%g", numValue);
        // std::to_string promotes kind to int, so SetResult(2, "ok", 3.5) logs
        // "SetResult(2,ok,3.5)".
        log("SetResult(" + std::to_string(kind) + "," + (strValue ? strValue : "<null>") + "," + number + ")");
        return hr;
    }
    HRESULT param(const ParamDef* defs, int count, const char* method, int32_t index, const char** name,
                  const char** value, const char** description) {
        HRESULT hr;
        Outcome o = behave(method, hr, index);
        // behave sees the index first. An index outside 0..count-1, such as 2 for the defaults
        // table, returns E_FAIL whatever hr was.
        if (index < 0 || index >= count) return E_FAIL;
        answer(o, name, defs[index].name);
        answer(o, value, defs[index].value);
        answer(o, description, defs[index].description);
        return hr;
    }

    // FDC starts as 0 and is set only by SetDC and Init.
    HDC FDC = 0;
#if NVTEST_VIS_VERSION == 4
    std::string FMenuNml;
#endif
    std::string FText;
    std::string FCommand;
};

NV_PLUGIN_SERVER(TTestVis, NVTEST_CLSID, "TestVis", "Visual test plug-in", NVTEST_LIBRARY);
NVTEST_CONTROL_EXPORTS;
