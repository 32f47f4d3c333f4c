// Files beside the program and the user's own copies of them. The program's
// folder may be read-only (an installed package), so what the editor writes
// goes to the user's XDG folders, and a user's copy is read before the
// shipped one.
#pragma once

#include <filesystem>
#include <string>

namespace nv {

enum class TUserFolder {
    Config,  // settings the user changes: default-value files, "CustomColors.dat"
    Data,    // the user's own things: templates
    State,   // what the program leaves behind: the debug dump "dumplist.txt"
};

// $XDG_CONFIG_HOME/vorletted, $XDG_DATA_HOME/vorletted or
// $XDG_STATE_HOME/vorletted; a variable that is unset, empty or not an
// absolute path counts as unset, giving ~/.config, ~/.local/share or
// ~/.local/state (HOME, else the password database).
std::filesystem::path UserFolder(TUserFolder kind);

struct TFileLocations {
    std::filesystem::path shipped;  // the program's folder: read, never written
    std::filesystem::path user;     // read first, and where changes are written

    // The user's copy of name when it exists, else the shipped one.
    std::filesystem::path Readable(const std::string& name) const;
    // The user's copy of name, its folder created when missing (a folder that
    // cannot be created shows when the file is written).
    std::filesystem::path Writable(const std::string& name) const;
};

// The files beside the program in programFolder, with the user's copies in
// UserFolder(kind).
TFileLocations BesideProgram(const std::filesystem::path& programFolder, TUserFolder kind = TUserFolder::Config);

}  // namespace nv
