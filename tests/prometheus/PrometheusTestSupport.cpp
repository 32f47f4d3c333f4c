/*
 * Implements two test helpers. One scans this process's threads for one named nv-prometheus. The
 * other is ScopedConfigHome, which points XDG_CONFIG_HOME at a test folder, creates
 * vorletted/prometheus inside it for credentials files, and restores or unsets the previous value
 * when it is destroyed.
 */
#include "PrometheusTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace nvtest {

bool NetworkThreadRunning() {
    std::error_code error;
    // The error_code overload makes an unreadable /proc/self/task yield false instead of throwing.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "nv-prometheus") return true;
    }
    return false;
}

ScopedConfigHome::ScopedConfigHome(const std::filesystem::path& folder) : folder_(folder / "vorletted" / "prometheus") {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::filesystem::create_directories(folder_);
}

ScopedConfigHome::~ScopedConfigHome() {
    if (hadPrevious_)
        ::setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

std::string ScopedConfigHome::WriteCredentials(const std::string& name, const std::string& text,
                                               unsigned mode) const {
    const std::string file = (folder_ / name).string();
    std::ofstream(file) << text;
    ::chmod(file.c_str(), mode);
    return file;
}

}  // namespace nvtest
