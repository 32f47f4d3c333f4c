// Elements of a layout that the reader does not read, found from the nodes
// it made: what is not among them is dropped when the editor saves.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <nvdoc/NodeTypes.h>

#include "StructureCheck.h"

namespace nv::detail {

// A node the reader made, by where its markup starts.
struct TReadNode {
    uint32_t Offset;
    TNodeType Kind;
};

// Scans the well-formed text (as the reader decoded it) for start tags and
// reports the outermost element of every subtree the reader left out: an
// element outside the vocabulary, or one inside a text. `read` holds the
// nodes read from the text in document order; elements at an offset in
// `reported` were refused and reported already.
void FindUnreadElements(std::string_view text, const std::vector<TReadNode>& read,
                        const std::vector<uint32_t>& reported, std::vector<TPlacedProblem>& out);

}  // namespace nv::detail
