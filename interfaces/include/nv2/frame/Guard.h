// Exception guard for plug-in methods and the plug-in's last-error text.
// Usable on its own, without declaring a server.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <type_traits>

#include <nvplatform/com.h>

namespace nv::frame {

// The text a plug-in hands back from GetLastError. Starts as "No error".
class LastError {
public:
    const char* c_str() const noexcept { return text_.c_str(); }
    const std::string& text() const noexcept { return text_; }
    void set(const char* message) noexcept {
        try {
            text_ = message ? message : "";
        } catch (...) {
            text_.clear();  // keeps a valid (empty) text when memory runs out
        }
    }
    void set(const std::string& message) noexcept { set(message.c_str()); }
    void clear() noexcept { set("No error"); }

private:
    std::string text_ = "No error";
};

namespace detail {
template <typename Body>
HRESULT runBody(Body& body) {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
        body();
        return S_OK;
    } else {
        return static_cast<HRESULT>(body());
    }
}
}  // namespace detail

// Runs body (returning HRESULT or nothing, which means S_OK); any exception
// becomes E_FAIL and never crosses the plug-in boundary.
template <typename Body>
HRESULT guard(Body&& body) noexcept {
    try {
        return detail::runBody(body);
    } catch (...) {
        return E_FAIL;
    }
}

// As above, and keeps the exception's message in lastError.
template <typename Body>
HRESULT guard(LastError& lastError, Body&& body) noexcept {
    try {
        return detail::runBody(body);
    } catch (const std::bad_alloc&) {
        lastError.set("Out of memory");
    } catch (const std::exception& e) {
        lastError.set(e.what());
    } catch (...) {
        lastError.set("Unknown error");
    }
    return E_FAIL;
}

}  // namespace nv::frame
