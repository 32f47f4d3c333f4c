// Reading the text of /proc and /sys files in place, without copies.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace nvsys {

// The value of the line "key: value" (as /proc/meminfo writes it) with the
// blanks around it, or empty when no line starts with key followed by ":".
std::optional<std::string_view> FieldAfterKey(std::string_view text, std::string_view key);

// The next line of text (without "\n"), moving text past it; false at the end.
bool NextLine(std::string_view& text, std::string_view& line);

// The words of line, split at blanks and tabs.
std::vector<std::string_view> SplitWords(std::string_view line);

// The n-th word (from 0) of line, or empty when there are fewer.
std::optional<std::string_view> WordAt(std::string_view line, size_t n);

}  // namespace nvsys
