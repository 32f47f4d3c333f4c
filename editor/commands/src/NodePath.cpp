/*
 * Turns a node into the child indices leading to it from the root, and follows such indices back
 * down a tree; ExistingNodeAt throws EHistoryOutOfStep instead of returning null.
 */
#include "nvcommands/NodePath.hpp"

#include <algorithm>
#include <string>


namespace nv {

TNodePath PathOf(const TEdRawNode& node) {
    TNodePath path;
    for (const TEdRawNode* n = &node; n->Parent(); n = n->Parent()) {
        const int index = n->GetIndex();
        // A negative index ends the walk, so the path then starts below that node.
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

TEdRawNode& ExistingNodeAt(const TedNV2Tree& tree, const TNodePath& path, const char* location) {
    TEdRawNode* node = NodeAt(tree, path);
    if (!node)
        throw EHistoryOutOfStep(std::string("Location: ") + location +
                             "\r\nError: The document no longer holds the changed node");
    return *node;
}

}  // namespace nv
