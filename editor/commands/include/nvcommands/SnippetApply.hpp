// Replacing one node by NML text the user edited (the code snippet window's
// Apply): the text is read exactly as it will be loaded before anything
// changes, the new node takes the old one's place among its siblings and on
// the screen, and the whole replacement is one undo step.
#pragma once

#include <string>
#include <string_view>

#include <nv2/Exception.h>
#include <nvdoc/Nodes.h>

#include "nvcommands/DocumentEdit.hpp"

namespace nv {

inline constexpr const char* kSnippetNmlNodeText = "NML Node selected, this node cannot be altered.";
inline constexpr const char* kSnippetDisplayNodeText = "Display node selected, this node cannot be altered.";

// The text was refused; the document is as it was. Line and column (1-based,
// 0 when the refusal has no place) are those of the text as given.
class ESnippetRefused : public Exception {
public:
    ESnippetRefused(const std::string& message, int line, int column)
        : Exception(message), Line(line), Column(column) {}
    const char* kindName() const noexcept override { return "ESnippetRefused"; }
    int Line = 0;
    int Column = 0;
};

// The refusal text for a node that may not be replaced (the document's root,
// its NML node, its display node); empty for every other node.
std::string SnippetRefusalFor(const TEdRawNode& node);

// Raises ESnippetRefused with the reader's message, line and column unless
// the text is one well-formed element (comments around it allowed) that
// also reads when wrapped as a fragment, as Apply loads it.
void CheckSnippetText(std::string_view text);

// Replaces node by the nodes read from text, at the node's index among its
// siblings; a form or visual also keeps its panel's place in the stacking
// order. Recorded as one step "Apply" of the history; the new element node
// is selected and returned. A text that gives the node back unchanged (its
// own text, or that text laid out differently) records no step and leaves
// the modified flag alone.
//
// Refused (ESnippetRefused, nothing changed): a node SnippetRefusalFor
// names, a text CheckSnippetText refuses, an element the layout does not
// know in that place. When the new nodes cannot be made live (a plug-in
// that fails, a value that cannot be applied), the old node is read back
// in its place, selected, and the failure raised; no step is recorded.
TEdRawNode& ApplySnippet(TEditHistory& history, TEdRawNode& node, std::string_view text);

}  // namespace nv
