// The boundary with plug-in code: every call goes through Guarded, every answer
// is copied through these holders, so no answer of a plug-in can crash the host.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <nvplatform/com.h>

namespace nv::detail {

// Longest text copied from one plug-in answer; longer texts are cut.
inline constexpr size_t kMaxPlugInText = 64 * 1024;
// Largest count of entries (sensors, information entries, parameters) taken
// from a plug-in; a larger count is a broken answer.
inline constexpr int32_t kMaxPlugInCount = 65536;
// Most entries one plug-in's description may hold, its sensors, information
// entries and parameters of every sensor together: reading and listing a
// description costs time in proportion, and a plug-in past this is refused.
inline constexpr int64_t kMaxPlugInDescription = 65536;
// Also: a null text answered with success is an empty text (OutText::Copy).

// Runs one plug-in call; an exception thrown inside the plug-in counts as E_FAIL.
template <typename Call>
HRESULT Guarded(Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return E_FAIL;
    }
}

// An out text: preset to null (or a given text), copied at once after the call.
struct OutText {
    const char* Ptr = nullptr;
    OutText() = default;
    explicit OutText(const char* preset) : Ptr(preset) {}
    const char** operator&() { return &Ptr; }
    bool IsNull() const { return Ptr == nullptr; }
    // The text, cut at kMaxPlugInText; empty for null.
    std::string Copy() const { return Ptr ? std::string(Ptr, strnlen(Ptr, kMaxPlugInText)) : std::string(); }
};

// A byte or word out-parameter. The plug-in gets a pointer into an 8-byte
// buffer, so one that writes a wider integer than the contract says damages
// nothing of the host; the host reads exactly the contract's width.
template <typename T>
struct OutSmall {
    alignas(8) unsigned char Buffer[8] = {};
    explicit OutSmall(T preset = 0) { std::memcpy(Buffer, &preset, sizeof(T)); }
    T* operator&() { return reinterpret_cast<T*>(Buffer); }
    T Value() const {
        T v;
        std::memcpy(&v, Buffer, sizeof(T));
        return v;
    }
};
using OutByte = OutSmall<uint8_t>;
using OutWord = OutSmall<uint16_t>;

}  // namespace nv::detail
