#include "nvoptions/TextFile.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace nv {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Only a hard read error counts as failure; an empty file gives an empty string.
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool ReplaceFileContents(const std::filesystem::path& file, const std::string& contents, std::string* error) {
    std::filesystem::path temp = file;
    // The temporary file sits in the target's folder, so the rename stays within one filesystem;
    // an existing ".tmp" file is overwritten.
    temp += ".tmp";
    auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        if (error) *error = "Cannot write \"" + file.string() + "\": " + reason;
        return false;
    };
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail(std::strerror(errno));
        out.write(contents.data(), std::streamsize(contents.size()));
        out.flush();
        if (!out) return fail(std::strerror(errno));
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) return fail(ec.message());
    return true;
}

}  // namespace nv
