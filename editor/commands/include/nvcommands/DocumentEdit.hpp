// Recording the user's edits: `TEditHistory` keeps the undo stack of the
// session's document in step with it (cleared when the document is replaced,
// clean when it is saved, the modified flag following the stack), and
// `TDocumentEdit` records one user action while the command runs.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nvpanels/PanelEnvironment.hpp>
#include <nvsession/EditorSession.hpp>

#include "nvcommands/UndoStack.hpp"

namespace nv {

class TDocumentEdit;

class TEditHistory final : public ILocationEdits {
public:
    // Subscribes to the session's document replacement and saving, and to
    // the panels' write-back of positions; the session must outlive it.
    explicit TEditHistory(TEditorSession& session, size_t maxSteps = 100);
    ~TEditHistory() override;
    TEditHistory(const TEditHistory&) = delete;
    TEditHistory& operator=(const TEditHistory&) = delete;

    TUndoStack& Stack() { return stack_; }
    const TUndoStack& Stack() const { return stack_; }
    TEditorSession& Session() const { return session_; }

    void Undo();
    void Redo();
    // The document's modified flag from the stack: modified unless the
    // current state is the saved one.
    void SyncModified();

    // A panel writes its new position or size into the node's parameters:
    // one step ("Move" or "Resize").
    void LocationWillChange(TEdRawNode& node) override;
    void LocationChanged(TEdRawNode& node) override;

private:
    friend class TDocumentEdit;
    // Runs an undo or redo with the panels' paints held, then syncs the
    // modified flag; the first failure is raised at the end.
    void Run(const std::function<void()>& step);

    TEditorSession& session_;
    // Where removed visuals keep their panels while their step is on the
    // stack; set on the session's tree.
    TVisualParking parking_;
    TPaintHold paints_;
    TUndoStack stack_;
    TDocumentEdit* open_ = nullptr;
    std::unique_ptr<TDocumentEdit> locationEdit_;
    std::array<int, 4> locationPlace_{};
};

// One user action being recorded. Commands say what they are about to remove
// and which parameter blocks they are about to change, and what they
// inserted once it is complete; the step is pushed when the edit commits or
// ends. An edit opened while another is open joins the outer one. A command
// that fails half-way still leaves a step for what it did change.
class TDocumentEdit {
public:
    TDocumentEdit(TEditHistory& history, std::string caption, std::string mergeKey = std::string());
    ~TDocumentEdit();
    TDocumentEdit(const TDocumentEdit&) = delete;
    TDocumentEdit& operator=(const TDocumentEdit&) = delete;

    // Before DeleteSelf of a node: its text and place.
    void WillRemove(const TEdRawNode& node);
    // After a node was added and completed (its own later changes included).
    void Inserted(const TEdRawNode& node);
    // After a node's element name changed.
    void Renamed(const TEdRawNode& node, std::string before);
    // Before the values of a parameter block change; null is ignored.
    void WillChangeParameters(const TEdRawNode* block);
    // The parameter block of a form, visual or sensor (null for others).
    static const TEdRawNode* ParametersOf(const TEdRawNode& node);

    void SetCaption(std::string caption) { step_->Caption = std::move(caption); }
    // Pushes the step (nothing when nothing changed) and syncs the modified
    // flag. Runs at the latest when the edit ends.
    void Commit();

private:
    struct TPendingParameters {
        const TEdRawNode* Block;
        TParameterChange* Change;
    };
    TDocumentEdit& Target() { return outer_ ? *outer_ : *this; }

    TEditHistory& history_;
    TDocumentEdit* outer_;
    std::unique_ptr<TUndoStep> step_;
    std::vector<TPendingParameters> parameters_;
    bool done_ = false;
};

}  // namespace nv
