// The history of the user's edits: one step per user action, each holding
// only what it changed (a removed or inserted subtree as NML text and its
// place, the values of a parameter block before and after), never a copy of
// the document. A clean index marks the state last saved, so the document is
// modified exactly when the index differs from it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nvdoc/Tree.h>

#include "nvcommands/NodePath.hpp"

namespace nv {

class TSelect;

// One change of the document that can be taken back and made again. Both
// run on the tree as it stands right after (Undo) or right before (Redo)
// the change.
class TDocumentChange {
public:
    virtual ~TDocumentChange() = default;
    virtual void Undo(TedNV2Tree& tree) = 0;
    virtual void Redo(TedNV2Tree& tree) = 0;
    // What the change keeps, in bytes (roughly).
    virtual size_t Bytes() const = 0;
    // Whether a later change of the same kind and place can be folded into
    // this one, and the folding: this change then ends where that one ends.
    virtual bool CanAbsorb(const TDocumentChange& /*later*/) const { return false; }
    virtual void Absorb(const TDocumentChange& /*later*/) {}
};

// A subtree that entered (Inserted) or left the tree, as NML text with the
// place it had: the parent's path and its index among the parent's children.
// While the subtree is out of the tree, the panels of its visuals wait here
// with their running plug-in instances (parked by the tree's parking), so
// that putting it back does not start them anew; they are released with the
// change.
class TSubtreeChange final : public TDocumentChange {
public:
    TSubtreeChange(bool inserted, TNodePath parent, int index, std::string xml)
        : inserted_(inserted), parent_(std::move(parent)), index_(index), xml_(std::move(xml)) {}
    void Undo(TedNV2Tree& tree) override { inserted_ ? Take(tree) : Put(tree); }
    void Redo(TedNV2Tree& tree) override { inserted_ ? Put(tree) : Take(tree); }
    size_t Bytes() const override;
    // Where the visuals of the subtree park when it leaves the tree.
    TParkedVisuals& Parked() { return parked_; }

private:
    void Put(TedNV2Tree& tree);
    void Take(TedNV2Tree& tree);

    bool inserted_;
    TNodePath parent_;
    int index_;
    std::string xml_;
    TParkedVisuals parked_;
};

// A node's element name (the display of an import takes the file's spelling).
class TNodeNameChange final : public TDocumentChange {
public:
    TNodeNameChange(TNodePath node, std::string before, std::string after)
        : node_(std::move(node)), before_(std::move(before)), after_(std::move(after)) {}
    void Undo(TedNV2Tree& tree) override;
    void Redo(TedNV2Tree& tree) override;
    size_t Bytes() const override { return sizeof(*this) + before_.capacity() + after_.capacity(); }

private:
    TNodePath node_;
    std::string before_;
    std::string after_;
};

// The parameters of one parameter block: names and values, and the block's
// text for a change that added or removed parameters.
struct TParameterSnapshot {
    std::vector<std::pair<std::string, std::string>> Values;
    std::string Xml;
    static TParameterSnapshot Of(const TEdRawNode& block);
    size_t Bytes() const;
};

// New values of a parameter block. Undo and redo put the values back and let
// the block's owner apply them (the form moves its panel, the visual
// re-configures its plug-in instance, the sensor its variable item).
class TParameterChange final : public TDocumentChange {
public:
    TParameterChange(TNodePath block, TParameterSnapshot before) : block_(std::move(block)), before_(std::move(before)) {}
    // The values after the change, taken from the block as it is now.
    void Finish(const TEdRawNode& block) {
        after_ = TParameterSnapshot::Of(block);
        finished_ = true;
    }
    bool Changed() const { return finished_ && before_.Xml != after_.Xml; }
    // The width and height values before the change (empty when none).
    std::string SizeBefore() const;
    void Undo(TedNV2Tree& tree) override { Restore(tree, before_); }
    void Redo(TedNV2Tree& tree) override { Restore(tree, after_); }
    size_t Bytes() const override;
    bool CanAbsorb(const TDocumentChange& later) const override;
    void Absorb(const TDocumentChange& later) override;
    const TNodePath& Block() const { return block_; }

private:
    void Restore(TedNV2Tree& tree, const TParameterSnapshot& state);

    TNodePath block_;
    TParameterSnapshot before_;
    TParameterSnapshot after_;
    bool finished_ = false;
};

// The values of the parameters named WIDTH and HEIGHT (ignoring case).
std::string SizeValues(const TParameterSnapshot& snapshot);

// One user action.
struct TUndoStep {
    std::string Caption;
    // Not empty: the next step with the same key, pushed right after this
    // one, merges into it (a run of arrow-key nudges of one selection).
    std::string MergeKey;
    std::vector<std::unique_ptr<TDocumentChange>> Changes;
    std::vector<TNodePath> SelectionBefore;
    std::vector<TNodePath> SelectionAfter;

    size_t Bytes() const;
    // Bytes as the stack last counted them (the parked panels of a change
    // come and go as it is undone and made again).
    size_t Counted = 0;
};

class TUndoStack {
public:
    // At most maxSteps steps and about maxBytes of memory are kept; the
    // oldest steps go first. The step just pushed always stays.
    explicit TUndoStack(size_t maxSteps = 100, size_t maxBytes = size_t(64) << 20);

    // Adds a step after the current one, dropping the steps that could be
    // redone. A step without changes is dropped.
    void Push(std::unique_ptr<TUndoStep> step);
    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < steps_.size(); }
    // The caption of the step Undo (Redo) would take back (make again).
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    // Takes back the current step, then selects what was selected before it.
    // A change that raises still moves the index: the failure is raised
    // after the remaining changes of the step ran. A step that finds the
    // document not as it left it (EHistoryOutOfStep) is refused whole: what
    // it changed so far is put back, the index stays, and EHistoryOutOfStep
    // names the step.
    void Undo(TedNV2Tree& tree, TSelect& selection);
    void Redo(TedNV2Tree& tree, TSelect& selection);

    // Forgets every step (a new or another document); the state is clean.
    void Clear();
    // The current state is the one saved.
    void SetClean();
    bool IsClean() const { return !cleanLost_ && clean_ == index_; }
    // No state of the stack is the saved one (a document that starts
    // modified, such as a recovered layout).
    void LoseClean() {
        cleanLost_ = true;
        Changed();
    }
    // The next push does not merge into the current step.
    void BreakMerge() { mergeOpen_ = false; }

    size_t Count() const { return steps_.size(); }
    size_t Index() const { return index_; }
    size_t Bytes() const { return bytes_; }
    size_t MaxSteps() const { return maxSteps_; }
    // Applies from the next push on.
    void SetMaxSteps(size_t maxSteps) { maxSteps_ = maxSteps < 1 ? 1 : maxSteps; }

    // Told after every change of the stack (push, undo, redo, clear, clean).
    void SetOnChanged(std::function<void()> handler) { onChanged_ = std::move(handler); }

private:
    void DropOldest();
    // Counts the step's bytes again.
    void Recount(TUndoStep& step);
    void Changed();

    std::vector<std::unique_ptr<TUndoStep>> steps_;
    size_t index_ = 0;
    size_t clean_ = 0;
    bool cleanLost_ = false;
    bool mergeOpen_ = false;
    size_t bytes_ = 0;
    size_t maxSteps_;
    size_t maxBytes_;
    std::function<void()> onChanged_;
};

// Selects the nodes at the paths (the first becomes the primary node) and
// tells the selection's change event once; paths that lead nowhere are
// skipped.
void SelectPaths(TedNV2Tree& tree, TSelect& selection, const std::vector<TNodePath>& paths);
std::vector<TNodePath> SelectionPaths(const TSelect& selection);

}  // namespace nv
