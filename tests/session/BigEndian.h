// The 32-bit big-endian numbers of PNG chunk headers, read from the bytes of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sessiontest {

inline uint32_t BigEndian(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

}  // namespace sessiontest
