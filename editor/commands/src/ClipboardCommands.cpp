// Delete, Copy, Cut and Paste.
#include <algorithm>
#include <sstream>

#include <nvdesigner/ObjectClipboard.hpp>
#include <nvdoc/Reader.h>

#include "nvcommands/EditorCommands.hpp"

namespace nv {

namespace {

const char* const kDifferentTypes = "You cannot copy objects of different types";

// The parent whose parent is selected after a node was deleted: a deleted
// form selects the NML node, a deleted visual its form, a sensor its visual.
TEdRawNode* Grandparent(TEdRawNode* parent) { return parent ? parent->Parent() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- delete

void TEditorCommands::Delete(const std::string& origin) {
    // Nothing happens on an empty selection. Otherwise every removal below goes into one undo step
    // captioned "Delete".
    TSelect& selection = session_.Selection();
    if (selection.Count() == 0) return;
    IMessageBoxes& boxes = session_.Messages();
    // The edit opens before anything changes. As the outermost edit it records the selection as it
    // was, and an undo restores that selection.
    TDocumentEdit edit(history_, "Delete");
    if (selection.Count() == 1) {
        TEdRawNode* node = selection.Primary();
        TEdRawNode* parent = node->Parent();
        // The selection is emptied first, so it no longer refers to the node that is about to be
        // deleted.
        selection.Clear();
        std::string noun, name;
        switch (node->NodeType()) {
        case ntForm:
            noun = "Form";
            name = static_cast<TEdFormNode*>(node)->FFormName;
            break;
        case ntVisual:
            noun = "Visual Object";
            name = static_cast<TEdVisualNode*>(node)->FPluginName;
            break;
        case ntSensor:
            // A sensor goes like a visual: its variable item goes with it.
            noun = "Sensor";
            name = static_cast<TEdSensorNode*>(node)->FSensorName;
            break;
        // Other node kinds are not deleted from here. The return leaves the selection cleared, and
        // the edit commits empty in its destructor, so no undo step is pushed.
        default:
            return;
        }
        // Declining returns the same way: the selection is already cleared and no step is
        // recorded.
        if (boxes.Confirm("Are you sure you wish to delete this " + noun + " [" + name + "]?", false) !=
            TConfirmResult::Yes)
            return;
        // WillRemove must come before DeleteSelf. It captures the node's XML, its parent's path
        // and its index while they still exist, and watches its visuals so their plug-in instances
        // survive for an undo.
        edit.WillRemove(*node);
        node->DeleteSelf();
        if (TEdRawNode* next = Grandparent(parent)) selection.Select(*next);
    } else {
        // One confirmation covers every selected node.
        if (boxes.Confirm("Are you sure you wish to delete these object ?", false) != TConfirmResult::Yes) return;
        std::vector<TEdRawNode*> nodes;
        selection.CopyTo(nodes);
        selection.Clear();
        // Visuals first: a form deleted with one of its visuals takes the
        // visual's node with it. Sorted before anything goes, since a
        // deleted node cannot be asked its kind.
        std::vector<TEdRawNode*> visuals, forms;
        // Only visuals and forms are collected. Sensors and other kinds in a multiple selection
        // stay in the document.
        for (TEdRawNode* node : nodes) {
            if (node->NodeType() == ntVisual) visuals.push_back(node);
            else if (node->NodeType() == ntForm) forms.push_back(node);
        }
        for (const auto* group : {&visuals, &forms})
            for (TEdRawNode* node : *group) {
                // Within each group, nodes go in selection order, each recorded just before it is
                // deleted.
                edit.WillRemove(*node);
                node->DeleteSelf();
            }
    }
    // Commit pushes the step with every removal and updates the modified flag, before listeners
    // are told.
    edit.Commit();
    Notify(origin);
}

// Works on the primary node even when more than one node is selected, and only when it is a form.
void TEditorCommands::DeleteFormFromPopup() {
    TSelect& selection = session_.Selection();
    TEdRawNode* node = selection.Primary();
    if (!node || node->NodeType() != ntForm) return;
    if (session_.Messages().Confirm("Are you sure you wish to delete this form ?", false) != TConfirmResult::Yes)
        return;
    // There is no explicit Commit. The edit commits in its destructor after the selection below
    // has changed, so the step's selection-after is the display's parent.
    TDocumentEdit edit(history_, "Delete");
    selection.Clear();
    edit.WillRemove(*node);
    node->DeleteSelf();
    if (TedDisplayNode* display = session_.Tree().GetDisplayNode(); display && display->Parent())
        selection.Select(*display->Parent());
}

void TEditorCommands::DeleteVisualFromPopup() {
    TSelect& selection = session_.Selection();
    TEdRawNode* node = selection.Primary();
    if (!node || node->NodeType() != ntVisual) return;
    auto* visual = static_cast<TEdVisualNode*>(node);
    if (session_.Messages().Confirm("Are you sure you wish to delete this visual [" + visual->FPluginName + "] ?",
                                    false) != TConfirmResult::Yes)
        return;
    TDocumentEdit edit(history_, "Delete");
    // The form is looked up before the visual goes, because the deleted visual can no longer be
    // asked for its parent.
    TEdRawNode* form = Grandparent(visual->Parent());
    selection.Clear();
    edit.WillRemove(*visual);
    visual->DeleteSelf();
    if (form) selection.Select(*form);
}

// ---------------------------------------------------------------- copy and cut

bool TEditorCommands::CopySelection() {
    // Returns false on an empty selection or when the copy is refused; a refusal is reported as
    // mixed types.
    TSelect& selection = session_.Selection();
    if (selection.Count() == 0) return false;
    TClipboard& clipboard = session_.Clipboard();
    if (!CopyNodesToClipboard(clipboard, selection.Nodes())) {
        session_.Messages().Information(kDifferentTypes);
        return false;
    }
    // Other programs get the copied objects as NML text.
    if (systemClipboard_) {
        // The text is remembered so TakeSystemClipboard recognises its own copy and does not parse
        // it back in.
        lastSystemText_ = clipboard.GetText();
        systemClipboard_->SetText(lastSystemText_);
    }
    return true;
}

void TEditorCommands::Copy(const std::string& origin) {
    // Listeners hear only of a copy that succeeded.
    if (CopySelection()) Notify(origin);
}

void TEditorCommands::Cut(const std::string& origin) {
    TSelect& selection = session_.Selection();
    if (selection.Count() == 0) return;
    // The primary node's kind sets the kind every selected node must share. This is checked before
    // anything is copied or deleted.
    const TNodeType kind = selection.Primary()->NodeType();
    if (kind != ntForm && kind != ntVisual) {
        session_.Messages().Warning("You must select either a form or a visual object to cut.");
        return;
    }
    for (const TEdRawNode* node : selection.Nodes())
        if (node->NodeType() != kind) {
            session_.Messages().Information(kDifferentTypes);
            return;
        }
    // The copy is part of the cut: the tutorial hears of the cut alone.
    if (!CopySelection()) return;
    TDocumentEdit edit(history_, "Cut");
    std::vector<TEdRawNode*> nodes;
    selection.CopyTo(nodes);
    selection.Clear();
    // Nodes go in reverse selection order. Each WillRemove records the index the node has at that
    // moment, just before it leaves.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        edit.WillRemove(**it);
        (*it)->DeleteSelf();
    }
    edit.Commit();
    Notify(origin);
}

// ---------------------------------------------------------------- paste

bool TEditorCommands::ClipboardHoldsForms() const { return session_.Clipboard().Kind == ntForm; }

bool TEditorCommands::ClipboardHoldsVisuals() const { return session_.Clipboard().Kind == ntVisual; }

// Returns true only when it replaced the internal clipboard with text from another program.
bool TEditorCommands::TakeSystemClipboard() {
    if (!systemClipboard_) return false;
    std::optional<std::string> text = systemClipboard_->Text();
    // Text equal to lastSystemText_ is this editor's own copy or one already taken, so the
    // internal clipboard holds it already.
    if (!text || text->empty() || *text == lastSystemText_) return false;
    // Text from another program counts only when it is an NML fragment of
    // forms or of visual objects; anything else leaves the clipboard alone.
    TNmlDocument parsed;
    // Text that does not parse leaves the clipboard alone.
    try {
        parsed.LoadText(*text);
    } catch (const std::exception&) {
        return false;
    }
    pugi::xml_node wrapper = parsed.DocumentElement();
    // The root must be named NML, compared ignoring ASCII case.
    if (!wrapper || !SameTextAscii(wrapper.name(), "NML")) return false;
    TNodeType kind = ntUndefined;
    std::vector<std::string> items;
    for (pugi::xml_node child : wrapper.children()) {
        // Comments, text and other non-element nodes between the items are skipped.
        if (child.type() != pugi::node_element) continue;
        const TNodeType childKind = SameTextAscii(child.name(), "FORM")     ? ntForm
                                    : SameTextAscii(child.name(), "VISUAL") ? ntVisual
                                                                            : ntUndefined;
        // For example, <NML><FORM/><VISUAL/></NML>: FORM sets the kind to form, VISUAL differs,
        // and the result is false with the clipboard untouched.
        if (childKind == ntUndefined || (kind != ntUndefined && childKind != kind)) return false;
        kind = childKind;
        std::ostringstream item;
        // Each element is printed on its own, without an XML declaration, and becomes one
        // clipboard item.
        child.print(item, "  ", pugi::format_default | pugi::format_no_declaration);
        items.push_back(item.str());
    }
    // An NML root with no element children is refused.
    if (kind == ntUndefined) return false;
    TClipboard& clipboard = session_.Clipboard();
    // The internal clipboard is replaced only after every child has passed.
    clipboard.Clear();
    for (const std::string& item : items) clipboard.Add(item);
    clipboard.Kind = uint8_t(kind);
    lastSystemText_ = *text;
    return true;
}

// Pasting onto two or more selected objects is refused before the clipboard is touched.
void TEditorCommands::Paste(const std::string& origin) {
    TSelect& selection = session_.Selection();
    IMessageBoxes& boxes = session_.Messages();
    if (selection.Count() >= 2) {
        boxes.Information("You cannot paste onto multiple objects.\r\nRefine your selection");
        return;
    }
    // The result is ignored: whichever source filled it, clipboard.Kind alone decides what is
    // pasted.
    TakeSystemClipboard();
    TClipboard& clipboard = session_.Clipboard();
    TDocumentEdit edit(history_, "Paste");
    // Forms always go under the display node, whatever is selected.
    if (clipboard.Kind == ntForm) {
        TedDisplayNode* display = session_.Tree().GetDisplayNode();
        // Without a display node, the edit commits empty and no step is recorded.
        if (!display) return;
        // Every child past the old count is new. For example, 3 children before and a fragment of
        // 2 forms records children 3 and 4 as inserted.
        const int before = display->ChildCount();
        LoadFragment(*display, clipboard.GetText());
        for (int i = before; i < display->ChildCount(); ++i) edit.Inserted(*display->GetChild(i));
    } else if (clipboard.Kind == ntVisual) {
        TEdRawNode* primary = selection.Primary();
        if (!primary || primary->NodeType() != ntForm) {
            boxes.Information(
                "You currently have visual object(s) in the clipboard.\r\nYou must select a form to paste those "
                "onto.\r\nSelect a form and paste again.");
            return;
        }
        auto* form = static_cast<TEdFormNode*>(primary);
        if (TEdContentNode* content = form->GetContent()) {
            const int before = content->ChildCount();
            LoadFragment(*content, clipboard.GetText());
            for (int i = before; i < content->ChildCount(); ++i) edit.Inserted(*content->GetChild(i));
        } else {
            // A form without a content node gets one, holding the pasted objects.
            TEdRawNode* fresh = form->AddChild(ntContent);
            try {
                LoadFragment(*fresh, clipboard.GetText());
            } catch (...) {
                // On failure the half-made content node is removed before rethrowing, so the form
                // is not left with it. The edit then commits nothing.
                fresh->DeleteSelf();
                throw;
            }
            // The whole content node is recorded as one insertion, since it did not exist before.
            edit.Inserted(*fresh);
        }
    }
    // If the clipboard holds neither kind, nothing is recorded, but listeners are still notified.
    edit.Commit();
    Notify(origin);
}

}  // namespace nv
