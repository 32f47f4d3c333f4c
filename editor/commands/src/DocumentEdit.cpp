#include "nvcommands/DocumentEdit.hpp"

#include <array>
#include <cstdlib>
#include <exception>
#include <functional>

#include <nvdoc/Conversions.h>

namespace nv {

// ---------------------------------------------------------------- history

TEditHistory::TEditHistory(TEditorSession& session, size_t maxSteps) : session_(session), stack_(maxSteps) {
    session_.Tree().SetParking(&parking_);
    session_.SetOnDocumentReplaced([this] {
        locationEdit_.reset();
        // The steps of the old document go, and the panels parked in them.
        stack_.Clear();
        // A document that starts modified (recovered text) must not turn
        // unmodified by undoing back to where it started.
        if (session_.Tree().Modified()) stack_.LoseClean();
        session_.Tree().SetParking(&parking_);
    });
    session_.SetOnDocumentSaved([this] { stack_.SetClean(); });
    session_.FormManager().Environment().LocationEdits = this;
    session_.FormManager().Environment().Paints = &paints_;
}

TEditHistory::~TEditHistory() {
    session_.Tree().SetParking(nullptr);
    session_.FormManager().Environment().LocationEdits = nullptr;
    session_.FormManager().Environment().Paints = nullptr;
    session_.SetOnDocumentReplaced({});
    session_.SetOnDocumentSaved({});
}

void TEditHistory::SyncModified() { session_.Tree().SetModified(!stack_.IsClean()); }

void TEditHistory::Undo() {
    if (open_) return;  // never in the middle of a command
    Run([this] { stack_.Undo(session_.Tree(), session_.Selection()); });
}

void TEditHistory::Redo() {
    if (open_) return;
    Run([this] { stack_.Redo(session_.Tree(), session_.Selection()); });
}

void TEditHistory::Run(const std::function<void()>& step) {
    // Every visual the step touches paints once, when it is done.
    std::exception_ptr failure;
    paints_.Begin();
    try {
        step();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        paints_.End();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    SyncModified();
    if (failure) std::rethrow_exception(failure);
}

namespace {

// Left, top, width and height as the parameters give them (0 where a value
// is missing or no whole number).
std::array<int, 4> Place(const TEdRawNode* block) {
    std::array<int, 4> place{};
    if (!block) return place;
    const char* names[] = {"LEFT", "TOP", "WIDTH", "HEIGHT"};
    for (const auto& [name, value] : TParameterSnapshot::Of(*block).Values)
        for (size_t i = 0; i < 4; ++i)
            if (SameTextAscii(name, names[i]) && !TryStrToInt(value, place[i])) place[i] = 0;
    return place;
}

}  // namespace

void TEditHistory::LocationWillChange(TEdRawNode& node) {
    // A write-back inside a command joins the command's step.
    locationEdit_.reset();
    locationEdit_ = std::make_unique<TDocumentEdit>(*this, "Move");
    const TEdRawNode* block = TDocumentEdit::ParametersOf(node);
    locationEdit_->WillChangeParameters(block);
    locationPlace_ = Place(block);
}

void TEditHistory::LocationChanged(TEdRawNode& node) {
    if (!locationEdit_) return;
    // Snapping a moved panel may add a pixel to its size; a real resize
    // keeps its corner or changes the size by more.
    const std::array<int, 4> now = Place(TDocumentEdit::ParametersOf(node));
    const bool moved = now[0] != locationPlace_[0] || now[1] != locationPlace_[1];
    const bool sized = std::abs(now[2] - locationPlace_[2]) > (moved ? 1 : 0) ||
                       std::abs(now[3] - locationPlace_[3]) > (moved ? 1 : 0);
    if (sized) locationEdit_->SetCaption("Resize");
    std::unique_ptr<TDocumentEdit> edit = std::move(locationEdit_);
    edit->Commit();
}

// ---------------------------------------------------------------- one edit

TDocumentEdit::TDocumentEdit(TEditHistory& history, std::string caption, std::string mergeKey)
    : history_(history), outer_(history.open_), step_(std::make_unique<TUndoStep>()) {
    step_->Caption = std::move(caption);
    step_->MergeKey = std::move(mergeKey);
    if (!outer_) {
        history_.open_ = this;
        step_->SelectionBefore = SelectionPaths(history_.session_.Selection());
    }
}

TDocumentEdit::~TDocumentEdit() {
    try {
        Commit();
    } catch (...) {
        // The step could not be kept; the document stays as the command left it.
    }
    if (!outer_ && history_.open_ == this) history_.open_ = nullptr;
}

const TEdRawNode* TDocumentEdit::ParametersOf(const TEdRawNode& node) {
    switch (node.NodeType()) {
    case ntForm: return static_cast<const TEdFormNode&>(node).GetParameters();
    case ntVisual: return static_cast<const TEdVisualNode&>(node).GetParameters();
    case ntSensor: return static_cast<const TEdSensorNode&>(node).GetParameters();
    default: return nullptr;
    }
}

void TDocumentEdit::WillRemove(const TEdRawNode& node) {
    TDocumentEdit& target = Target();
    if (!node.Parent()) return;
    auto change = std::make_unique<TSubtreeChange>(false, PathOf(*node.Parent()), node.GetIndex(), node.GetXML());
    // The visuals of the node keep their plug-in instances for an undo.
    history_.parking_.Watch(node, change->Parked());
    target.step_->Changes.push_back(std::move(change));
}

void TDocumentEdit::Inserted(const TEdRawNode& node) {
    TDocumentEdit& target = Target();
    if (!node.Parent()) return;
    target.step_->Changes.push_back(
        std::make_unique<TSubtreeChange>(true, PathOf(*node.Parent()), node.GetIndex(), node.GetXML()));
}

void TDocumentEdit::Renamed(const TEdRawNode& node, std::string before) {
    if (before == node.FName) return;
    Target().step_->Changes.push_back(std::make_unique<TNodeNameChange>(PathOf(node), std::move(before), node.FName));
}

void TDocumentEdit::WillChangeParameters(const TEdRawNode* block) {
    if (!block) return;
    TDocumentEdit& target = Target();
    for (const TPendingParameters& p : target.parameters_)
        if (p.Block == block) return;  // the first state before the action counts
    auto change = std::make_unique<TParameterChange>(PathOf(*block), TParameterSnapshot::Of(*block));
    target.parameters_.push_back({block, change.get()});
    target.step_->Changes.push_back(std::move(change));
}

void TDocumentEdit::Commit() {
    if (done_ || outer_) {
        done_ = true;
        return;
    }
    done_ = true;
    if (history_.open_ == this) history_.open_ = nullptr;
    // What was about to leave and did not, parks no more.
    history_.parking_.UnwatchAll();
    TedNV2Tree& tree = history_.session_.Tree();
    // A block that is still where it was gets its new values; one that went
    // away in the same action is recorded by its removal.
    for (const TPendingParameters& p : parameters_) {
        TEdRawNode* now = NodeAt(tree, p.Change->Block());
        if (now == p.Block) p.Change->Finish(*p.Block);
    }
    auto& changes = step_->Changes;
    std::erase_if(changes, [](const std::unique_ptr<TDocumentChange>& c) {
        const auto* parameters = dynamic_cast<const TParameterChange*>(c.get());
        return parameters && !parameters->Changed();
    });
    parameters_.clear();
    // An action that changed nothing leaves the modified flag alone.
    if (changes.empty()) return;
    step_->SelectionAfter = SelectionPaths(history_.session_.Selection());
    history_.stack_.Push(std::move(step_));
    step_ = std::make_unique<TUndoStep>();
    history_.SyncModified();
}

}  // namespace nv
