#include "nvcommands/SnippetApply.hpp"

#include <exception>
#include <optional>
#include <vector>

#include <nvdesigner/Select.hpp>
#include <nvdoc/Reader.h>
#include <nvpanels/FormMgr.hpp>
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/PanelSelection.hpp>
#include <nvpanels/VisualPanel.hpp>

namespace nv {

namespace {

constexpr std::string_view kWrapOpen = "<xml>";
constexpr std::string_view kWrapClose = "</xml>";

std::string Wrapped(std::string_view text) {
    std::string wrapped;
    wrapped.reserve(kWrapOpen.size() + text.size() + kWrapClose.size());
    wrapped.append(kWrapOpen).append(text).append(kWrapClose);
    return wrapped;
}

// The reader's message without its " (line L, column C)" ending.
std::string WithoutPlace(const std::string& message) {
    const size_t at = message.rfind(" (line ");
    return at == std::string::npos ? message : message.substr(0, at);
}

std::string WithPlace(const std::string& message, int line, int column) {
    return message + " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

// Where a form's or visual's panel lies among its siblings on the screen.
std::optional<uint64_t> StackingPlace(const TEdRawNode& node) {
    if (const TVisualPanel* visual = VisualPanelOf(&node)) return visual->ZOrder();
    if (const TFormPanel* form = FormPanelOf(&node)) return form->ZOrder();
    return std::nullopt;
}

// Puts a new panel at the old one's place: the panels that lay above the old
// one are raised again, in their order, above the new one.
void TakeStackingPlace(TedFormMgr& forms, const TEdRawNode& node, std::optional<uint64_t> place) {
    if (!place) return;
    if (TVisualPanel* visual = VisualPanelOf(&node)) {
        TVisualPanelList& siblings = visual->FormPanel().VisualPanels();
        visual->SetZOrder(*place);
        for (TVisualPanel* other : siblings.PaintOrder())
            if (other != visual && other->ZOrder() > *place) siblings.BringToFront(*other);
    } else if (TFormPanel* form = FormPanelOf(&node)) {
        form->SetZOrder(*place);
        for (TFormPanel* other : forms.PaintOrder())
            if (other != form && other->ZOrder() > *place) other->BringToFront();
    }
}

// The children of parent from index first on, moved to start at index to.
std::vector<TEdRawNode*> MoveTail(TEdRawNode& parent, int first, int to) {
    std::vector<TEdRawNode*> moved;
    for (int k = 0; first + k < parent.ChildCount(); ++k) {
        parent.MoveChild(first + k, to + k);
        moved.push_back(parent.GetChild(to + k));
    }
    return moved;
}

}  // namespace

std::string SnippetRefusalFor(const TEdRawNode& node) {
    if (!node.Parent() || node.NodeType() == ntNML || node.FName == "_ROOTNODE_") return kSnippetNmlNodeText;
    if (node.NodeType() == ntDisplay) return kSnippetDisplayNodeText;
    return std::string();
}

void CheckSnippetText(std::string_view text) {
    TNmlDocument doc;
    try {
        doc.LoadText(text);
    } catch (const ENmlSyntaxError& e) {
        throw ESnippetRefused(e.ParserMessage(), e.Line, e.Column);
    }
    doc.Close();
    // A text that is a document on its own may still not read as a fragment
    // (an XML declaration or a document type inside the wrapper): refused
    // here, before the node goes, with the place the user sees.
    try {
        doc.LoadText(Wrapped(text));
    } catch (const ENmlSyntaxError& e) {
        int column = e.Column;
        if (e.Line == 1) column = column > int(kWrapOpen.size()) ? column - int(kWrapOpen.size()) : 1;
        throw ESnippetRefused(WithPlace(WithoutPlace(e.ParserMessage()), e.Line, column), e.Line, column);
    }
}

TEdRawNode& ApplySnippet(TEditHistory& history, TEdRawNode& node, std::string_view text) {
    if (std::string refusal = SnippetRefusalFor(node); !refusal.empty()) throw ESnippetRefused(refusal, 0, 0);
    // The node's own text changes nothing: no step, nothing modified.
    if (text == node.GetXML()) return node;
    CheckSnippetText(text);

    TEditorSession& session = history.Session();
    TSelect& selection = session.Selection();
    TedNV2Tree& tree = session.Tree();
    TEdRawNode& parent = *node.Parent();
    const int index = node.GetIndex();
    const TNodePath parentPath = PathOf(parent);
    const std::string oldXml = node.GetXML();
    const std::optional<uint64_t> place = StackingPlace(node);
    const bool wasModified = tree.Modified();

    auto step = std::make_unique<TUndoStep>();
    step->Caption = "Apply";
    step->SelectionBefore = SelectionPaths(selection);

    // The selection lets go of the node before it goes.
    selection.Clear();
    std::exception_ptr dismantleFailure;
    try {
        node.DeleteSelf();
    } catch (...) {
        // The node has left the tree all the same; its replacement still
        // comes, and the failure is reported at the end.
        dismantleFailure = std::current_exception();
    }

    // The old node back in its place, as it was, when the new text cannot
    // take it; the user's text is refused or the failure raised then.
    auto restore = [&] {
        const int before = parent.ChildCount();
        LoadFragment(parent, Wrapped(oldXml));
        const std::vector<TEdRawNode*> back = MoveTail(parent, before, index);
        if (!back.empty()) {
            TakeStackingPlace(session.FormManager(), *back.front(), place);
            selection.Select(*back.front());
        }
        tree.SetModified(wasModified);
    };

    const int before = parent.ChildCount();
    try {
        LoadFragment(parent, Wrapped(text));
    } catch (...) {
        restore();
        throw;
    }
    const std::vector<TEdRawNode*> added = MoveTail(parent, before, index);

    TEdRawNode* element = nullptr;
    for (TEdRawNode* n : added)
        if (!element && n->NodeType() != ntComment) element = n;
    if (!element) {
        // The reader passed over the element: applying would only remove
        // the node.
        for (size_t k = added.size(); k-- > 0;) parent.DeleteChild(index + int(k));
        restore();
        throw ESnippetRefused("The text holds no element that can take the place of this node; nothing was changed.",
                              0, 0);
    }
    TakeStackingPlace(session.FormManager(), *element, place);

    // A text that differs only where the writer lays it out anew (white
    // space between elements) gave the same node back: no step then.
    if (added.size() == 1 && element->GetXML() == oldXml) {
        selection.Select(*element);
        tree.SetModified(wasModified);
        if (dismantleFailure) std::rethrow_exception(dismantleFailure);
        return *element;
    }

    step->Changes.push_back(std::make_unique<TSubtreeChange>(false, parentPath, index, oldXml));
    for (size_t k = 0; k < added.size(); ++k)
        step->Changes.push_back(
            std::make_unique<TSubtreeChange>(true, parentPath, index + int(k), added[k]->GetXML()));
    selection.Select(*element);
    step->SelectionAfter = SelectionPaths(selection);
    history.Stack().Push(std::move(step));
    history.SyncModified();
    if (dismantleFailure) std::rethrow_exception(dismantleFailure);
    return *element;
}

}  // namespace nv
