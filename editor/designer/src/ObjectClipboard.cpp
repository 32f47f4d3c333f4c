/*
 * Keeps copied NML fragments in memory and moves nodes in and out. Copying writes each node's NML
 * into the items, GetText wraps the items in one <nml> root, and pasting hands that text to the
 * document reader under the target node.
 */
#include "nvdesigner/ObjectClipboard.hpp"

#include <nvdoc/Reader.h>

namespace nv {

// No handlers are set yet, so this Clear fires nothing.
TClipboard::TClipboard() { Clear(); }

void TClipboard::Add(const std::string& text) {
    items_.push_back(text);
    if (onAdd_) onAdd_(*this);
}

void TClipboard::Clear() {
    items_.clear();
    Kind = 0;
    if (onClear_) onClear_(*this);
}

void TClipboard::GetText(std::string& text) const {
    // Items "a" and "b" give "<nml>\r\na\r\nb\r\n</nml>"; no items give "<nml>\r\n</nml>".
    text = "<nml>";
    for (const auto& item : items_) {
        text += "\r\n";
        text += item;
    }
    text += "\r\n</nml>";
}

std::string TClipboard::GetText() const {
    std::string text;
    GetText(text);
    return text;
}

bool CopyNodesToClipboard(TClipboard& clipboard, const std::vector<TEdRawNode*>& nodes) {
    if (nodes.empty() || nodes.front() == nullptr) return false;
    const TNodeType kind = nodes.front()->NodeType();
    for (const TEdRawNode* node : nodes)
        if (node == nullptr || node->NodeType() != kind) return false;
    // Written before the clipboard changes, so a failure leaves it as it was.
    std::vector<std::string> texts;
    for (const TEdRawNode* node : nodes) texts.push_back(node->GetXML());
    // OnClear fires, then OnAdd fires once per text; Kind is still 0 while those handlers run.
    clipboard.Clear();
    for (const auto& text : texts) clipboard.Add(text);
    clipboard.Kind = kind;
    return true;
}

// An empty clipboard has Kind 0 and is refused.
bool CanPaste(const TClipboard& clipboard) { return clipboard.Kind == ntForm || clipboard.Kind == ntVisual; }

void PasteFromClipboard(const TClipboard& clipboard, TEdRawNode& target) {
    if (!CanPaste(clipboard)) return;
    LoadFragment(target, clipboard.GetText());
}

}  // namespace nv
