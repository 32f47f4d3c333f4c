// Nodes read from NML text before they are live: the scan of the text makes
// every node its elements describe (with the attributes and text values its
// class reads) and lists them in document order; then LoadChildren attaches
// them to the tree and makes them live one after the other (SetupSelf), as
// reading a DOM element by element would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "nvdoc/Nodes.h"

namespace nv {

// One node read from the text.
struct TReadEntry {
    // Owned by the list until LoadChildren takes it into the tree (then null).
    TEdRawNode* Node;
    // How many entries after this one belong to its subtree.
    uint32_t Descendants;
    // Whether its SetupSelf loads children: not for a text value (a text, a
    // parameter or an execute holding one text) nor for a parameter whose
    // one child is a comment or an instruction.
    bool Load;
    // Complete as read: SetupSelf would do nothing (a comment, or a
    // parameter or execute that loads no children), so it is only attached.
    bool Inert;
    // How many of its children were read, up to kManyChildren.
    uint16_t Children;
};

// TReadEntry::Children of a node with that many children or more: they are
// counted when needed.
inline constexpr uint16_t kManyChildren = 0xFFFF;

// Every node read from one text, in document order (each node before its
// children). Destroys the nodes that never reached the tree.
class TReadNodes {
public:
    TReadNodes() = default;
    ~TReadNodes();
    TReadNodes(const TReadNodes&) = delete;
    TReadNodes& operator=(const TReadNodes&) = delete;

    std::vector<TReadEntry> Entries;
};

// The children one node brings: the entries [Begin, End) of a list, whose
// first level are the node's children.
class TReadChildren {
public:
    // The children of the node of entry: the entries that follow it.
    TReadChildren(TReadNodes& nodes, size_t entry)
        : nodes_(nodes),
          begin_(entry + 1),
          end_(entry + 1 + nodes.Entries[entry].Descendants),
          count_(nodes.Entries[entry].Children),
          load_(nodes.Entries[entry].Load),
          top_(false) {}
    // All the top-level nodes of a list (their parent is set when they are
    // attached; below them the scan set it).
    explicit TReadChildren(TReadNodes& nodes)
        : nodes_(nodes), begin_(0), end_(nodes.Entries.size()), count_(kManyChildren), load_(true), top_(true) {}

    TReadNodes& Nodes() const { return nodes_; }
    size_t Begin() const { return begin_; }
    size_t End() const { return end_; }
    // Whether the node's reading loads its children (TReadEntry::Load).
    // How many children there are (the first level of the entries).
    size_t Count() const;
    bool Load() const { return load_; }
    bool Top() const { return top_; }

private:
    TReadNodes& nodes_;
    size_t begin_;
    size_t end_;
    uint16_t count_;
    bool load_;
    bool top_;
};

inline size_t TReadChildren::Count() const {
    if (count_ != kManyChildren) return count_;
    size_t n = 0;
    for (size_t i = begin_; i < end_; i += 1 + nodes_.Entries[i].Descendants) ++n;
    return n;
}

namespace detail {

// How the scanned text relates to the nodes.
enum class TReadTarget {
    // A whole document: the top-level nodes are the root's children.
    Document,
    // A fragment: the children of the document element (the wrapper) become
    // the top-level nodes; comments and instructions outside it are skipped.
    Fragment,
    // A fragment for a parameter block: the wrapper's children become
    // parameters whatever their names, as they would inside "parameters".
    FragmentOfParameters,
};

// Scans text (UTF-8, followed by a zero byte) and appends the nodes it
// describes to out, made in the arena of tree (the heap without one), the
// top-level ones with owner as their parent. Throws TXmlFault at the first
// place where the text is not well-formed; out then keeps the nodes made so
// far (its destructor frees them).
void ScanNml(std::string_view text, TReadTarget target, TedNV2Tree* tree, TEdRawNode* owner, TReadNodes& out);

// The kind of node an element of that name makes (ASCII letters in any
// case); ntUndefined for a name outside the vocabulary.
TNodeType ClassifyElementName(const unsigned char* name, size_t size);

}  // namespace detail

}  // namespace nv
