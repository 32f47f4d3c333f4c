// Checking a layout without a display: every problem the editor would meet
// or silently repair, with where it is.
//
// What is checked: that the text is well-formed XML; that visuals are inside
// a form and sensors inside a visual's content or a parameter; elements the
// editor does not read (they are dropped when it saves); that the visual and
// general plug-ins are installed and the sensors exist; parameters their
// plug-in (or the form) does not describe; values outside their pick list
// or integer range, colours that do not read, positions and sizes that are
// not whole numbers; update texts that are neither an interval nor a
// schedule; event triggers and modifier keys outside their lists.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include <nvdoc/Nodes.h>

#include "nvchecks/Catalog.hpp"
#include "nvchecks/Problem.hpp"

namespace nv {

// A problem of a node of a tree.
struct TNodeProblem {
    const TEdRawNode* Node = nullptr;
    // The attribute that holds the faulty value, upper case ("NAME",
    // "UPDATE", ...), or null when the node itself is meant.
    const char* Attribute = nullptr;
    TSeverity Severity = TSeverity::Error;
    std::string Message;
};

// Checks the nodes from root down (the editor's open document, or a tree
// read headless), in document order. Placement of visuals is the reader's
// own rule and is not checked here (a tree cannot hold a visual without a
// form).
std::vector<TNodeProblem> CheckNodes(const TEdRawNode& root, const TCheckCatalog& catalog);

// Checks NML text, ordered by position. A text that is not well-formed
// gives the reader's message at the fault and nothing else.
std::vector<TProblem> CheckLayoutText(std::string_view text, const TCheckCatalog& catalog);

// The same for a file; one that cannot be read gives one error at 1:1.
std::vector<TProblem> CheckLayoutFile(const std::filesystem::path& file, const TCheckCatalog& catalog);

}  // namespace nv
