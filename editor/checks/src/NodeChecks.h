// Checks of single nodes, shared by the node walk.
#pragma once

#include <string>
#include <vector>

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
    // "the visual plug-in \"Graph\"", "the sensor \"CPU Info.Load\"".
    std::string OwnerText;
    // What the owner describes; null when that is not known (a plug-in that
    // is not installed): names and values are then not checked.
    const TEditorSupportEntries* Entries = nullptr;
};

// Names, values and positions of the parameters of one block.
void CheckParameters(const TEdParameterBlockNode& block, const TParameterRules& rules, TNodeProblems& out);

}  // namespace nv::detail
