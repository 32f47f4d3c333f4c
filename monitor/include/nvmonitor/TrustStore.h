// The user's answers to "may this layout run its commands?", kept per
// layout file (its canonical path) and per content (a SHA-256 of the file):
// a changed file is asked about again. One text file in the user's XDG
// config folder, a line per layout: "allow" or "refuse", the hash and the
// path (a line break or backslash in the path written as \n or \\).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nvmon {

enum class TTrust { Unknown, Allowed, Refused };

// The SHA-256 of the bytes in lower-case hexadecimal.
std::string ContentHash(std::string_view bytes);

class TTrustStore {
public:
    explicit TTrustStore(std::filesystem::path file = DefaultFile());
    // $XDG_CONFIG_HOME/vorletted/trusted-layouts.
    static std::filesystem::path DefaultFile();
    const std::filesystem::path& File() const { return file_; }

    // The answer kept for this content of the file; Unknown when none is
    // kept or the file changed since. A store that cannot be read, and lines
    // that do not read, count as unknown.
    TTrust Lookup(const std::string& canonicalPath, const std::string& contentHash) const;
    // Keeps the answer, replacing any kept for the file (the store is read
    // again first, so answers other monitors kept meanwhile stay). Written
    // atomically; false with the reason when it cannot be written.
    bool Keep(const std::string& canonicalPath, const std::string& contentHash, bool allowed, std::string* error);

private:
    std::filesystem::path file_;
};

}  // namespace nvmon
