/*
 * Finds and reads a server's credentials file. CredentialsFolder picks the configuration folder
 * from the environment or the password database, and LoadCredentials opens the first existing file
 * of the given names in it. ReadPrivateFile checks the open descriptor with fstat and reads from
 * it, so the checks and the read apply to the same file. ParseCredentials then turns the name =
 * value lines into a TCredentials. Any problem with a found file throws std::runtime_error with a
 * message for the user instead of moving on to another name.
 */
#include "Credentials.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace prometheus {

namespace {

// A credentials file is a few lines; anything larger is not one.
constexpr off_t kMaxFileSize = 64 * 1024;

// Closes its descriptor when it leaves scope, also when a check below throws. Copying is deleted
// so that no two owners close the same descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Strips spaces, tabs and carriage returns at both ends, so files with CRLF line ends parse the
// same as others.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string ReadPrivateFile(int fd, const std::string& file) {
    struct stat info {};
    // fstat works on the open descriptor, not on the path, so the file checked is the one that was
    // opened even if the path is swapped afterwards.
    if (::fstat(fd, &info) != 0)
        throw std::runtime_error("Credentials file " + file + " cannot be read: " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw std::runtime_error("Credentials file " + file + " is not a plain file");
    if (info.st_uid != ::geteuid())
        throw std::runtime_error("Credentials file " + file + " belongs to another user; it is not used");
    // Any group or other permission bit refuses the file: mode 0600 or 0700 passes, 0640 does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw std::runtime_error("Credentials file " + file +
                                 " may be read by others; it is not used until only its owner may read it (chmod 600 " +
                                 file + ")");
    if (info.st_size > kMaxFileSize)
        throw std::runtime_error("Credentials file " + file + " is larger than a credentials file can be");

    std::string text;
    char buffer[4096];
    // The size is checked again while reading, since the file may grow after fstat. A read
    // interrupted by a signal (EINTR) is simply retried.
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("Credentials file " + file + " cannot be read: " + std::strerror(errno));
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > static_cast<size_t>(kMaxFileSize))
            throw std::runtime_error("Credentials file " + file + " is larger than a credentials file can be");
    }
    return text;
}

TCredentials ParseCredentials(std::string_view text, const std::string& file) {
    TCredentials credentials;
    credentials.File = file;
    bool hasUser = false, hasPassword = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // A last line without a newline is still parsed. lineNumber counts blank and comment lines
        // too, so messages name the file's real line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "Credentials file " + file + ", line " + std::to_string(lineNumber) + ": ";
        // Only the first "=" splits, so a value may contain "=": "token = a=b" gives the token
        // "a=b". A repeated name keeps its last value.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) throw std::runtime_error(where + "expected \"name = value\"");
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string value(Trim(line.substr(eq + 1)));
        if (key == "user") {
            credentials.User = value;
            hasUser = true;
        } else if (key == "password") {
            credentials.Password = value;
            hasPassword = true;
        } else if (key == "token") {
            credentials.Token = value;
        } else if (key == "ca") {
            credentials.CaFile = value;
        } else {
            throw std::runtime_error(where + "unknown name \"" + std::string(key) +
                                     "\" (user, password, token or ca)");
        }
    }
    const std::string prefix = "Credentials file " + file + ": ";
    // A user without a password is accepted with an empty password. A file with only comments
    // gives empty credentials that still name their file.
    if (hasPassword && !hasUser) throw std::runtime_error(prefix + "a password needs a user");
    if (hasUser && credentials.User.empty()) throw std::runtime_error(prefix + "the user is empty");
    if (hasUser && !credentials.Token.empty())
        throw std::runtime_error(prefix + "give either user and password or a token, not both");
    return credentials;
}

bool IsPlainName(const std::string& name) {
    // NUL is refused because the name becomes a C string for open, which would end at it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

std::filesystem::path CredentialsFolder() {
    std::filesystem::path config;
    // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise HOME, then the home
    // folder from the password database, provides a .config folder below it.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = std::filesystem::path(home) / ".config";
    } else if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir) {
        config = std::filesystem::path(user->pw_dir) / ".config";
    } else {
        return {};
    }
    return config / "vorletted" / "prometheus";
}

TCredentials LoadCredentials(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    if (folder.empty()) return {};
    for (const std::string& name : names) {
        if (!IsPlainName(name)) continue;
        const std::string file = (folder / name).string();
        // O_NONBLOCK keeps open from waiting on a FIFO, which the plain-file test then refuses.
        // O_CLOEXEC keeps the descriptor out of child processes.
        FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (fd.get() < 0) {
            // Only a missing file moves on to the next name. Any other open error, such as denied
            // permission, throws.
            if (errno == ENOENT || errno == ENOTDIR) continue;
            throw std::runtime_error("Credentials file " + file + " cannot be read: " + std::strerror(errno));
        }
        return ParseCredentials(ReadPrivateFile(fd.get(), file), file);
    }
    return {};
}

}  // namespace prometheus
