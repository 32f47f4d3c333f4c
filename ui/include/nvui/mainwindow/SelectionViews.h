// The snippet window's and the inspector's side of the selection, as the
// selection-changed handler reaches them: the selected node's text in the
// snippet editor, the item and content lists in the inspector. Plain views
// until those windows get their own editing.
#pragma once

#include <nvcommands/EditorCommands.hpp>

namespace nvui {

class TSnipWin;
class TveInspector;

inline constexpr const char* kSnippetUnavailableText =
    "Snippet window is not available\r\nwith current object selection";

class TSelectionViews final : public nv::ISelectionViews {
public:
    // Nothing is owned; all three must outlive this object.
    TSelectionViews(TSnipWin& snippet, TveInspector& inspector, nv::TEditorCommands& commands)
        : snippet_(snippet), inspector_(inspector), commands_(commands) {}

    void ShowNode(nv::TEdRawNode& node) override;
    void ShowUnavailable() override;
    void SetContentEnabled(bool enabled) override;
    void BuildGrid() override;
    void BuildContent() override;

private:
    TSnipWin& snippet_;
    TveInspector& inspector_;
    nv::TEditorCommands& commands_;
};

}  // namespace nvui
