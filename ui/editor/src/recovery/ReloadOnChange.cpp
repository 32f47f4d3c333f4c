#include "nvui/recovery/ReloadOnChange.h"

#include <QLabel>

#include <nv2/Exception.h>
#include <nvcommands/NodePath.hpp>
#include <nvcommands/UndoStack.hpp>
#include <nvdoc/Errors.h>

#include "nvqthost/MessageBoxes.h"
#include "nvqthost/StandardError.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvui {

namespace {

// A selected node by its place and what it is: after a reload the node at
// that place is the same object only when its kind and name agree.
struct TSelectedNode {
    nv::TNodePath Path;
    nv::TNodeType Kind;
    std::string Name;
};

std::vector<TSelectedNode> SelectedNodes(nv::TSelect& selection) {
    std::vector<TSelectedNode> nodes;
    for (int i = 0; i < selection.Count(); ++i)
        if (const nv::TEdRawNode* node = selection.Items(i))
            nodes.push_back({nv::PathOf(*node), node->NodeType(), node->FName});
    return nodes;
}

}  // namespace

TReloadOnChange::TReloadOnChange(TveMain& main) : main_(main) {
    connect(&watch_, &TFileWatch::changed, this, &TReloadOnChange::FileChanged);
    nv::TEditorSession& session = main_.Session();
    // Another document, another name, or our own save: the file as it is
    // now is the one the editor knows.
    listeners_.push_back(session.AddReplacedListener([this] { Follow(); }));
    listeners_.push_back(session.AddCurrentFileListener([this] { Follow(); }));
    listeners_.push_back(session.AddSavedListener([this] { Follow(); }));
    Follow();
}

TReloadOnChange::~TReloadOnChange() {
    for (nv::TListenerId id : listeners_) main_.Session().RemoveListener(id);
}

void TReloadOnChange::Follow() { watch_.Watch(QString::fromStdString(main_.Session().CurrentFile())); }

void TReloadOnChange::Tell(const std::string& text) {
    ReportOnStandardError(text);
    if (main_.StatusPanel0) main_.StatusPanel0->setText(QString::fromStdString(text));
}

void TReloadOnChange::FileChanged() {
    // A change while the question is open is covered by its answer.
    if (asking_) return;
    const std::string file = main_.Session().CurrentFile();
    if (file.empty()) return;
    if (!TFileWatch::StampOf(watch_.File()).Exists) {
        Tell("The layout " + file + " is no longer on disk; the editor keeps its version.");
        return;
    }
    if (main_.Session().Tree().Modified()) {
        asking_ = true;
        const MsgAnswer answer = AskYesNo(kQuestion);
        asking_ = false;
        // No: the editor's version stays, and the file as it is now is known.
        if (answer != MsgAnswer::Yes) return;
    }
    Reload();
}

void TReloadOnChange::Reload() {
    nv::TEditorSession& session = main_.Session();
    const std::string file = session.CurrentFile();
    const std::vector<TSelectedNode> selected = SelectedNodes(session.Selection());
    try {
        if (!session.ReloadDocument()) return;
    } catch (const nv::ENmlSyntaxError& e) {
        Tell("The layout " + file + " changed on disk and does not read: " + e.ParserMessage() +
             ". The editor keeps its version.");
        return;
    } catch (const std::exception& e) {
        Tell("The layout " + file + " changed on disk and does not read: " + e.what() +
             " The editor keeps its version.");
        return;
    }
    std::vector<nv::TNodePath> same;
    for (const TSelectedNode& node : selected) {
        const nv::TEdRawNode* now = nv::NodeAt(session.Tree(), node.Path);
        if (now && now->NodeType() == node.Kind && now->FName == node.Name) same.push_back(node.Path);
    }
    if (!same.empty()) nv::SelectPaths(session.Tree(), session.Selection(), same);
    main_.UpdateCaption();
    if (main_.StatusPanel0) main_.StatusPanel0->setText(QStringLiteral("The layout was read again from %1.").arg(QString::fromStdString(file)));
    emit reloaded();
}

}  // namespace nvui
