#include "StructureCheck.h"

#include <algorithm>
#include <string_view>

#include <nvdoc/NodeTypes.h>

namespace nv::detail {

namespace {

// Whether the node the reader makes of element reads the element's
// children: a text never does, a parameter not when its one child is text
// (or another node that is not an element), an execute not when its one
// child is text.
bool ReadsChildren(TNodeType kind, pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    const bool single = first && !first.next_sibling();
    switch (kind) {
    case ntText:
    case ntComment: return false;
    case ntParameter: return !single || first.type() == pugi::node_element;
    case ntExecute: return !(single && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata));
    default: return true;
    }
}

// The offset just after the element whose "<" is at start, in well-formed
// text: comments, CDATA sections, instructions and quoted attribute values
// are passed over whole.
size_t ElementEnd(std::string_view text, size_t start) {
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
        if (rest.starts_with("<!--")) p = after(p + 4, "-->");
        else if (rest.starts_with("<![CDATA[")) p = after(p + 9, "]]>");
        else if (rest.starts_with("<?")) p = after(p + 2, "?>");
        else if (rest.starts_with("</")) {
            p = after(p + 2, ">");
            if (--depth == 0) return p;
        } else {
            // A start tag: to its ">", past quoted values.
            char quote = 0;
            size_t q = p + 1;
            for (; q < text.size(); ++q) {
                const char c = text[q];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool empty = q > p && text[q - 1] == '/';
            p = std::min(q + 1, text.size());
            if (!empty) ++depth;
            else if (depth == 0) return p;
        }
    }
    return text.size();
}

struct TFrame {
    pugi::xml_node Node;
    TNodeType Kind;
    bool InForm;
    int Depth;
};

}  // namespace

std::vector<TPlacedProblem> RefuseUnreadable(const TNmlDocument& document, std::string& readable) {
    std::vector<TPlacedProblem> problems;
    auto report = [&](pugi::xml_node node, std::string message) {
        const uint32_t offset = SourceOffsetOf(node);
        problems.push_back({offset == TEdRawNode::kNoSourceOffset ? 0 : offset, TSeverity::Error, std::move(message)});
    };
    // The root node reads the document's children; a node at depth d reads
    // its own children at the reader's depth d + 1.
    std::vector<TFrame> stack{{document.Document(), ntUndefined, false, 0}};
    while (!stack.empty()) {
        const TFrame frame = stack.back();
        stack.pop_back();
        for (pugi::xml_node child = frame.Node.first_child(); child; child = child.next_sibling()) {
            const TNodeType kind = ClassifyXmlNode(child, frame.Kind);
            if (kind == ntUndefined) continue;  // with all it holds
            const int depth = frame.Depth + 1;
            if (kind == ntVisual && !frame.InForm) {
                std::string name;
                for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
                    if (SameTextAscii(a.name(), "NAME")) name = a.value();
                report(child, "visual " + QuoteValue(name) + " is not inside a form; the editor refuses the layout");
                continue;
            }
            if (!ReadsChildren(kind, child)) continue;
            if (depth >= kMaxLoadDepth) {
                report(child, "elements are nested deeper than " + std::to_string(kMaxLoadDepth) +
                                  " levels; the editor refuses the layout");
                continue;
            }
            stack.push_back({child, kind, frame.InForm || kind == ntForm, depth});
        }
    }
    readable = document.Text();
    for (const TPlacedProblem& p : problems) {
        if (p.Offset >= readable.size() || readable[p.Offset] != '<') continue;
        const size_t end = ElementEnd(readable, p.Offset);
        for (size_t i = p.Offset; i < end; ++i)
            if (readable[i] != '\n' && readable[i] != '\r') readable[i] = ' ';
    }
    return problems;
}

}  // namespace nv::detail
