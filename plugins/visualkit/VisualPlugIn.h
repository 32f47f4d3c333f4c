// The plug-in class behind a visual's interfaces (INV2VisPlug, version 1,
// with INV2VisEditorSupport and INV2AutoUpdate, as the Graph): identity,
// information, parameter descriptions with their value editors, the
// configuration string, results and painting. A visual describes itself in
// a TDescription and draws in Draw; everything else is answered here.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nv2/PlugInFrame.h>

#include "Backdrop.h"
#include "Canvas.h"
#include "ValueText.h"

namespace visualkit {

struct TInfoEntry {
    const char* Name;
    const char* Value;
};

// One parameter: its name (matched ignoring case), the default the editor
// writes into new objects, the description the inspector shows, and its
// value editor (nv::TValueEditorKind) with the editor's data (pick-list
// choices "A|B", an integer range "min|max").
struct TParameter {
    const char* Name;
    const char* Default;
    const char* Description;
    uint8_t EditorKind;
    const char* Choices;
};

struct TDescription {
    const char* Name;
    uint16_t Version;
    uint16_t RequiredCoreVersion;
    const char* UpdateUrl;
    std::span<const TInfoEntry> Info;
    std::span<const TParameter> Parameters;  // default parameters
    std::span<const TParameter> Optional;    // optional parameters
};

class TVisualPlugIn : public nv::frame::ComObject<INV2VisEditorSupport, INV2AutoUpdate, INV2VisPlug> {
public:
    // INV2VisEditorSupport
    HRESULT GetValueEditor(const char* paramName, uint8_t* editorKind, const char** choices) final;
    // INV2AutoUpdate
    HRESULT GetUpdateURL(const char** url) final;
    // INV2VisPlug
    HRESULT GetName(const char** name) final;
    HRESULT GetVersion(uint16_t* version) final;
    HRESULT GetRequiredCoreVersion(uint16_t* version) final;
    HRESULT GetLastError(const char** message) final;
    HRESULT GetInfoCount(int32_t* count) final;
    HRESULT GetInfo(int32_t index, const char** name, const char** value) final;
    HRESULT SetDC(HDC dc) final;
    HRESULT SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) final;
    HRESULT SetConfigString(const char* config) final;
    HRESULT Paint() final;
    HRESULT SetResult(uint8_t kind, const char* strValue, double numValue) final;
    HRESULT Init(HDC dc) final;
    HRESULT Terminate() final;
    HRESULT Setup() final;
    HRESULT GetDefaultParamCount(int32_t* count) final;
    HRESULT GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                            const char** description) final;
    HRESULT GetOptionalParamCount(int32_t* count) final;
    HRESULT GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                             const char** description) final;

protected:
    explicit TVisualPlugIn(const TDescription& description) : description_(description) {}

    // One parameter's value: the name upper-cased, the value as given (case
    // and blanks kept). Answers false for a value the visual cannot use,
    // which then gets the parameter's default; unknown names are ignored.
    // Init applies every default this way, so the descriptions' defaults are
    // the settings of a new instance.
    virtual bool ApplySetting(const std::string& name, const std::string& value) = 0;
    // Draws the value into bounds (never empty). Throws on a platform
    // failure; before each step the visual names it with Step.
    virtual void Draw(TCanvas& canvas, const RECT& bounds) = 0;

    // Every parameter to its described default, as Init does; each visual's
    // constructor calls it too, so an instance never holds unset values.
    void ApplyDefaults();
    // The text GetLastError answers if the coming step fails.
    void Step(const char* text) { lastError_.set(text); }
    const TValue& Value() const { return value_; }
    // For a visual without a background of its own (see Backdrop.h).
    TBackdrop& Backdrop() { return backdrop_; }

private:
    void Apply(const std::string& name, const std::string& value);

    const TDescription& description_;
    HDC dc_ = 0;
    RECT bounds_{};
    TValue value_;
    TBackdrop backdrop_;
    nv::frame::LastError lastError_;
};

}  // namespace visualkit
