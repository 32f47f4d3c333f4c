#include "nvchecks/Problem.hpp"

#include <cstdio>

namespace nv {

const char* SeverityName(TSeverity severity) { return severity == TSeverity::Error ? "error" : "warning"; }

std::string QuoteValue(std::string_view value) {
    constexpr size_t kMaxCharacters = 60;
    std::string out = "\"";
    size_t characters = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if ((c & 0xC0) != 0x80 && ++characters > kMaxCharacters) {
            out += "...";
            break;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace nv
