// The node classes of a layout document. Every element of an NML file that the
// editor understands becomes a node of one of these classes; the class reads
// itself from XML (SetupSelf), writes itself as NML (GetXML), and keeps the
// live objects that belong to it (a form's panel, a visual's panel with its
// plug-in instance, a sensor's variable item).
//
// Structure: every node owns its children; DismantleSelf releases the live
// objects of a subtree and must run before the subtree is destroyed
// (DeleteChild does both). Values travel up the tree through ChildChanged,
// parameter changes through ParametersChanged.
//
// Memory: the nodes of a tree and their child lists come from the tree's
// arena (NodeArena.h) and go back to it when a node is deleted; nodes are
// made only by AddChild, the tree's CreateRoot and the reader, and destroyed
// only through TNodeDelete (a child list does that for its children).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/com.h>

#include "NodeArena.h"
#include "NodeTypes.h"
#include "Services.h"

namespace nv {

class TedNV2Tree;
class TEdRawNode;
class TEdFormNode;
class TEdVisualNode;
class TEdSensorNode;
class TEdParameterBlockNode;
class TEdParameterNode;
class TEdContentNode;
// Children read from NML text that are not yet in the tree (Reader.cpp).
class TReadChildren;

// Destroys a node made by AddChild, CreateRoot or the reader and gives its
// memory back to its tree's arena.
struct TNodeDelete {
    void operator()(TEdRawNode* node) const noexcept;
};
using TNodePtr = std::unique_ptr<TEdRawNode, TNodeDelete>;

// The children of a node in document order. The list owns them; its storage
// comes from the arena of the owner's tree, so the owner hands the arena to
// every call that allocates or frees (the list keeps no pointer of its own).
class TEdRawNodes {
public:
    TEdRawNodes() = default;
    TEdRawNodes(const TEdRawNodes&) = delete;
    TEdRawNodes& operator=(const TEdRawNodes&) = delete;
    // The owner releases the list (Release) before it goes.
    ~TEdRawNodes() = default;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    TEdRawNode* operator[](size_t i) const { return items_[i]; }
    TEdRawNode* const* begin() const { return items_; }
    TEdRawNode* const* end() const { return items_ + size_; }

    // Room for n children in all.
    void Reserve(TNodeArena* arena, size_t n);
    void PushBack(TNodeArena* arena, TNodePtr child) {
        if (size_ == Capacity()) Reserve(arena, size_t(size_) + 1);
        items_[size_++] = child.release();
    }
    // Takes child i out; the later children move up by one.
    TNodePtr Take(size_t i);
    // Moves child from so that it ends at index to.
    void Move(size_t from, size_t to);
    // Destroys every child, first to last, and frees the storage.
    void Release(TNodeArena* arena) noexcept;

private:
    // Room for a power of two of children, kept as its exponent: the list
    // takes 13 bytes, and the node's kind fits in what is left of 16.
    size_t Capacity() const { return items_ ? size_t(1) << capacityLog_ : 0; }

    TEdRawNode** items_ = nullptr;
    uint32_t size_ = 0;
    uint8_t capacityLog_ = 0;
};

struct TAttrib {
    std::string Name;
    std::string Value;
};

// Generic attributes written by the generic element writer. Nearly always
// empty: the entries live outside the node until there is one.
class TAttribList {
public:
    int Count() const { return items_ ? int(items_->size()) : 0; }
    // A copy of entry i, or two empty texts when i is out of range.
    TAttrib GetAttrib(int i) const;
    void Add(std::string name, std::string value);

private:
    std::unique_ptr<std::vector<TAttrib>> items_;
};

// State of one GetXML run: the text so far, the indent unit, and the indent
// of the node being written.
struct TNmlWriter {
    std::string& Out;
    std::string Unit;
    std::string Indent;
    // Line breaks inside texts and comments are written as CR LF, as a saved
    // file holds them (GetXML keeps them as the nodes hold them).
    bool CrLfInValues = false;
};

class TEdRawNode {
public:
    TEdRawNode(TEdRawNode* parent, TedNV2Tree* tree, TNodeType type = ntUndefined);
    virtual ~TEdRawNode();
    TEdRawNode(const TEdRawNode&) = delete;
    TEdRawNode& operator=(const TEdRawNode&) = delete;

    TNodeType NodeType() const { return FNodeType; }
    // Where the node's markup starts ("<" of an element, "<!--" of a
    // comment) as a byte offset into the text it was read from, as decoded
    // to UTF-8; kNoSourceOffset for a node the editor made.
    uint32_t SourceOffset() const { return FSourceOffset; }
    void SetSourceOffset(uint32_t offset) { FSourceOffset = offset; }
    static constexpr uint32_t kNoSourceOffset = UINT32_MAX;
    TEdRawNode* Parent() const { return FParent; }
    TedNV2Tree* Tree() const { return FTree; }
    // The tree's services (an empty context when the node has no tree).
    const TDocumentContext& Context() const;

    // ---- children
    int ChildCount() const { return int(FChildren.size()); }
    // Child i, or nullptr when i is out of range.
    TEdRawNode* GetChild(int i) const;
    // Appends an empty node of the class of kind (a plain TEdRawNode of kind
    // ntUndefined for kinds without a class) and marks the tree modified.
    TEdRawNode* AddChild(TNodeType kind);
    // Dismantles, removes and destroys child i; marks the tree modified.
    // Nothing when i is out of range.
    void DeleteChild(int i);
    // Moves child from so that it ends at index to; nothing when either index
    // is out of range or they are equal. Does not mark the tree modified.
    void MoveChild(int from, int to);
    // Position in the parent; -1 without a parent, or (with an error message)
    // when the parent does not hold the node.
    int GetIndex() const;
    // Removes this node from its parent (the node is destroyed: do not touch
    // it afterwards). An error message when it has no parent.
    void DeleteSelf();
    bool HasSensorChild() const;
    // Sets every parameter of that name (ignoring case) in the first parameter
    // block and notifies its owner.
    void SetParameter(const std::string& name, const std::string& value);

    // ---- values and notifications
    // The node's current value (an empty number until it has one).
    const TResult& Result() const;
    // The value to change; made when the node has none yet.
    TResult& MutableResult();
    void SetResult(const TResult& result) { MutableResult() = result; }
    virtual void RefreshResult();
    // Combines the children's values into FResult.
    virtual void CollectResult();
    virtual std::string GetParameterString();
    virtual void ChildChanged(TEdRawNode* child);
    virtual void ParametersChanged(TEdRawNode* child);

    // ---- reading (Reader.h): while the text is scanned each node it makes
    // gets the attributes and the text value its class reads; SetupSelf then
    // makes it live and loads its children, one node after the other in
    // document order.
    // Appends the children, each made live (SetupSelf) before the next one.
    void LoadChildren(TReadChildren& children);
    // Makes a node read from NML live and loads its children.
    virtual void SetupSelf(TReadChildren& children);
    virtual void ResetName();

    // ---- live objects
    virtual void DismantleSelf();

    // ---- writing
    // The node as NML text, each line ending in CR LF; placeholder writes an
    // empty Content pair in place of a form's or visual's content.
    std::string GetXML(const std::string& indent = std::string(), bool placeholder = false) const;
    // Appends the node's text to w.Out at indent w.Indent.
    virtual void WriteXML(TNmlWriter& w, bool placeholder) const;

protected:
    void WriteChildren(TNmlWriter& w) const;
    // Children, but an empty Content pair for every content child.
    void WriteChildrenWithPlaceholder(TNmlWriter& w, bool placeholder) const;
    void WriteGenericElement(TNmlWriter& w) const;
    // Nearest form above this node, starting at the parent.
    TEdFormNode* FindParentForm() const;
    // First (or last) child of a kind, or nullptr.
    TEdRawNode* FirstChildOfKind(TNodeType kind) const;
    TEdRawNode* LastChildOfKind(TNodeType kind) const;

    friend struct TNodeDelete;
    // The arena of the node's tree (null outside a tree); defined in Tree.h.
    inline TNodeArena* Arena() const;

    // The structure first: walking the tree then touches one cache line.
    [[no_unique_address]] TEdRawNodes FChildren;
    const TNodeType FNodeType;
    TEdRawNode* FParent;
    TedNV2Tree* FTree;
    // Set by the reader: where the node's markup starts.
    uint32_t FSourceOffset = kNoSourceOffset;

public:
    // Element name for the generic writer.
    std::string FName;
    TAttribList FAttributes;

private:
    // Most nodes (parameters, blocks, comments) never carry a value: it lives
    // outside the node from its first one.
    std::unique_ptr<TResult> FResult;
};

class TEdRootNode : public TEdRawNode {
public:
    explicit TEdRootNode(TedNV2Tree* tree);
    void WriteXML(TNmlWriter& w, bool placeholder) const override;
};

class TEdNMLNode : public TEdRawNode {
public:
    TEdNMLNode(TEdRawNode* parent, TedNV2Tree* tree);
    void SetVersion(const std::string& version) { FVersion = version; }
    void SetupSelf(TReadChildren& children) override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    std::string FVersion;
};

class TEdFormNode : public TEdRawNode {
public:
    TEdFormNode(TEdRawNode* parent, TedNV2Tree* tree);

    TEdContentNode* GetContent() const;
    TEdParameterBlockNode* GetParameters() const;
    // Applies every parameter of the block to the panel, in order. When a
    // value cannot be applied (alpha not a whole number) the others are still
    // applied and the first failure is raised at the end.
    void ApplyParameters();
    // Applies one parameter to the panel; nothing when the form has no panel.
    void ApplyParameter(std::string_view name, std::string_view value);
    // Makes a new form live with its panel, parameter block, content and the
    // default parameters at (left, top); -1 stands for 200.
    void InitNewForm(int left, int top);
    // Adds a new visual of that plug-in class to the form's content (created
    // when missing) and selects it. On failure the half-made visual is removed
    // and the error raised.
    TEdVisualNode* AddVisual(const GUID& classId, int left, int top);

    void ParametersChanged(TEdRawNode* child) override;
    void SetupSelf(TReadChildren& children) override;
    void DismantleSelf() override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    std::string FFormName;
    IFormPanel* FPanel = nullptr;
};

class TEdVisualNode : public TEdRawNode {
public:
    TEdVisualNode(TEdRawNode* parent, TedNV2Tree* tree);

    TEdContentNode* GetContent() const;
    // The last parameter block.
    TEdParameterBlockNode* GetParameters() const;
    using TEdRawNode::SetupSelf;
    // Makes a new visual of that plug-in class live at (left, top).
    void SetupSelf(const GUID& classId, int left, int top);
    // Adds a new sensor to the visual's content (created when missing) and
    // selects it.
    TEdSensorNode* AddSensor(const std::string& pluginName, const std::string& sensorName, bool dedicated,
                             const std::string& update);

    void CollectResult() override;
    void ChildChanged(TEdRawNode* child) override;
    void ParametersChanged(TEdRawNode* child) override;
    void SetupSelf(TReadChildren& children) override;
    void DismantleSelf() override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    TEdFormNode* FForm = nullptr;
    std::string FPluginName;
    std::string FVisualID;
    GUID FClassID{};
    IVisualPanel* FPanel = nullptr;
};

class TedDisplayNode : public TEdRawNode {
public:
    TedDisplayNode(TEdRawNode* parent, TedNV2Tree* tree);
    // Appends a new form at (left, top).
    TEdFormNode* AddForm(int left, int top);
    void ResetName() override;
};

class TEdParameterBlockNode : public TEdRawNode {
public:
    TEdParameterBlockNode(TEdRawNode* parent, TedNV2Tree* tree);

    TEdParameterNode* AddParameter(const std::string& name, const std::string& value);
    // Sets the value of the first parameter of that name (ignoring case);
    // nothing else happens.
    void SetParameterValue(const std::string& name, const std::string& value);
    TEdParameterNode* FindParameter(const std::string& name) const;

    // "name=value|name=value" of the parameters.
    std::string GetParameterString() override;
    void ChildChanged(TEdRawNode* child) override;
    void SetupSelf(TReadChildren& children) override;
    void ResetName() override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;
};

class TEdParameterNode : public TEdRawNode {
public:
    TEdParameterNode(TEdRawNode* parent, TedNV2Tree* tree);

    std::string GetParameterString() override;
    void SetupSelf(TReadChildren& children) override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    // Editor hints, not used by the node model: the value editor's kind and
    // its choices ("a|b|c"); kind 0 and no choices until set.
    uint8_t EditorKind() const { return FHints ? FHints->EditorKind : 0; }
    const std::string& AllowedValues() const;
    void SetEditorHints(uint8_t editorKind, std::string allowedValues);
    void ClearEditorHints() { FHints.reset(); }

    std::string FValue;

private:
    struct THints {
        uint8_t EditorKind = 0;
        std::string AllowedValues;
    };
    // Only a form's own parameters get hints: kept outside the node.
    std::unique_ptr<THints> FHints;
};

class TEdContentNode : public TEdRawNode {
public:
    TEdContentNode(TEdRawNode* parent, TedNV2Tree* tree);
    void ResetName() override;
};

class TEdTextNode : public TEdRawNode {
public:
    TEdTextNode(TEdRawNode* parent, TedNV2Tree* tree);
    void RefreshResult() override;
    void SetupSelf(TReadChildren& children) override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    std::string FText;
};

class TEdSensorNode : public TEdRawNode {
public:
    TEdSensorNode(TEdRawNode* parent, TedNV2Tree* tree);

    TEdParameterBlockNode* GetParameters() const;
    // Makes a new sensor live: parameter block with the sensor's default
    // parameters, variable item, parameters applied.
    void SetupNew(const std::string& pluginName, const std::string& sensorName, const std::string& id,
                  bool dedicated, const std::string& update);
    // Hands the parameters to the variable item, re-creating it when the
    // update kind, interval or schedule changed, then polls it.
    void ApplyParameters();
    // The variable item, looked up again by key (nullptr without one).
    IVarItem* LocateVariable();
    void LocatePlugin();
    // Replaces the variable item with a new one of the node's current values,
    // carrying its result handlers over.
    void RebuildVariable();

    void RefreshResult() override;
    std::string GetParameterString() override;
    // Also the result handler of the variable item.
    void ChildChanged(TEdRawNode* child) override;
    void ParametersChanged(TEdRawNode* child) override;
    void SetupSelf(TReadChildren& children) override;
    void DismantleSelf() override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    bool FDedicated = false;
    std::string FUpdate = "1";
    std::string FSensorName;
    std::string FPluginName;
    std::string FID;
    IVarItem* FVariable = nullptr;
    IGenPlugin* FPlugin = nullptr;
    std::string FVariableKey;
    GUID FClassID{};
    int32_t FSensorIndex = 0;

private:
    // Finds the plug-in and sensor, takes a new key, locates the plug-in.
    void RegisterIdentity();
    // Creates the variable item and subscribes to it.
    void RegisterVariable();
    TResultHandler MakeResultHandler();
};

class TEdEventsNode : public TEdRawNode {
public:
    TEdEventsNode(TEdRawNode* parent, TedNV2Tree* tree);
    void WriteXML(TNmlWriter& w, bool placeholder) const override;
};

class TEdEventHandlerNode : public TEdRawNode {
public:
    TEdEventHandlerNode(TEdRawNode* parent, TedNV2Tree* tree);
    void SetupSelf(TReadChildren& children) override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    std::string FTrigger;
};

class TEdActionNode : public TEdRawNode {
public:
    TEdActionNode(TEdRawNode* parent, TedNV2Tree* tree);
    void SetupSelf(TReadChildren& children) override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    std::string FModifier;
};

class TEdExecuteNode : public TEdRawNode {
public:
    TEdExecuteNode(TEdRawNode* parent, TedNV2Tree* tree);
    void SetupSelf(TReadChildren& children) override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    std::string FCommand;
};

class TEdCommentNode : public TEdRawNode {
public:
    TEdCommentNode(TEdRawNode* parent, TedNV2Tree* tree);
    void SetupSelf(TReadChildren& children) override;
    void WriteXML(TNmlWriter& w, bool placeholder) const override;

    std::string FText;
};

// The text a result contributes to a combined value: its text, its number in
// the general format, or nothing for the third kind.
std::string ResultText(const TResult& result);

}  // namespace nv
