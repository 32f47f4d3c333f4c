// The tutorial runner: the tutorials found, and one script run at a time on
// the user-interface thread, waiting in the host's nested event loops.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nvcommands/CommandInterfaces.hpp>
#include <nvdoc/Services.h>
#include <nvtutorials/TutorialHost.hpp>
#include <nvtutorials/TutorialScript.hpp>

namespace nv {

struct TTutorial {
    std::string Name;
    std::string FileName;
};

// The Help menu's "Tutorials" item: disabled with no tutorials, otherwise one
// sub-item per caption, whose index is the one RunTutorial takes.
struct TTutorialMenu {
    bool Enabled = false;
    std::vector<std::string> Captions;
};

struct TErrorHandler {
    std::string EventName;
    std::string ProcedureName;
};

inline constexpr std::string_view ShowEventsTarget = "showevents";
// Procedure calls (and event handlers) nested deeper than this end the run.
inline constexpr int MaxProcedureDepth = 64;
// Lines run between two waits beyond this end the run too.
inline constexpr int MaxLinesWithoutWait = 10000;

class TTutorialList final : public ICommandNotifier, public ITutorialNotifier {
public:
    explicit TTutorialList(ITutorialHost& host);
    ~TTutorialList() override;
    TTutorialList(const TTutorialList&) = delete;
    TTutorialList& operator=(const TTutorialList&) = delete;

    // Lists the file when its first line is the marker; answers whether it did.
    bool AddTutorialFile(const std::string& path);
    const std::vector<TTutorial>& Tutorials() const { return tutorials_; }
    TTutorialMenu BuildTutorialMenu() const;

    // Runs one tutorial; returns when its script has ended. A script that
    // cannot run shows its message and changes nothing.
    void RunTutorial(std::size_t index);
    // The same for a script already read as lines.
    void RunScript(const std::vector<std::string>& lines);

    // Something happened: senderPath is the component path of the sender, or
    // empty when the sender is not a component. Answers whether it was accepted.
    bool Notify(const std::string& senderPath, const std::string& text);

    // Once set, every wait ends and the running script stops after its line.
    void SetStop(bool stop);
    bool Stopped() const { return stop_; }

    // Called by the host: the hint closed, the pause timer fired.
    void HintClosed();
    void PauseElapsed();

    void SetObjectTracer(bool on) { objectTracer_ = on; }
    bool ObjectTracer() const { return objectTracer_; }
    // "Show Event Paths": every reporting command shows its component path.
    void SetShowEventPaths(bool on);

    const std::string& WaitTarget() const { return waitTarget_; }
    bool Running() const { return run_ != nullptr; }

    // ICommandNotifier and ITutorialNotifier.
    bool IsWaiting() const override { return !waitTarget_.empty(); }
    void NotifyControl(const std::string& componentPath) override;
    bool Notify(TEdRawNode& sender, const std::string& text) override;

private:
    struct TRun;

    void ExecuteLine(const TScriptLine& line);
    bool ExecuteCommand(const TScriptLine& line);
    void RunProcedure(const TtssProcedure& procedure, const TScriptLine& caller);
    void CallProcedure(const TScriptLine& line);
    void RaiseEvent(const std::string& eventName, const TScriptLine& at);
    TComponentId SelectedControl();
    void Select(const std::string& argument);
    void ShowHint();
    void Pause(int milliseconds);
    void WaitFor(const std::string& target);
    void ScriptError(const std::string& text);
    bool Ending() const;

    ITutorialHost& host_;
    std::vector<TTutorial> tutorials_;
    std::unique_ptr<TRun> run_;
    std::string waitTarget_;
    bool waitSatisfied_ = false;
    bool resume_ = false;
    bool stop_ = false;
    bool objectTracer_ = false;
    bool showEvents_ = false;
};

}  // namespace nv
