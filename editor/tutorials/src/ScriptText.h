// Letter-case helpers for script keywords. Scripts are 8-bit text; only the
// ASCII letters have a case here, every other byte compares as itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nv::tss {

std::string Upper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsNoCase(std::string_view text, std::string_view prefix);
// Words separated by single spaces; two spaces in a row give an empty word.
std::vector<std::string_view> SplitWords(std::string_view text);

}  // namespace nv::tss
