// Replacing a file without ever leaving it half written.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "nvdoc/Errors.h"
#include "nvdoc/Tree.h"

namespace nv {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& fileName, const char* step, int error) {
    throw EFileError("Cannot write file \"" + fileName.string() + "\": " + step + ": " + std::strerror(error));
}

// Closes and removes the temporary file unless it was committed. While the
// file is being written it is locked (through a second descriptor, so the
// lock outlasts the close that reports write errors, up to the rename): a
// temporary file nobody holds locked was left by a writer that died.
class TTempFile {
public:
    TTempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    }
    ~TTempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
        if (lockFd_ >= 0) ::close(lockFd_);
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int Close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }
    void Commit() { committed_ = true; }

private:
    int fd_;
    int lockFd_ = -1;
    std::string path_;
    bool committed_ = false;
};

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffix = 6;  // the letters mkstemp puts for XXXXXX

bool IsTempOf(const std::string& name, const std::string& target) {
    const std::size_t stem = 1 + target.size() + kTempInfix.size();
    if (name.size() != stem + kTempSuffix || name[0] != '.' || name.compare(1, target.size(), target) != 0 ||
        name.compare(1 + target.size(), kTempInfix.size(), kTempInfix) != 0)
        return false;
    for (std::size_t i = stem; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the temporary files a writer of the same target left when it was
// killed half-way (they would pile up, hidden, beside the file): ours, not
// locked by a writer at work, and plain files.
void RemoveStaleTempFiles(const std::filesystem::path& folder, const std::string& target, const std::string& own) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsTempOf(name, target) || it->path().string() == own) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& fileName, std::string_view data) {
    namespace fs = std::filesystem;
    // Write beside the real file when the name is a symbolic link, so that
    // the link stays a link.
    fs::path target = fileName;
    std::error_code ec;
    for (int hops = 0; hops < 16 && fs::is_symlink(target, ec); ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    std::string tempName(1, '.');
    tempName += target.filename().string();
    tempName += ".tmp-XXXXXX";
    std::string pattern = (folder / tempName).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) Fail(fileName, "creating a temporary file", errno);
    TTempFile temp(fd, pattern);
    RemoveStaleTempFiles(folder, target.filename().string(), temp.path());

    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones (mkstemp creates it readable by the owner only).
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(temp.fd(), mode) != 0) Fail(fileName, "setting permissions", errno);

    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(temp.fd(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(fileName, "writing", errno);
        }
        p += n;
        left -= size_t(n);
    }
    if (::fsync(temp.fd()) != 0) Fail(fileName, "flushing to disk", errno);
    if (temp.Close() != 0) Fail(fileName, "closing", errno);
    if (::rename(temp.path().c_str(), target.c_str()) != 0) Fail(fileName, "replacing the file", errno);
    temp.Commit();

    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace nv
