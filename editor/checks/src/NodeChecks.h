// Checks of single nodes, shared by the node walk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UnreadElements.h"
#include "nvchecks/LayoutCheck.hpp"

namespace nv::detail {

using TNodeProblems = std::vector<TNodeProblem>;

inline void Report(TNodeProblems& out, const TEdRawNode& node, const char* attribute, TSeverity severity,
                   std::string message) {
    out.push_back({&node, attribute, severity, std::move(message)});
}

// Whose parameters a block holds, for the rules and the messages.
enum class TParameterOwner { Form, Visual, Sensor };

struct TParameterRules {
    TParameterOwner Owner = TParameterOwner::Visual;
    // How messages name the owner: "the visual plug-in" and "Graph", "the
    // sensor" and "CPU Info" "." "Load", "a form" and nothing. Made into
    // text only for a problem.
    const char* OwnerKind = "";
    std::string_view OwnerName;
    std::string_view OwnerSubName;
    // What the owner describes; null when that is not known (a plug-in that
    // is not installed): names and values are then not checked.
    const TEditorSupportEntries* Entries = nullptr;
};

// CheckNodes, also collecting (when read is given) every node with a
// source offset, in document order.
void CheckNodeTree(const TEdRawNode& root, const TCheckCatalog& catalog, TNodeProblems& out,
                   std::vector<TReadNode>* read);

// Names, values and positions of the parameters of one block.
void CheckParameters(const TEdParameterBlockNode& block, const TParameterRules& rules, TNodeProblems& out);

}  // namespace nv::detail
