/*
 * Finds where a piece of markup ends in raw text without parsing it. StartTagEndAt finds the end
 * of one start tag, and ElementEndAt finds the end of a whole element by counting nested tags.
 * Both answer the offset just past the closing ">", or the text's size when the markup never
 * closes.
 */
#include "nvdoc/MarkupExtent.h"

#include <algorithm>

namespace nv {

// start is the "<"; a ">" inside quotes is skipped, so for <a b=">"> starting at 0 the answer is
// 9.
size_t StartTagEndAt(std::string_view text, size_t start) {
    char quote = 0;
    for (size_t q = start + 1; q < text.size(); ++q) {
        const char c = text[q];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return q + 1;
        }
    }
    return text.size();
}

size_t ElementEndAt(std::string_view text, size_t start) {
    const auto after = [&](size_t from, std::string_view close) {
        const size_t at = text.find(close, from);
        return at == std::string_view::npos ? text.size() : at + close.size();
    };
    int depth = 0;
    size_t p = start;
    while (p < text.size()) {
        p = text.find('<', p);
        if (p == std::string_view::npos) return text.size();
        const std::string_view rest = text.substr(p);
        if (rest.starts_with("<!--")) {
            p = after(p + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            p = after(p + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            p = after(p + 2, "?>");
        } else if (rest.starts_with("</")) {
            p = after(p + 2, ">");
            if (--depth == 0) return p;
        } else {
            const size_t end = StartTagEndAt(text, p);
            // A start tag ending in "/>" opens nothing, and one at depth 0 is the whole element.
            const bool empty = end >= 2 && text[end - 1] == '>' && text[end - 2] == '/';
            p = end;
            if (!empty) ++depth;
            else if (depth == 0) return p;
        }
    }
    return text.size();
}

}  // namespace nv
