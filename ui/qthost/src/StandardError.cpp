#include "nvqthost/StandardError.h"

#include <cerrno>
#include <cstdio>

namespace nvui {

void ReportOnStandardError(const std::string& text) {
    std::string line = program_invocation_short_name;
    line += ": ";
    line.reserve(line.size() + text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line += text[i];
    }
    line += '\n';
    // One write, so reports of several sources do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace nvui
