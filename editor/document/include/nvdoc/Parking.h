// Keeping the live sides of removed visuals while an undo may bring them back.
#pragma once

#include <memory>
#include <vector>

#include "Services.h"

namespace nv {

class TEdRawNode;
class TEdVisualNode;

// Parked visuals in the order their visuals left the tree (document order).
using TParkedVisuals = std::vector<std::unique_ptr<IParkedVisual>>;

// Where the editing history has the visuals of a removed subtree park their
// panels (with the plug-in instances) instead of releasing them, and offers
// them back when the subtree is read again. The tree asks it while nodes are
// dismantled and read (TedNV2Tree::Parking); it owns no panel: each lot
// belongs to a step of the history and goes with it.
class TVisualParking {
public:
    // The visuals in the subtree of root, which is about to leave the tree,
    // park into lot, until root has left (Removed) or Unwatch.
    void Watch(const TEdRawNode& root, TParkedVisuals& lot);
    void UnwatchAll() { watched_.clear(); }
    // Visuals read until Withdraw take the panels of lot, in order; Withdraw
    // releases what none of them took.
    void Offer(TParkedVisuals& lot);
    void Withdraw();

    // ---- asked by the node model
    // The lot a visual being dismantled parks into; null: its panel is freed.
    TParkedVisuals* LotFor(const TEdVisualNode& visual) const;
    // The next offered panel when it is of classId; null otherwise (a panel
    // of another class is released: the subtree read is not the one parked).
    std::unique_ptr<IParkedVisual> TakeOffered(const GUID& classId);
    // node has left the tree.
    void Removed(const TEdRawNode& node);

private:
    struct TWatch {
        const TEdRawNode* Root;
        TParkedVisuals* Lot;
    };
    std::vector<TWatch> watched_;
    TParkedVisuals* offered_ = nullptr;
    size_t next_ = 0;
};

}  // namespace nv
