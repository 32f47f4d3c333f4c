#include "nvcommands/NodePath.hpp"

#include <algorithm>

namespace nv {

TNodePath PathOf(const TEdRawNode& node) {
    TNodePath path;
    for (const TEdRawNode* n = &node; n->Parent(); n = n->Parent()) {
        const int index = n->GetIndex();
        if (index < 0) break;
        path.push_back(index);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

TEdRawNode* NodeAt(const TedNV2Tree& tree, const TNodePath& path) {
    TEdRawNode* node = tree.Root();
    for (int index : path) {
        if (!node) return nullptr;
        node = node->GetChild(index);
    }
    return node;
}

}  // namespace nv
