#include "nvoptions/FileVersion.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nvplatform/resources.h>

namespace nv {

void TFileVersion::SetFilename(const std::string& path) {
    filename_ = path;
    std::error_code ec;
    // An empty path, or one that is not a regular file, keeps only the name; the error_code stops
    // the check from throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
    if (!std::ifstream(path, std::ios::binary)) throw EFileVersionError("Cannot obtain version info.");
    NvFileVersion info{};
    if (!NvGetFileVersionInfo(path.c_str(), &info)) throw EFileVersionError("No Version Info Available.");
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", int(info.fileVersion[0]), int(info.fileVersion[1]),
                  int(info.fileVersion[2]), int(info.fileVersion[3]));
    fileVersion_ = text;
}

}  // namespace nv
