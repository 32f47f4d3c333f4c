/*
 * Keeps one hive's tree in step with its .reg file and writes this process's changes back. refresh
 * compares a cheap stat stamp with the stamp of the last read or write, and calls load only when
 * the two differ. load reads the whole file and skips parsing when the content hash and size match
 * what was last seen; otherwise it parses into a fresh tree and replays the journal on top. flush
 * takes the lock file and reloads under it so other processes' writes are merged in. It then
 * formats the tree, replaces the file through a temporary file, fsync and rename, and clears the
 * journal.
 */
#include "HiveStore.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

#include "HiveFormat.hpp"
#include "Notices.hpp"

namespace nvreg {
namespace {

// Both seconds and nanoseconds must match, so two writes within the same second still count as
// different versions.
bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// dev and ino are part of the stamp, so a file replaced by rename gets a new inode and a different
// stamp even when its size and times are equal.
FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.known = true;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

// A known stamp for an absent file; operator== stops at exists, so any two such stamps are equal.
FileStamp missingStamp() {
    FileStamp s;
    s.known = true;
    return s;
}

// 0, or the errno of the failure (ENOENT: no file, read as empty).
int readWholeFile(const std::filesystem::path& path, std::string& out, FileStamp& stamp) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        // Only a missing file sets the stamp; after any other open failure, stamp keeps whatever
        // the caller passed in.
        if (e == ENOENT)
            stamp = missingStamp();
        return e;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return e;
    }
    // The stamp is taken from the open descriptor, so it describes the very file that is read even
    // if the path is replaced meanwhile.
    stamp = stampOf(st);
    if (st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    // The size is only a reserve hint; reading continues until read returns 0, so a file that
    // grows or shrinks during the read is still read to its end.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            return e;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

// load pairs this hash with the content size, and takes an equal hash and size to mean unchanged
// content.
uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

// Holds an exclusive flock on the lock file beside the hive.
class FileLock {
public:
    // Opens or creates the lock file with mode 0600, then blocks in flock until the exclusive lock
    // is granted, retrying on EINTR. On any other failure, ok() is false and error() holds errno.
    explicit FileLock(const std::filesystem::path& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            ::close(fd_);  // closing releases the lock
    }
    // Copying is deleted so that exactly one object closes the descriptor and releases the lock.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool ok() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Loops because write may take fewer bytes than asked; EINTR is retried, and any other error
// returns false with errno left for the caller.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// An unknown stamp, such as a default one, never equals a known stamp, which forces the next
// refresh to call load.
bool FileStamp::operator==(const FileStamp& o) const {
    if (known != o.known || exists != o.exists)
        return false;
    if (!exists)
        return true;
    return dev == o.dev && ino == o.ino && size == o.size && sameTime(mtime, o.mtime) &&
           sameTime(ctime, o.ctime);
}

// Paths come from rootName; for example "HKEY_CURRENT_USER" gives HKEY_CURRENT_USER.reg and
// HKEY_CURRENT_USER.reg.lock in dir. The tree starts empty, and nothing is read until the first
// refresh.
HiveStore::HiveStore(std::string rootName, std::filesystem::path dir)
    : rootName_(std::move(rootName)),
      dir_(std::move(dir)),
      file_(dir_ / (rootName_ + ".reg")),
      lockFile_(dir_ / (rootName_ + ".reg.lock")),
      root_(std::make_unique<Key>()) {}

void HiveStore::refresh() {
    if (loaded_) {
        struct stat st;
        FileStamp now;
        // When stat fails for a reason other than ENOENT, now stays unknown, so it matches stamp_
        // only when stamp_ is unknown too, as it is after a read error.
        if (::stat(file_.c_str(), &st) == 0)
            now = stampOf(st);
        else if (errno == ENOENT)
            now = missingStamp();
        if (now == stamp_)
            return;
    }
    // Called without the lock; a parse failure takes the lock itself before moving the file aside.
    load(false);
}

// The change is applied at once so that reads in this process see it, and kept so it can be
// replayed onto any freshly loaded tree.
void HiveStore::change(JournalOp op) {
    op.apply(*root_);
    journal_.push_back(std::move(op));
}

// locked tells whether the caller already holds the lock file.
HiveStore::Load HiveStore::load(bool locked) {
    std::string content;
    FileStamp stamp;
    int rc = readWholeFile(file_, content, stamp);
    if (rc != 0 && rc != ENOENT) {
        if (!readErrorReported_) {
            notice("Registry file \"" + file_.string() + "\" cannot be read: " + std::strerror(rc) + ".");
            readErrorReported_ = true;
        }
        loaded_ = true;  // keep what we have; try again when the file changes
        // An unknown stamp never equals a known one, so the next refresh whose stat succeeds calls
        // load again.
        stamp_ = FileStamp{};
        return Load::ReadError;
    }
    readErrorReported_ = false;
    const uint64_t h = hashOf(content);
    // Content unchanged since the last read or write: the cached tree, with the journal already
    // applied, is current, so only the stamp is updated.
    if (loaded_ && h == contentHash_ && content.size() == contentSize_) {
        stamp_ = stamp;
        return Load::Ok;
    }
    // The same damaged file that could not be moved aside: no new parse and no new notice.
    if (keptCorrupt_ && h == keptCorruptHash_) {
        stamp_ = stamp;
        return Load::CorruptKept;
    }
    auto fresh = std::make_unique<Key>();
    ParseError err;
    if (!parseHive(content, rootName_, *fresh, &err)) {
        // Reads the file again under the lock, so a damaged file that a writer has meanwhile
        // replaced now parses. If the lock cannot be taken, the code goes on without it.
        if (!locked) {
            // Only move the file aside under the lock, and only when it is
            // still the damaged one: a writer may have replaced it meanwhile.
            FileLock lock(lockFile_);
            if (lock.ok())
                return load(true);
        }
        if (!moveAside(err.line, err.message)) {
            // Reported once; the tree stays as it was until the file changes.
            keptCorrupt_ = true;
            keptCorruptHash_ = h;
            loaded_ = true;
            stamp_ = stamp;
            return Load::CorruptKept;
        }
        // After the move aside the hive starts empty, with the content and stamp of a missing
        // file.
        fresh = std::make_unique<Key>();
        content.clear();
        stamp = missingStamp();
    }
    keptCorrupt_ = false;
    // Pending changes are replayed in their order onto the disk content; only a successful flush
    // clears them.
    for (const auto& op : journal_)
        op.apply(*fresh);
    root_ = std::move(fresh);
    contentHash_ = hashOf(content);
    contentSize_ = content.size();
    stamp_ = stamp;
    loaded_ = true;
    return Load::Ok;
}

// Picks file.reg.corrupt, then .corrupt.2, .corrupt.3 and so on, taking the first name that does
// not exist; the search stops after .corrupt.999.
bool HiveStore::moveAside(size_t line, const std::string& why) {
    std::filesystem::path target = file_;
    target += ".corrupt";
    for (int n = 2; n < 1000 && ::access(target.c_str(), F_OK) == 0; ++n) {
        target = file_;
        target += ".corrupt." + std::to_string(n);
    }
    const std::string damaged =
        "Registry file \"" + file_.string() + "\" is damaged (line " + std::to_string(line) + ": " + why + ")";
    if (::rename(file_.c_str(), target.c_str()) != 0) {
        int e = errno;
        notice(damaged + " and could not be moved aside: " + std::strerror(e) + ". It is left as it is and changes to " +
               rootName_ + " are not saved.");
        return false;
    }
    notice(damaged + ". It was moved to \"" + target.string() + "\" and " + rootName_ + " starts empty.");
    return true;
}

bool HiveStore::flush(std::string* error) {
    // Nothing pending: returns true without touching the directory, the lock or the file.
    if (journal_.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
        if (error)
            *error = "cannot create folder " + dir_.string() + ": " + ec.message();
        return false;
    }
    // The lock is held until flush returns, covering the reload, the write and the rename.
    FileLock lock(lockFile_);
    if (!lock.ok()) {
        if (error)
            *error = "cannot lock " + lockFile_.string() + ": " + std::strerror(lock.error());
        return false;
    }
    // Another process may have written since we read: merge onto its content.
    switch (load(true)) {
    case Load::Ok:
        break;
    case Load::ReadError:
        if (error)
            *error = "cannot read " + file_.string();
        return false;
    case Load::CorruptKept:
        if (error)
            *error = "damaged file " + file_.string() + " could not be moved aside";
        return false;
    }
    const std::string text = formatHive(rootName_, *root_);
    if (!writeFile(text, error))
        return false;
    struct stat st;
    // Records the stamp and hash of what was just written, so the next refresh or load recognizes
    // this file without parsing it again. A failed stat leaves the stamp unknown, which forces a
    // reload.
    stamp_ = ::stat(file_.c_str(), &st) == 0 ? stampOf(st) : FileStamp{};
    contentHash_ = hashOf(text);
    contentSize_ = text.size();
    // Cleared only on success; every earlier return leaves the changes pending for the next flush.
    journal_.clear();
    return true;
}

bool HiveStore::writeFile(const std::string& text, std::string* error) {
    // The temporary file sits in the same folder, so the rename stays on one file system and
    // replaces the hive in one step.
    std::string tmpl = (dir_ / ("." + rootName_ + ".reg.XXXXXX")).string();
    // mkstemp rewrites the XXXXXX in tmpl in place, and tmpl is then the path used for the rename
    // or the unlink.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        if (error)
            *error = "cannot create a temporary file in " + dir_.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // errno is captured right after the first failing step, before close can change it.
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(tmpl.c_str(), file_.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        if (error)
            *error = "cannot write " + file_.string() + ": " + std::strerror(e);
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace nvreg
