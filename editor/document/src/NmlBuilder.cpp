// The NML reader's scan: one pass over the text checks it and makes the
// nodes it describes. Which nodes, and what each one reads, follows the
// reading of a DOM element by element (LoadChildren and SetupSelf of each
// class): the names of the vocabulary, parameters for every child of a
// parameter block, text values from an element's one text child, comments;
// unknown elements are skipped with everything in them. Values are decoded
// as a DOM parser decodes them: references replaced, line ends made line
// feeds, and white space in attribute values made blanks.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NodeFactory.h"
#include "ReadNodes.h"
#include "XmlScanner.h"
#include "nvdoc/Conversions.h"
#include "nvdoc/Tree.h"

namespace nv {

TReadNodes::~TReadNodes() {
    for (TReadEntry& e : Entries)
        if (e.Node) TNodeDelete()(std::exchange(e.Node, nullptr));
}

namespace detail {

namespace {

using xml::uchar;

// name (ASCII letters in any case) equals upper, an upper-case literal.
template <size_t N>
inline bool NameIs(const uchar* name, size_t size, const char (&upper)[N]) {
    if (size != N - 1) return false;
    for (size_t i = 0; i < size; ++i)
        if ((name[i] | 0x20) != (uchar(upper[i]) | 0x20)) return false;
    return true;
}

// The kind of node an element's name gives (ntUndefined: not in the
// vocabulary). Every letter of the vocabulary is a letter, so folding case
// with 0x20 cannot match any other character.
TNodeType Classify(const uchar* n, size_t size) {
    switch (size) {
    case 3: return NameIs(n, size, "NML") ? ntNML : ntUndefined;
    case 4:
        if (NameIs(n, size, "FORM")) return ntForm;
        if (NameIs(n, size, "TEXT")) return ntText;
        return ntUndefined;
    case 6:
        switch (n[0] | 0x20) {
        case 'v': return NameIs(n, size, "VISUAL") ? ntVisual : ntUndefined;
        case 's': return NameIs(n, size, "SENSOR") ? ntSensor : ntUndefined;
        case 'e': return NameIs(n, size, "EVENTS") ? ntEvents : ntUndefined;
        case 'a': return NameIs(n, size, "ACTION") ? ntAction : ntUndefined;
        default: return ntUndefined;
        }
    case 7:
        switch (n[0] | 0x20) {
        case 'c': return NameIs(n, size, "CONTENT") ? ntContent : ntUndefined;
        case 'd': return NameIs(n, size, "DISPLAY") ? ntDisplay : ntUndefined;
        case 'e': return NameIs(n, size, "EXECUTE") ? ntExecute : ntUndefined;
        default: return ntUndefined;
        }
    case 10: return NameIs(n, size, "PARAMETERS") ? ntParameterBlock : ntUndefined;
    case 12: return NameIs(n, size, "EVENTHANDLER") ? ntEventHandler : ntUndefined;
    default: return ntUndefined;
    }
}

// ---------------------------------------------------------------- values

// What a raw span holds: character data (references, line ends), an
// attribute value (references, line ends and white space made blanks), or a
// comment or CDATA section (line ends only).
enum class TValue { Text, Attribute, Raw };

// Appends the character of a (well-formed) reference at amp; answers the
// place after its ";".
const uchar* AppendReference(std::string& out, const uchar* amp) {
    const uchar* p = amp + 1;
    if (*p == '#') {
        ++p;
        const bool hex = *p == 'x';
        if (hex) ++p;
        uint32_t cp = 0;
        for (; *p != ';'; ++p) {
            const uint32_t d = *p <= '9' ? uint32_t(*p - '0') : uint32_t((*p | 0x20) - 'a' + 10);
            cp = cp * (hex ? 16 : 10) + d;
        }
        AppendUtf8(out, cp);
        return p + 1;
    }
    switch (p[0]) {
    case 'a':
        if (p[1] == 'm') {
            out += '&';
            return p + 4;  // amp;
        }
        out += '\'';
        return p + 5;  // apos;
    case 'l': out += '<'; return p + 3;   // lt;
    case 'g': out += '>'; return p + 3;   // gt;
    default: out += '"'; return p + 5;    // quot;
    }
}

bool NeedsDecoding(const uchar* b, const uchar* e, TValue kind) {
    for (const uchar* p = b; p < e; ++p) {
        const uchar c = *p;
        if (c == '\r') return true;
        if (kind != TValue::Raw && c == '&') return true;
        if (kind == TValue::Attribute && (c == '\t' || c == '\n')) return true;
    }
    return false;
}

void AppendDecoded(std::string& out, const uchar* b, const uchar* e, TValue kind) {
    const uchar* run = b;
    auto flush = [&](const uchar* to) { out.append(reinterpret_cast<const char*>(run), size_t(to - run)); };
    for (const uchar* p = b; p < e;) {
        const uchar c = *p;
        if (c == '&' && kind != TValue::Raw) {
            flush(p);
            p = run = AppendReference(out, p);
        } else if (c == '\r') {
            flush(p);
            out += kind == TValue::Attribute ? ' ' : '\n';
            p += p + 1 < e && p[1] == '\n' ? 2 : 1;
            run = p;
        } else if (kind == TValue::Attribute && (c == '\t' || c == '\n')) {
            flush(p);
            out += ' ';
            run = ++p;
        } else {
            ++p;
        }
    }
    flush(e);
}

// field := [b, e) for a field that is empty, as every field of a node being
// read is at first: the string is made in place by a constructor the compiler
// expands here (a short value is copied without a call into the library).
void SetEmpty(std::string& field, const uchar* b, const uchar* e) {
    std::destroy_at(&field);  // an empty string owns nothing
    try {
        std::construct_at(&field, b, e);
    } catch (...) {
        std::construct_at(&field);
        throw;
    }
}

// field := the decoded value of [b, e): copied once, straight from the text.
void Assign(std::string& field, const uchar* b, const uchar* e, TValue kind) {
    if (!NeedsDecoding(b, e, kind)) {
        if (field.empty())
            SetEmpty(field, b, e);
        else
            field.assign(reinterpret_cast<const char*>(b), size_t(e - b));
        return;
    }
    field.clear();
    AppendDecoded(field, b, e, kind);
}

// The decoded value, viewing the text itself when nothing needs decoding.
std::string_view View(const uchar* b, const uchar* e, TValue kind, std::string& scratch) {
    if (!NeedsDecoding(b, e, kind)) return {reinterpret_cast<const char*>(b), size_t(e - b)};
    scratch.clear();
    AppendDecoded(scratch, b, e, kind);
    return scratch;
}

// ---------------------------------------------------------------- the sink

class TNodeBuilder {
public:
    TNodeBuilder(std::string_view text, TReadTarget target, TedNV2Tree* tree, TEdRawNode* owner, TReadNodes& out)
        : base_(reinterpret_cast<const uchar*>(text.data())),
          target_(target),
          tree_(tree),
          owner_(owner),
          entries_(out.Entries) {
        stack_.resize(16);
        top_ = stack_.data();
        *top_ = TFrame{};
        top_->Mode = target == TReadTarget::Document ? mLoad : mOutside;
    }

    void StartElement(const uchar* name, size_t size) {
        TFrame& up = *top_;
        Count(up, cElement, nullptr, nullptr);
        TNodeType kind = ntUndefined;
        switch (up.Mode) {
        case mLoad:
        case mParameter:
        case mExecute: kind = Classify(name, size); break;
        case mBlock: kind = ntParameter; break;
        case mOutside:
            // The wrapper of a fragment: its children are the nodes.
            Push(target_ == TReadTarget::FragmentOfParameters ? mBlock : mLoad);
            return;
        case mText:
        case mSkip: break;
        }
        if (kind == ntUndefined) {
            Push(mSkip);
            return;
        }
        TEdRawNode* node = Make(kind, up, name - 1);
        TFrame& frame = Push(kind == ntParameterBlock ? mBlock
                             : kind == ntParameter    ? mParameter
                             : kind == ntExecute      ? mExecute
                             : kind == ntText         ? mText
                                                      : mLoad);
        frame.Node = node;
        frame.Entry = uint32_t(entries_.size() - 1);
        // Display, content and events keep the name as spelled (the class
        // gave them the usual spelling already); a parameter is named so.
        switch (kind) {
        case ntDisplay:
        case ntContent:
        case ntEvents:
            if (node->FName.size() != size || std::memcmp(node->FName.data(), name, size) != 0)
                node->FName.assign(reinterpret_cast<const char*>(name), size);
            break;
        case ntParameter: SetEmpty(node->FName, name, name + size); break;
        default: break;
        }
    }

    void Attribute(const uchar* name, size_t size, const uchar* value, const uchar* end) {
        TEdRawNode* node = top_->Node;
        if (!node) return;
        // When an element spells an attribute twice, the last one wins.
        switch (node->NodeType()) {
        case ntNML:
            if (NameIs(name, size, "VERSION"))
                Assign(static_cast<TEdNMLNode*>(node)->FVersion, value, end, TValue::Attribute);
            break;
        case ntForm:
            if (NameIs(name, size, "NAME"))
                Assign(static_cast<TEdFormNode*>(node)->FFormName, value, end, TValue::Attribute);
            break;
        case ntVisual:
            if (NameIs(name, size, "NAME"))
                Assign(static_cast<TEdVisualNode*>(node)->FPluginName, value, end, TValue::Attribute);
            break;
        case ntSensor: SensorAttribute(*static_cast<TEdSensorNode*>(node), name, size, value, end); break;
        case ntEventHandler:
            if (NameIs(name, size, "TRIGGER"))
                Assign(static_cast<TEdEventHandlerNode*>(node)->FTrigger, value, end, TValue::Attribute);
            break;
        case ntAction:
            if (NameIs(name, size, "MODIFIER"))
                Assign(static_cast<TEdActionNode*>(node)->FModifier, value, end, TValue::Attribute);
            break;
        default: break;
        }
    }

    void StartTagClosed(bool empty) {
        if (empty) EndElement();
    }

    void EndElement() {
        const TFrame& f = *top_--;
        if (!f.Node) return;
        TReadEntry& entry = entries_[f.Entry];
        uint16_t made = f.Made;
        const bool oneText = f.Count == 1 && (f.First == cText || f.First == cCData);
        switch (f.Mode) {
        case mParameter:
            if (oneText) {
                AssignValue(static_cast<TEdParameterNode*>(f.Node)->FValue, f);
                entry.Load = false;
                entry.Inert = true;
            } else if (f.Count == 1 && (f.First == cComment || f.First == cInstruction)) {
                // Neither a value nor children: the comment read for it goes.
                entry.Load = false;
                entry.Inert = true;
                while (entries_.size() > size_t(f.Entry) + 1) {
                    TNodeDelete()(entries_.back().Node);
                    entries_.pop_back();
                }
                made = 0;
            }
            break;
        case mExecute:
            if (oneText) {
                AssignValue(static_cast<TEdExecuteNode*>(f.Node)->FCommand, f);
                entry.Load = false;
                entry.Inert = true;
            }
            break;
        case mText:
            if (oneText) AssignValue(static_cast<TEdTextNode*>(f.Node)->FText, f);
            entry.Load = false;
            break;
        default: break;
        }
        entry.Children = made;
        entry.Descendants = uint32_t(entries_.size() - f.Entry - 1);
    }

    void Text(const uchar* b, const uchar* e) { Count(*top_, cText, b, e); }

    void CData(const uchar* b, const uchar* e) {
        TFrame& f = *top_;
        Count(f, cCData, b, e);
        if (f.Mode == mBlock) LeafParameter(f, "#cdata-section", 14, b - 9);
    }

    void Comment(const uchar* b, const uchar* e) {
        TFrame& f = *top_;
        Count(f, cComment, b, e);
        switch (f.Mode) {
        case mLoad:
        case mParameter:
        case mExecute: {
            auto* comment = static_cast<TEdCommentNode*>(Make(ntComment, f, b - 4));
            entries_.back().Load = false;
            entries_.back().Inert = true;
            Assign(comment->FText, b, e, TValue::Raw);
            break;
        }
        case mBlock: LeafParameter(f, "#comment", 8, b - 4); break;
        default: break;
        }
    }

    void Instruction(const uchar* target, size_t size) {
        TFrame& f = *top_;
        Count(f, cInstruction, nullptr, nullptr);
        if (f.Mode == mBlock) LeafParameter(f, reinterpret_cast<const char*>(target), size, target - 2);
    }

private:
    // How the children of an element are read.
    enum TMode : uint8_t {
        mLoad,       // by their names (LoadChildren)
        mBlock,      // every child but text is a parameter
        mParameter,  // by their names, unless the one child is text (the value)
        mExecute,    // the same for execute
        mText,       // never: only the one text child is read
        mSkip,       // nothing is read (a skipped element, or inside one)
        mOutside,    // outside the wrapper of a fragment
    };
    enum TChild : uint8_t { cNone, cText, cCData, cComment, cInstruction, cElement };

    struct TFrame {
        // The element's node (null when it makes none); its children's parent.
        TEdRawNode* Node;
        uint32_t Entry;
        TMode Mode;
        // The nodes made for its children (up to kManyChildren).
        uint16_t Made;
        // The element's child nodes as a DOM counts them (up to two), and the
        // first of them.
        uint8_t Count;
        TChild First;
        const uchar* FirstBegin;
        const uchar* FirstEnd;
    };

    static void Count(TFrame& f, TChild kind, const uchar* b, const uchar* e) {
        if (f.Count == 0) {
            f.First = kind;
            f.FirstBegin = b;
            f.FirstEnd = e;
        }
        if (f.Count < 2) ++f.Count;
    }

    TFrame& Push(TMode mode) {
        if (top_ + 1 == stack_.data() + stack_.size()) {
            const size_t at = size_t(top_ - stack_.data());
            stack_.resize(stack_.size() * 2);
            top_ = stack_.data() + at;
        }
        *++top_ = TFrame{};
        top_->Mode = mode;
        return *top_;
    }

    // A node for a child of the element of f, whose markup starts at markup.
    TEdRawNode* Make(TNodeType kind, TFrame& f, const uchar* markup) {
        TNodePtr node = MakeNode(kind, f.Node ? f.Node : owner_, tree_);
        node->SetSourceOffset(uint32_t(markup - base_));
        entries_.push_back({node.get(), 0, true, false, 0});
        if (f.Made < kManyChildren) ++f.Made;
        return node.release();
    }

    // A parameter read from a comment, CDATA section or instruction inside a
    // parameter block: named after the node, with no value; reading it loads
    // its (no) children.
    void LeafParameter(TFrame& f, const char* name, size_t size, const uchar* markup) {
        Make(ntParameter, f, markup)->FName.assign(name, size);
    }

    static void AssignValue(std::string& field, const TFrame& f) {
        Assign(field, f.FirstBegin, f.FirstEnd, f.First == cText ? TValue::Text : TValue::Raw);
    }

    void SensorAttribute(TEdSensorNode& sensor, const uchar* name, size_t size, const uchar* value, const uchar* end) {
        if (NameIs(name, size, "NAME")) {
            // Plug-in and sensor name joined by "."; after a second "." the
            // rest is dropped.
            const std::string_view text = View(value, end, TValue::Attribute, scratch_);
            const size_t dot = text.find('.');
            if (dot == std::string_view::npos) {
                sensor.FPluginName.assign(text);
                sensor.FSensorName.clear();
            } else {
                sensor.FPluginName.assign(text.substr(0, dot));
                const size_t dot2 = text.find('.', dot + 1);
                sensor.FSensorName.assign(
                    text.substr(dot + 1, dot2 == std::string_view::npos ? std::string_view::npos : dot2 - dot - 1));
            }
        } else if (NameIs(name, size, "UPDATE")) {
            Assign(sensor.FUpdate, value, end, TValue::Attribute);
        } else if (NameIs(name, size, "DEDICATED")) {
            const std::string_view text = View(value, end, TValue::Attribute, scratch_);
            sensor.FDedicated = text.size() == 3 && SameTextAscii(text, "YES");
        } else if (NameIs(name, size, "ID")) {
            Assign(sensor.FID, value, end, TValue::Attribute);
        }
    }

    // The start of the text: the nodes' source offsets count from it.
    const uchar* base_;
    TReadTarget target_;
    TedNV2Tree* tree_;
    TEdRawNode* owner_;
    std::vector<TReadEntry>& entries_;
    // The open elements; top_ is the innermost (the document at the bottom).
    std::vector<TFrame> stack_;
    TFrame* top_;
    std::string scratch_;
};

}  // namespace

TNodeType ClassifyElementName(const unsigned char* name, size_t size) { return Classify(name, size); }

void ScanNml(std::string_view text, TReadTarget target, TedNV2Tree* tree, TEdRawNode* owner, TReadNodes& out) {
    // A layout holds about one node for every fifty bytes.
    out.Entries.reserve(out.Entries.size() + text.size() / 40 + 8);
    TNodeBuilder builder(text, target, tree, owner, out);
    xml::TXmlScanner<TNodeBuilder>(text, builder).Run();
}

}  // namespace detail

}  // namespace nv
