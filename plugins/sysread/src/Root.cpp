/*
 * Finds the folder that system paths are read below, taken from the environment, and joins the
 * two.
 */
#include "nvsysread/Root.h"

#include <cstdlib>

namespace nvsys {

std::string SystemRoot() {
    const char* value = std::getenv(kSystemRootVariable);
    std::string root = value ? value : "";
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root;
}

std::string UnderRoot(std::string_view root, std::string_view systemPath) {
    std::string path;
    path.reserve(root.size() + systemPath.size());
    path.append(root);
    path.append(systemPath);
    return path;
}

}  // namespace nvsys
