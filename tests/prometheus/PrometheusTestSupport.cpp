#include "PrometheusTestSupport.h"

#include <filesystem>
#include <fstream>

namespace nvtest {

bool NetworkThreadRunning() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "nv-prometheus") return true;
    }
    return false;
}

}  // namespace nvtest
