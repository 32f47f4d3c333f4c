// Name comparison of the registry: ASCII letters compare by their upper-case
// form (so the order matches the one Windows users know), every other byte by
// its value. Names keep the spelling they were created with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nvreg {

inline unsigned char foldName(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline int compareNames(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = foldName(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldName(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareNames(a, b) == 0;
}

struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return compareNames(a, b) < 0; }
};

}  // namespace nvreg
