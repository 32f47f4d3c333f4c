/*
 * Makes uniquely named temporary folders and removes them with their contents. Before any test
 * runs, one such folder receives the four XDG variables' folders. TempRegistry points
 * NV_REGISTRY_DIR at its own folder and calls NvRegistryReset after setting the variable and
 * before restoring it. Folder lookups take an environment variable first and a fallback otherwise.
 */
#include "TempDir.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include <nvplatform/registry.h>

namespace nvtest {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // Tries up to 100 random names. create_directory returns false when the name already exists,
    // so a clash moves on to another name, and the constructor throws only after 100 clashes.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("nvtest-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, so a destructor never throws
    // and a folder left behind is ignored.
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Every test program runs with XDG folders of its own, so no test reads the
// developer's settings or writes into them.
struct PrivateXdgFolders {
    TempDir root;
    PrivateXdgFolders() {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const std::filesystem::path folder = root.path() / variable;
            std::filesystem::create_directory(folder);
            setenv(variable, folder.c_str(), 1);
        }
    }
};
// This namespace-scope object is built during static initialisation, before main. Its folder lives
// until the program exits.
const PrivateXdgFolders privateXdgFolders;

}  // namespace

TempRegistry::TempRegistry() {
    // hadPrevious_ tells an unset variable apart from one set to an empty string, so the
    // destructor can either restore the old value or unset it.
    if (const char* old = std::getenv("NV_REGISTRY_DIR")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("NV_REGISTRY_DIR", dir_.str().c_str(), 1);
    NvRegistryReset();
}

TempRegistry::~TempRegistry() {
    NvRegistryReset();
    if (hadPrevious_)
        setenv("NV_REGISTRY_DIR", previous_.c_str(), 1);
    else
        unsetenv("NV_REGISTRY_DIR");
}

// Only an unset variable falls back. A variable set to an empty string gives an empty path, and
// the relative fallbacks resolve against the working directory.
static std::filesystem::path fromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}

std::filesystem::path binDir() { return fromEnv("NV_BIN_DIR", "bin"); }
std::filesystem::path testModulesDir() { return fromEnv("NV_TEST_MODULES_DIR", NV_TEST_MODULES_DIR); }
std::filesystem::path fixturesDir() { return fromEnv("NV_FIXTURES_DIR", "tests/fixtures"); }

}  // namespace nvtest
