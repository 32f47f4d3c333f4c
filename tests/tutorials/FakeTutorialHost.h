// A host for the tutorial runner that records what the runner asks of the
// windows and plays queued user actions inside its waits.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nvtutorials/TutorialList.hpp>

namespace nvtest {

struct FakeComponent {
    std::string Name;
    std::string ClassName;
    bool Control = true;
};

class FakeTutorialHost : public nv::ITutorialHost {
public:
    // Every call the runner made, as short texts ("Enable veMain.Button1 0").
    std::vector<std::string> Log;
    // Played one per turn of a wait; with none left, a pending pause fires,
    // then an open hint is closed, and otherwise the wait could never end:
    // the test fails and the runner is stopped.
    std::deque<std::function<void()>> Actions;
    nv::TTutorialList* Runner = nullptr;
    std::vector<std::string> GeneralPlugins{"CPUPlugin"};
    std::vector<std::string> VisualPlugins{"Graph"};
    bool ExtendedHintsOn = false;
    std::map<std::string, FakeComponent> Components;  // by lower-case path
    std::vector<std::string> FormPanels;              // paths
    int WaitDepth = 0;
    int MaxWaitDepth = 0;

    std::vector<std::string> Messages() const;  // only the message boxes

    void ShowTutorialMessage(nv::TTutorialMessageKind kind, const std::string& text) override;
    bool RequireGeneralPlugin(const std::string& name) override;
    bool RequireVisualPlugin(const std::string& name) override;
    bool ExtendedHints() const override { return ExtendedHintsOn; }
    void SetExtendedHints(bool on) override;
    nv::TComponentId FindComponent(const std::string& path) override;
    nv::TComponentId FormPanel(int index) override;
    std::string ComponentName(nv::TComponentId component) override;
    std::string ComponentClassName(nv::TComponentId component) override;
    bool IsControl(nv::TComponentId component) override;
    void SetControlEnabled(nv::TComponentId control, bool enabled) override;
    void HideControl(nv::TComponentId control) override;
    void ShowControl(nv::TComponentId control) override;
    void ClickControl(nv::TComponentId control) override;
    void SetControlHint(nv::TComponentId control, const std::string& hint) override;
    void SetPalettePage(int page) override;
    void ShowHint(nv::TComponentId control, const std::string& caption, const std::string& description) override;
    void EndHint() override;
    void StartPause(int milliseconds) override;
    void CancelPause() override;
    void ProcessEventsUntil(const std::function<bool()>& done) override;
    void ProcessPendingEvents() override { Log.push_back("ProcessPending"); }

private:
    std::vector<std::string> ids_;  // component id - 1 -> lower-case path
    bool hintOpen_ = false;
    bool pausePending_ = false;
    nv::TComponentId IdOf(const std::string& path);
    std::string PathOf(nv::TComponentId id) const;
};

}  // namespace nvtest
