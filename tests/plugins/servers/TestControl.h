// Behaviour switches and a call log shared by the test servers. Each server
// library exports NvTestSet/NvTestLog/NvTestReset; tests reach them through
// dlsym on the loaded library and steer one call at a time:
//   fail.<Method>=[index]   answer E_FAIL (for every index, or only that one)
//   failcall.<Method>=<n>   answer E_FAIL at the n-th call only (from 0,
//                           counted since the last reset)
//   hr.<Method>=<number>    answer that HRESULT (decimal or 0x...)
//   throw.<Method>          throw a C++ exception out of the method
//   null.<Method>           answer S_OK and leave the text outputs null
//   long.<Method>           answer a text of 100 KiB
//   lasterror=<text>        the text GetLastError answers
#pragma once

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nvplatform/nvtypes.h>

namespace nvtestserver {

struct State {
    std::map<std::string, std::string> settings;
    std::map<std::string, long> calls;
    std::vector<std::string> log;
    std::string logText;
};

inline State& state() {
    static State s;
    return s;
}

inline bool has(const std::string& key) { return state().settings.count(key) != 0; }

inline std::string get(const std::string& key, const std::string& fallback = {}) {
    auto it = state().settings.find(key);
    return it == state().settings.end() ? fallback : it->second;
}

inline long getNumber(const std::string& key, long fallback) {
    auto it = state().settings.find(key);
    return it == state().settings.end() ? fallback : std::strtol(it->second.c_str(), nullptr, 0);
}

inline void log(const std::string& entry) { state().log.push_back(entry); }

// A text of 100 KiB, for hosts that must cut over-long answers.
inline const char* longText() {
    static const std::string text(100 * 1024, 'x');
    return text.c_str();
}

enum class Outcome { Normal, Fail, Null, Long, Other };

// Logs the call and decides how it answers. `index` selects the calls that a
// fail.<Method>=<index> setting applies to.
inline Outcome behave(const std::string& method, HRESULT& hr, long index = -1) {
    log(method);
    const long call = state().calls[method]++;
    if (has("throw." + method)) throw std::runtime_error("thrown by " + method);
    auto fail = state().settings.find("fail." + method);
    const bool failCall = has("failcall." + method) && getNumber("failcall." + method, -1) == call;
    if (failCall ||
        (fail != state().settings.end() && (fail->second.empty() || std::strtol(fail->second.c_str(), nullptr, 0) == index))) {
        hr = E_FAIL;
        state().settings["lasterror"] = method + " failed";
        return Outcome::Fail;
    }
    if (has("hr." + method)) {
        hr = static_cast<HRESULT>(std::strtoul(get("hr." + method).c_str(), nullptr, 0));
        return Outcome::Other;
    }
    hr = S_OK;
    if (has("null." + method)) return Outcome::Null;
    if (has("long." + method)) return Outcome::Long;
    return Outcome::Normal;
}

// Writes the text output unless the outcome says otherwise.
inline void answer(Outcome outcome, const char** out, const char* text) {
    if (!out) return;
    if (outcome == Outcome::Null)
        *out = nullptr;
    else if (outcome == Outcome::Long)
        *out = longText();
    else if (outcome == Outcome::Normal)
        *out = text;
}

}  // namespace nvtestserver

#define NVTEST_CONTROL_EXPORTS                                                                     \
    extern "C" NV_API void NvTestSet(const char* key, const char* value) {                         \
        if (!key) return;                                                                          \
        if (value)                                                                                 \
            nvtestserver::state().settings[key] = value;                                           \
        else                                                                                       \
            nvtestserver::state().settings.erase(key);                                             \
    }                                                                                              \
    extern "C" NV_API const char* NvTestLog(void) {                                                \
        auto& s = nvtestserver::state();                                                           \
        s.logText.clear();                                                                         \
        for (const auto& e : s.log) s.logText += e + "\n";                                         \
        return s.logText.c_str();                                                                  \
    }                                                                                              \
    extern "C" NV_API void NvTestReset(void) {                                                     \
        nvtestserver::state().settings.clear();                                                    \
        nvtestserver::state().calls.clear();                                                       \
        nvtestserver::state().log.clear();                                                         \
    }                                                                                              \
    static_assert(true, "")
