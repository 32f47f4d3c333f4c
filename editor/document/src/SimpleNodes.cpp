// The node classes without live objects of their own.
#include "ReadNodes.h"
#include "XmlUtil.h"
#include "nvdoc/Nodes.h"
#include "nvdoc/Tree.h"

namespace nv {

using detail::AppendEscapedAttribute;
using detail::AppendEscapedText;
using detail::kCrLf;

namespace {

void OpenLine(TNmlWriter& w, const char* tag) {
    w.Out += w.Indent;
    w.Out += tag;
    w.Out += kCrLf;
}

}  // namespace

// ---------------------------------------------------------------- root

TEdRootNode::TEdRootNode(TedNV2Tree* tree) : TEdRawNode(nullptr, tree, ntUndefined) {}

void TEdRootNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    // The document's top element starts in column one.
    std::string saved;
    saved.swap(w.Indent);
    for (const TEdRawNode* c : FChildren) c->WriteXML(w, false);
    w.Indent.swap(saved);
}

// ---------------------------------------------------------------- nml

TEdNMLNode::TEdNMLNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntNML) {}

// The version was read with the element.
void TEdNMLNode::SetupSelf(TReadChildren& children) { LoadChildren(children); }

void TEdNMLNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    w.Out += w.Indent;
    w.Out += "<nml version=\"";
    AppendEscapedAttribute(w.Out, FVersion);
    w.Out += "\">";
    w.Out += kCrLf;
    WriteChildren(w);
    OpenLine(w, "</nml>");
}

// ---------------------------------------------------------------- display, content

TedDisplayNode::TedDisplayNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntDisplay) {
    FName = "display";
}

void TedDisplayNode::ResetName() { FName = "display"; }

TEdFormNode* TedDisplayNode::AddForm(int left, int top) {
    auto* form = static_cast<TEdFormNode*>(AddChild(ntForm));
    form->InitNewForm(left, top);
    return form;
}

TEdContentNode::TEdContentNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntContent) {
    FName = "content";
}

void TEdContentNode::ResetName() { FName = "content"; }

// ---------------------------------------------------------------- parameters

TEdParameterBlockNode::TEdParameterBlockNode(TEdRawNode* parent, TedNV2Tree* tree)
    : TEdRawNode(parent, tree, ntParameterBlock) {
    FName = "parameters";
}

void TEdParameterBlockNode::ResetName() { FName = "parameters"; }

TEdParameterNode* TEdParameterBlockNode::AddParameter(const std::string& name, const std::string& value) {
    auto* p = static_cast<TEdParameterNode*>(AddChild(ntParameter));
    p->FName = name;
    p->FValue = value;
    return p;
}

void TEdParameterBlockNode::SetParameterValue(const std::string& name, const std::string& value) {
    for (TEdRawNode* c : FChildren) {
        if (SameTextAscii(c->FName, name)) {
            if (c->NodeType() == ntParameter) static_cast<TEdParameterNode*>(c)->FValue = value;
            return;
        }
    }
}

TEdParameterNode* TEdParameterBlockNode::FindParameter(const std::string& name) const {
    for (TEdRawNode* c : FChildren)
        if (c->NodeType() == ntParameter && SameTextAscii(c->FName, name)) return static_cast<TEdParameterNode*>(c);
    return nullptr;
}

namespace {

// Appends "name=value" of one parameter: its own value, or the value of its
// first child when it has children.
void AppendParameterText(std::string& out, const TEdParameterNode& p) {
    out += p.FName;
    out += '=';
    if (p.ChildCount() == 0) {
        out += p.FValue;
        return;
    }
    const TResult& r = p.GetChild(0)->Result();
    if (r.Kind == rkText)
        out += r.StrValue;
    else
        out += ResultText(r);
}

}  // namespace

std::string TEdParameterBlockNode::GetParameterString() {
    // One buffer for the whole text, sized at once: this runs for every
    // block read (a linked parameter's number may add a few characters).
    size_t size = 0;
    for (const TEdRawNode* c : FChildren)
        if (c->NodeType() == ntParameter)
            size += c->FName.size() + 2 + static_cast<const TEdParameterNode*>(c)->FValue.size();
    std::string s;
    s.reserve(size);
    bool first = true;
    for (const TEdRawNode* c : FChildren) {
        if (c->NodeType() != ntParameter) continue;
        if (!first) s += '|';
        first = false;
        AppendParameterText(s, static_cast<const TEdParameterNode&>(*c));
    }
    return s;
}

void TEdParameterBlockNode::ChildChanged(TEdRawNode* /*child*/) {
    if (FParent) FParent->ParametersChanged(this);
}

void TEdParameterBlockNode::SetupSelf(TReadChildren& children) {
    LoadChildren(children);
    ParametersChanged(this);
}

void TEdParameterBlockNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    if (FChildren.empty()) return;
    OpenLine(w, "<parameters>");
    WriteChildren(w);
    OpenLine(w, "</parameters>");
}

TEdParameterNode::TEdParameterNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntParameter) {}

const std::string& TEdParameterNode::AllowedValues() const {
    static const std::string kNone;
    return FHints ? FHints->AllowedValues : kNone;
}

void TEdParameterNode::SetEditorHints(uint8_t editorKind, std::string allowedValues) {
    if (editorKind == 0 && allowedValues.empty()) return ClearEditorHints();
    if (!FHints) FHints = std::make_unique<THints>();
    FHints->EditorKind = editorKind;
    FHints->AllowedValues = std::move(allowedValues);
}

std::string TEdParameterNode::GetParameterString() {
    std::string s;
    AppendParameterText(s, *this);
    return s;
}

// The name is the element's (or "#comment" and the like for a parameter read
// from another node in a parameter block); the value was read when the
// element held one text. Otherwise the children are loaded, also when one
// element is the only child: a sensor written without white space around it
// still links the parameter to it. A lone comment or instruction gives
// neither.
void TEdParameterNode::SetupSelf(TReadChildren& children) {
    if (children.Load()) LoadChildren(children);
}

void TEdParameterNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    if (FChildren.empty()) {
        if (FValue.empty()) return;
        w.Out += w.Indent;
        w.Out += '<';
        w.Out += FName;
        w.Out += '>';
        AppendEscapedText(w.Out, FValue, w.CrLfInValues);
        w.Out += "</";
        w.Out += FName;
        w.Out += '>';
        w.Out += kCrLf;
        return;
    }
    w.Out += w.Indent;
    w.Out += '<';
    w.Out += FName;
    w.Out += '>';
    w.Out += kCrLf;
    WriteChildren(w);
    w.Out += w.Indent;
    w.Out += "</";
    w.Out += FName;
    w.Out += '>';
    w.Out += kCrLf;
}

// ---------------------------------------------------------------- text

TEdTextNode::TEdTextNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntText) {}

void TEdTextNode::RefreshResult() {
    TResult& result = MutableResult();
    result.Kind = rkText;
    result.StrValue = FText;
}

// The text was read with the element (its children are never loaded).
void TEdTextNode::SetupSelf(TReadChildren& /*children*/) {
    if (FParent) FParent->ChildChanged(this);
}

void TEdTextNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    w.Out += w.Indent;
    w.Out += "<text>";
    AppendEscapedText(w.Out, FText, w.CrLfInValues);
    w.Out += "</text>";
    w.Out += kCrLf;
}

// ---------------------------------------------------------------- events

TEdEventsNode::TEdEventsNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntEvents) {
    FName = "events";
}

void TEdEventsNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    OpenLine(w, "<events>");
    WriteChildren(w);
    OpenLine(w, "</events>");
}

TEdEventHandlerNode::TEdEventHandlerNode(TEdRawNode* parent, TedNV2Tree* tree)
    : TEdRawNode(parent, tree, ntEventHandler) {
    FName = "eventhandler";
}

void TEdEventHandlerNode::SetupSelf(TReadChildren& children) { LoadChildren(children); }

void TEdEventHandlerNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    w.Out += w.Indent;
    w.Out += "<eventhandler trigger=\"";
    AppendEscapedAttribute(w.Out, FTrigger);
    w.Out += "\">";
    w.Out += kCrLf;
    WriteChildren(w);
    OpenLine(w, "</eventhandler>");
}

TEdActionNode::TEdActionNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntAction) {
    FName = "Action";
}

void TEdActionNode::SetupSelf(TReadChildren& children) { LoadChildren(children); }

void TEdActionNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    w.Out += w.Indent;
    w.Out += "<action modifier=\"";
    AppendEscapedAttribute(w.Out, FModifier);
    w.Out += "\">";
    w.Out += kCrLf;
    WriteChildren(w);
    OpenLine(w, "</action>");
}

TEdExecuteNode::TEdExecuteNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntExecute) {
    FName = "execute";
}

// The command was read when the element held one text; otherwise its
// children are loaded.
void TEdExecuteNode::SetupSelf(TReadChildren& children) {
    if (children.Load()) LoadChildren(children);
}

void TEdExecuteNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    if (HasSensorChild()) {
        OpenLine(w, "<execute>");
        WriteChildren(w);
        OpenLine(w, "</execute>");
        return;
    }
    w.Out += w.Indent;
    w.Out += "<execute>";
    AppendEscapedText(w.Out, FCommand, w.CrLfInValues);
    w.Out += "</execute>";
    w.Out += kCrLf;
}

// ---------------------------------------------------------------- comment

TEdCommentNode::TEdCommentNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntComment) {}

// The text was read with the comment.
void TEdCommentNode::SetupSelf(TReadChildren& /*children*/) {}

void TEdCommentNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    w.Out += w.Indent;
    w.Out += "<!--";
    detail::AppendLines(w.Out, FText, w.CrLfInValues);
    w.Out += "-->";
    w.Out += kCrLf;
}

}  // namespace nv
