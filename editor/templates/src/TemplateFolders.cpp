/*
 * Gives the shipped template folder beside the program and the user's own one under the user data
 * folder.
 */
#include "nvtemplates/TemplateFolders.hpp"

#include <nvoptions/UserFiles.hpp>

namespace nv {

std::filesystem::path ShippedTemplateFolder(const std::filesystem::path& programFolder) {
    return programFolder / "templates";
}

std::filesystem::path UserTemplateFolder() { return UserFolder(TUserFolder::Data) / "templates"; }

}  // namespace nv
