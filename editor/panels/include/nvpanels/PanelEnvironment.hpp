// What the panels reach outside themselves: the options, the desktop
// picture, the selection, the visual plug-ins' default parameters, the
// monitor program's hidden main window and the views.
#pragma once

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

    TOptions& EffectiveOptions() const;
    TDesktopGeometry DesktopGeometry() const;
};

}  // namespace nv
