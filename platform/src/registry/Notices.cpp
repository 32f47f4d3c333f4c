#include "Notices.hpp"

#include <cstdio>
#include <deque>
#include <mutex>

namespace nvreg {
namespace {

// A bound, so a file damaged again and again by another program cannot
// make the list grow without end; the newest are the ones kept.
constexpr std::size_t kMaxKept = 16;

struct Kept {
    std::mutex mutex;
    std::deque<std::string> notices;
};

Kept& kept() {
    static Kept instance;
    return instance;
}

}  // namespace

void notice(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (k.notices.size() >= kMaxKept) k.notices.pop_front();
    k.notices.push_back(text);
}

std::optional<std::string> takeNotice(std::size_t room, std::size_t& needed) {
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    needed = k.notices.empty() ? 0 : k.notices.front().size() + 1;
    if (k.notices.empty() || needed > room) return std::nullopt;
    std::string text = std::move(k.notices.front());
    k.notices.pop_front();
    return text;
}

void forgetNotices() {
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.notices.clear();
}

}  // namespace nvreg
