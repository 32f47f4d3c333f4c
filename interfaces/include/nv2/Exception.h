// The one base of the system's exceptions: a kind name and a message text.
// The global exception report shows both; nothing of it crosses the C ABI.
#pragma once

#include <stdexcept>
#include <string>

namespace nv {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual const char* kindName() const noexcept { return "Exception"; }
    std::string message() const { return what(); }
};

}  // namespace nv
