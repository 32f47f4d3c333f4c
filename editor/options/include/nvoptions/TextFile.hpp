// Whole-file reads and writes for the small files kept beside the program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nv {

// The file's bytes; empty optional when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Writes beside the file and then renames over it, so a failed write leaves
// the old file as it was. On failure answers false and, if given, a reason.
bool ReplaceFileContents(const std::filesystem::path& file, const std::string& contents,
                         std::string* error = nullptr);

}  // namespace nv
