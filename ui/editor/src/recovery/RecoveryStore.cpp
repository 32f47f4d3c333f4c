/*
 * Stores autosaves in one folder as file pairs: a text file with the layout and a description file
 * with a header, the writer's process number and the original path. FileFor gives a named layout a
 * stable name from a hash of its canonical path, and an untitled one a name that is fixed for this
 * store's life. Write puts the description down before the text. Entries scans the description
 * files, checks their format and sorts them by the text's write time. Offered drops entries of
 * another running editor and those older than their original file.
 */
#include "nvui/recovery/RecoveryStore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <nvdoc/Errors.h>
#include <nvdoc/Tree.h>
#include <nvoptions/UserFiles.hpp>

namespace nvui {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTextSuffix = ".layout";
constexpr const char* kOriginSuffix = ".origin";
constexpr const char* kOriginHeader = "vorletted recovery 1\n";

// FNV-1a: the same name for the same layout in every run and build.
uint64_t StableHash(std::string_view text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Sixteen lowercase digits, filled from the right four bits at a time, zero padded: 0x2a gives
// "000000000000002a".
std::string Hex(uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[size_t(i)] = digits[value & 0xF];
    return text;
}

fs::path OriginOf(const fs::path& text) {
    // Only the last extension is replaced: "h-plan.v2.layout" gives "h-plan.v2.origin".
    fs::path origin = text;
    origin.replace_extension(kOriginSuffix);
    return origin;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw nv::EFileError("The autosaved layout " + file.string() + " cannot be read.");
    // An empty file gives an empty string, not an error.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw nv::EFileError("The autosaved layout " + file.string() + " cannot be read.");
    return text;
}

std::string ProcessName(long pid) {
    // Reads the first line of the process's name file under /proc; when it cannot be opened the
    // name stays empty.
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Another editor that is still running owns the file: it is not a leftover.
bool OwnedByAnotherRunningEditor(long pid) {
    // The editor's own autosaves are never counted as another's.
    if (pid <= 0 || pid == long(::getpid())) return false;
    // Signal 0 only tests that the process exists; EPERM means it exists but belongs to another
    // user.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A process of that number that is not an editor took over a dead one's number.
    return ProcessName(pid) == ProcessName(long(::getpid()));
}

}  // namespace

fs::path TRecoveryStore::DefaultFolder() { return nv::UserFolder(nv::TUserFolder::State) / "recovery"; }

TRecoveryStore::TRecoveryStore(fs::path folder) : folder_(std::move(folder)) {
    // The process number alone could come back after a crash and overwrite
    // an autosave kept for later; the start time keeps the names apart.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Example: process 4242 gives "untitled-4242-" followed by the milliseconds since the epoch.
    untitledName_ = "untitled-" + std::to_string(::getpid()) + "-" + std::to_string(now.count());
}

fs::path TRecoveryStore::FileFor(const std::string& original) const {
    // Every untitled layout of this run maps to the same file.
    if (original.empty()) return folder_ / (untitledName_ + kTextSuffix);
    std::error_code ec;
    // weakly_canonical lets relative or dotted spellings of one file give one name; on error the
    // path is used as given.
    fs::path canonical = fs::weakly_canonical(fs::absolute(original, ec), ec);
    if (ec || canonical.empty()) canonical = original;
    // Example: "/home/u/plan.lay" gives the 16 hex digits of its hash, then "-plan.lay.layout";
    // the hash keeps files of the same name in different folders apart.
    return folder_ / (Hex(StableHash(canonical.string())) + "-" + canonical.filename().string() + kTextSuffix);
}

void TRecoveryStore::Write(const fs::path& text, const std::string& original, std::string_view layout) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec)
        throw nv::EFileError("The recovery folder " + folder_.string() + " cannot be created: " + ec.message());
    // The description first: a text without one would not be offered.
    std::string origin = kOriginHeader;
    origin += "pid " + std::to_string(::getpid()) + "\n";
    // No newline is added, since Entries takes everything after "original " to the end of the
    // file.
    origin += "original " + original;  // to the end: a path may hold any byte
    nv::WriteFileAtomically(OriginOf(text), origin);
    nv::WriteFileAtomically(text, layout);
}

void TRecoveryStore::Remove(const fs::path& text) {
    std::error_code ec;
    // Errors are ignored, so removing a missing pair does nothing.
    fs::remove(text, ec);
    fs::remove(OriginOf(text), ec);
}

std::string TRecoveryStore::ReadText(const fs::path& text) { return ReadAll(text); }

std::vector<TRecoveryEntry> TRecoveryStore::Entries() const {
    std::vector<TRecoveryEntry> entries;
    std::error_code ec;
    // A missing or unreadable folder ends the loop, giving an empty list.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& origin = it->path();
        // Only description files start an entry, so a text file without one is never listed.
        if (origin.extension() != kOriginSuffix) continue;
        TRecoveryEntry entry;
        entry.Origin = origin;
        entry.Text = origin;
        entry.Text.replace_extension(kTextSuffix);
        std::error_code statError;
        if (!fs::is_regular_file(entry.Text, statError)) continue;
        entry.Written = fs::last_write_time(entry.Text, statError);
        if (statError) continue;
        std::string description;
        try {
            description = ReadAll(origin);
        } catch (const nv::EFileError&) {
            continue;
        }
        // "vorletted recovery 1", "pid N", "original PATH": anything else is not ours.
        std::istringstream lines(description);
        std::string header, pidLine;
        // getline strips the newline, so it is added back before comparing with the header.
        if (!std::getline(lines, header) || header + "\n" != kOriginHeader || !std::getline(lines, pidLine) ||
            pidLine.rfind("pid ", 0) != 0)
            continue;
        try {
            // stol reads a leading number: "pid 12x" gives 12, while "pid x" throws and the entry
            // is skipped.
            entry.Pid = std::stol(pidLine.substr(4));
        } catch (const std::exception&) {
            continue;
        }
        // Offset of the third line: header length, its newline, the pid line and its newline; with
        // "pid 4242" that is header size + 10.
        const size_t at = header.size() + 1 + pidLine.size() + 1;
        // A file that ends right after the pid line fails the compare and is skipped.
        if (at > description.size() || description.compare(at, 9, "original ") != 0) continue;
        entry.Original = description.substr(at + 9);
        entries.push_back(std::move(entry));
    }
    // Oldest first; the dialog selects the last entry as the newest.
    std::sort(entries.begin(), entries.end(),
              [](const TRecoveryEntry& a, const TRecoveryEntry& b) { return a.Written < b.Written; });
    return entries;
}

std::vector<TRecoveryEntry> TRecoveryStore::Offered() const {
    std::vector<TRecoveryEntry> offered;
    for (TRecoveryEntry& entry : Entries()) {
        if (OwnedByAnotherRunningEditor(entry.Pid)) continue;
        if (!entry.Original.empty()) {
            std::error_code ec;
            const auto layoutTime = fs::last_write_time(entry.Original, ec);
            // Saved after the autosave: the layout holds the newer work.
            if (!ec && layoutTime >= entry.Written) continue;
        }
        offered.push_back(std::move(entry));
    }
    return offered;
}

}  // namespace nvui
