// The reading of NML as a walk over a DOM (pugixml's, through TNmlDocument),
// element by element, as the editor once read: the reference the one-pass
// reader is held against. Both sides are written as the same plain listing
// of the nodes a headless reading gives (kind, the name where the file gives
// it, the values read), or the message of the error that stopped it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include <nvdoc/Conversions.h>
#include <nvdoc/Nodes.h>
#include <nvdoc/Tree.h>

namespace domref {

using namespace nv;

// Stop messages of the walk; the fuzz target compares them with the reader's messages character
// for character.
inline const char* const kNoParentForm =
    "Theoretical Error - Visual node has no parent form\r\nLocation: TEdVisualNode.SetupSelf";
inline const char* const kTooDeep = "Elements are nested deeper than 1000 levels";

// Thrown from anywhere in the walk to end it; only Read catches it.
struct TStop {
    std::string Message;
};

// One line of the listing: depth, kind and the node's values, each quoted.
inline void Line(std::string& out, int depth, TNodeType kind, const std::vector<std::string>& values) {
    out.append(size_t(depth) * 2, ' ');
    out += NodeTypeName(kind);
    for (const std::string& v : values) {
        out += " [";
        for (unsigned char c : v) {
            if (c < 0x20 || c == '\\' || c == ']') {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(c));
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += ']';
    }
    out += '\n';
}

// ---------------------------------------------------------------- the DOM side

class TDomReader {
public:
    // The listing of the document, or the message of the error it stops at.
    std::string Read(pugi::xml_node document) {
        try {
            // The document is listed at depth 0 under "#document", and its children start at depth
            // 1.
            Line(out_, 0, ntUndefined, {"#document"});
            LoadChildren(document, ntUndefined, 1);
        } catch (const TStop& stop) {
            return "stopped: " + stop.Message;
        }
        return out_;
    }

private:
    // Element names come from the node, while CDATA and comment nodes get DOM-style names.
    static std::string DomName(pugi::xml_node n) {
        switch (n.type()) {
        case pugi::node_cdata: return "#cdata-section";
        case pugi::node_comment: return "#comment";
        default: return n.name();
        }
    }
    static bool IsText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }
    // True only for exactly one child that is text or CDATA; otherwise value is not touched.
    static bool SingleText(pugi::xml_node e, std::string& value) {
        pugi::xml_node first = e.first_child();
        if (!first || first.next_sibling() || !IsText(first)) return false;
        value = first.value();
        return true;
    }
    // The name is compared upper-cased, so "form" and "Form" both give ntForm. An unknown name
    // gives ntUndefined, which LoadChildren skips along with its whole subtree.
    static TNodeType Classify(const char* name) {
        static const struct {
            const char* Upper;
            TNodeType Kind;
        } kVocabulary[] = {{"NML", ntNML},         {"FORM", ntForm},         {"VISUAL", ntVisual},
                           {"TEXT", ntText},       {"CONTENT", ntContent},   {"PARAMETERS", ntParameterBlock},
                           {"SENSOR", ntSensor},   {"EVENTS", ntEvents},     {"EVENTHANDLER", ntEventHandler},
                           {"ACTION", ntAction},   {"EXECUTE", ntExecute},   {"DISPLAY", ntDisplay}};
        for (const auto& v : kVocabulary)
            if (UpperCaseAscii(name) == v.Upper) return v.Kind;
        return ntUndefined;
    }
    // The value of the last attribute of that name (ignoring case); absent
    // gives fallback.
    static std::string Attribute(pugi::xml_node e, const char* upper, const std::string& fallback = std::string()) {
        std::string value = fallback;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            if (UpperCaseAscii(a.name()) == upper) value = a.value();
        return value;
    }

    void LoadChildren(pugi::xml_node element, TNodeType owner, int depth) {
        // loads_ counts the LoadChildren calls still open; the 1001st nested one stops the walk.
        if (++loads_ > 1000) throw TStop{kTooDeep};
        for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling()) {
            // Plain text is never listed on its own; only its parent reads it.
            if (n.type() == pugi::node_pcdata) continue;
            TNodeType kind = ntUndefined;
            // Inside a parameter block, every non-text child is a parameter: elements, comments,
            // CDATA and any other node type.
            if (owner == ntParameterBlock) kind = ntParameter;
            else if (n.type() == pugi::node_element) kind = Classify(n.name());
            else if (n.type() == pugi::node_comment) kind = ntComment;
            if (kind != ntUndefined) Setup(n, kind, depth);
        }
        --loads_;
    }

    void Setup(pugi::xml_node e, TNodeType kind, int depth) {
        // kinds_ is the stack of kinds being set up, ending with this node's own.
        kinds_.push_back(kind);
        std::string value;
        switch (kind) {
        case ntDisplay:
        case ntContent:
        case ntEvents:
            Line(out_, depth, kind, {DomName(e)});
            LoadChildren(e, kind, depth + 1);
            break;
        case ntNML:
            Line(out_, depth, kind, {Attribute(e, "VERSION")});
            LoadChildren(e, kind, depth + 1);
            break;
        case ntForm:
            Line(out_, depth, kind, {Attribute(e, "NAME")});
            LoadChildren(e, kind, depth + 1);
            break;
        case ntVisual: {
            bool form = false;
            // Only ancestors are checked (the last entry is this node), and any FORM above counts,
            // so FORM > DISPLAY > VISUAL passes.
            for (size_t i = 0; i + 1 < kinds_.size(); ++i) form = form || kinds_[i] == ntForm;
            if (!form) throw TStop{kNoParentForm};
            Line(out_, depth, kind, {Attribute(e, "NAME")});
            LoadChildren(e, kind, depth + 1);
            break;
        }
        case ntParameterBlock:
            Line(out_, depth, kind, {});
            LoadChildren(e, kind, depth + 1);
            break;
        case ntParameter: {
            pugi::xml_node first = e.first_child();
            // A value is taken only from a single text child. Children are loaded when there are
            // several, or when the single child is an element. An empty parameter still calls
            // LoadChildren, which lists nothing but counts toward the depth limit.
            const bool single = first && !first.next_sibling();
            if (single && IsText(first)) value = first.value();
            Line(out_, depth, kind, {DomName(e), value});
            if (!single || first.type() == pugi::node_element) LoadChildren(e, kind, depth + 1);
            break;
        }
        case ntText:
            SingleText(e, value);
            Line(out_, depth, kind, {value});
            break;
        case ntSensor: {
            // "CPU.Usage.X" gives plugin "CPU" and sensor "Usage". A name without a dot is all
            // plugin, with an empty sensor.
            const std::string name = Attribute(e, "NAME");
            const size_t dot = name.find('.');
            std::string plugin = name, sensor;
            if (dot != std::string::npos) {
                plugin = name.substr(0, dot);
                const size_t dot2 = name.find('.', dot + 1);
                sensor = name.substr(dot + 1, dot2 == std::string::npos ? std::string::npos : dot2 - dot - 1);
            }
            // Only "yes" in any case is dedicated, and UPDATE defaults to "1".
            const bool dedicated = UpperCaseAscii(Attribute(e, "DEDICATED")) == "YES";
            Line(out_, depth, kind,
                 {plugin, sensor, Attribute(e, "UPDATE", "1"), dedicated ? "yes" : "no", Attribute(e, "ID")});
            LoadChildren(e, kind, depth + 1);
            break;
        }
        case ntEventHandler:
            Line(out_, depth, kind, {Attribute(e, "TRIGGER")});
            LoadChildren(e, kind, depth + 1);
            break;
        case ntAction:
            Line(out_, depth, kind, {Attribute(e, "MODIFIER")});
            LoadChildren(e, kind, depth + 1);
            break;
        case ntExecute: {
            // As with parameters, children are walked only when the content is not a single text.
            const bool text = SingleText(e, value);
            Line(out_, depth, kind, {value});
            if (!text) LoadChildren(e, kind, depth + 1);
            break;
        }
        case ntComment: Line(out_, depth, kind, {e.value()}); break;
        default: break;
        }
        // The kind is popped after the children, so siblings do not count it as an ancestor.
        kinds_.pop_back();
    }

    std::string out_;
    std::vector<TNodeType> kinds_;
    int loads_ = 0;
};

// ---------------------------------------------------------------- the tree side

inline void ListNode(std::string& out, const TEdRawNode& n, int depth) {
    // Lists the same values in the same order as Setup, so equal trees give equal listings. Each
    // cast relies on NodeType matching the node's class.
    const TNodeType kind = n.NodeType();
    switch (kind) {
    case ntDisplay:
    case ntContent:
    case ntEvents: Line(out, depth, kind, {n.FName}); break;
    case ntNML: Line(out, depth, kind, {static_cast<const TEdNMLNode&>(n).FVersion}); break;
    case ntForm: Line(out, depth, kind, {static_cast<const TEdFormNode&>(n).FFormName}); break;
    case ntVisual: Line(out, depth, kind, {static_cast<const TEdVisualNode&>(n).FPluginName}); break;
    case ntParameterBlock: Line(out, depth, kind, {}); break;
    case ntParameter: Line(out, depth, kind, {n.FName, static_cast<const TEdParameterNode&>(n).FValue}); break;
    case ntText: Line(out, depth, kind, {static_cast<const TEdTextNode&>(n).FText}); break;
    case ntSensor: {
        const auto& s = static_cast<const TEdSensorNode&>(n);
        Line(out, depth, kind, {s.FPluginName, s.FSensorName, s.FUpdate, s.FDedicated ? "yes" : "no", s.FID});
        break;
    }
    case ntEventHandler: Line(out, depth, kind, {static_cast<const TEdEventHandlerNode&>(n).FTrigger}); break;
    case ntAction: Line(out, depth, kind, {static_cast<const TEdActionNode&>(n).FModifier}); break;
    case ntExecute: Line(out, depth, kind, {static_cast<const TEdExecuteNode&>(n).FCommand}); break;
    case ntComment: Line(out, depth, kind, {static_cast<const TEdCommentNode&>(n).FText}); break;
    // Kinds without their own fields are listed by FName.
    default: Line(out, depth, kind, {n.FName}); break;
    }
    // Children are listed in index order, one level deeper.
    for (int i = 0; i < n.ChildCount(); ++i) ListNode(out, *n.GetChild(i), depth + 1);
}

// Gives an empty string when the tree has no root; otherwise the root is listed at depth 0, as
// Read lists the document.
inline std::string ListTree(const TedNV2Tree& tree) {
    std::string out;
    if (tree.Root()) ListNode(out, *tree.Root(), 0);
    return out;
}

}  // namespace domref
