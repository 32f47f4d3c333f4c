// Where a node lies in its tree, as the child indices from the root down.
// Undo steps name nodes by path: a node re-created by an undo is another
// object, but it lies at the same place.
#pragma once

#include <string>
#include <vector>

#include <nvdoc/Errors.h>
#include <nvdoc/Nodes.h>
#include <nvdoc/Tree.h>

namespace nv {

// A step of the history found the document not as the step left it (a node
// missing, or another node where it expects its own). Raised before the
// change touches anything, so that the step can be refused whole.
class EHistoryOutOfStep : public EDocumentError {
public:
    using EDocumentError::EDocumentError;
    const char* kindName() const noexcept override { return "EHistoryOutOfStep"; }
};

using TNodePath = std::vector<int>;

// The path of a node of a tree; empty for the root. Nodes outside a tree
// (no parent chain up to the root) give the path as far as it goes.
TNodePath PathOf(const TEdRawNode& node);
// The node at a path, or null when the path leads nowhere.
TEdRawNode* NodeAt(const TedNV2Tree& tree, const TNodePath& path);
// The node at a path. Every change goes through the undo history, so a path
// that leads nowhere means the document was changed behind its back:
// EHistoryOutOfStep naming `location`.
TEdRawNode& ExistingNodeAt(const TedNV2Tree& tree, const TNodePath& path, const char* location);

}  // namespace nv
