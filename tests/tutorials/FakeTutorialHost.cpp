/*
 * Records the tutorial runner's calls to the editor as short texts in Log and answers its
 * questions from the plain data a test fills in. Component paths are looked up without regard to
 * case in Components, and each path gets a number the first time it is looked up; PathOf turns
 * that number back into the lower-case path that log entries show. ShowHint and StartPause set
 * flags that ProcessEventsUntil later consumes, while EndHint and CancelPause clear them, so every
 * wait eventually ends even with no queued actions.
 */
#include "FakeTutorialHost.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace nvtest {

namespace {
std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
bool Has(const std::vector<std::string>& names, const std::string& name) {
    // Plug-in names match without regard to case, so a script's "graph" finds "Graph".
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Lower(n) == Lower(name); });
}
// Prefixes for message log entries. Messages() filters on these same four words.
const char* KindName(nv::TTutorialMessageKind kind) {
    switch (kind) {
        case nv::TTutorialMessageKind::Message: return "Message";
        case nv::TTutorialMessageKind::Information: return "Information";
        case nv::TTutorialMessageKind::Warning: return "Warning";
        case nv::TTutorialMessageKind::Error: return "Error";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}
}  // namespace

std::vector<std::string> FakeTutorialHost::Messages() const {
    std::vector<std::string> result;
    // rfind with position 0 is a starts-with test. Entries from other calls, such as "Enable ...",
    // "Hint ..." or "Pause ...", begin with other words and are dropped.
    for (const std::string& entry : Log)
        if (entry.rfind("Message", 0) == 0 || entry.rfind("Information", 0) == 0 || entry.rfind("Warning", 0) == 0 ||
            entry.rfind("Error", 0) == 0)
            result.push_back(entry);
    return result;
}

void FakeTutorialHost::ShowTutorialMessage(nv::TTutorialMessageKind kind, const std::string& text) {
    Log.push_back(std::string(KindName(kind)) + ": " + text);
}

bool FakeTutorialHost::RequireGeneralPlugin(const std::string& name) {
    return Has(GeneralPlugins, name);
}

bool FakeTutorialHost::RequireVisualPlugin(const std::string& name) {
    return Has(VisualPlugins, name);
}

void FakeTutorialHost::SetExtendedHints(bool on) {
    ExtendedHintsOn = on;
    Log.push_back(std::string("ExtendedHints ") + (on ? "1" : "0"));
}

// Ids are handed out on first lookup and start at 1. An unknown path gives NoComponent. A known
// path returns its index in ids_ plus one, pushing it first if new. Example: the first lookup of
// "veMain.Button1" stores "vemain.button1" and returns 1; any later lookup in any case finds index
// 0 and returns 1 again.
nv::TComponentId FakeTutorialHost::IdOf(const std::string& path) {
    const std::string key = Lower(path);
    if (!Components.count(key)) return nv::NoComponent;
    const auto it = std::find(ids_.begin(), ids_.end(), key);
    if (it != ids_.end()) return static_cast<nv::TComponentId>(it - ids_.begin()) + 1;
    ids_.push_back(key);
    return ids_.size();
}

std::string FakeTutorialHost::PathOf(nv::TComponentId id) const {
    // NoComponent, or an id never handed out, gives "?". Otherwise id - 1 undoes IdOf's plus one.
    // The path returned is the lower-cased key, which is why log entries read "vemain.button1".
    return id == nv::NoComponent || id > ids_.size() ? std::string("?") : ids_[id - 1];
}

nv::TComponentId FakeTutorialHost::FindComponent(const std::string& path) {
    return IdOf(path);
}

nv::TComponentId FakeTutorialHost::FormPanel(int index) {
    // The sign check comes before the cast, because a negative index would turn into a huge
    // size_t.
    if (index < 0 || static_cast<std::size_t>(index) >= FormPanels.size()) return nv::NoComponent;
    return IdOf(FormPanels[static_cast<std::size_t>(index)]);
}

std::string FakeTutorialHost::ComponentName(nv::TComponentId component) {
    // at throws std::out_of_range when the path is not in Components, which includes the "?" that
    // PathOf gives for an unknown id.
    return Components.at(PathOf(component)).Name;
}

std::string FakeTutorialHost::ComponentClassName(nv::TComponentId component) {
    return Components.at(PathOf(component)).ClassName;
}

bool FakeTutorialHost::IsControl(nv::TComponentId component) {
    return Components.at(PathOf(component)).Control;
}

void FakeTutorialHost::SetControlEnabled(nv::TComponentId control, bool enabled) {
    Log.push_back((enabled ? "Enable " : "Disable ") + PathOf(control));
}

void FakeTutorialHost::HideControl(nv::TComponentId control) {
    Log.push_back("Hide " + PathOf(control));
}

void FakeTutorialHost::ShowControl(nv::TComponentId control) {
    Log.push_back("Show " + PathOf(control));
}

void FakeTutorialHost::ClickControl(nv::TComponentId control) {
    Log.push_back("Click " + PathOf(control));
}

void FakeTutorialHost::SetControlHint(nv::TComponentId control, const std::string& hint) {
    Log.push_back("SetHint " + PathOf(control) + " " + hint);
}

void FakeTutorialHost::SetPalettePage(int page) {
    Log.push_back("PalettePage " + std::to_string(page));
}

void FakeTutorialHost::ShowHint(nv::TComponentId control, const std::string& caption, const std::string& description) {
    // Marks a hint as open so that a wait with no queued actions can close it. NoComponent is
    // logged as "screen".
    hintOpen_ = true;
    Log.push_back("Hint " + (control == nv::NoComponent ? std::string("screen") : PathOf(control)) + " [" + caption +
                  "] [" + description + "]");
}

void FakeTutorialHost::EndHint() {
    hintOpen_ = false;
}

void FakeTutorialHost::StartPause(int milliseconds) {
    // The pause stays pending until a wait with no queued actions fires it through PauseElapsed.
    pausePending_ = true;
    Log.push_back("Pause " + std::to_string(milliseconds));
}

void FakeTutorialHost::CancelPause() {
    pausePending_ = false;
}

void FakeTutorialHost::ProcessEventsUntil(const std::function<bool()>& done) {
    // Handlers can wait inside another wait, so the depth is counted. MaxWaitDepth lets tests
    // check how deep the nesting went.
    ++WaitDepth;
    MaxWaitDepth = std::max(MaxWaitDepth, WaitDepth);
    while (!done()) {
        if (!Actions.empty()) {
            // The action is moved out and popped before it runs, because it may queue more actions
            // or start a nested wait that pops from the same deque.
            const std::function<void()> action = std::move(Actions.front());
            Actions.pop_front();
            action();
        } else if (pausePending_) {
            pausePending_ = false;
            Runner->PauseElapsed();
        } else if (hintOpen_) {
            hintOpen_ = false;
            Runner->HintClosed();
        } else {
            // The loop keeps checking done() after this, so the wait only ends if stopping the
            // runner makes the condition true. Otherwise, each turn adds another failure.
            ADD_FAILURE() << "the runner waits for something that cannot come";
            Runner->SetStop(true);
        }
    }
    --WaitDepth;
}

}  // namespace nvtest
