#include "StructureCheck.h"

#include <nvdoc/MarkupExtent.h>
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
        const size_t end = ElementEndAt(readable, p.Offset);
        for (size_t i = p.Offset; i < end; ++i)
            if (readable[i] != '\n' && readable[i] != '\r') readable[i] = ' ';
    }
    return problems;
}

}  // namespace nv::detail
