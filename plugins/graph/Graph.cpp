/*
 * Implements the graph plug-in's interface directly. The description calls answer from the static
 * tables below. Init resets every setting and a 10-entry history, SetConfigString applies
 * upper-cased name=value pairs, and each SetResult shifts one new value into the main history plus
 * an average or extra value into the secondary one. Paint draws a bordered rectangle with the
 * secondary line beneath the main one. Length is capped by Width when it is applied, so
 * SetDimensions must come before the configuration for the cap to use the real width.
 */
#include "Graph.h"

#include <algorithm>
#include <stdexcept>

#include <nv2/NV2PlugInTypes.h>

#include "GraphCanvas.h"
#include "GraphNumbers.h"

namespace graph {

namespace {

constexpr uint16_t kVersion = 620;
constexpr uint16_t kRequiredCoreVersion = 500;
constexpr int32_t kDefaultLength = 10;
constexpr int32_t kDefaultMax = 100;
// kFallbackLength and kFallbackMax are used when LENGTH or MAX does not parse as an integer.
constexpr int32_t kFallbackLength = 10;
constexpr int32_t kFallbackMax = 10;
// Marks entries that no result has filled yet. PointY clamps them up to Min, so they lie on the
// bottom line, and the average counts them as -1.
constexpr int32_t kUnfilled = -1;
// No display is this wide; the cap keeps an absurd width from taking all memory.
constexpr int64_t kLengthLimit = 1 << 20;

struct InfoEntry {
    const char* name;
    const char* value;
};
constexpr InfoEntry kInfo[] = {
    {"Programmed By", "Norvane plug-in team"},
    {"Updated", "May 19th, 2004"},
    {"Copyright", "Copyright (C) 2004 The Norvane Project"},
};
constexpr int32_t kInfoCount = sizeof kInfo / sizeof kInfo[0];

struct ParamEntry {
    const char* name;
    const char* defaultValue;
    const char* description;
};
constexpr ParamEntry kDefaultParams[] = {
    {"Length", "30", "Length of graph history, max is width of graph minus two"},
    {"Max", "100", "Maximum graph value (minimum is always zero)"},
    {"Background", "clskyblue", "Background color (clSkyBlue; only color names like clRed are accepted"},
    {"Border", "clwhite", "Border color (clWhite; only color names like clRed are accepted)"},
    {"Color", "clred", "Graph color (clRed; only color names like clRed are accepted)"},
    {"Avg", "clsilver", "Average graph color (clSilver; only color names like clRed are accepted)"},
};
constexpr int32_t kDefaultParamCount = sizeof kDefaultParams / sizeof kDefaultParams[0];
constexpr ParamEntry kSecondaryParam = {
    "Secondary", "Average",
    "Secondary graph - None, Average (Show the average graph), Extra (Add an xtra graph, Seperate results in "
    "the content tag with a \"|\" char)"};
// Offered to the editor as its pick list; ApplyPair also accepts AVG, EXTENDED and GRAPH.
constexpr const char* kSecondaryChoices = "NONE|AVERAGE|EXTRA";

int32_t Saturate(int64_t value) {
    // 3,000,000,000 becomes INT32_MAX instead of wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Moves every entry one place toward the oldest end and stores newest last;
// answers the sum of the moved entries.
int64_t Shift(std::vector<int32_t>& history, int32_t newest) {
    if (history.empty()) return 0;
    int64_t sum = 0;
    // [1, 2, 3] with newest 4 becomes [2, 3, 4] and answers 5, so the answer plus newest is the
    // total of the new history.
    for (size_t i = 0; i + 1 < history.size(); ++i) {
        history[i] = history[i + 1];
        sum += history[i];
    }
    history.back() = newest;
    return sum;
}

}  // namespace

// ---- INV2VisEditorSupport -------------------------------------------------

HRESULT TGraph::GetValueEditor(const char* paramName, uint8_t* editorKind, const char** choices) {
    return nv::frame::guard(LastError, [&] {
        // A null name or an unknown one leaves editorKind and choices untouched.
        if (!paramName) return;
        const std::string name = nv::UpperCaseAscii(paramName);
        if (name == "LENGTH" || name == "MAX") {
            *editorKind = nv::vekFreeText;
            *choices = "";
        } else if (name == "BACKGROUND" || name == "BORDER" || name == "COLOR" || name == "AVG") {
            *editorKind = nv::vekColor;
            *choices = "";
        } else if (name == "SECONDARY") {
            *editorKind = nv::vekPickList;
            *choices = kSecondaryChoices;
        }
    });
}

// ---- INV2AutoUpdate -------------------------------------------------------

HRESULT TGraph::GetUpdateURL(const char** url) {
    return nv::frame::guard(LastError, [&] { *url = "https://updates.norvane.example/plugins/graph.upd"; });
}

// ---- INV2VisPlug: identity and descriptions -------------------------------

HRESULT TGraph::GetName(const char** name) {
    return nv::frame::guard(LastError, [&] { *name = "Graph"; });
}

HRESULT TGraph::GetVersion(uint16_t* version) {
    return nv::frame::guard(LastError, [&] { *version = kVersion; });
}

HRESULT TGraph::GetRequiredCoreVersion(uint16_t* version) {
    return nv::frame::guard(LastError, [&] { *version = kRequiredCoreVersion; });
}

HRESULT TGraph::GetLastError(const char** message) {
    return nv::frame::guard([&] { *message = LastError.c_str(); });
}

HRESULT TGraph::GetInfoCount(int32_t* count) {
    return nv::frame::guard(LastError, [&] { *count = kInfoCount; });
}

HRESULT TGraph::GetInfo(int32_t index, const char** name, const char** value) {
    return nv::frame::guard(LastError, [&]() -> HRESULT {
        // Only GetInfo reports a bad index, with a message and E_FAIL; GetDefaultParam and
        // GetOptionalParam just leave their outputs unset.
        if (index < 0 || index >= kInfoCount) {
            LastError.set("Index out of bounds");
            return E_FAIL;
        }
        *name = kInfo[index].name;
        *value = kInfo[index].value;
        return S_OK;
    });
}

HRESULT TGraph::Setup() { return E_NOTIMPL; }

HRESULT TGraph::GetDefaultParamCount(int32_t* count) {
    return nv::frame::guard(LastError, [&] { *count = kDefaultParamCount; });
}

HRESULT TGraph::GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                                const char** description) {
    return nv::frame::guard(LastError, [&] {
        if (index < 0 || index >= kDefaultParamCount) return;
        *name = kDefaultParams[index].name;
        *defaultValue = kDefaultParams[index].defaultValue;
        *description = kDefaultParams[index].description;
    });
}

HRESULT TGraph::GetOptionalParamCount(int32_t* count) {
    // Secondary is the one optional parameter, matching the single index 0 that GetOptionalParam
    // answers.
    return nv::frame::guard(LastError, [&] { *count = 1; });
}

HRESULT TGraph::GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                                 const char** description) {
    return nv::frame::guard(LastError, [&] {
        if (index != 0) return;
        *name = kSecondaryParam.name;
        *defaultValue = kSecondaryParam.defaultValue;
        *description = kSecondaryParam.description;
    });
}

// ---- INV2VisPlug: the instance --------------------------------------------

HRESULT TGraph::Init(HDC dc) {
    return nv::frame::guard(LastError, [&] {
        // Every field is reset, so a second Init starts over; the table's default texts reach the
        // fields only when the host passes them through SetConfigString.
        DC = dc;
        Left = Top = Width = Height = 0;
        Length = kDefaultLength;
        MainHistory.assign(kDefaultLength, kUnfilled);
        SecondaryHistory.assign(kDefaultLength, kUnfilled);
        Min = 0;
        Max = kDefaultMax;
        BorderColor = clBlack;
        BackgroundColor = clWhite;
        GraphColor = clYellow;
        SecondaryColor = clRed;
        SecondaryMode = smAverage;
        LastError.clear();
    });
}

HRESULT TGraph::Terminate() { return S_OK; }

HRESULT TGraph::SetDC(HDC dc) {
    DC = dc;
    return S_OK;
}

// Stores the rectangle only; the history keeps its length until LENGTH is applied again.
HRESULT TGraph::SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    return S_OK;
}

HRESULT TGraph::SetConfigString(const char* config) {
    return nv::frame::guard(LastError, [&] {
        if (!config) return;
        // The whole string is upper-cased before splitting, so both names and values compare in
        // upper case.
        for (const auto& pair : nv::SplitNameValuePairs(nv::UpperCaseAscii(config))) ApplyPair(pair.Name, pair.Value);
    });
}

// key and value arrive upper-cased.
void TGraph::ApplyPair(const std::string& key, const std::string& value) {
    if (key == "LENGTH") {
        // A value that is not an integer gives 10 for Length and 10 for Max; each colour has its
        // own fallback.
        SetLength(ParseInteger(value).value_or(kFallbackLength));
    } else if (key == "MAX") {
        Max = ParseInteger(value).value_or(kFallbackMax);
    } else if (key == "BACKGROUND") {
        BackgroundColor = ColorFromText(value).value_or(clWhite);
    } else if (key == "BORDER") {
        BorderColor = ColorFromText(value).value_or(clBlack);
    } else if (key == "COLOR") {
        GraphColor = ColorFromText(value).value_or(clNavy);
    } else if (key == "AVG") {
        SecondaryColor = ColorFromText(value).value_or(clYellow);
    } else if (key == "SECONDARY") {
        // An unrecognised Secondary value leaves the mode unchanged, and unknown keys are ignored.
        if (value == "NONE")
            SecondaryMode = smNone;
        else if (value == "AVG" || value == "AVERAGE")
            SecondaryMode = smAverage;
        else if (value == "EXTENDED" || value == "EXTRA" || value == "GRAPH")
            SecondaryMode = smExtra;
    }
}

// At most the width minus the two border pixels; the history starts over
// even when the length stays the same.
void TGraph::SetLength(int32_t length) {
    // With Width 100, Length 30 stays 30 and 500 becomes 98; a Width below 3 leaves no entries and
    // a Length of 0 or less.
    int64_t capped = std::min<int64_t>(length, int64_t{Width} - 2);
    capped = std::min(capped, kLengthLimit);
    const size_t entries = capped > 0 ? static_cast<size_t>(capped) : 0;
    MainHistory.assign(entries, kUnfilled);
    SecondaryHistory.assign(entries, kUnfilled);
    Length = Saturate(capped);
}

HRESULT TGraph::SetResult(uint8_t kind, const char* strValue, double numValue) {
    return nv::frame::guard(LastError, [&] {
        // value and extra stay 0 for other kinds, a null text, or text that does not split into
        // exactly two parts, and the history shifts anyway. "12|34" gives 12 and 34, "12|x" gives
        // 12 and 0, and "x|34" gives 0 and 0.
        double value = 0;
        double extra = 0;
        if (kind == nv::rkNumber) {
            value = numValue;
        } else if (kind == nv::rkText && strValue) {
            const auto parts = nv::SplitChoices(strValue);
            if (parts.size() == 2) {
                // Stops at the first part that is not a number, keeping what converted.
                if (const auto first = ParseDecimal(parts[0])) {
                    value = *first;
                    if (const auto second = ParseDecimal(parts[1])) extra = *second;
                }
            }
        }
        const int32_t newest = RoundToInt32(value);
        const int64_t sum = Shift(MainHistory, newest);
        // With Length 3, history [-1, -1, -1] and newest 6, sum is -2 and the average is (-2 + 6)
        // / 3 = 1.
        if (SecondaryMode == smAverage && Length > 0) {
            // Integer division truncating toward zero; unfilled entries count as -1.
            Shift(SecondaryHistory, Saturate((sum + newest) / Length));
        } else if (SecondaryMode == smExtra) {
            // Extra mode stores the second part; with smNone the secondary history is left as it
            // was.
            Shift(SecondaryHistory, RoundToInt32(extra));
        }
    });
}

// ---- Paint ------------------------------------------------------------------

int32_t TGraph::PointX(size_t index, double hstep) const {
    // The last point is pinned to the inner right edge, and the others are spaced by hstep. With
    // Left 0, Width 103 and Length 10, hstep is 10, index 3 sits at x 31 and index 9 at x 101.
    const int64_t offset = index + 1 == static_cast<size_t>(Length) ? int64_t{Width} - 3
                                                                    : RoundToInt32(static_cast<double>(index) * hstep);
    return Saturate(int64_t{Left} + 1 + offset);
}

int32_t TGraph::PointY(int32_t value, double vscale) const {
    // The value is clamped into Min to Max before scaling. With Top 0, Height 103, Min 0 and Max
    // 100 (vscale 1), the value 100 lands on y 1 and 0 on y 101.
    int32_t clamped = value > Max ? Max : value;
    clamped = clamped < Min ? Min : clamped;
    return Saturate(int64_t{Top} + Height - 2 - RoundToInt32(static_cast<double>(clamped) * vscale));
}

void TGraph::DrawGraph(TCanvas& canvas, const std::vector<int32_t>& history, double vscale, double hstep) const {
    // At most Length points are drawn even if the vector is longer. The LineTo to index 0 repeats
    // the MoveTo point, except with Length 1, where that point is the last one and a flat line
    // spans the inner width.
    const size_t count = std::min(history.size(), static_cast<size_t>(Length));
    if (count == 0) throw std::runtime_error("no history to draw");
    canvas.MoveTo(Saturate(int64_t{Left} + 1), PointY(history[0], vscale));
    for (size_t i = 0; i < count; ++i) canvas.LineTo(PointX(i, hstep), PointY(history[i], vscale));
}

// LastError names each step before it runs, so a failure leaves the name of
// the step that failed; a paint that succeeds leaves "No error".
HRESULT TGraph::Paint() {
    return nv::frame::guard([&] {
        LastError.clear();
        LastError.set("Could not create Canvas");
        TCanvas canvas(DC, ColorToRGB(BackgroundColor), ColorToRGB(BorderColor));

        LastError.set("Could not draw rectangle");
        canvas.Rectangle(Left, Top, Saturate(int64_t{Left} + Width), Saturate(int64_t{Top} + Height));

        // Below three pixels nothing fits inside the border: the filled
        // rectangle is the whole picture.
        if (Width >= 3 && Height >= 3) {
            // Checked only when there is room to plot; either throw leaves LastError at the
            // rectangle step's message.
            if (Max == Min) throw std::runtime_error("the value scale is empty");
            if (Length <= 0) throw std::runtime_error("the history is empty");
            // Height 103 with Max 100 and Min 0 gives 1 pixel per unit; Width 103 with Length 10
            // gives hstep 10.
            const double vscale = static_cast<double>(Height - 3) / (static_cast<double>(Max) - Min);
            const double hstep = static_cast<double>(Width - 3) / Length;

            // The secondary line goes first so the main one is drawn over it where they cross.
            if (SecondaryMode != smNone) {
                LastError.set("Could not draw secondary graph");
                canvas.SetPenColor(ColorToRGB(SecondaryColor));
                DrawGraph(canvas, SecondaryHistory, vscale, hstep);
            }
            LastError.set("Could not draw main graph");
            canvas.SetPenColor(ColorToRGB(GraphColor));
            DrawGraph(canvas, MainHistory, vscale, hstep);
        }

        LastError.set("Could not free canvas");
        canvas.Free();
        LastError.clear();
    });
}

}  // namespace graph
