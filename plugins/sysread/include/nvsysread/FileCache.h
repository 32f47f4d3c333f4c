// Source files read at most once per pass: many sensors of one plug-in
// polled in the same pass share one read of each file (and one listing of
// each folder). An entry is read again once it is older than the pass.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"

namespace nvsys {

// The host's pass interval. An entry counts as fresh for this long less a
// twentieth, so a host timer that fires a little early still reads anew.
inline constexpr uint64_t kPassIntervalMs = 1000;

class TFileCache {
public:
    // Sources are read below root (see Root.h); the clock is kept by reference.
    TFileCache(std::string root, TMonotonicClock& clock, uint64_t passMs = kPassIntervalMs);

    struct TSource {
        const std::string* Text = nullptr;  // null: the file is missing or unreadable
        uint64_t ReadAtMs = 0;               // when it was read: the time of the sample
        bool Present() const { return Text != nullptr; }
    };

    // The file systemPath ("/proc/meminfo") below the root. The text stays
    // valid until the next call of Read for the same path or Clear.
    TSource Read(std::string_view systemPath);
    // The first line of a file, without its line end and trailing blanks;
    // empty when missing (Present tells).
    TSource ReadLine(std::string_view systemPath, std::string& line);
    // Names in the folder systemPath (not "." and ".."), sorted; null when
    // the folder is missing. Valid until the next List of that path or Clear.
    const std::vector<std::string>* List(std::string_view systemPath);
    // As List, only the entries that are folders or links to folders (the
    // interfaces of /sys/class/net, not its file bonding_masters).
    const std::vector<std::string>* ListFolders(std::string_view systemPath);

    // Forgets every entry: the next read of each goes to the file.
    void Clear();

    const std::string& Root() const { return root_; }
    uint64_t NowMs() { return clock_.NowMs(); }
    // Reads that went to a file or folder since creation (for tests and benchmarks).
    uint64_t DiskReads() const { return diskReads_; }

private:
    struct TFileEntry {
        uint64_t ReadAtMs = 0;
        bool Present = false;
        std::string Text;
    };
    struct TListEntry {
        uint64_t ReadAtMs = 0;
        bool Present = false;
        std::vector<std::string> Names;
    };
    bool Fresh(uint64_t readAtMs, uint64_t now) const;
    const std::vector<std::string>* Listing(std::map<std::string, TListEntry, std::less<>>& lists,
                                            std::string_view systemPath, bool foldersOnly);

    std::string root_;
    TMonotonicClock& clock_;
    uint64_t freshMs_;
    std::map<std::string, TFileEntry, std::less<>> files_;
    std::map<std::string, TListEntry, std::less<>> lists_;
    std::map<std::string, TListEntry, std::less<>> folderLists_;
    std::string path_;  // reused for the full path
    uint64_t diskReads_ = 0;
};

// Reads the whole file at path into text (replacing it); false when it cannot
// be opened or read. One open, reads into text's own storage.
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace nvsys
