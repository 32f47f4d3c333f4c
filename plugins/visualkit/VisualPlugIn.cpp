/*
 * Implements the plug-in interface calls shared by the visuals, on top of a description_ table of
 * names, info entries, and required and optional parameters. Most calls run their body through
 * nv::frame::guard together with lastError_, which GetLastError hands out. Init resets the
 * instance and applies every default. SetConfigString then applies the user's name and value pairs
 * by upper-case name through Apply. SetDC and SetDimensions make the backdrop forget its pixels
 * whenever the DC or the rectangle changes. SetResult stores the latest value, and Paint draws it
 * through a TCanvas into bounds_.
 */
#include "VisualPlugIn.h"

#include <algorithm>

#include <nv2/NV2PlugInTypes.h>

namespace visualkit {

namespace {

// Example: left 2147483000 plus width 1000 exceeds INT32_MAX in 64 bits and is clamped to
// INT32_MAX.
int32_t Saturate(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Names match ignoring ASCII case, and the first match wins.
const TParameter* Find(std::span<const TParameter> parameters, std::string_view name) {
    for (const TParameter& p : parameters)
        if (nv::SameTextAscii(p.Name, name)) return &p;
    return nullptr;
}

HRESULT Describe(std::span<const TParameter> parameters, int32_t index, const char** name,
                 const char** defaultValue, const char** description) {
    // Indexes beyond the list leave the outputs alone, as the Graph does.
    if (index < 0 || size_t(index) >= parameters.size()) return S_OK;
    *name = parameters[size_t(index)].Name;
    *defaultValue = parameters[size_t(index)].Default;
    *description = parameters[size_t(index)].Description;
    return S_OK;
}

}  // namespace

// ---- INV2VisEditorSupport and INV2AutoUpdate --------------------------------

HRESULT TVisualPlugIn::GetValueEditor(const char* paramName, uint8_t* editorKind, const char** choices) {
    return nv::frame::guard(lastError_, [&] {
        if (!paramName) return;
        // Required parameters are searched before optional ones. A null or unknown name leaves
        // both outputs untouched.
        const TParameter* p = Find(description_.Parameters, paramName);
        if (!p) p = Find(description_.Optional, paramName);
        if (!p) return;
        *editorKind = p->EditorKind;
        *choices = p->Choices;
    });
}

HRESULT TVisualPlugIn::GetUpdateURL(const char** url) {
    return nv::frame::guard(lastError_, [&] { *url = description_.UpdateUrl; });
}

// ---- INV2VisPlug: identity and descriptions -------------------------------

HRESULT TVisualPlugIn::GetName(const char** name) {
    return nv::frame::guard(lastError_, [&] { *name = description_.Name; });
}

HRESULT TVisualPlugIn::GetVersion(uint16_t* version) {
    return nv::frame::guard(lastError_, [&] { *version = description_.Version; });
}

HRESULT TVisualPlugIn::GetRequiredCoreVersion(uint16_t* version) {
    return nv::frame::guard(lastError_, [&] { *version = description_.RequiredCoreVersion; });
}

HRESULT TVisualPlugIn::GetLastError(const char** message) {
    return nv::frame::guard([&] { *message = lastError_.c_str(); });
}

HRESULT TVisualPlugIn::GetInfoCount(int32_t* count) {
    return nv::frame::guard(lastError_, [&] { *count = int32_t(description_.Info.size()); });
}

HRESULT TVisualPlugIn::GetInfo(int32_t index, const char** name, const char** value) {
    return nv::frame::guard(lastError_, [&]() -> HRESULT {
        // Unlike Describe, an index out of range here is a failure with a message.
        if (index < 0 || size_t(index) >= description_.Info.size()) {
            lastError_.set("Index out of bounds");
            return E_FAIL;
        }
        *name = description_.Info[size_t(index)].Name;
        *value = description_.Info[size_t(index)].Value;
        return S_OK;
    });
}

HRESULT TVisualPlugIn::Setup() { return E_NOTIMPL; }

HRESULT TVisualPlugIn::GetDefaultParamCount(int32_t* count) {
    return nv::frame::guard(lastError_, [&] { *count = int32_t(description_.Parameters.size()); });
}

HRESULT TVisualPlugIn::GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                                       const char** description) {
    return nv::frame::guard(lastError_,
                            [&] { return Describe(description_.Parameters, index, name, defaultValue, description); });
}

HRESULT TVisualPlugIn::GetOptionalParamCount(int32_t* count) {
    return nv::frame::guard(lastError_, [&] { *count = int32_t(description_.Optional.size()); });
}

HRESULT TVisualPlugIn::GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                                        const char** description) {
    return nv::frame::guard(lastError_,
                            [&] { return Describe(description_.Optional, index, name, defaultValue, description); });
}

// ---- INV2VisPlug: the instance --------------------------------------------

HRESULT TVisualPlugIn::Init(HDC dc) {
    return nv::frame::guard(lastError_, [&] {
        // Everything set by a previous use is dropped before the defaults are applied, so a reused
        // instance starts like a new one.
        dc_ = dc;
        bounds_ = RECT{};
        value_ = TValue{};
        backdrop_.Forget();
        ApplyDefaults();
        lastError_.clear();
    });
}

HRESULT TVisualPlugIn::Terminate() {
    backdrop_.Forget();
    return S_OK;
}

HRESULT TVisualPlugIn::SetDC(HDC dc) {
    // Pixels saved from another DC do not belong to this one, so a different DC discards them.
    if (dc != dc_) backdrop_.Forget();
    dc_ = dc;
    return S_OK;
}

HRESULT TVisualPlugIn::SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) {
    const RECT bounds{left, top, Saturate(int64_t{left} + width), Saturate(int64_t{top} + height)};
    // Any change of place or size discards the saved backdrop, which holds pixels of the old box.
    if (bounds.left != bounds_.left || bounds.top != bounds_.top || bounds.right != bounds_.right ||
        bounds.bottom != bounds_.bottom)
        backdrop_.Forget();
    bounds_ = bounds;
    return S_OK;
}

HRESULT TVisualPlugIn::SetConfigString(const char* config) {
    return nv::frame::guard(lastError_, [&] {
        if (!config) return;
        // Values keep their case and blanks: prefixes, suffixes and font names are texts.
        for (const nv::NameValuePair& pair : nv::SplitNameValuePairs(config))
            Apply(nv::UpperCaseAscii(pair.Name), pair.Value);
    });
}

void TVisualPlugIn::ApplyDefaults() {
    // Required parameters are applied before optional ones, and each default goes through Apply
    // like a user value.
    for (const auto list : {description_.Parameters, description_.Optional})
        for (const TParameter& p : list) Apply(nv::UpperCaseAscii(p.Name), p.Default);
}

void TVisualPlugIn::Apply(const std::string& name, const std::string& value) {
    // A value ApplySetting does not take is replaced by the parameter's default, so a bad value
    // resets the setting rather than keeping the previous one. Names found in neither table are
    // ignored.
    if (ApplySetting(name, value)) return;
    const TParameter* p = Find(description_.Parameters, name);
    if (!p) p = Find(description_.Optional, name);
    if (p) ApplySetting(name, p->Default);
}

HRESULT TVisualPlugIn::SetResult(uint8_t kind, const char* strValue, double numValue) {
    // Each result replaces the previous one, and nothing is drawn until the next Paint.
    return nv::frame::guard(lastError_, [&] { value_ = TValue::FromResult(kind, strValue, numValue); });
}

// LastError names each step before it runs, so a failure leaves the name of
// the step that failed; a paint that succeeds leaves "No error". A size of
// nothing (or less) draws nothing and is no failure.
HRESULT TVisualPlugIn::Paint() {
    return nv::frame::guard([&] {
        lastError_.clear();
        // A zero or negative width or height returns here with the error already cleared.
        if (bounds_.right <= bounds_.left || bounds_.bottom <= bounds_.top) return;
        Step("Could not create Canvas");
        TCanvas canvas(dc_);
        // If Draw throws, the canvas destructor puts the DC back and lastError_ still names the
        // last step.
        Draw(canvas, bounds_);
        Step("Could not free canvas");
        // Freeing explicitly, instead of leaving it to the destructor, lets a failure to restore
        // the DC be reported.
        canvas.Free();
        lastError_.clear();
    });
}

}  // namespace visualkit
