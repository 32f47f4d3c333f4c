// Credentials of a Prometheus server, kept out of layouts: one file per
// server in the user's configuration folder, readable by its owner only.
//
// $XDG_CONFIG_HOME/vorletted/prometheus/<host>:<port>, else .../<host>
// (host in lower case; ~/.config when XDG_CONFIG_HOME is not set), lines of
//     user = alice
//     password = secret
// or
//     token = <bearer token>
// and optionally
//     ca = /path/to/ca-bundle.pem     (extra CA to verify the server with)
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace prometheus {

struct TCredentials {
    std::string User;
    std::string Password;
    std::string Token;
    std::string CaFile;
    std::string File;  // the file they came from; empty when there is none
};

// $XDG_CONFIG_HOME/vorletted/prometheus (or ~/.config/...); empty when
// neither the variable nor a home folder is known.
std::filesystem::path CredentialsFolder();

// Reads the first file of `names` that exists in `folder`; none gives empty
// credentials. Throws std::runtime_error with a message for the user when
// the file is readable by others, not the user's own, not a plain file, too
// large or not in the format above.
TCredentials LoadCredentials(const std::filesystem::path& folder, const std::vector<std::string>& names);

}  // namespace prometheus
