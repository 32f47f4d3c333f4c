// The editor's own clipboard for cutting, copying and pasting forms and
// visual objects: the NML text of each copied node and the kind of the nodes.
// It does not touch the system clipboard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nvdoc/NodeTypes.h>
#include <nvdoc/Nodes.h>

namespace nv {

class TClipboard {
public:
    using Event = std::function<void(TClipboard& sender)>;

    // Starts empty; no events are assigned yet.
    TClipboard();

    // Appends one NML fragment, then fires OnAdd.
    void Add(const std::string& text);
    // Empties the items, sets Kind to 0, then fires OnClear.
    void Clear();
    int Count() const { return int(items_.size()); }
    const std::vector<std::string>& Items() const { return items_; }

    // "<nml>", then CR LF and each item, then CR LF and "</nml>".
    void GetText(std::string& text) const;
    std::string GetText() const;

    // The node type of the copied nodes; 0 when empty. Written by the copy and
    // cut commands after they added the items.
    uint8_t Kind = 0;

    void SetOnClear(Event handler) { onClear_ = std::move(handler); }
    void SetOnAdd(Event handler) { onAdd_ = std::move(handler); }

private:
    std::vector<std::string> items_;
    Event onClear_;
    Event onAdd_;
};

// Copy: clears the clipboard, adds each node's NML and sets Kind to the first
// node's type. Refused (false, clipboard unchanged) when there is no node or
// the nodes are of different types.
bool CopyNodesToClipboard(TClipboard& clipboard, const std::vector<TEdRawNode*>& nodes);

// Whether the clipboard holds something that can be pasted (forms or visual objects).
bool CanPaste(const TClipboard& clipboard);

// Paste: reads the clipboard's NML as new children of target (the display
// node for forms, a form's content for visual objects). The clipboard keeps
// its content. Raises what reading raises; on failure nothing is added.
void PasteFromClipboard(const TClipboard& clipboard, TEdRawNode& target);

}  // namespace nv
