// What stops the reader, found on the parsed document when a reading failed:
// a visual outside a form, elements nested too deep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nvdoc/Reader.h>

#include "nvchecks/Problem.hpp"

namespace nv::detail {

struct TPlacedProblem {
    uint32_t Offset = 0;
    TSeverity Severity = TSeverity::Error;
    std::string Message;
};

// Walks the document as the reader does and reports the visuals outside a
// form and the elements nested beyond the reader's limit. readable receives
// the document's text with those elements blanked out (line ends and every
// other byte's offset kept), so that the rest can be read and checked.
std::vector<TPlacedProblem> RefuseUnreadable(const TNmlDocument& document, std::string& readable);

}  // namespace nv::detail
