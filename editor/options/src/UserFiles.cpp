/*
 * Finds the program's per-user folders by XDG variable or home fallback and pairs them with the
 * shipped folder. Readable prefers the user's copy and Writable creates the user folder first.
 */
#include "nvoptions/UserFiles.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace nv {

namespace {

constexpr const char* kFolderName = "vorletted";

std::filesystem::path HomeFolder() {
    // HOME counts only when it is absolute; otherwise the password database is used, and as a last
    // resort the temporary directory.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path UserFolder(TUserFolder kind) {
    const char* variable = "XDG_CONFIG_HOME";
    std::filesystem::path fallback = ".config";
    if (kind == TUserFolder::Data) {
        variable = "XDG_DATA_HOME";
        fallback = std::filesystem::path(".local") / "share";
    } else if (kind == TUserFolder::State) {
        variable = "XDG_STATE_HOME";
        fallback = std::filesystem::path(".local") / "state";
    }
    // A value that does not start with '/' is treated like an unset variable.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return std::filesystem::path(value) / kFolderName;
    return HomeFolder() / fallback / kFolderName;
}

std::filesystem::path TFileLocations::Readable(const std::string& name) const {
    std::error_code error;
    const std::filesystem::path own = user / name;
    // An error while checking existence counts as "missing", so the shipped path is answered.
    return std::filesystem::exists(own, error) ? own : shipped / name;
}

std::filesystem::path TFileLocations::Writable(const std::string& name) const {
    std::error_code error;
    // A failure is ignored here and only shows up when the file is written.
    std::filesystem::create_directories(user, error);
    return user / name;
}

TFileLocations BesideProgram(const std::filesystem::path& programFolder, TUserFolder kind) {
    return {programFolder, UserFolder(kind)};
}

}  // namespace nv
