/*
 * Plays a layout file: it reads the file, turns visuals of missing or failing plug-ins into
 * placeholders, builds the document tree in an editor session and shows each form in a
 * TFormWindow. Play does the reading and, only on success, hands the tree to Install. Install
 * reuses windows by form name, collects event bindings and asks, through the trust store or a
 * dialog, whether the layout's commands may run. Mouse events come back from the windows through
 * FormMouse, which runs bound commands only while commands_ is Allowed. The session sees the
 * desktop through TDesktopSizes and gets a small platform window as parent for general plug-ins.
 */
#include "nvmonitor/LayoutPlayer.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <set>
#include <unordered_set>

#include <nvdoc/Errors.h>
#include <nvdoc/Nodes.h>
#include <nvdoc/Reader.h>
#include <nvoptions/TextFile.hpp>
#include <nvplatform/gdi.h>
#include <nvpolling/NV2VariableManager.h>

#include "nvmonitor/CommandLauncher.h"
#include "nvmonitor/CommandWords.h"
#include "nvmonitor/MissingVisuals.h"
#include "nvmonitor/MonitorMessages.h"
#include "nvmonitor/TrustDialog.h"
#include "nvmonitor/TrustStore.h"

namespace nvmon {

namespace {

// Turns a missing service into an exception at construction, so later code dereferences the
// service pointers without checks.
template <typename T>
T& Required(T* service, const char* name) {
    if (!service) throw std::invalid_argument(std::string("The layout player needs ") + name);
    return *service;
}

// Visits forms depth first, a parent before its children, by recursion over every node of the
// subtree.
template <typename F>
void EachForm(nv::TEdRawNode& node, const F& visit) {
    if (node.NodeType() == nv::ntForm) visit(static_cast<nv::TEdFormNode&>(node));
    for (int i = 0; i < node.ChildCount(); ++i) EachForm(*node.GetChild(i), visit);
}

// A form with no parameter block or no windowmode parameter gets whatever ParseWindowMode makes of
// an empty string.
TWindowMode ModeOf(const nv::TEdFormNode& form) {
    const nv::TEdParameterBlockNode* block = form.GetParameters();
    const nv::TEdParameterNode* mode = block ? block->FindParameter("windowmode") : nullptr;
    return ParseWindowMode(mode ? mode->FValue : std::string());
}

// Least time between two starts of one command that is bound to pointer moves.
constexpr auto kMoveCommandPause = std::chrono::seconds(1);

}  // namespace

// The monitors as the session asks for them: none until told, so that the
// desktop picture the session builds at its start is empty; afterwards the
// real ones, whose sizes place forms by their right and bottom parameters.
class TLayoutPlayer::TDesktopSizes final : public nv::IDesktopServices {
public:
    explicit TDesktopSizes(nv::IDesktopServices& real) : real_(real) {}
    void Enable() { enabled_ = true; }
    std::vector<nv::TMonitor> Monitors() override { return enabled_ ? real_.Monitors() : std::vector<nv::TMonitor>{}; }
    // Images are never decoded for the session: every request gets no picture.
    std::optional<nv::TPixelBuffer> DecodeImage(const std::filesystem::path&) override { return std::nullopt; }

private:
    nv::IDesktopServices& real_;
    // Off at construction; the constructor turns it on only after the session has built its empty
    // desktop picture.
    bool enabled_ = false;
};

// Order matters here. The session is made while desktop_ still reports no monitors, and design
// mode is set. Then the monitors are enabled, and FitToDesktop sizes the desktop picture to them.
TLayoutPlayer::TLayoutPlayer(const TServices& services)
    : services_(services),
      desktop_(std::make_unique<TDesktopSizes>(Required(services.Desktop, "the desktop's monitors"))) {
    // Checked only so that construction fails early; the pointers themselves are read from
    // services_ later.
    Required(services.Messages, "a report");
    Required(services.Launcher, "a command launcher");
    Required(services.Trust, "a trust store");
    // A layout plays where it says: no grid is drawn, nothing snaps.
    options_.Visual.ShowGrid = false;
    options_.Visual.SnapToGrid = false;
    options_.Visual.FormPanelOptions.ShowGrid = false;
    options_.Visual.FormPanelOptions.SnapToGrid = false;
    // General plug-ins are given a window of the platform layer as their parent.
    handle_ = NvCreateWindow(handlePixels_.data(), 1, 1, 4);

    nv::TSessionServices session;
    session.Messages = services.Messages;
    session.Clock = &Required(services.Clock, "a clock");
    session.Timers = &Required(services.Timers, "timers");
    session.Desktop = desktop_.get();
    session.Options = &options_;
    session.PlugInParentWindow = handle_;
    session_ = std::make_unique<nv::TEditorSession>(session);
    session_->DesktopImage().SetDesignMode(true);
    desktop_->Enable();
    session_->DesktopImage().FitToDesktop();
    // A stopped sensor's message goes out through ReportOnce, so repeats of the same text are not
    // shown again.
    session_->SetOnSensorStopped([this](const std::string& text) { services_.Messages->ReportOnce(text); });
}

// Tears down in dependency order: windows before bindings and the tree, the tree before the
// session that built it, and the platform window last.
TLayoutPlayer::~TLayoutPlayer() {
    // A question left open is no answer: nothing is kept.
    if (TTrustDialog* question = question_.data()) {
        // Cleared before the delete. The disconnect keeps the finished handler from storing an
        // answer.
        question_ = nullptr;
        question->disconnect(this);
        delete question;
    }
    windows_.clear();
    bindings_ = TEventBindings();
    tree_.reset();
    session_.reset();
    if (handle_) NvDestroyWindow(handle_);
}

std::vector<TFormWindow*> TLayoutPlayer::Windows() const {
    std::vector<TFormWindow*> out;
    for (const auto& w : windows_) out.push_back(w.get());
    return out;
}

// Returns false, keeping whatever already plays, when the file cannot be resolved, read or parsed.
// With force false, a file that already plays unchanged at the same canonical path is left alone
// and the call returns true. Reading gets at most two tries. After a first failure the visual
// plug-ins are probed, and those that fail go into failing, so the second PrepareLayout turns them
// into placeholders.
bool TLayoutPlayer::Play(const QString& file, bool force) {
    TMonitorMessages& messages = *services_.Messages;
    const std::string shown = file.toStdString();
    const std::filesystem::path path(QFile::encodeName(file).toStdString());
    std::error_code ec;
    // The canonical path resolves links, so one file reached under two names compares equal; it is
    // also the key for the trust store.
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(canonical, ec)) {
        messages.Report("The layout " + shown + " cannot be read: " +
                        (ec ? ec.message() : std::string("it is not a file")) +
                        (tree_ ? ". The layout playing stays up." : "."));
        return false;
    }
    const std::optional<std::string> bytes = nv::ReadWholeFile(canonical);
    if (!bytes) {
        messages.Report("The layout " + shown + " cannot be read." + (tree_ ? " The layout playing stays up." : ""));
        return false;
    }
    const std::string hash = ContentHash(*bytes);
    if (!force && tree_ && canonical == canonical_ && hash == hash_) return true;

    const std::string keep = tree_ ? " The layout playing stays up." : "";
    std::set<std::string> failing;
    auto prepared = std::make_unique<TPreparedLayout>();
    std::unique_ptr<nv::TedNV2Tree> tree;
    // The loop ends when tree is set, or by a return. A second pass happens only after a probe on
    // the first pass found failing plug-ins, and any error on that pass is reported.
    for (int attempt = 0; !tree; ++attempt) {
        try {
            PrepareLayout(*bytes, *session_, failing, messages, *prepared);
        } catch (const nv::ENmlSyntaxError& e) {
            messages.Report(shown + ": " + e.ParserMessage() + "." + keep);
            return false;
        } catch (const std::exception& e) {
            messages.Report("The layout " + shown + " cannot be read: " + e.what() + keep);
            return false;
        }
        try {
            tree = nv::ReadDecodedDocumentText(prepared->Text, session_->Context());
        } catch (const std::exception& e) {
            // A visual plug-in that is installed but cannot draw stops the
            // reading: it becomes a placeholder, once, and the rest plays.
            if (attempt == 0) {
                const auto failed = ProbeVisualPlugIns(prepared->Document, *session_);
                for (const auto& [name, text] : failed) {
                    failing.insert(name);
                    messages.ReportOnce(text);
                }
                // Retry only when the probe named failing plug-ins; otherwise the reading error
                // below is reported.
                if (!failed.empty()) continue;
            }
            // Parser errors carry their own message; any other exception reports its what().
            const nv::ENmlSyntaxError* syntax = dynamic_cast<const nv::ENmlSyntaxError*>(&e);
            messages.Report("The layout " + shown + " cannot be shown: " +
                            (syntax ? syntax->ParserMessage() : std::string(e.what())) + keep);
            return false;
        }
    }
    // State changes only after a tree was built, so a failed Play leaves the old layout and its
    // path and hash as they were.
    file_ = file;
    canonical_ = canonical;
    hash_ = hash;
    Install(std::move(tree), *prepared);
    return true;
}

// The open trust question and the old bindings go first, since they refer to the old content.
// Windows are then rebound to the new panels. Only after that is the old tree freed, and bindings
// are collected from the new one.
void TLayoutPlayer::Install(std::unique_ptr<nv::TedNV2Tree> tree, const TPreparedLayout& prepared) {
    CloseQuestion();
    bindings_ = TEventBindings();
    // Move throttling is keyed by execute nodes of the old tree, which are about to go.
    lastMoveStart_.clear();

    // The new forms from the bottom of the stack up, each taking the window
    // of the old form of the same name (the first such one) when there is
    // one, so a reload moves nothing that stays where it was.
    std::unordered_set<const nv::TEdFormNode*> fresh;
    // Panels whose form is not part of the new tree are skipped below.
    EachForm(*tree->Root(), [&](nv::TEdFormNode& form) { fresh.insert(&form); });
    // Old windows that are not reused are destroyed at spare.clear(), before the old tree is
    // freed.
    std::vector<std::unique_ptr<TFormWindow>> spare = std::move(windows_);
    windows_.clear();
    for (nv::TFormPanel* panel : session_->FormManager().PaintOrder()) {
        nv::TEdFormNode& form = panel->Node();
        if (!fresh.count(&form)) continue;
        // Entries already moved out of spare are null and fail the test, so each old window is
        // taken at most once.
        auto reuse = std::find_if(spare.begin(), spare.end(), [&](const std::unique_ptr<TFormWindow>& w) {
            return w && w->Panel() && w->Panel()->Node().FFormName == form.FFormName;
        });
        std::unique_ptr<TFormWindow> window;
        if (reuse != spare.end()) window = std::move(*reuse);
        else window = std::make_unique<TFormWindow>(static_cast<IFormWindowEvents&>(*this), services_.DesktopOrigin);
        const std::vector<TPlaceholder>* placeholders = PlaceholdersOf(form, prepared);
        // A form without a placeholder marker gets an empty list.
        window->Bind(*panel, ModeOf(form), placeholders ? *placeholders : std::vector<TPlaceholder>{});
        windows_.push_back(std::move(window));
    }
    spare.clear();
    // The old tree is freed explicitly here, after every window has been rebound to panels of the
    // new one.
    std::unique_ptr<nv::TedNV2Tree> old = std::exchange(tree_, std::move(tree));
    old.reset();

    bindings_ = TEventBindings::Collect(*tree_);
    // A paused player stays paused across reloads: the new layout's sensors are stopped at once.
    if (paused_) session_->VarMgr().StopAll();
    AskAboutCommands();
    emit layoutPlayed();
}

// Sets commands_ for the content now installed: None without bindings, a stored answer for this
// path and hash, or Asking while a TTrustDialog is open. The answer is keyed by canonical path and
// content hash, so any edit of the file asks again.
void TLayoutPlayer::AskAboutCommands() {
    const std::vector<std::string> commands = bindings_.Describe();
    if (commands.empty()) {
        commands_ = TCommands::None;
        return;
    }
    switch (services_.Trust->Lookup(canonical_.string(), hash_)) {
    case TTrust::Allowed:
        commands_ = TCommands::Allowed;
        return;
    case TTrust::Refused:
        commands_ = TCommands::Blocked;
        return;
    case TTrust::Unknown:
        break;
    }
    commands_ = TCommands::Asking;
    auto* question = new TTrustDialog(QString::fromStdString(canonical_.string()), commands);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question_ = question;
    // The handler compares with question_, so the answer of a dialog that has since been replaced
    // changes nothing. An answer that cannot be stored still applies to this run.
    connect(question, &QDialog::finished, this, [this, question](int result) {
        if (question_ != question) return;
        question_ = nullptr;
        // Closing the dialog in any way other than accepting it counts as a refusal.
        const bool allowed = result == QDialog::Accepted;
        commands_ = allowed ? TCommands::Allowed : TCommands::Blocked;
        std::string error;
        if (!services_.Trust->Keep(canonical_.string(), hash_, allowed, &error))
            services_.Messages->Report("Your answer could not be kept, so the layout will ask again: " + error);
    });
    question->show();
}

// Disconnecting before the close keeps the finished handler from storing an answer; the dialog
// then deletes itself through WA_DeleteOnClose.
void TLayoutPlayer::CloseQuestion() {
    if (!question_) return;
    // The question was about the content that is going: no answer is kept.
    TTrustDialog* question = question_;
    question_ = nullptr;
    question->disconnect(this);
    question->close();
}

// paused_ is kept so that Install can stop the sensors of a layout loaded while paused.
void TLayoutPlayer::SetSensorsPaused(bool paused) {
    paused_ = paused;
    if (paused) session_->VarMgr().StopAll();
    else session_->VarMgr().StartAll();
}

// Bindings are evaluated whatever the trust state, but nothing runs unless commands_ is Allowed:
// Asking and Blocked both drop the event.
void TLayoutPlayer::FormMouse(TFormWindow& window, nv::TEdVisualNode* visual, TMouseAction action,
                              TModifierKeys keys) {
    if (bindings_.Empty() || !window.Panel()) return;
    const std::vector<nv::TEdExecuteNode*> fired = bindings_.Fire(window.Panel()->Node(), visual, action, keys);
    if (fired.empty() || commands_ != TCommands::Allowed) return;
    const auto now = std::chrono::steady_clock::now();
    for (nv::TEdExecuteNode* execute : fired) {
        // A pointer moving over a form sends many events a second: its
        // command starts once, and again only after a pause.
        if (action == TMouseAction::Move) {
            auto last = lastMoveStart_.find(execute);
            // With a one-second pause, moves at 0.0 s, 0.4 s and 1.2 s start the command at 0.0 s
            // and at 1.2 s only.
            if (last != lastMoveStart_.end() && now - last->second < kMoveCommandPause) continue;
            lastMoveStart_[execute] = now;
        }
        RunCommand(*execute);
    }
}

// The first word is the program and the rest are its arguments, and it runs in the layout's
// folder. Failures are reported through ReportOnce.
void TLayoutPlayer::RunCommand(nv::TEdExecuteNode& execute) {
    TMonitorMessages& messages = *services_.Messages;
    const std::string text = CommandText(execute);
    const TCommandWords words = SplitCommand(text);
    if (!words.Error.empty()) {
        messages.ReportOnce("The command \"" + text + "\" cannot run: " + words.Error + ".");
        return;
    }
    // A command text that splits into no words, without an error, does nothing.
    if (words.Words.empty()) return;
    const std::vector<std::string> arguments(words.Words.begin() + 1, words.Words.end());
    std::string error;
    if (!services_.Launcher->Start(words.Words.front(), arguments, canonical_.parent_path().string(), error))
        messages.ReportOnce("The command \"" + text + "\" could not be started: " + error);
}

void TLayoutPlayer::FormPaintFailed(const std::string& text) { services_.Messages->ReportOnce(text); }

}  // namespace nvmon
