// Where markup ends in well-formed text, for readers that cut or add nodes
// in the text itself before reading it (the layout check, the monitor).
#pragma once

#include <cstddef>
#include <string_view>

namespace nv {

// The offset just after the ">" of the start tag whose "<" is at start:
// quoted attribute values are passed over whole.
size_t StartTagEndAt(std::string_view text, size_t start);

// The offset just after the element whose "<" is at start (its end tag, or
// its start tag when it is empty): comments, CDATA sections, instructions
// and quoted attribute values are passed over whole. The text's size when
// the element does not end.
size_t ElementEndAt(std::string_view text, size_t start);

}  // namespace nv
