/*
 * Opens a server library with dlopen and calls its parameterless HRESULT exports, turning a
 * missing file, a broken image, a loader error or a thrown exception into a text in error().
 * runServerRegistration chains load and callExport to run DllRegisterServer or
 * DllUnregisterServer, prints the outcome and maps it to an ExitCode. describeResult turns an
 * HRESULT into words plus its hex code for those messages. A ServerLibrary holds its handle until
 * it is destroyed, so addresses from symbol stay usable only while the object lives.
 */
#include "ServerLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include <nvplatform/resources.h>

namespace nv::tools {

std::string describeResult(HRESULT hr) {
    char hex[16];
    // Eight hex digits with the 0x prefix make 10 characters, which fit in the 16-byte buffer with
    // the terminator.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
    const char* name = nullptr;
    switch (hr) {
        case S_OK: name = "success"; break;
        case S_FALSE: name = "success with nothing done (S_FALSE)"; break;
        case E_NOTIMPL: name = "not implemented"; break;
        case E_NOINTERFACE: name = "interface not supported"; break;
        case E_POINTER: name = "invalid pointer"; break;
        case E_FAIL: name = "unspecified failure"; break;
        case E_UNEXPECTED: name = "unexpected failure"; break;
        case E_OUTOFMEMORY: name = "out of memory"; break;
        case E_INVALIDARG: name = "invalid argument"; break;
        case CLASS_E_NOAGGREGATION: name = "class does not support aggregation"; break;
        case CLASS_E_CLASSNOTAVAILABLE: name = "class not available from this library"; break;
        case REGDB_E_CLASSNOTREG: name = "class not registered"; break;
        case REGDB_E_READREGDB: name = "could not read the registry"; break;
        case CO_E_DLLNOTFOUND: name = "library cannot be loaded"; break;
        case CO_E_ERRORINDLL: name = "library lacks DllGetClassObject"; break;
        case SELFREG_E_CLASS: name = "could not write the class registration"; break;
        // Codes not listed are sorted only by their failure bit; for example the code 2 reads "a
        // success code (0x00000002)".
        default: name = FAILED(hr) ? "a failure code this tool does not know" : "a success code"; break;
    }
    return std::string(name) + " (" + hex + ")";
}

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    // When absolute fails, the path comes back unchanged; otherwise "." and ".." parts are folded
    // by text alone, without resolving symbolic links. Example: "./a/../b.so" in /work becomes
    // "/work/b.so".
    return ec ? path : absolute.lexically_normal().string();
}

ServerLibrary::~ServerLibrary() {
    // The handle is set only by a dlopen that succeeded, so a library that never loaded is not
    // closed.
    if (handle_) dlclose(handle_);
}

bool ServerLibrary::load(const std::string& path) {
    // The path is kept even when loading fails, so path() still names the file for messages.
    path_ = path;
    error_.clear();
    std::error_code ec;
    // is_regular_file follows symbolic links; with the error_code overloads, a missing or
    // unreadable path does not throw, and exists then picks which text to store.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error_ = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
        return false;
    }
    // A cut-short library would fault inside the loader instead of failing.
    char why[256] = {};
    if (!NvCheckElfFile(path.c_str(), why, sizeof why)) {
        error_ = why;
        return false;
    }
    // Clears any earlier loader error, so the text read after a failed dlopen belongs to that
    // call.
    dlerror();
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here instead of
    // at the first call; RTLD_LOCAL keeps the library's symbols out of the lookups of libraries
    // loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : "the loader gave no reason";
        return false;
    }
    return true;
}

// Answers nullptr until a load has succeeded.
void* ServerLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

bool ServerLibrary::callExport(const char* name, HRESULT* result) {
    auto fn = reinterpret_cast<HRESULT (*)()>(symbol(name));
    if (!fn) return false;
    // error_ is cleared only once the export is found, so a missing export leaves the earlier text
    // in place.
    error_.clear();
    try {
        *result = fn();
    } catch (const std::exception& e) {
        *result = E_UNEXPECTED;
        error_ = std::string(name) + " threw an exception: " + e.what();
    } catch (...) {
        *result = E_UNEXPECTED;
        error_ = std::string(name) + " threw an exception";
    }
    // True means the export was found and called, even if it threw; the caller must look at
    // *result.
    return true;
}

// Failures are checked in a fixed order and always printed to standard error: cannot load (2), no
// export (3), call failed (4). quiet silences only the success line.
int runServerRegistration(const char* tool, const std::string& path, bool unregister, bool quiet) {
    const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    ServerLibrary library;
    if (!library.load(path)) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", tool, path.c_str(), library.error().c_str());
        return kExitCannotLoad;
    }
    HRESULT hr = S_OK;
    if (!library.callExport(exportName, &hr)) {
        std::fprintf(stderr, "%s: %s is not a self-registering server: it has no export %s\n", tool, path.c_str(),
                     exportName);
        return kExitNoExport;
    }
    if (FAILED(hr)) {
        // The library's error text is added after ": " only when the export threw, since
        // callExport sets error_ only then.
        std::fprintf(stderr, "%s: %s in %s failed with %s%s%s\n", tool, exportName, path.c_str(),
                     describeResult(hr).c_str(), library.error().empty() ? "" : ": ", library.error().c_str());
        return kExitCallFailed;
    }
    if (!quiet) std::printf("%s: %s in %s succeeded.\n", tool, exportName, path.c_str());
    return kExitOk;
}

}  // namespace nv::tools
