// The system's own figures, read here independently of the platform layer,
// to compare the plug-in's answers with.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace nvtest {

// Processors listed in /proc/stat ("cpu0", "cpu1", ...).
inline int32_t SystemProcessorCount() {
    std::ifstream stat("/proc/stat");
    std::string line;
    int32_t count = 0;
    while (std::getline(stat, line))
        if (line.size() > 3 && line.compare(0, 3, "cpu") == 0 && std::isdigit(static_cast<unsigned char>(line[3])))
            ++count;
    return count;
}

// Processes: the numeric folders of /proc.
inline double SystemProcessCount() {
    double count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) ++count;
    }
    return count;
}

// Threads: the scheduling entities of /proc/loadavg ("0.10 0.20 0.30 1/234 5678").
inline double SystemThreadCount() {
    std::ifstream loadavg("/proc/loadavg");
    std::string a, b, c, entities;
    loadavg >> a >> b >> c >> entities;
    const auto slash = entities.find('/');
    return slash == std::string::npos ? 0 : std::stod(entities.substr(slash + 1));
}

// Open handles: the file handles in use by /proc/sys/fs/file-nr (allocated minus free).
inline double SystemHandleCount() {
    std::ifstream fileNr("/proc/sys/fs/file-nr");
    double allocated = 0, free = 0;
    fileNr >> allocated >> free;
    return allocated - free;
}

}  // namespace nvtest
