// How a panel model talks to whatever shows it (a widget in the editor,
// nothing in headless runs). The model never waits for a view: every call is
// a notification after the model has changed.
#pragma once

#include <cstdint>
#include <string>

#include <nvdesigner/PanelRules.hpp>

namespace nv {

class TFormPanel;
class TVisualPanel;

class IPanelView {
public:
    // The model's picture changed; show it again (may be coalesced).
    virtual void RepaintRequested() = 0;
    // Position or size changed; the model already holds the new bounds.
    virtual void GeometryChanged() = 0;
    virtual void VisibilityChanged() = 0;
    // The panel was raised above its siblings.
    virtual void BroughtToFront() {}
    // The panel was lowered below its siblings.
    virtual void SentToBack() {}
    // The model is going away: drop every reference to it. The view may
    // delete itself here (or later); the model never calls it again.
    virtual void Destroyed() = 0;

protected:
    ~IPanelView() = default;
};

// Makes the view of each panel right after the panel was created. The user
// interface implements it; headless sessions leave it out.
class IPanelViewFactory {
public:
    virtual IPanelView* CreateFormView(TFormPanel& panel) = 0;
    // The form panel's view already exists and is the natural parent.
    virtual IPanelView* CreateVisualView(TVisualPanel& panel) = 0;

protected:
    ~IPanelViewFactory() = default;
};

enum class TMouseButton { Left, Right, Middle };

struct TPanelPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPanelPoint&) const = default;
};

// What the pointer over a panel shows: the cursor for its edge zone and the
// text of the status bar's second panel.
struct TPanelHover {
    TSizeCursor Cursor = TSizeCursor::Default;
    std::string StatusText;
};

}  // namespace nv
