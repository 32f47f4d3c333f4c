#include <algorithm>
#include <cstring>
#include <exception>

#include "XmlUtil.h"
#include "nvdoc/Conversions.h"
#include "nvdoc/Errors.h"
#include "nvdoc/Nodes.h"
#include "nvdoc/Reader.h"
#include "nvdoc/Tree.h"

namespace nv {

using detail::kCrLf;

// ---------------------------------------------------------------- TAttribList

TAttrib TAttribList::GetAttrib(int i) const {
    if (i < 0 || i >= Count()) return TAttrib();
    return items_[size_t(i)];
}

void TAttribList::Add(std::string name, std::string value) { items_.push_back({std::move(name), std::move(value)}); }

std::string ResultText(const TResult& result) {
    switch (result.Kind) {
    case rkText: return result.StrValue;
    case rkNumber: return FormatFloatGeneral(result.NumValue);
    default: return std::string();
    }
}

// ---------------------------------------------------------------- TEdRawNode

TEdRawNode::TEdRawNode(TEdRawNode* parent, TedNV2Tree* tree, TNodeType type)
    : FParent(parent), FTree(tree), FNodeType(type) {}

TEdRawNode::~TEdRawNode() = default;

const TDocumentContext& TEdRawNode::Context() const {
    static const TDocumentContext kNone;
    return FTree ? FTree->Context() : kNone;
}

TEdRawNode* TEdRawNode::GetChild(int i) const {
    if (i < 0 || i >= ChildCount()) return nullptr;
    return FChildren[size_t(i)].get();
}

namespace {

std::unique_ptr<TEdRawNode> MakeNode(TNodeType kind, TEdRawNode* parent, TedNV2Tree* tree) {
    switch (kind) {
    case ntForm: return std::make_unique<TEdFormNode>(parent, tree);
    case ntNML: return std::make_unique<TEdNMLNode>(parent, tree);
    case ntDisplay: return std::make_unique<TedDisplayNode>(parent, tree);
    case ntVisual: return std::make_unique<TEdVisualNode>(parent, tree);
    case ntSensor: return std::make_unique<TEdSensorNode>(parent, tree);
    case ntText: return std::make_unique<TEdTextNode>(parent, tree);
    case ntParameterBlock: return std::make_unique<TEdParameterBlockNode>(parent, tree);
    case ntParameter: return std::make_unique<TEdParameterNode>(parent, tree);
    case ntContent: return std::make_unique<TEdContentNode>(parent, tree);
    case ntEvents: return std::make_unique<TEdEventsNode>(parent, tree);
    case ntEventHandler: return std::make_unique<TEdEventHandlerNode>(parent, tree);
    case ntAction: return std::make_unique<TEdActionNode>(parent, tree);
    case ntExecute: return std::make_unique<TEdExecuteNode>(parent, tree);
    case ntComment: return std::make_unique<TEdCommentNode>(parent, tree);
    default: return std::make_unique<TEdRawNode>(parent, tree, ntUndefined);
    }
}

}  // namespace

TEdRawNode* TEdRawNode::AddChild(TNodeType kind) {
    if (FChildren.capacity() == 0) FChildren.reserve(4);
    FChildren.push_back(MakeNode(kind, this, FTree));
    TEdRawNode* child = FChildren.back().get();
    if (FTree) FTree->SetModified(true);
    return child;
}

void TEdRawNode::DeleteChild(int i) {
    if (i < 0 || i >= ChildCount()) return;
    // The child leaves the tree even when releasing its live objects fails;
    // the failure is raised afterwards.
    std::exception_ptr failure;
    try {
        FChildren[size_t(i)]->DismantleSelf();
    } catch (...) {
        failure = std::current_exception();
    }
    std::unique_ptr<TEdRawNode> removed = std::move(FChildren[size_t(i)]);
    FChildren.erase(FChildren.begin() + i);
    if (FTree) FTree->SetModified(true);
    removed.reset();
    if (failure) std::rethrow_exception(failure);
}

void TEdRawNode::MoveChild(int from, int to) {
    int n = ChildCount();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
    auto first = FChildren.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

int TEdRawNode::GetIndex() const {
    if (!FParent) return -1;
    for (int i = 0; i < FParent->ChildCount(); ++i)
        if (FParent->FChildren[size_t(i)].get() == this) return i;
    Context().ShowError("Location: TedRawNode.GETINDEX\r\nError: Node has not been found in parents node array");
    return -1;
}

void TEdRawNode::DeleteSelf() {
    int index = GetIndex();
    if (index != -1 && FParent) {
        FParent->DeleteChild(index);  // destroys this node
        return;
    }
    Context().ShowError("Location: TEdRawNode.DeleteSelf\r\nError: Unable to delete self, Index returns \"-1\"");
}

bool TEdRawNode::HasSensorChild() const {
    return std::any_of(FChildren.begin(), FChildren.end(),
                       [](const auto& c) { return c->NodeType() == ntSensor; });
}

void TEdRawNode::SetParameter(const std::string& name, const std::string& value) {
    TEdRawNode* block = FirstChildOfKind(ntParameterBlock);
    if (!block) return;
    // A notification may change the block; walk it by index.
    for (int i = 0; i < block->ChildCount(); ++i) {
        TEdRawNode* child = block->GetChild(i);
        if (child->NodeType() != ntParameter || !SameTextAscii(child->FName, name)) continue;
        static_cast<TEdParameterNode*>(child)->FValue = value;
        child->ParametersChanged(child);
    }
}

TEdRawNode* TEdRawNode::FirstChildOfKind(TNodeType kind) const {
    for (const auto& c : FChildren)
        if (c->NodeType() == kind) return c.get();
    return nullptr;
}

TEdRawNode* TEdRawNode::LastChildOfKind(TNodeType kind) const {
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it)
        if ((*it)->NodeType() == kind) return it->get();
    return nullptr;
}

TEdFormNode* TEdRawNode::FindParentForm() const {
    for (TEdRawNode* n = FParent; n; n = n->FParent)
        if (n->NodeType() == ntForm) return static_cast<TEdFormNode*>(n);
    return nullptr;
}

// ---- values

void TEdRawNode::RefreshResult() { CollectResult(); }

void TEdRawNode::CollectResult() {
    bool first = true;
    for (size_t i = 0; i < FChildren.size(); ++i) {
        TEdRawNode* child = FChildren[i].get();
        if (child->NodeType() == ntComment) continue;
        child->RefreshResult();
        if (first) {
            FResult = child->FResult;
            first = false;
            continue;
        }
        if (FResult.Kind == rkNumber) FResult.StrValue = FormatFloatGeneral(FResult.NumValue);
        FResult.Kind = rkText;
        FResult.StrValue += ResultText(child->FResult);
        FResult.Name.clear();
        FResult.NumValue = 0;
    }
}

std::string TEdRawNode::GetParameterString() { return std::string(); }

void TEdRawNode::ChildChanged(TEdRawNode* /*child*/) {
    CollectResult();
    if (FParent) FParent->ChildChanged(this);
}

void TEdRawNode::ParametersChanged(TEdRawNode* /*child*/) {
    if (FParent) FParent->ParametersChanged(this);
}

// ---- reading

namespace {

// The vocabulary by first letter, compared without measuring the name first.
TNodeType ClassifyElement(const char* name) {
    static const struct {
        const char* Name;
        TNodeType Kind;
    } kVocabulary[] = {
        {"NML", ntNML},
        {"FORM", ntForm},
        {"VISUAL", ntVisual},
        {"TEXT", ntText},
        {"CONTENT", ntContent},
        {"PARAMETERS", ntParameterBlock},
        {"SENSOR", ntSensor},
        {"EVENTS", ntEvents},
        {"EVENTHANDLER", ntEventHandler},
        {"ACTION", ntAction},
        {"EXECUTE", ntExecute},
        {"DISPLAY", ntDisplay},
    };
    char first = name[0];
    if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
    for (const auto& v : kVocabulary)
        if (v.Name[0] == first && detail::EqualsUpperZ(name, v.Name)) return v.Kind;
    return ntUndefined;
}

}  // namespace

// pugixml gives the offset of an element's name and of a comment's or CDATA
// section's text.
uint32_t SourceOffsetOf(pugi::xml_node node) {
    const ptrdiff_t at = node.offset_debug();
    ptrdiff_t lead = 0;
    switch (node.type()) {
    case pugi::node_element: lead = 1; break;        // <
    case pugi::node_comment: lead = 4; break;        // <!--
    case pugi::node_cdata: lead = 9; break;          // <![CDATA[
    case pugi::node_pi:
    case pugi::node_declaration: lead = 2; break;    // <?
    default: break;
    }
    if (at < lead || at - lead >= ptrdiff_t(TEdRawNode::kNoSourceOffset)) return TEdRawNode::kNoSourceOffset;
    return uint32_t(at - lead);
}

TNodeType ClassifyXmlNode(pugi::xml_node node, TNodeType ownerKind) {
    const pugi::xml_node_type type = node.type();
    if (type == pugi::node_pcdata) return ntUndefined;  // white space between elements, or text
    // Inside a parameter block every node but text is a parameter.
    if (ownerKind == ntParameterBlock) return ntParameter;
    if (type == pugi::node_element) return ClassifyElement(node.name());
    if (type == pugi::node_comment) return ntComment;
    return ntUndefined;
}

namespace {

// Nodes are read recursively; deeper documents are refused before the stack
// runs out.
thread_local int gLoadDepth = 0;

struct TLoadDepth {
    TLoadDepth() {
        if (++gLoadDepth > kMaxLoadDepth) {
            --gLoadDepth;
            throw ENmlSyntaxError("Elements are nested deeper than " + std::to_string(kMaxLoadDepth) + " levels");
        }
    }
    ~TLoadDepth() { --gLoadDepth; }
    TLoadDepth(const TLoadDepth&) = delete;
    TLoadDepth& operator=(const TLoadDepth&) = delete;
};

}  // namespace

void TEdRawNode::LoadChildren(pugi::xml_node element) {
    TLoadDepth depth;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        const TNodeType kind = ClassifyXmlNode(node, FNodeType);
        if (kind == ntUndefined) continue;
        TEdRawNode* child = AddChild(kind);
        child->FSourceOffset = SourceOffsetOf(node);
        child->SetupSelf(node);
    }
}

void TEdRawNode::SetupSelf(pugi::xml_node element) {
    detail::AssignDomNodeName(element, FName);
    LoadChildren(element);
}

void TEdRawNode::ResetName() {}

// ---- live objects

void TEdRawNode::DismantleSelf() {
    for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->DismantleSelf();
}

// ---- writing

std::string TEdRawNode::GetXML(const std::string& indent, bool placeholder) const {
    std::string out;
    TNmlWriter w{out, Context().IndentUnit(), indent};
    WriteXML(w, placeholder);
    return out;
}

namespace {

// Nodes lie scattered on the heap: asking for the next sibling while the
// current one is written hides most of the wait for memory.
inline void PrefetchNode(const TEdRawNodes& nodes, size_t i) {
    if (i < nodes.size()) {
        const char* p = reinterpret_cast<const char*>(nodes[i].get());
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 192);
        __builtin_prefetch(p + 256);
    }
}

}  // namespace

void TEdRawNode::WriteChildren(TNmlWriter& w) const {
    size_t depth = w.Indent.size();
    w.Indent += w.Unit;
    PrefetchNode(FChildren, 0);
    for (size_t i = 0; i < FChildren.size(); ++i) {
        PrefetchNode(FChildren, i + 1);
        FChildren[i]->WriteXML(w, false);
    }
    w.Indent.resize(depth);
}

void TEdRawNode::WriteChildrenWithPlaceholder(TNmlWriter& w, bool placeholder) const {
    if (!placeholder) {
        WriteChildren(w);
        return;
    }
    size_t depth = w.Indent.size();
    w.Indent += w.Unit;
    for (const auto& c : FChildren) {
        if (c->NodeType() == ntContent) {
            w.Out += w.Indent;
            w.Out += "<Content>";
            w.Out += kCrLf;
            w.Out += w.Indent;
            w.Out += "</Content>";
            w.Out += kCrLf;
        } else {
            c->WriteXML(w, false);
        }
    }
    w.Indent.resize(depth);
}

void TEdRawNode::WriteGenericElement(TNmlWriter& w) const {
    w.Out += w.Indent;
    w.Out += '<';
    w.Out += FName;
    for (int i = 0; i < FAttributes.Count(); ++i) {
        TAttrib a = FAttributes.GetAttrib(i);
        w.Out += ' ';
        w.Out += a.Name;
        w.Out += "=\"";
        detail::AppendEscapedAttribute(w.Out, a.Value);
        w.Out += '"';
    }
    w.Out += '>';
    w.Out += kCrLf;
    WriteChildren(w);
    w.Out += w.Indent;
    w.Out += "</";
    w.Out += FName;
    w.Out += '>';
    w.Out += kCrLf;
}

void TEdRawNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const { WriteGenericElement(w); }

}  // namespace nv
