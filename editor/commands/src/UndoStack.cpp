#include "nvcommands/UndoStack.hpp"

#include <exception>
#include <iterator>
#include <string_view>

#include <nvdesigner/Select.hpp>
#include <nvdoc/Conversions.h>
#include <nvdoc/Errors.h>
#include <nvdoc/Reader.h>
#include <nvpanels/PanelSelection.hpp>

namespace nv {

namespace {

TEdRawNode& Required(TedNV2Tree& tree, const TNodePath& path) { return ExistingNodeAt(tree, path, "TUndoStack"); }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether two texts of one node are the same apart from white space: the
// indentation option may have changed since the text was recorded.
bool SameNodeText(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && IsXmlSpace(a[i])) ++i;
        while (j < b.size() && IsXmlSpace(b[j])) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i++] != b[j++]) return false;
    }
}

}  // namespace

// ---------------------------------------------------------------- subtrees

namespace {

// Offers a lot of parked visuals to the visuals read while it lives; what
// none of them took is released when it ends.
class TOffer {
public:
    TOffer(TVisualParking* parking, TParkedVisuals& lot) : parking_(parking) {
        if (parking_) parking_->Offer(lot);
    }
    ~TOffer() {
        if (parking_) parking_->Withdraw();
    }
    TOffer(const TOffer&) = delete;
    TOffer& operator=(const TOffer&) = delete;

private:
    TVisualParking* parking_;
};

}  // namespace

size_t TSubtreeChange::Bytes() const {
    size_t n = sizeof(*this) + xml_.capacity() + parent_.capacity() * sizeof(int);
    for (const auto& p : parked_) n += p ? p->Bytes() : 0;
    return n;
}

void TSubtreeChange::Put(TedNV2Tree& tree) {
    TEdRawNode& parent = Required(tree, parent_);
    if (index_ < 0 || index_ > parent.ChildCount())
        throw EHistoryOutOfStep("Location: TUndoStack\r\nError: The place of the node is gone");
    const int before = parent.ChildCount();
    {
        // The visuals read take the panels they left behind.
        TOffer offer(tree.Parking(), parked_);
        LoadFragment(parent, "<nml>" + xml_ + "</nml>");
    }
    // The text is one node; it arrives at the end and moves to its place.
    if (parent.ChildCount() == before + 1) parent.MoveChild(before, index_);
}

void TSubtreeChange::Take(TedNV2Tree& tree) {
    TEdRawNode& parent = Required(tree, parent_);
    if (index_ < 0 || index_ >= parent.ChildCount())
        throw EHistoryOutOfStep("Location: TUndoStack\r\nError: The node to take away is gone");
    // Only the node this step recorded goes: another one in its place means
    // the document is out of step with the history.
    TEdRawNode& node = *parent.GetChild(index_);
    if (!SameNodeText(node.GetXML(), xml_))
        throw EHistoryOutOfStep("Location: TUndoStack\r\nError: Another node lies where the node to take away was");
    // Its visuals park here until the subtree is put back.
    TVisualParking* parking = tree.Parking();
    if (parking) parking->Watch(node, parked_);
    try {
        parent.DeleteChild(index_);
    } catch (...) {
        if (parking) parking->Removed(node);
        throw;
    }
}

namespace {

void Rename(TedNV2Tree& tree, const TNodePath& path, const std::string& from, const std::string& to) {
    TEdRawNode& node = Required(tree, path);
    if (node.FName != from)
        throw EHistoryOutOfStep("Location: TUndoStack\r\nError: The renamed node no longer has its name");
    node.FName = to;
}

}  // namespace

void TNodeNameChange::Undo(TedNV2Tree& tree) { Rename(tree, node_, after_, before_); }

void TNodeNameChange::Redo(TedNV2Tree& tree) { Rename(tree, node_, before_, after_); }

// ---------------------------------------------------------------- parameters

TParameterSnapshot TParameterSnapshot::Of(const TEdRawNode& block) {
    TParameterSnapshot s;
    s.Values.reserve(size_t(block.ChildCount()));
    for (int i = 0; i < block.ChildCount(); ++i) {
        const TEdRawNode* child = block.GetChild(i);
        if (child->NodeType() != ntParameter) {
            s.Values.emplace_back(std::string(), std::string());
            continue;
        }
        const auto* p = static_cast<const TEdParameterNode*>(child);
        s.Values.emplace_back(p->FName, p->FValue);
    }
    s.Xml = block.GetXML();
    return s;
}

size_t TParameterSnapshot::Bytes() const {
    size_t n = Xml.capacity() + Values.capacity() * sizeof(Values[0]);
    for (const auto& [name, value] : Values) n += name.capacity() + value.capacity();
    return n;
}

std::string SizeValues(const TParameterSnapshot& snapshot) {
    std::string size;
    for (const auto& [name, value] : snapshot.Values)
        if (SameTextAscii(name, "WIDTH") || SameTextAscii(name, "HEIGHT")) size += value + "|";
    return size;
}

std::string TParameterChange::SizeBefore() const { return SizeValues(before_); }

size_t TParameterChange::Bytes() const {
    return sizeof(*this) + block_.capacity() * sizeof(int) + before_.Bytes() + after_.Bytes();
}

bool TParameterChange::CanAbsorb(const TDocumentChange& later) const {
    const auto* other = dynamic_cast<const TParameterChange*>(&later);
    return other && other->block_ == block_;
}

void TParameterChange::Absorb(const TDocumentChange& later) {
    after_ = static_cast<const TParameterChange&>(later).after_;
}

void TParameterChange::Restore(TedNV2Tree& tree, const TParameterSnapshot& state) {
    TEdRawNode& block = Required(tree, block_);
    if (block.NodeType() != ntParameterBlock)
        throw EHistoryOutOfStep("Location: TUndoStack\r\nError: No parameter block lies where the changed one was");
    bool sameShape = int(state.Values.size()) == block.ChildCount();
    for (int i = 0; sameShape && i < block.ChildCount(); ++i) {
        const TEdRawNode* child = block.GetChild(i);
        const std::string& name = state.Values[size_t(i)].first;
        sameShape = child->NodeType() == ntParameter ? static_cast<const TEdParameterNode*>(child)->FName == name
                                                      : name.empty();
    }
    if (sameShape) {
        for (int i = 0; i < block.ChildCount(); ++i)
            if (TEdRawNode* child = block.GetChild(i); child->NodeType() == ntParameter)
                static_cast<TEdParameterNode*>(child)->FValue = state.Values[size_t(i)].second;
    } else {
        // Parameters were added or removed: the block's children are read
        // anew from its text (the block itself stays, with its place).
        while (block.ChildCount() > 0) block.DeleteChild(block.ChildCount() - 1);
        LoadFragment(block, state.Xml);
    }
    // The owner applies the values: a form moves its panel, a visual hands
    // them to its plug-in instance, a sensor to its variable item.
    block.ParametersChanged(&block);
}

// ---------------------------------------------------------------- steps

size_t TUndoStep::Bytes() const {
    size_t n = sizeof(*this) + Caption.capacity() + MergeKey.capacity();
    for (const auto& c : Changes) n += c->Bytes();
    for (const auto& p : SelectionBefore) n += sizeof(p) + p.capacity() * sizeof(int);
    for (const auto& p : SelectionAfter) n += sizeof(p) + p.capacity() * sizeof(int);
    return n;
}

std::vector<TNodePath> SelectionPaths(const TSelect& selection) {
    std::vector<TNodePath> paths;
    paths.reserve(selection.Nodes().size());
    for (const TEdRawNode* node : selection.Nodes())
        if (node) paths.push_back(PathOf(*node));
    return paths;
}

void SelectPaths(TedNV2Tree& tree, TSelect& selection, const std::vector<TNodePath>& paths) {
    std::vector<TEdRawNode*> nodes;
    for (const TNodePath& path : paths)
        if (TEdRawNode* node = NodeAt(tree, path)) nodes.push_back(node);
    if (nodes.empty()) {
        selection.Clear();
        return;
    }
    if (nodes.size() == 1) {
        ReselectWithRefresh(&selection, *nodes.front());
        return;
    }
    selection.Clear();
    selection.Select(*nodes.front());
    for (size_t i = 1; i < nodes.size(); ++i)
        if (!selection.Contains(nodes[i])) selection.Toggle(*nodes[i]);
}

// ---------------------------------------------------------------- the stack

TUndoStack::TUndoStack(size_t maxSteps, size_t maxBytes)
    : maxSteps_(maxSteps < 1 ? 1 : maxSteps), maxBytes_(maxBytes) {}

void TUndoStack::Push(std::unique_ptr<TUndoStep> step) {
    if (!step || step->Changes.empty()) return;
    // Steps that could be redone are gone; so is a clean state among them.
    while (steps_.size() > index_) {
        bytes_ -= steps_.back()->Counted;
        steps_.pop_back();
    }
    if (clean_ > index_) cleanLost_ = true;

    TUndoStep* top = index_ > 0 ? steps_[index_ - 1].get() : nullptr;
    // A run merges only while nothing came between, and never across the
    // saved state: that state must stay reachable.
    if (top && mergeOpen_ && !step->MergeKey.empty() && step->MergeKey == top->MergeKey && clean_ != index_ &&
        top->Changes.size() == step->Changes.size()) {
        bool fits = true;
        for (size_t i = 0; fits && i < top->Changes.size(); ++i) fits = top->Changes[i]->CanAbsorb(*step->Changes[i]);
        if (fits) {
            for (size_t i = 0; i < top->Changes.size(); ++i) top->Changes[i]->Absorb(*step->Changes[i]);
            top->SelectionAfter = std::move(step->SelectionAfter);
            Recount(*top);
            Changed();
            return;
        }
    }
    mergeOpen_ = !step->MergeKey.empty();
    step->Counted = 0;
    Recount(*step);
    steps_.push_back(std::move(step));
    ++index_;
    while (steps_.size() > maxSteps_ || (bytes_ > maxBytes_ && steps_.size() > 1)) DropOldest();
    Changed();
}

void TUndoStack::Recount(TUndoStep& step) {
    bytes_ -= step.Counted;
    step.Counted = step.Bytes();
    bytes_ += step.Counted;
}

void TUndoStack::DropOldest() {
    bytes_ -= steps_.front()->Counted;
    steps_.erase(steps_.begin());
    --index_;
    if (clean_ == 0) cleanLost_ = true;
    else --clean_;
}

std::string TUndoStack::UndoCaption() const { return CanUndo() ? steps_[index_ - 1]->Caption : std::string(); }

std::string TUndoStack::RedoCaption() const { return CanRedo() ? steps_[index_]->Caption : std::string(); }

namespace {

// Why a step is refused, for the user.
EHistoryOutOfStep Refusal(const char* operation, const std::string& caption) {
    return EHistoryOutOfStep(std::string("Location: TUndoStack.") + operation + "\r\nError: The layout is not as the step \"" +
                             caption + "\" left it, so it was not " + (operation[0] == 'U' ? "undone" : "redone") +
                             ". Nothing was changed.");
}

}  // namespace

void TUndoStack::Undo(TedNV2Tree& tree, TSelect& selection) {
    if (!CanUndo()) return;
    mergeOpen_ = false;
    TUndoStep& step = *steps_[--index_];
    // The nodes of the selection may go: let go of them first.
    selection.Clear();
    std::exception_ptr failure;
    for (auto it = step.Changes.rbegin(); it != step.Changes.rend(); ++it) {
        try {
            (*it)->Undo(tree);
        } catch (const EHistoryOutOfStep&) {
            // The document is not as the step left it: what the step took
            // back so far is made again and the step stays where it was.
            for (auto done = it.base(); done != step.Changes.end(); ++done) {
                try {
                    (*done)->Redo(tree);
                } catch (...) {
                }
            }
            ++index_;
            SelectPaths(tree, selection, step.SelectionAfter);
            Changed();
            throw Refusal("Undo", step.Caption);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    Recount(step);
    SelectPaths(tree, selection, step.SelectionBefore);
    Changed();
    if (failure) std::rethrow_exception(failure);
}

void TUndoStack::Redo(TedNV2Tree& tree, TSelect& selection) {
    if (!CanRedo()) return;
    mergeOpen_ = false;
    TUndoStep& step = *steps_[index_++];
    selection.Clear();
    std::exception_ptr failure;
    for (auto it = step.Changes.begin(); it != step.Changes.end(); ++it) {
        try {
            (*it)->Redo(tree);
        } catch (const EHistoryOutOfStep&) {
            for (auto done = std::make_reverse_iterator(it); done != step.Changes.rend(); ++done) {
                try {
                    (*done)->Undo(tree);
                } catch (...) {
                }
            }
            --index_;
            SelectPaths(tree, selection, step.SelectionBefore);
            Changed();
            throw Refusal("Redo", step.Caption);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    Recount(step);
    SelectPaths(tree, selection, step.SelectionAfter);
    Changed();
    if (failure) std::rethrow_exception(failure);
}

void TUndoStack::SetClean() {
    clean_ = index_;
    cleanLost_ = false;
    // Edits after a save start a step of their own.
    mergeOpen_ = false;
    Changed();
}

void TUndoStack::Clear() {
    steps_.clear();
    index_ = clean_ = 0;
    cleanLost_ = false;
    mergeOpen_ = false;
    bytes_ = 0;
    Changed();
}

void TUndoStack::Changed() {
    if (onChanged_) onChanged_();
}

}  // namespace nv
