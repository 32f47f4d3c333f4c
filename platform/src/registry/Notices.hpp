// What the registry had to tell about its files (a damaged file set aside, a
// file that cannot be read): written on standard error at once and kept
// until the program takes it, to show its user.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace nvreg {

// Writes the notice (one line) on standard error and keeps it.
void notice(const std::string& text);
// The oldest notice kept, removed when it fits in room bytes with a
// terminating zero; needed gets that size (0 when none is kept).
std::optional<std::string> takeNotice(std::size_t room, std::size_t& needed);
// Drops every notice kept (the files they were about are forgotten).
void forgetNotices();

}  // namespace nvreg
