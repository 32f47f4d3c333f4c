// Panels and the selection: the selection's events mark panels selected, and
// a panel that wrote its position back makes the node the selected one again
// so that the inspector shows the new values.
#pragma once

#include <nvdoc/Nodes.h>

namespace nv {

class TSelect;
class TFormPanel;
class TVisualPanel;

// The form panel of a form node or the visual panel of a visual node (null
// for other nodes and nodes without a panel).
TFormPanel* FormPanelOf(const TEdRawNode* node);
TVisualPanel* VisualPanelOf(const TEdRawNode* node);

// For the selection's select and deselect events: sets `Selected` on the
// panel of a form or visual node; other nodes are ignored.
void MarkPanelSelected(TEdRawNode* node, bool selected);

// Installs MarkPanelSelected as the selection's select and deselect events.
void ConnectPanelsToSelection(TSelect& selection);

// Selects the node alone, or, when it already is the only selected node,
// tells the selection's change event again.
void ReselectWithRefresh(TSelect* selection, TEdRawNode& node);

}  // namespace nv
