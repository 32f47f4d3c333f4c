// A server library opened by a command-line tool to call its exports, and
// the tools' common exit codes and result texts.
#pragma once

#include <string>

#include <nvplatform/com.h>

namespace nv::tools {

// Exit codes shared by nvregsvr and nvplugin.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,
    kExitCannotLoad = 2,
    kExitNoExport = 3,
    kExitCallFailed = 4,
    kExitNotAPlugin = 5,
    kExitNotFound = 6,
    kExitRegistry = 7,
};

// The code in words, then the code: "class not registered (0x80040154)".
std::string describeResult(HRESULT hr);

// The absolute form of a path given on the command line (so a bare file name
// means the file in the current folder, not a search of the library path).
std::string absolutePath(const std::string& path);

// Owns a dlopen handle of one library.
class ServerLibrary {
public:
    ServerLibrary() = default;
    ~ServerLibrary();
    ServerLibrary(const ServerLibrary&) = delete;
    ServerLibrary& operator=(const ServerLibrary&) = delete;

    // Loads path; false with the loader's reason in error().
    bool load(const std::string& path);
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Address of an export, or nullptr.
    void* symbol(const char* name) const;

    // Calls an export of the form HRESULT name(void). false when it is
    // missing; otherwise *result holds its answer. An exception thrown out of
    // the library is its failure: E_UNEXPECTED, with what it said in error().
    bool callExport(const char* name, HRESULT* result);

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

// Loads path and calls DllRegisterServer (or DllUnregisterServer); prints
// what happened to stdout / stderr prefixed with `tool`, answers an exit code.
int runServerRegistration(const char* tool, const std::string& path, bool unregister, bool quiet = false);

}  // namespace nv::tools
