// Making nodes in a tree's arena.
#pragma once

#include "nvdoc/Nodes.h"

namespace nv::detail {

// A new empty node of the class that belongs to kind (a plain TEdRawNode of
// kind ntUndefined for kinds without a class), with that parent and tree; its
// memory comes from the tree's arena (the heap without a tree).
TNodePtr MakeNode(TNodeType kind, TEdRawNode* parent, TedNV2Tree* tree);
// The root of a tree.
std::unique_ptr<TEdRootNode, TNodeDelete> MakeRootNode(TedNV2Tree* tree);

}  // namespace nv::detail
