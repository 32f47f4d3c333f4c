// TGraph: the visual plug-in drawing a scrolling line graph of a sensor's
// recent values in a bordered rectangle, optionally with a second line (the
// running average of the shown values, or a second series of each result).
// Every visual object of a layout has an instance of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nv2/PlugInFrame.h>

#include "GraphColors.h"

namespace graph {

// What the second line shows.
enum TSecondaryMode : uint8_t { smNone = 0, smAverage = 1, smExtra = 2 };

class TGraph final : public nv::frame::ComObject<INV2VisEditorSupport, INV2AutoUpdate, INV2VisPlug> {
public:
    TGraph() = default;

    // INV2VisEditorSupport
    HRESULT GetValueEditor(const char* paramName, uint8_t* editorKind, const char** choices) override;

    // INV2AutoUpdate
    HRESULT GetUpdateURL(const char** url) override;

    // INV2VisPlug
    HRESULT GetName(const char** name) override;
    HRESULT GetVersion(uint16_t* version) override;
    HRESULT GetRequiredCoreVersion(uint16_t* version) override;
    HRESULT GetLastError(const char** message) override;
    HRESULT GetInfoCount(int32_t* count) override;
    HRESULT GetInfo(int32_t index, const char** name, const char** value) override;
    HRESULT SetDC(HDC dc) override;
    HRESULT SetDimensions(int32_t left, int32_t top, int32_t width, int32_t height) override;
    HRESULT SetConfigString(const char* config) override;
    HRESULT Paint() override;
    HRESULT SetResult(uint8_t kind, const char* strValue, double numValue) override;
    HRESULT Init(HDC dc) override;
    HRESULT Terminate() override;
    HRESULT Setup() override;
    HRESULT GetDefaultParamCount(int32_t* count) override;
    HRESULT GetDefaultParam(int32_t index, const char** name, const char** defaultValue,
                            const char** description) override;
    HRESULT GetOptionalParamCount(int32_t* count) override;
    HRESULT GetOptionalParam(int32_t index, const char** name, const char** defaultValue,
                             const char** description) override;

private:
    void ApplyPair(const std::string& key, const std::string& value);
    void SetLength(int32_t length);
    void DrawGraph(class TCanvas& canvas, const std::vector<int32_t>& history, double vscale, double hstep) const;
    int32_t PointX(size_t index, double hstep) const;
    int32_t PointY(int32_t value, double vscale) const;

    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    HDC DC = 0;
    int32_t Length = 0;
    std::vector<int32_t> MainHistory;       // oldest first
    std::vector<int32_t> SecondaryHistory;  // oldest first
    int32_t Min = 0;
    int32_t Max = 0;
    TColor BorderColor = clBlack;
    TColor BackgroundColor = clBlack;
    TColor GraphColor = clBlack;
    TColor SecondaryColor = clBlack;
    uint8_t SecondaryMode = smNone;
    nv::frame::LastError LastError;
};

}  // namespace graph
