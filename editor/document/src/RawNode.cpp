/*
 * The editor's node tree: attribute lists, result values, node memory, the child array, loading
 * and NML writing. MakeNode picks a class by kind and constructs it in memory from the tree's
 * arena. TNodeDelete frees that memory with the size NodeSize gives for the node's stored kind, so
 * both switches must agree. Each node owns its children through an arena-backed array of pointers.
 * Changes travel upward through ChildChanged, and loading descends through LoadChildren and
 * SetupSelf.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "NodeFactory.h"
#include "ReadNodes.h"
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
    // An index out of range gives an empty attribute instead of failing.
    if (i < 0 || i >= Count()) return TAttrib();
    return (*items_)[size_t(i)];
}

void TAttribList::Add(std::string name, std::string value) {
    // The vector is made on the first Add, so a node without attributes holds only a null pointer.
    if (!items_) items_ = std::make_unique<std::vector<TAttrib>>();
    items_->push_back({std::move(name), std::move(value)});
}

// Numbers become text in general float form; any other kind gives empty text.
std::string ResultText(const TResult& result) {
    switch (result.Kind) {
    case rkText: return result.StrValue;
    case rkNumber: return FormatFloatGeneral(result.NumValue);
    default: return std::string();
    }
}

// ---------------------------------------------------------------- node memory

namespace {

// The size of the object of each kind, as MakeNode makes it.
size_t NodeSize(TNodeType kind) {
    // TNodeDelete frees a node with this size, taken from its stored kind. Every class MakeNode
    // builds must therefore map back to its own sizeof here. The static_assert below keeps the
    // root within the default case.
    switch (kind) {
    case ntForm: return sizeof(TEdFormNode);
    case ntNML: return sizeof(TEdNMLNode);
    case ntDisplay: return sizeof(TedDisplayNode);
    case ntVisual: return sizeof(TEdVisualNode);
    case ntSensor: return sizeof(TEdSensorNode);
    case ntText: return sizeof(TEdTextNode);
    case ntParameterBlock: return sizeof(TEdParameterBlockNode);
    case ntParameter: return sizeof(TEdParameterNode);
    case ntContent: return sizeof(TEdContentNode);
    case ntEvents: return sizeof(TEdEventsNode);
    case ntEventHandler: return sizeof(TEdEventHandlerNode);
    case ntAction: return sizeof(TEdActionNode);
    case ntExecute: return sizeof(TEdExecuteNode);
    case ntComment: return sizeof(TEdCommentNode);
    default: return sizeof(TEdRawNode);
    }
}
// The root is a plain node with its own writer; it has the raw node's size.
static_assert(sizeof(TEdRootNode) == sizeof(TEdRawNode));

template <class T>
TNodePtr Construct(TNodeType kind, TEdRawNode* parent, TedNV2Tree* tree) {
    // The arena hands out 8-byte-aligned pieces, so a class needing more would be misplaced.
    static_assert(alignof(T) <= 8, "the arena hands out pieces aligned to 8 bytes");
    TNodeArena* arena = tree ? &tree->Arena() : nullptr;
    void* memory = TNodeArena::Allocate(arena, NodeSize(kind));
    try {
        // A plain raw node always stores ntUndefined, whatever kind was asked for. NodeSize then
        // maps it back to the raw size, matching what was allocated.
        if constexpr (std::is_same_v<T, TEdRawNode>)
            return TNodePtr(new (memory) TEdRawNode(parent, tree, ntUndefined));
        else
            return TNodePtr(new (memory) T(parent, tree));
    } catch (...) {
        // If the constructor throws, the piece goes back to the arena with the same size before
        // rethrowing.
        TNodeArena::Free(arena, memory, NodeSize(kind));
        throw;
    }
}

}  // namespace

// A null node is a no-op.
void TNodeDelete::operator()(TEdRawNode* node) const noexcept {
    if (!node) return;
    // The arena and size are read before the destructor runs, since the node's fields are gone
    // afterwards.
    TNodeArena* arena = node->Arena();
    const size_t size = NodeSize(node->NodeType());
    node->~TEdRawNode();
    TNodeArena::Free(arena, node, size);
}

namespace detail {

TNodePtr MakeNode(TNodeType kind, TEdRawNode* parent, TedNV2Tree* tree) {
    switch (kind) {
    case ntForm: return Construct<TEdFormNode>(kind, parent, tree);
    case ntNML: return Construct<TEdNMLNode>(kind, parent, tree);
    case ntDisplay: return Construct<TedDisplayNode>(kind, parent, tree);
    case ntVisual: return Construct<TEdVisualNode>(kind, parent, tree);
    case ntSensor: return Construct<TEdSensorNode>(kind, parent, tree);
    case ntText: return Construct<TEdTextNode>(kind, parent, tree);
    case ntParameterBlock: return Construct<TEdParameterBlockNode>(kind, parent, tree);
    case ntParameter: return Construct<TEdParameterNode>(kind, parent, tree);
    case ntContent: return Construct<TEdContentNode>(kind, parent, tree);
    case ntEvents: return Construct<TEdEventsNode>(kind, parent, tree);
    case ntEventHandler: return Construct<TEdEventHandlerNode>(kind, parent, tree);
    case ntAction: return Construct<TEdActionNode>(kind, parent, tree);
    case ntExecute: return Construct<TEdExecuteNode>(kind, parent, tree);
    case ntComment: return Construct<TEdCommentNode>(kind, parent, tree);
    default: return Construct<TEdRawNode>(ntUndefined, parent, tree);
    }
}

// Same pattern as Construct, sized by sizeof(TEdRootNode).
std::unique_ptr<TEdRootNode, TNodeDelete> MakeRootNode(TedNV2Tree* tree) {
    TNodeArena* arena = tree ? &tree->Arena() : nullptr;
    void* memory = TNodeArena::Allocate(arena, sizeof(TEdRootNode));
    try {
        return std::unique_ptr<TEdRootNode, TNodeDelete>(new (memory) TEdRootNode(tree));
    } catch (...) {
        TNodeArena::Free(arena, memory, sizeof(TEdRootNode));
        throw;
    }
}

}  // namespace detail

// ---------------------------------------------------------------- TEdRawNodes

void TEdRawNodes::Reserve(TNodeArena* arena, size_t n) {
    if (n <= Capacity()) return;
    // The capacity is rounded up to a power of two: n = 5 gives bit_width(4) = 3, so 8 slots; n =
    // 1 gives 1 slot.
    const int log = std::bit_width(n - 1);
    auto** items = static_cast<TEdRawNode**>(TNodeArena::Allocate(arena, (size_t(1) << log) * sizeof(TEdRawNode*)));
    if (size_) std::memcpy(items, items_, size_ * sizeof(TEdRawNode*));
    // The new array exists before the old one is freed, with the old one's own capacity as its
    // size.
    if (items_) TNodeArena::Free(arena, items_, Capacity() * sizeof(TEdRawNode*));
    items_ = items;
    capacityLog_ = uint8_t(log);
}

// Takes no bounds check: i must be below size(). Ownership of the child passes back to the caller.
TNodePtr TEdRawNodes::Take(size_t i) {
    TNodePtr child(items_[i]);
    std::memmove(items_ + i, items_ + i + 1, (size_ - i - 1) * sizeof(TEdRawNode*));
    --size_;
    return child;
}

void TEdRawNodes::Move(size_t from, size_t to) {
    // The rotate keeps the other children in order. On [a,b,c,d], moving 1 to 3 gives [a,c,d,b],
    // and moving 3 to 1 gives [a,d,b,c].
    if (from < to)
        std::rotate(items_ + from, items_ + from + 1, items_ + to + 1);
    else
        std::rotate(items_ + to, items_ + from, items_ + from + 1);
}

void TEdRawNodes::Release(TNodeArena* arena) noexcept {
    // Deleting a child runs its destructor, which releases that child's own children, so the whole
    // subtree goes.
    for (uint32_t i = 0; i < size_; ++i) TNodeDelete()(items_[i]);
    if (items_) TNodeArena::Free(arena, items_, Capacity() * sizeof(TEdRawNode*));
    items_ = nullptr;
    size_ = 0;
    capacityLog_ = 0;
}

// ---------------------------------------------------------------- TEdRawNode

TEdRawNode::TEdRawNode(TEdRawNode* parent, TedNV2Tree* tree, TNodeType type)
    : FNodeType(type), FParent(parent), FTree(tree) {}

// The children are freed into this node's arena, the same one that gave out their memory.
TEdRawNode::~TEdRawNode() { FChildren.Release(Arena()); }


TEdRawNode* TEdRawNode::GetChild(int i) const {
    if (i < 0 || i >= ChildCount()) return nullptr;
    return FChildren[size_t(i)];
}

// The child shares this node's tree and is owned by the array; the returned pointer is only a
// borrow.
TEdRawNode* TEdRawNode::AddChild(TNodeType kind) {
    TNodePtr node = detail::MakeNode(kind, this, FTree);
    TEdRawNode* child = node.get();
    FChildren.PushBack(Arena(), std::move(node));
    if (FTree) FTree->SetModified(true);
    return child;
}

void TEdRawNode::DeleteChild(int i) {
    if (i < 0 || i >= ChildCount()) return;
    // The child leaves the tree even when releasing its live objects fails;
    // the failure is raised afterwards.
    std::exception_ptr failure;
    // Dismantling comes first, while the child is still in the tree. Its failure is only held so
    // the removal below still happens.
    try {
        FChildren[size_t(i)]->DismantleSelf();
    } catch (...) {
        failure = std::current_exception();
    }
    TNodePtr removed = FChildren.Take(size_t(i));
    if (FTree) {
        // Watches rooted at the removed node are dropped before it is destroyed, so parking never
        // keeps a pointer to freed memory.
        if (TVisualParking* parking = FTree->Parking()) parking->Removed(*removed);
        FTree->SetModified(true);
    }
    // The subtree is destroyed before any held failure is rethrown.
    removed.reset();
    if (failure) std::rethrow_exception(failure);
}

void TEdRawNode::MoveChild(int from, int to) {
    int n = ChildCount();
    // Bad or equal indices are ignored.
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
    FChildren.Move(size_t(from), size_t(to));
}

// A linear search through the parent's children. It gives -1 for a node without a parent, and -1
// with an error message when the parent does not list it.
int TEdRawNode::GetIndex() const {
    if (!FParent) return -1;
    for (int i = 0; i < FParent->ChildCount(); ++i)
        if (FParent->FChildren[size_t(i)] == this) return i;
    Context().ShowError("Location: TedRawNode.GETINDEX\r\nError: Node has not been found in parents node array");
    return -1;
}

void TEdRawNode::DeleteSelf() {
    int index = GetIndex();
    if (index != -1 && FParent) {
        // After DeleteChild this object no longer exists, so nothing may touch a member after the
        // call.
        FParent->DeleteChild(index);  // destroys this node
        return;
    }
    Context().ShowError("Location: TEdRawNode.DeleteSelf\r\nError: Unable to delete self, Index returns \"-1\"");
}

// Looks at direct children only.
bool TEdRawNode::HasSensorChild() const {
    return std::any_of(FChildren.begin(), FChildren.end(), [](const TEdRawNode* c) { return c->NodeType() == ntSensor; });
}

void TEdRawNode::SetParameter(const std::string& name, const std::string& value) {
    // Only the first parameter block is searched.
    TEdRawNode* block = FirstChildOfKind(ntParameterBlock);
    if (!block) return;
    // A notification may change the block; walk it by index.
    for (int i = 0; i < block->ChildCount(); ++i) {
        TEdRawNode* child = block->GetChild(i);
        if (child->NodeType() != ntParameter || !SameTextAscii(child->FName, name)) continue;
        // The cast rests on the kind check above.
        static_cast<TEdParameterNode*>(child)->FValue = value;
        child->ParametersChanged(child);
    }
}

TEdRawNode* TEdRawNode::FirstChildOfKind(TNodeType kind) const {
    for (TEdRawNode* c : FChildren)
        if (c->NodeType() == kind) return c;
    return nullptr;
}

TEdRawNode* TEdRawNode::LastChildOfKind(TNodeType kind) const {
    for (size_t i = FChildren.size(); i-- > 0;)
        if (FChildren[i]->NodeType() == kind) return FChildren[i];
    return nullptr;
}

TEdFormNode* TEdRawNode::FindParentForm() const {
    // The walk starts at the parent, so a form node never returns itself.
    for (TEdRawNode* n = FParent; n; n = n->FParent)
        if (n->NodeType() == ntForm) return static_cast<TEdFormNode*>(n);
    return nullptr;
}

// ---- values

const TResult& TEdRawNode::Result() const {
    // A node without a result shares one static empty result, so reading never allocates.
    static const TResult kNone;
    return FResult ? *FResult : kNone;
}

TResult& TEdRawNode::MutableResult() {
    // The result is made on the first write.
    if (!FResult) FResult = std::make_unique<TResult>();
    return *FResult;
}

void TEdRawNode::RefreshResult() { CollectResult(); }

// Comments are skipped. The first other child's result is copied whole; each later child's text is
// appended, and the result becomes text with no name and a zero number. Children 2 and "px" give
// number 2, then text "2px". Without such children the result is left as it was.
void TEdRawNode::CollectResult() {
    bool first = true;
    for (size_t i = 0; i < FChildren.size(); ++i) {
        TEdRawNode* child = FChildren[i];
        if (child->NodeType() == ntComment) continue;
        child->RefreshResult();
        if (first) {
            SetResult(child->Result());
            first = false;
            continue;
        }
        TResult& result = MutableResult();
        // A number is turned into its text first, so its value survives the switch to text.
        if (result.Kind == rkNumber) result.StrValue = FormatFloatGeneral(result.NumValue);
        result.Kind = rkText;
        result.StrValue += ResultText(child->Result());
        result.Name.clear();
        result.NumValue = 0;
    }
}

std::string TEdRawNode::GetParameterString() { return std::string(); }

// Each ancestor recollects its result in turn, up to the root.
void TEdRawNode::ChildChanged(TEdRawNode* /*child*/) {
    CollectResult();
    if (FParent) FParent->ChildChanged(this);
}

// Passed up to the root without recomputing anything.
void TEdRawNode::ParametersChanged(TEdRawNode* /*child*/) {
    if (FParent) FParent->ParametersChanged(this);
}

// ---- reading

namespace {

// Nodes are made live recursively; deeper documents are refused before the
// stack runs out (kMaxLoadDepth).
thread_local int gLoadDepth = 0;

// The constructor undoes its own increment before throwing, because a destructor does not run for
// an object whose constructor failed.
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

void TEdRawNode::LoadChildren(TReadChildren& children) {
    TLoadDepth depth;
    std::vector<TReadEntry>& entries = children.Nodes().Entries;
    const size_t end = children.End();
    TNodeArena* arena = Arena();
    // Room for all the new children is made once, so the array is not regrown while attaching.
    FChildren.Reserve(arena, FChildren.size() + children.Count());
    for (size_t i = children.Begin(); i < end;) {
        TReadEntry& entry = entries[i];
        // The nodes are made live in the order of the entries: the one a
        // little ahead is fetched while this one is set up (a node that only
        // needs attaching is not touched).
        if (i + 8 < entries.size() && !entries[i + 8].Inert) {
            const char* ahead = reinterpret_cast<const char*>(entries[i + 8].Node);
            for (int line = 0; line < 6; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        // The next sibling lies past this child's subtree: entry 4 with 3 descendants gives 8.
        const size_t next = i + 1 + entry.Descendants;
        // The tree owns the node from here on, live or not.
        TEdRawNode* child = std::exchange(entry.Node, nullptr);
        // Only top-level entries need their parent set here; the scan set it for deeper ones.
        if (children.Top()) child->FParent = this;
        FChildren.PushBack(arena, TNodePtr(child));
        if (FTree) FTree->SetModified(true);
        if (!entry.Inert) {
            // The child's SetupSelf sees just the entries of its own subtree.
            TReadChildren grandchildren(children.Nodes(), i);
            child->SetupSelf(grandchildren);
        }
        i = next;
    }
}

void TEdRawNode::SetupSelf(TReadChildren& children) { LoadChildren(children); }

void TEdRawNode::ResetName() {}

// ---- live objects

void TEdRawNode::DismantleSelf() {
    // Here dismantling only recurses into the children.
    for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->DismantleSelf();
}

// ---- writing

std::string TEdRawNode::GetXML(const std::string& indent, bool placeholder) const {
    std::string out;
    // The writer starts at the given indent and uses the context's indent unit.
    TNmlWriter w{out, Context().IndentUnit(), indent};
    WriteXML(w, placeholder);
    return out;
}

namespace {

// Nodes lie scattered on the heap: asking for the next sibling while the
// current one is written hides most of the wait for memory.
inline void PrefetchNode(const TEdRawNodes& nodes, size_t i) {
    // An index past the end does nothing, so the loop can ask for i + 1 on its last child.
    if (i < nodes.size()) {
        const char* p = reinterpret_cast<const char*>(nodes[i]);
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 192);
        __builtin_prefetch(p + 256);
    }
}

}  // namespace

void TEdRawNode::WriteChildren(TNmlWriter& w) const {
    size_t depth = w.Indent.size();
    // Children are indented one unit deeper. Resizing back to the old length restores the indent
    // for the closing tag.
    w.Indent += w.Unit;
    PrefetchNode(FChildren, 0);
    for (size_t i = 0; i < FChildren.size(); ++i) {
        PrefetchNode(FChildren, i + 1);
        // Children are always written without the placeholder.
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
    for (TEdRawNode* c : FChildren) {
        // With a placeholder, each Content child is written as an empty Content element, and its
        // own children are left out.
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
        // Attribute values are escaped; the element and attribute names are written as stored. The
        // element always gets an open and a close tag, each line ending in CRLF, even without
        // children.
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

// The generic element is written the same way whether or not a placeholder is asked for.
void TEdRawNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const { WriteGenericElement(w); }

}  // namespace nv
