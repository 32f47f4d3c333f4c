#include "nvdoc/TextPosition.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace nv {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The column of offset on the line starting at lineStart.
int ColumnOf(std::string_view text, size_t lineStart, size_t offset) {
    if (lineStart == 0 && text.substr(0, kBom.size()) == kBom) lineStart = std::min(kBom.size(), offset);
    size_t column = 1;
    for (size_t i = lineStart; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80 && c != '\r') ++column;
    }
    return int(std::min<size_t>(column, INT_MAX));
}

// Where the line after the line end at i starts, or 0 when text[i] ends no
// line (a CR followed by LF: the LF ends it).
size_t NextLineStart(std::string_view text, size_t i) {
    if (text[i] == '\n') return i + 1;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return i + 1;
    return 0;
}

}  // namespace

TTextPosition TextPositionAt(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (const size_t next = NextLineStart(text, i)) {
            ++line;
            lineStart = next;
        }
    }
    return {int(std::min<size_t>(line, INT_MAX)), ColumnOf(text, lineStart, offset)};
}

TLineIndex::TLineIndex(std::string_view text) : text_(text) {
    starts_.push_back(0);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        // Most bytes are neither: skip to the next line feed or return.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t((lf ? lf : end) - p)));
        p = cr ? cr : lf;
        if (!p) break;
        if (const size_t next = NextLineStart(text, size_t(p - begin))) starts_.push_back(next);
    }
}

TTextPosition TLineIndex::At(size_t offset) const {
    offset = std::min(offset, text_.size());
    // The last line start at or before offset.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const size_t line = size_t(it - starts_.begin());
    return {int(std::min<size_t>(line, INT_MAX)), ColumnOf(text_, *(it - 1), offset)};
}

}  // namespace nv
