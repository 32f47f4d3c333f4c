// Reads the input as a tutorial script and, when the reader accepts it, runs
// it against a host that closes every hint, fires every pause and answers
// waits with a few notifications before it stops the run. A script must
// neither crash nor hang, and a run must leave nothing behind: no wait
// target, no running script, no nested wait, extended hints as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <nvtutorials/TutorialList.hpp>

namespace {

// Prints the reason and aborts, so the fuzzer records the input as a crash and shows that text on
// stderr.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Answers every query from the sizes of the names it is given, so the same input always gets the
// same answers, and aborts when the runner uses an id or a value this host would never produce.
class FuzzHost : public nv::ITutorialHost {
public:
    // Set only after the runner is built, because the runner takes the host first; it must be set
    // before RunScript, since waits call back into it.
    nv::TTutorialList* Runner = nullptr;
    bool Hints = true;
    // Counts ProcessEventsUntil calls still open, including nested ones; it must be back to 0 once
    // RunScript returns.
    int Depth = 0;
    // Shared by all waits of one run, so the 40-turn limit bounds the whole run and not each wait
    // on its own.
    int Turns = 0;

    void ShowTutorialMessage(nv::TTutorialMessageKind, const std::string&) override {}
    // Even-length names count as present: a four-letter name is accepted and a five-letter one is
    // refused.
    bool RequireGeneralPlugin(const std::string& name) override { return name.size() % 2 == 0; }
    bool RequireVisualPlugin(const std::string& name) override { return name.size() % 2 == 0; }
    bool ExtendedHints() const override { return Hints; }
    void SetExtendedHints(bool on) override { Hints = on; }
    // The id is the path length modulo 3, so a path of 4 characters gives 1 and a path of 5 gives
    // 2.
    nv::TComponentId FindComponent(const std::string& path) override { return path.size() % 3; }
    nv::TComponentId FormPanel(int index) override { return index == 0 ? 1 : nv::NoComponent; }
    std::string ComponentName(nv::TComponentId component) override { return Name(component); }
    std::string ComponentClassName(nv::TComponentId component) override { return Name(component); }
    // Only id 1 is a control; id 2 has a name, but any control command on it aborts through
    // Control.
    bool IsControl(nv::TComponentId component) override { return Name(component) == "1"; }
    void SetControlEnabled(nv::TComponentId control, bool) override { Control(control); }
    void HideControl(nv::TComponentId control) override { Control(control); }
    void ShowControl(nv::TComponentId control) override { Control(control); }
    void ClickControl(nv::TComponentId control) override { Control(control); }
    void SetControlHint(nv::TComponentId control, const std::string&) override { Control(control); }
    void SetPalettePage(int page) override { Require(page >= 0, "a negative palette page"); }
    void ShowHint(nv::TComponentId, const std::string&, const std::string&) override {}
    void EndHint() override {}
    void StartPause(int milliseconds) override { Require(milliseconds >= 0, "a negative pause"); }
    void CancelPause() override {}
    void ProcessPendingEvents() override {}

    void ProcessEventsUntil(const std::function<bool()>& done) override {
        ++Depth;
        static const char* const texts[] = {"DRAGGENERAL", "CPU.Load", "CPU.Idle", "Other.Load", "Graph", "Clock"};
        while (!done()) {
            const int turn = Turns++;
            // From turn 40 on, each turn only asks the runner to stop, so a wait whose done()
            // never turns true shows up as a hang.
            if (turn >= 40) {
                Runner->SetStop(true);
            } else if (turn % 4 == 3) {
                Runner->HintClosed();
                Runner->PauseElapsed();
            } else {
                Runner->Notify(turn % 2 ? "veMain.Button1" : "", texts[turn % 6]);
            }
        }
        --Depth;
    }

private:
    static std::string Name(nv::TComponentId component) {
        Require(component == 1 || component == 2, "a component the host never gave");
        return std::to_string(component);
    }
    void Control(nv::TComponentId component) { Require(IsControl(component), "a control command on no control"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = nv::SplitScriptLines(input);
    try {
        const nv::TTutorialScript script = nv::ParseTutorialScript(lines);
        Require(!script.Body.empty() && script.Body.front().Number >= 2, "a body without its BEGIN line");
    } catch (const nv::ETutorialScriptError&) {
    }
    FuzzHost host;
    nv::TTutorialList runner(host);
    host.Runner = &runner;
    runner.RunScript(lines);
    Require(!runner.Running() && !runner.IsWaiting() && host.Depth == 0, "a run left a wait behind");
    Require(host.Hints, "a run left extended hints off");
    return 0;
}
