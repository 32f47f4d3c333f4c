#include <cstdlib>

#include "nvtemplates/TemplateFolders.hpp"

namespace nv {

std::filesystem::path ShippedTemplateFolder(const std::filesystem::path& programFolder) {
    return programFolder / "templates";
}

std::filesystem::path UserTemplateFolder() {
    // Relative settings are ignored, as the base-directory rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "vorletted" / "templates";
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / ".local" / "share" / "vorletted" / "templates";
}

}  // namespace nv
