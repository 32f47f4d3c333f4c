// One hive and its file: the cached tree, the journal of this process's
// changes, and the safe way to the disk (lock file, merge with changes of
// other processes, temporary file + fsync + rename).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "HiveTree.hpp"
#include "Journal.hpp"

namespace nvreg {

// What identifies one version of the file on disk, for the cheap check.
struct FileStamp {
    bool known = false;   // false before the first look
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const FileStamp& o) const;
};

class HiveStore {
public:
    HiveStore(std::string rootName, std::filesystem::path dir);

    const std::string& rootName() const { return rootName_; }
    const std::filesystem::path& file() const { return file_; }

    // The current tree; call refresh() first to see other processes' changes.
    Key& root() { return *root_; }
    // Reads the file again when it changed on disk since we read or wrote it,
    // keeping this process's pending changes on top.
    void refresh();
    // Applies a change to the tree and remembers it for the next flush.
    void change(JournalOp op);
    bool dirty() const { return !journal_.empty(); }
    // Writes pending changes (merged onto the file's current content) under
    // the lock. False with a reason when the file could not be written; the
    // changes then stay pending.
    bool flush(std::string* error);

private:
    enum class Load { Ok, ReadError, CorruptKept };
    Load load(bool locked);
    bool moveAside(size_t line, const std::string& why);
    bool writeFile(const std::string& text, std::string* error);

    std::string rootName_;
    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::filesystem::path lockFile_;
    std::unique_ptr<Key> root_;
    Journal journal_;
    FileStamp stamp_;
    bool loaded_ = false;
    uint64_t contentHash_ = 0;
    size_t contentSize_ = 0;
    bool readErrorReported_ = false;
    bool keptCorrupt_ = false;  // a damaged file that could not be moved aside
    uint64_t keptCorruptHash_ = 0;
};

}  // namespace nvreg
