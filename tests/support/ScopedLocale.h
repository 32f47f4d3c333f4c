// Switches the C library to a locale for one test, as a user's environment
// does at start-up, and back afterwards.
#pragma once

#include <clocale>
#include <string>

namespace nvtest {

// The comma-decimal locale the tests run numbers under; scripts/install-deps.sh
// generates it.
inline constexpr const char* kCommaDecimalLocale = "de_DE.UTF-8";

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    // True when the locale exists and is in force.
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

}  // namespace nvtest
