// What the panels reach outside themselves: the options, the desktop
// picture, the selection, the visual plug-ins' default parameters, the
// monitor program's hidden main window and the views.
#pragma once

#include <vector>

#include <nvdesigner/PixelBuffer.hpp>
#include <nvdoc/Services.h>

namespace nv {

struct TOptions;
class TSelect;
class TVisEditorSupportList;
class TNV2MainForm;
class IPanelViewFactory;

// The desktop picture behind the forms: where it lies on the design surface
// and its pixels (0xAARRGGBB, opaque).
class IBackdrop : public IDesktopPicture {
public:
    virtual const TPixelBuffer& Picture() const = 0;
};

// Told around a panel's write-back of its position and size into the
// node's parameters (the end of a drag), so the edit can be recorded.
class ILocationEdits {
public:
    virtual ~ILocationEdits() = default;
    virtual void LocationWillChange(TEdRawNode& node) = 0;
    virtual void LocationChanged(TEdRawNode& node) = 0;
};

class TVisualPanel;

// Visual panels that put their painting off while an undo or redo runs: a
// visual brought back then paints once when it ends, not at every step of
// its reading (configuration, first value, selection). Holds nest.
class TPaintHold {
public:
    TPaintHold() = default;
    ~TPaintHold();
    TPaintHold(const TPaintHold&) = delete;
    TPaintHold& operator=(const TPaintHold&) = delete;

    void Begin() { ++depth_; }
    // Ends a hold; the last end paints every panel that put a paint off,
    // once each, and raises the first failure after all of them painted.
    void End();
    bool Active() const { return depth_ > 0; }

    // ---- for the panels
    void PutOff(TVisualPanel& panel);
    void Forget(TVisualPanel& panel);

private:
    int depth_ = 0;
    std::vector<TVisualPanel*> panels_;
};

// Nothing is owned; every pointer may be null except where noted, and must
// outlive the panels.
struct TPanelEnvironment {
    // Null: the process-wide options.
    TOptions* Options = nullptr;
    // Null: a backdrop of no size at (0, 0) (forms then show black).
    const IBackdrop* Backdrop = nullptr;
    // Plain clicks select, Ctrl+clicks toggle, write-backs refresh through it.
    TSelect* Selection = nullptr;
    // Default parameters of a newly dropped visual object.
    const TVisEditorSupportList* VisEditorSupport = nullptr;
    // Target of the tray and form commands of version-4 plug-ins.
    TNV2MainForm* HostForm = nullptr;
    IPanelViewFactory* Views = nullptr;
    ILocationEdits* LocationEdits = nullptr;
    // Set by the editing history around an undo or redo.
    TPaintHold* Paints = nullptr;

    TOptions& EffectiveOptions() const;
    TDesktopGeometry DesktopGeometry() const;
};

}  // namespace nv
