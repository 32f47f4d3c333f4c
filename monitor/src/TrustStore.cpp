/*
 * Keeps a per-user text file of trust answers for layouts. Each line is "allow" or "refuse", then
 * the SHA-256 hash of the layout's bytes in lowercase hex, then the escaped canonical path. Lookup
 * and Keep both re-read the whole file on every call, and Keep rewrites it with any old line for
 * that path replaced by a new last line. An answer counts only while its hash matches, so a
 * changed layout reads as Unknown.
 */
#include "nvmonitor/TrustStore.h"

#include <QCryptographicHash>
#include <sstream>
#include <vector>

#include <nvoptions/TextFile.hpp>
#include <nvoptions/UserFiles.hpp>

namespace nvmon {

namespace {

// One line of the file after it has been parsed and checked.
struct TEntry {
    bool Allowed = false;
    std::string Hash;
    std::string Path;
};

// Doubles each backslash and writes a newline as the two characters backslash and n, so a path
// stays on one line. Spaces are kept as they are. For example, a\b is written as a\\b.
std::string EscapePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Reverses EscapePath. A lone backslash at the end, or a backslash before any character other than
// a backslash or n, fails, and the line is then skipped.
bool UnescapePath(std::string_view text, std::string& path) {
    path.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            path += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        if (text[i] == '\\') path += '\\';
        else if (text[i] == 'n') path += '\n';
        else return false;
    }
    return true;
}

// Checks for exactly 64 characters from 0-9 and a-f, which is the length and case of ContentHash's
// output.
bool IsHash(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The entries that read; the rest of the file is dropped.
std::vector<TEntry> ReadEntries(const std::filesystem::path& file) {
    std::vector<TEntry> entries;
    const std::optional<std::string> text = nv::ReadWholeFile(file);
    if (!text) return entries;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find(' ');
        // Only the first two spaces split the line, so a path that contains spaces survives whole.
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) continue;
        TEntry entry;
        const std::string answer = line.substr(0, first);
        // A line whose first word is neither keyword is skipped.
        if (answer != "allow" && answer != "refuse") continue;
        entry.Allowed = answer == "allow";
        entry.Hash = line.substr(first + 1, second - first - 1);
        // Lines with a bad hash, a bad escape or an empty path are dropped.
        if (!IsHash(entry.Hash) || !UnescapePath(std::string_view(line).substr(second + 1), entry.Path) ||
            entry.Path.empty())
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::string ContentHash(std::string_view bytes) {
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                                       QCryptographicHash::Sha256);
    // toHex writes lowercase hex, which is what IsHash accepts when the file is read back.
    return digest.toHex().toStdString();
}

TTrustStore::TTrustStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path TTrustStore::DefaultFile() {
    return nv::UserFolder(nv::TUserFolder::Config) / "trusted-layouts";
}

TTrust TTrustStore::Lookup(const std::string& canonicalPath, const std::string& contentHash) const {
    TTrust trust = TTrust::Unknown;
    for (const TEntry& entry : ReadEntries(file_))
        if (entry.Path == canonicalPath)
            trust = entry.Hash != contentHash ? TTrust::Unknown : entry.Allowed ? TTrust::Allowed : TTrust::Refused;
    return trust;
}

bool TTrustStore::Keep(const std::string& canonicalPath, const std::string& contentHash, bool allowed,
                       std::string* error) {
    std::string text;
    for (const TEntry& entry : ReadEntries(file_)) {
        // Drops every line for this path, duplicates included. Lines that failed to parse are not
        // written back at all.
        if (entry.Path == canonicalPath) continue;
        text += (entry.Allowed ? "allow " : "refuse ") + entry.Hash + ' ' + EscapePath(entry.Path) + '\n';
    }
    text += (allowed ? "allow " : "refuse ") + contentHash + ' ' + EscapePath(canonicalPath) + '\n';
    std::error_code ec;
    // An error here is not returned directly; Keep returns only the result of the write below.
    std::filesystem::create_directories(file_.parent_path(), ec);
    return nv::ReplaceFileContents(file_, text, error);
}

}  // namespace nvmon
