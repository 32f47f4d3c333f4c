// Where templates live: the shipped ones in "templates" beside the program,
// the user's own in $XDG_DATA_HOME/vorletted/templates (by default
// ~/.local/share/vorletted/templates), so a read-only program folder never
// stops the editor from keeping what the user adds.
#pragma once

#include <filesystem>

namespace nv {

std::filesystem::path ShippedTemplateFolder(const std::filesystem::path& programFolder);
std::filesystem::path UserTemplateFolder();

}  // namespace nv
