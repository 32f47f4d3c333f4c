// Lines and columns of places in a text, as the editor reports them: lines
// end at LF, CR or CR LF; columns count characters (UTF-8 sequences), a CR
// takes no column, and neither does a byte-order mark at the start. Both are
// 1-based.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace nv {

struct TTextPosition {
    int Line = 1;
    int Column = 1;
};

// The position of one byte offset (offsets past the end count as the end).
TTextPosition TextPositionAt(std::string_view text, size_t offset);

// The starts of a text's lines, for many look-ups in one text. The text must
// outlive the index.
class TLineIndex {
public:
    explicit TLineIndex(std::string_view text);
    TTextPosition At(size_t offset) const;

private:
    std::string_view text_;
    std::vector<size_t> starts_;
};

}  // namespace nv
