/*
 * Serves the text of files and the names in folders below a root folder, rereading each from disk
 * only when its last read is older than freshMs_. Read and ReadLine share files_, keyed by system
 * path, while List and ListFolders keep separate maps, so a folder's full listing and its
 * folders-only listing age apart. Each entry also remembers whether the file or folder existed, so
 * a missing one is not retried inside the same window. Returned pointers point into map nodes,
 * which stay in place until that entry is reread or the maps are cleared.
 */
#include "nvsysread/FileCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "nvsysread/Root.h"

namespace nvsys {

// Fills text with the whole file and returns true. On an open or read error it returns false, and
// after a read error text is left empty.
bool ReadWholeFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Files of /proc and /sys report no size: read until the end, growing.
    if (text.capacity() < 4096) text.reserve(4096);
    // Works in the string's own storage: size is raised to the capacity it already has, doubled
    // each time it fills, and cut back to the bytes read at the end. A read interrupted by EINTR
    // is tried again.
    text.resize(text.capacity());
    size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == text.size()) text.resize(text.size() * 2);
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got > 0) {
            used += static_cast<size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;  // a sysfs attribute whose driver refuses the read
            break;
        }
    }
    ::close(fd);
    text.resize(ok ? used : 0);
    return ok;
}

// Entries stay fresh for 95% of a pass. With passMs 1000, freshMs_ is 950: polls within one pass
// share a single read, while the next pass reads again even if it comes up to 50 ms early.
TFileCache::TFileCache(std::string root, TMonotonicClock& clock, uint64_t passMs)
    : root_(std::move(root)), clock_(clock), freshMs_(passMs - passMs / 20) {}

bool TFileCache::Fresh(uint64_t readAtMs, uint64_t now) const { return now - readAtMs < freshMs_; }

TFileCache::TSource TFileCache::Read(std::string_view systemPath) {
    const uint64_t now = clock_.NowMs();
    auto found = files_.find(systemPath);
    if (found == files_.end()) {
        found = files_.emplace(std::string(systemPath), TFileEntry{}).first;
    } else if (Fresh(found->second.ReadAtMs, now)) {
        // The cached read's ReadAtMs is returned, so a rate meter fed with it sees no time passing
        // and keeps its rate.
        return {found->second.Present ? &found->second.Text : nullptr, found->second.ReadAtMs};
    }
    TFileEntry& entry = found->second;
    // path_ is a reused buffer for the full path, shared with Listing.
    path_.assign(root_).append(systemPath);
    entry.Present = ReadWholeFile(path_, entry.Text);
    entry.ReadAtMs = now;
    ++diskReads_;
    return {entry.Present ? &entry.Text : nullptr, entry.ReadAtMs};
}

TFileCache::TSource TFileCache::ReadLine(std::string_view systemPath, std::string& line) {
    TSource source = Read(systemPath);
    // Only the first line is kept, with trailing blanks and carriage returns cut. line is empty
    // when the file is missing or empty.
    line.clear();
    if (!source.Present()) return source;
    std::string_view text = *source.Text;
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    line.assign(text);
    return source;
}

const std::vector<std::string>* TFileCache::List(std::string_view systemPath) {
    return Listing(lists_, systemPath, false);
}

const std::vector<std::string>* TFileCache::ListFolders(std::string_view systemPath) {
    return Listing(folderLists_, systemPath, true);
}

const std::vector<std::string>* TFileCache::Listing(std::map<std::string, TListEntry, std::less<>>& lists,
                                                    std::string_view systemPath, bool foldersOnly) {
    const uint64_t now = clock_.NowMs();
    auto found = lists.find(systemPath);
    if (found == lists.end()) {
        found = lists.emplace(std::string(systemPath), TListEntry{}).first;
    } else if (Fresh(found->second.ReadAtMs, now)) {
        return found->second.Present ? &found->second.Names : nullptr;
    }
    TListEntry& entry = found->second;
    entry.ReadAtMs = now;
    entry.Names.clear();
    ++diskReads_;
    path_.assign(root_).append(systemPath);
    DIR* dir = ::opendir(path_.c_str());
    entry.Present = dir != nullptr;
    if (!dir) return nullptr;
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") continue;
        // Only folders count here. DT_DIR entries are kept at once. Links and unknown types are
        // kept when stat, which follows links, finds a folder. Any other type is skipped.
        if (foldersOnly && item->d_type != DT_DIR) {
            // Links (as /sys/class/net's entries are) and unknown types: ask what they lead to.
            struct stat info {};
            const std::string full = path_ + "/" + std::string(name);
            if (item->d_type != DT_LNK && item->d_type != DT_UNKNOWN) continue;
            if (::stat(full.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        }
        entry.Names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir gives names in no set order, so sorting keeps listings stable from one read to the
    // next.
    std::sort(entry.Names.begin(), entry.Names.end());
    return &entry.Names;
}

void TFileCache::Clear() {
    files_.clear();
    lists_.clear();
}

}  // namespace nvsys
