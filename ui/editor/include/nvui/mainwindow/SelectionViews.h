// The snippet window's and the inspector's side of the selection, as the
// selection-changed handler reaches them: each call goes to its window.
#pragma once

#include <nvcommands/EditorCommands.hpp>

namespace nvui {

class TSnipWin;
class TveInspector;

class TSelectionViews final : public nv::ISelectionViews {
public:
    // Nothing is owned; both must outlive this object.
    TSelectionViews(TSnipWin& snippet, TveInspector& inspector) : snippet_(snippet), inspector_(inspector) {}

    void ShowNode(nv::TEdRawNode& node) override;
    void ShowUnavailable() override;
    void SetContentEnabled(bool enabled) override;
    void BuildGrid() override;
    void BuildContent() override;

private:
    TSnipWin& snippet_;
    TveInspector& inspector_;
};

}  // namespace nvui
