// Temporary folders for tests, and a registry of the test's own.
#pragma once

#include <filesystem>
#include <string>

namespace nvtest {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Points NV_REGISTRY_DIR at a fresh folder for the lifetime of the object, so
// the test reads and writes a registry of its own; restores the old setting.
class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// Folder of the built programs and plug-in modules (bin/), of the plug-in
// modules built for tests only, and of fixtures.
std::filesystem::path binDir();
std::filesystem::path testModulesDir();
std::filesystem::path fixturesDir();

}  // namespace nvtest
