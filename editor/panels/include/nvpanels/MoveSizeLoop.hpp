// The mouse-driven move and size loop of a panel: the edge zone under the
// pressed button picks what moves (the whole panel, an edge or a corner), and
// every pointer position proposes new bounds from the bounds at the press
// plus the pointer's travel. The panel then snaps each proposal.
#pragma once

#include <cstdint>

#include <nvdesigner/PanelRules.hpp>

#include "nvpanels/PanelView.hpp"

namespace nv {

class TMoveSizeLoop {
public:
    // Starts the loop for a press with the given cursor at clientPoint inside
    // a panel with bounds `start`; parentPoint is the same press in the
    // coordinates of the panel's parent, in which DragTo points are given.
    // False (nothing started) when the cursor starts no command.
    bool Begin(TSizeCursor cursor, const TWindowPos& start, TPanelPoint clientPoint, TPanelPoint parentPoint);
    bool Active() const { return command_ != 0; }
    // SC_DRAGMOVE or one of the SC_SIZE_* commands; 0 when not active.
    uint16_t Command() const { return command_; }
    const TWindowPos& StartBounds() const { return start_; }
    // The proposed bounds for the pointer at parentPoint. A dragged edge
    // stops one pixel before the opposite edge, so a size stays at least 1.
    TWindowPos Propose(TPanelPoint parentPoint) const;
    void End() { command_ = 0; }

private:
    uint16_t command_ = 0;
    TWindowPos start_;
    TPanelPoint anchor_;
};

}  // namespace nv
