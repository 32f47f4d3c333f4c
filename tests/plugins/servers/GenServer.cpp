// A general test plug-in with three sensors ("Number", "Text" and "Odd",
// which declares the kind byte 7), two information entries and parameters,
// steered through TestControl.h. Built twice: NVTEST_EDITOR_SUPPORT 2 adds
// INV2GenEditorSupport2, 0 leaves editor support out.
#include <cstring>
#include <string>

#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/PlugInFrame.h>

#include "TestControl.h"

using namespace nvtestserver;

namespace {

// This test plug-in runs every interface method through behave first. behave logs the call and
// picks an Outcome from the TestControl switches. Number outputs are written only on a normal
// outcome, and text outputs go through answer. Sensors and parameters come from fixed tables, and
// paramAt and paramCount walk them by sensor index, so each sensor's parameters are numbered from
// 0 in table order. On a normal call, an index outside the tables answers E_FAIL and stores "Index
// out of bounds" as the next GetLastError text. FName and FText hold the returned strings, so a
// returned pointer stays valid only until the next call that rewrites them.
struct SensorDef {
    const char* name;
    uint8_t kind;
};
// The position in this array is the sensor index, and each entry gives the kind byte reported for
// that sensor.
const SensorDef kSensors[] = {{"Number", 0}, {"Text", 1}, {"Odd", 7}};

struct ParamDef {
    int sensor;
    const char* name;
    const char* value;
    const char* description;
};
// Sensor 0 has one default and one optional parameter, sensor 1 one default, and sensor 2 none.
const ParamDef kDefaults[] = {{0, "Decimal", "0", "Digits after the point"}, {1, "Format", "%s", "Text format"}};
const ParamDef kOptionals[] = {{0, "ProcessorNumber", "0", "Which processor"}};

template <size_t N>
const ParamDef* paramAt(const ParamDef (&defs)[N], int sensor, int index) {
    for (const ParamDef& d : defs)
        if (d.sensor == sensor && index-- == 0) return &d;
    return nullptr;
}

template <size_t N>
int paramCount(const ParamDef (&defs)[N], int sensor) {
    int n = 0;
    // Each entry of the sensor adds 1 through the bool, so sensor 2 counts 0.
    for (const ParamDef& d : defs) n += d.sensor == sensor;
    return n;
}

}  // namespace

#if NVTEST_EDITOR_SUPPORT == 2
#define NVTEST_INTERFACES INV2GenPlug, INV2GenEditorSupport2
#define NVTEST_SUPPORT_OVERRIDE override
#else
// Without editor support NVTEST_SUPPORT_OVERRIDE is empty, so the editor methods below compile as
// plain members that override nothing.
#define NVTEST_INTERFACES INV2GenPlug
#define NVTEST_SUPPORT_OVERRIDE
#endif

class TTestGen final : public nv::frame::ComObject<NVTEST_INTERFACES> {
public:
    HRESULT GetName(const char** name) override {
        HRESULT hr;
        // On a Fail or Other outcome answer leaves the name untouched, and the caller only gets
        // hr.
        answer(behave("GetName", hr), name, NVTEST_NAME);
        return hr;
    }
    HRESULT GetVersion(uint16_t* version) override {
        HRESULT hr;
        if (behave("GetVersion", hr) == Outcome::Normal) *version = 224;
        return hr;
    }
    HRESULT GetRequiredCoreVersion(uint16_t* version) override {
        HRESULT hr;
        if (behave("GetRequiredCoreVersion", hr) == Outcome::Normal) *version = 400;
        return hr;
    }
    HRESULT SetParentHandle(HWND handle) override {
        HRESULT hr;
        behave("SetParentHandle", hr);
        // The handle is logged after behave, so it also appears when the call was switched to
        // fail.
        log("parent=" + std::to_string(handle));
        return hr;
    }
    HRESULT GetLastError(const char** message) override {
        HRESULT hr;
        Outcome o = behave("GetLastError", hr);
        // The text is read after behave, so a failing GetLastError has already replaced it with
        // "GetLastError failed"; on Fail, answer does not return that text.
        FText = get("lasterror", "No error");
        answer(o, message, FText.c_str());
        return hr;
    }
    HRESULT GetInfoCount(int32_t* count) override {
        HRESULT hr;
        // count.info can raise the count, but GetInfo accepts only indices 0 and 1, so a count of
        // 3 makes the query for index 2 fail.
        if (behave("GetInfoCount", hr) == Outcome::Normal) *count = static_cast<int32_t>(getNumber("count.info", 2));
        return hr;
    }
    HRESULT GetInfo(int32_t index, const char** name, const char** value) override {
        HRESULT hr;
        Outcome o = behave("GetInfo", hr, index);
        // The bound is checked only on a normal outcome; the Null and Long switches still answer
        // for any index.
        if (o == Outcome::Normal && (index < 0 || index > 1)) return outOfBounds();
        // One buffer for every answer: the host must copy before the next call.
        FName = index == 0 ? "Author" : "Date";
        FText = index == 0 ? "Tester" : "2026";
        answer(o, name, FName.c_str());
        answer(o, value, FText.c_str());
        return hr;
    }
    HRESULT GetSensorCount(int32_t* count) override {
        HRESULT hr;
        if (behave("GetSensorCount", hr) == Outcome::Normal)
            *count = static_cast<int32_t>(getNumber("count.sensors", 3));
        return hr;
    }
    HRESULT GetSensor(int32_t index, const char** name, uint8_t* kind) override {
        HRESULT hr;
        Outcome o = behave("GetSensor", hr, index);
        // count.sensors may declare more sensors than the three: they are numbers named "Extra".
        const bool extra = index > 2 && index < getNumber("count.sensors", 3);
        if (o == Outcome::Normal && (index < 0 || (index > 2 && !extra))) return outOfBounds();
        // An index outside the table falls back to entry 0, which keeps the lookup in range on
        // outcomes that skip the bound check.
        FName = extra ? "Extra" : kSensors[index < 0 || index > 2 ? 0 : index].name;
        answer(o, name, FName.c_str());
        if (o == Outcome::Normal) *kind = extra ? 0 : kSensors[index].kind;
        return hr;
    }
    HRESULT Poll(int32_t index, const char* params, const char** name, uint8_t* kind, const char** strValue,
                 double* numValue) override {
        HRESULT hr;
        Outcome o = behave("Poll", hr, index);
        log("Poll(" + std::to_string(index) + "," + (params ? params : "<null>") + ")");
        // poll.keep answers with hr but writes no output at all.
        if (o != Outcome::Normal || has("poll.keep")) return hr;
        // Without switches, Poll answers with the sensor's name, "text", kind 1 for index 1 and 0
        // otherwise, and the number 42.5.
        FName = get("poll.name", kSensors[index < 0 || index > 2 ? 0 : index].name);
        FText = get("poll.str", "text");
        *name = FName.c_str();
        *strValue = FText.c_str();
        if (has("poll.widekind"))
            // A plug-in breaking the contract: four bytes through a byte pointer.
            *reinterpret_cast<uint32_t*>(kind) = 0xFFFFFF01u;
        else
            *kind = static_cast<uint8_t>(getNumber("poll.kind", index == 1 ? 1 : 0));
        *numValue = std::strtod(get("poll.num", "42.5").c_str(), nullptr);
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
    // The plug-in has no setup, and Setup answers E_NOTIMPL without logging.
    HRESULT Setup() override { return E_NOTIMPL; }
    HRESULT GetDefaultParamCount(int32_t sensorIndex, int32_t* count) override {
        HRESULT hr;
        if (behave("GetDefaultParamCount", hr, sensorIndex) == Outcome::Normal)
            *count = static_cast<int32_t>(getNumber("count.params", paramCount(kDefaults, sensorIndex)));
        return hr;
    }
    HRESULT GetDefaultParam(int32_t sensorIndex, int32_t paramIndex, const char** name, const char** defaultValue,
                            const char** description) override {
        return param(kDefaults, "GetDefaultParam", sensorIndex, paramIndex, name, defaultValue, description);
    }
    HRESULT GetOptionalParamCount(int32_t sensorIndex, int32_t* count) override {
        HRESULT hr;
        if (behave("GetOptionalParamCount", hr, sensorIndex) == Outcome::Normal)
            *count = paramCount(kOptionals, sensorIndex);
        return hr;
    }
    HRESULT GetOptionalParam(int32_t sensorIndex, int32_t paramIndex, const char** name, const char** defaultValue,
                             const char** description) override {
        return param(kOptionals, "GetOptionalParam", sensorIndex, paramIndex, name, defaultValue, description);
    }

    // Editor support: ProcessorNumber is a pick list, everything else free text.
    HRESULT GetValueEditor(int32_t sensorIndex, const char* paramName, uint8_t* editorKind,
                           const char** choices) NVTEST_SUPPORT_OVERRIDE {
        HRESULT hr;
        Outcome o = behave("GetValueEditor", hr, sensorIndex);
        log("GetValueEditor(" + std::to_string(sensorIndex) + "," + (paramName ? paramName : "") + ")");
        // A null paramName returns hr without writing either output.
        if (o != Outcome::Normal || !paramName) return hr;
        if (std::strcmp(paramName, "ProcessorNumber") == 0) {
            *editorKind = 1;
            *choices = "All|0|1";
        } else if (has("editorkind." + std::string(paramName))) {
            *editorKind = static_cast<uint8_t>(getNumber("editorkind." + std::string(paramName), 0));
        }
        return hr;
    }
    HRESULT EditValue(int32_t, const char*, const char*, const char**) NVTEST_SUPPORT_OVERRIDE { return E_NOTIMPL; }
    // No sensor offers actions, and GetAction and RunAction always answer E_FAIL.
    HRESULT GetActionCount(int32_t, uint8_t* count) NVTEST_SUPPORT_OVERRIDE {
        *count = 0;
        return S_OK;
    }
    HRESULT GetAction(int32_t, int32_t, const char**, const char**) NVTEST_SUPPORT_OVERRIDE { return E_FAIL; }
    HRESULT RunAction(int32_t, int32_t, const char**) NVTEST_SUPPORT_OVERRIDE { return E_FAIL; }
    HRESULT GetSensorFlag(int32_t sensorIndex, uint8_t* flag) NVTEST_SUPPORT_OVERRIDE {
        // Each query is logged with its sensor index, so tests can count which sensors the host
        // asked about.
        log("GetSensorFlag(" + std::to_string(sensorIndex) + ")");
        *flag = 0;
        return S_OK;
    }

private:
    HRESULT outOfBounds() {
        // Storing the text makes the next GetLastError return it.
        state().settings["lasterror"] = "Index out of bounds";
        return E_FAIL;
    }
    template <size_t N>
    HRESULT param(const ParamDef (&defs)[N], const char* method, int32_t sensor, int32_t index, const char** name,
                  const char** value, const char** description) {
        HRESULT hr;
        // behave gets the sensor index, so fail.<Method>=<sensor> breaks the parameter calls of
        // one sensor only.
        Outcome o = behave(method, hr, sensor);
        const ParamDef* d = paramAt(defs, sensor, index);
        if (o == Outcome::Normal && !d) return outOfBounds();
        answer(o, name, d ? d->name : "");
        answer(o, value, d ? d->value : "");
        answer(o, description, d ? d->description : "");
        return hr;
    }

    // One buffer each for names and texts, shared by all methods, so each answer overwrites the
    // previous one.
    std::string FName;
    std::string FText;
};

NV_PLUGIN_SERVER(TTestGen, NVTEST_CLSID, "TestGen", "General test plug-in", NVTEST_LIBRARY);
// The exports let tests steer this library's State through NvTestSet, NvTestLog and NvTestReset.
NVTEST_CONTROL_EXPORTS;
