/*
 * Watched roots are tied to lots of parked visuals, and one lot at a time is offered. LotFor finds
 * a visual's lot through its nearest watched ancestor. TakeOffered hands out the offered entries
 * strictly in order. Removed drops the watches on a node that leaves the tree.
 */
#include "nvdoc/Parking.h"

#include <algorithm>

#include "nvdoc/Nodes.h"

namespace nv {

void TVisualParking::Watch(const TEdRawNode& root, TParkedVisuals& lot) {
    Removed(root);
    watched_.push_back({&root, &lot});
}

void TVisualParking::Offer(TParkedVisuals& lot) {
    Withdraw();
    offered_ = &lot;
    next_ = 0;
}

void TVisualParking::Withdraw() {
    if (offered_) offered_->clear();
    offered_ = nullptr;
    next_ = 0;
}

TParkedVisuals* TVisualParking::LotFor(const TEdVisualNode& visual) const {
    // The walk starts at the visual itself, so the nearest watched ancestor's lot wins.
    if (watched_.empty()) return nullptr;
    for (const TEdRawNode* n = &visual; n; n = n->Parent())
        for (const TWatch& w : watched_)
            if (w.Root == n) return w.Lot;
    return nullptr;
}

std::unique_ptr<IParkedVisual> TVisualParking::TakeOffered(const GUID& classId) {
    if (!offered_ || next_ >= offered_->size()) return nullptr;
    // Each call consumes one entry. An entry whose class id differs is still moved out, and it is
    // destroyed on return.
    std::unique_ptr<IParkedVisual> parked = std::move((*offered_)[next_++]);
    if (parked && parked->ClassId() == classId) return parked;
    return nullptr;
}

void TVisualParking::Removed(const TEdRawNode& node) {
    std::erase_if(watched_, [&node](const TWatch& w) { return w.Root == &node; });
}

}  // namespace nv
