#include "UnreadElements.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace nv::detail {

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The offset just after the first `end` at or after from; the text's end
// when there is none.
size_t After(std::string_view text, size_t from, std::string_view end) {
    const size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The offset of the ">" that closes the markup starting at from, skipping
// quoted values (they may hold ">").
size_t TagEnd(std::string_view text, size_t from) {
    for (size_t p = from; p < text.size(); ++p) {
        const char c = text[p];
        if (c == '>') return p;
        if (c == '"' || c == '\'') {
            const size_t close = text.find(c, p + 1);
            if (close == std::string_view::npos) return text.size();
            p = close;
        }
    }
    return text.size();
}

struct TOpen {
    bool Read;
    TNodeType Kind;
};

// Calls onTag(offset) for every start tag and onEnd() for every end tag of
// the well-formed text, skipping comments, CDATA sections, processing
// instructions and the document type (they may hold "<").
template <typename OnTag, typename OnEnd>
void ScanTags(std::string_view text, OnTag&& onTag, OnEnd&& onEnd) {
    const char* const begin = text.data();
    for (size_t p = 0; p < text.size();) {
        const void* lt = std::memchr(begin + p, '<', text.size() - p);
        if (!lt) return;
        p = size_t(static_cast<const char*>(lt) - begin);
        const char next = p + 1 < text.size() ? text[p + 1] : '\0';
        if (next == '!') {
            const std::string_view rest = text.substr(p);
            if (rest.starts_with("<!--"))
                p = After(text, p + 4, "-->");
            else if (rest.starts_with("<![CDATA["))
                p = After(text, p + 9, "]]>");
            else
                p = TagEnd(text, p + 2) + 1;  // the document type
        } else if (next == '?') {
            p = After(text, p + 2, "?>");
        } else if (next == '/') {
            onEnd();
            p = TagEnd(text, p + 2) + 1;
        } else {
            p = onTag(p);
        }
    }
}

}  // namespace

void FindUnreadElements(std::string_view text, const std::vector<TReadNode>& read,
                        const std::vector<uint32_t>& reported, std::vector<TPlacedProblem>& out) {
    // Most layouts hold no element the reader leaves out: when the start
    // tags are as many as the elements read, there is nothing to find.
    size_t readElements = 0;
    for (const TReadNode& node : read) {
        const char next = node.Offset + 1 < text.size() ? text[node.Offset + 1] : '!';
        readElements += next != '!' && next != '?';
    }
    size_t tags = 0;
    ScanTags(
        text,
        [&](size_t p) {
            ++tags;
            return p + 1;
        },
        [] {});
    if (tags == readElements) return;

    // The document itself is read; its children are looked up like any.
    std::vector<TOpen> open{{true, ntUndefined}};
    size_t next = 0;  // the first read node not before the scan
    ScanTags(
        text,
        [&](size_t p) {
            const size_t end = TagEnd(text, p + 1);
            const bool empty = end < text.size() && end > p && text[end - 1] == '/';
            while (next < read.size() && read[next].Offset < p) ++next;
            const bool isRead = next < read.size() && read[next].Offset == p;
            const TOpen parent = open.back();
            // Only the outermost element of a subtree left out is told.
            if (!isRead && parent.Read && !std::binary_search(reported.begin(), reported.end(), uint32_t(p))) {
                size_t nameEnd = p + 1;
                while (nameEnd < end && !IsXmlSpace(text[nameEnd]) && text[nameEnd] != '/') ++nameEnd;
                const std::string element = "element <" + std::string(text.substr(p + 1, nameEnd - p - 1)) + ">";
                out.push_back({uint32_t(p), TSeverity::Warning,
                               parent.Kind == ntText
                                   ? element + " inside <text> is not read; it is dropped when the layout is saved"
                                   : element + " is not part of NML; it is dropped when the layout is saved"});
            }
            if (!empty) open.push_back({isRead, isRead ? read[next].Kind : ntUndefined});
            return end + 1;
        },
        [&] {
            if (open.size() > 1) open.pop_back();
        });
}

}  // namespace nv::detail
