// The places of elements, checked on the parsed document before the tree is
// read: the reader refuses a visual outside a form and elements nested too
// deep, and drops what it does not read.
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

// Walks the document as the reader will, reporting visuals outside a form,
// elements the reader does not read and nesting beyond its limit. The
// elements that would stop the reading are removed from the document, so
// that the rest can be read and checked.
std::vector<TPlacedProblem> CheckStructure(const TNmlDocument& document);

}  // namespace nv::detail
