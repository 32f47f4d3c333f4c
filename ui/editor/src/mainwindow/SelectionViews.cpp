/*
 * Forwards selection display calls: showing a node and the unavailable state go to the snippet
 * view, while grid building, content building and enabling go to the inspector.
 */
#include "nvui/mainwindow/SelectionViews.h"

#include "nvui/inspector/Inspector.h"
#include "nvui/snippet/SnipWin.h"

namespace nvui {

void TSelectionViews::ShowNode(nv::TEdRawNode& node) { snippet_.ShowNode(node); }

void TSelectionViews::ShowUnavailable() { snippet_.ShowUnavailable(); }

void TSelectionViews::SetContentEnabled(bool enabled) { inspector_.SetContentEnabled(enabled); }

void TSelectionViews::BuildGrid() { inspector_.BuildGrid(); }

void TSelectionViews::BuildContent() { inspector_.BuildContent(); }

}  // namespace nvui
