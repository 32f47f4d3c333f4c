/*
 * Runs tutorial scripts on the caller's thread. RunScript parses the lines, checks the required
 * plug-ins and then executes the body line by line. A line is a table command, a SET PALETTEPAGE,
 * or else the name of a procedure to call, and ON lines also register handlers. Waiting commands
 * spin the host's nested event loop until HintClosed, PauseElapsed or SetStop sets a flag or
 * waitSatisfied_ is set, and then reset the count of lines since the last wait. A run started
 * during a wait replaces run_ and gives the outer run back afterwards.
 */
#include <nvtutorials/TutorialList.hpp>

#include "ScriptText.h"
#include "TutorialRun.h"

namespace nv {

using tss::EqualsNoCase;
using tss::StartsNoCase;

namespace {

// Restores the user's extended hints however the run ends.
class TExtendedHintsOff {
public:
    // Hints are restored only if they were on at the start, so a user who had them off keeps them
    // off.
    explicit TExtendedHintsOff(ITutorialHost& host) : host_(host), wasOn_(host.ExtendedHints()) {
        if (wasOn_) host_.SetExtendedHints(false);
    }
    ~TExtendedHintsOff() {
        if (wasOn_) host_.SetExtendedHints(true);
    }
    TExtendedHintsOff(const TExtendedHintsOff&) = delete;
    TExtendedHintsOff& operator=(const TExtendedHintsOff&) = delete;

private:
    ITutorialHost& host_;
    bool wasOn_;
};

// Gives the argument after a keyword of known length, with its case and blanks kept:
// Rest("SELECT:veMain", 7) gives "veMain". Callers check the prefix first, so the length always
// fits.
std::string Rest(const std::string& line, std::size_t prefixLength) {
    return line.substr(prefixLength);
}

}  // namespace

TTutorialList::TTutorialList(ITutorialHost& host) : host_(host) {}
TTutorialList::~TTutorialList() = default;

bool TTutorialList::AddTutorialFile(const std::string& path) {
    std::vector<std::string> lines;
    try {
        lines = ReadScriptFile(path);
    } catch (const ETutorialScriptError&) {
        return false;
    }
    if (!IsTutorialScript(lines)) return false;
    tutorials_.push_back({TutorialNameOf(lines), path});
    return true;
}

TTutorialMenu TTutorialList::BuildTutorialMenu() const {
    TTutorialMenu menu;
    menu.Enabled = !tutorials_.empty();
    for (const TTutorial& tutorial : tutorials_) menu.Captions.push_back(tutorial.Name);
    return menu;
}

void TTutorialList::RunTutorial(std::size_t index) {
    if (index >= tutorials_.size()) return;
    std::vector<std::string> lines;
    try {
        lines = ReadScriptFile(tutorials_[index].FileName);
    } catch (const ETutorialScriptError& e) {
        host_.ShowTutorialMessage(TTutorialMessageKind::Error, e.what());
        return;
    }
    RunScript(lines);
}

void TTutorialList::RunScript(const std::vector<std::string>& lines) {
    auto run = std::make_unique<TRun>();
    try {
        run->Script = ParseTutorialScript(lines);
    } catch (const ETutorialScriptError& e) {
        host_.ShowTutorialMessage(TTutorialMessageKind::Error, e.what());
        return;
    }
    // Requirements are checked in file order, and the first missing one ends the call before any
    // line runs; the host may already have loaded the earlier ones.
    for (const TScriptRequirement& required : run->Script.Requirements) {
        const bool found = required.Visual ? host_.RequireVisualPlugin(required.Name)
                                           : host_.RequireGeneralPlugin(required.Name);
        if (!found) {
            host_.ShowTutorialMessage(TTutorialMessageKind::Warning,
                                      std::string("Unable to run tutorial. You're missing a ") +
                                          (required.Visual ? "visual" : "general") + " plugin [" + required.Name + "]");
            return;
        }
    }
    TExtendedHintsOff hintsOff(host_);
    // A tutorial started from the menu while another waits runs inside it;
    // the outer one gets its own procedures and handlers back afterwards.
    std::unique_ptr<TRun> outer = std::move(run_);
    run_ = std::move(run);
    // The body starts with the BEGIN line itself, which is no command and so is looked up as a
    // procedure name like any unknown line.
    for (const TScriptLine& line : run_->Script.Body) {
        ExecuteLine(line);
        if (Ending()) break;
    }
    // Aborted belongs to the inner run, so the outer one carries on; stop_ is not cleared here, so
    // the outer run ends too and later runs stop after their first line until SetStop(false).
    run_ = std::move(outer);
}

bool TTutorialList::Ending() const {
    return stop_ || (run_ && run_->Aborted);
}

void TTutorialList::ScriptError(const std::string& text) {
    host_.ShowTutorialMessage(TTutorialMessageKind::Error, text);
}

// LinesSinceWait counts every line run, procedure bodies included, and only the waits reset it;
// the 10001st line in a row aborts the run.
void TTutorialList::ExecuteLine(const TScriptLine& line) {
    // Procedures that call several others can run for ever within the depth
    // limit; a script that runs this long without the user is stuck.
    if (++run_->LinesSinceWait > MaxLinesWithoutWait) {
        ScriptError("Tutorial script error.\r\nLine " + std::to_string(line.Number) + ": " + line.Text +
                    "\r\nThe script ran more than " + std::to_string(MaxLinesWithoutWait) +
                    " lines without waiting for the user; the tutorial ends here.");
        run_->Aborted = true;
        return;
    }
    // Current names the line being run; restoring it after a procedure call returns makes it name
    // the calling line again.
    const TScriptLine outerLine = run_->Current;
    run_->Current = line;
    const auto words = tss::SplitWords(line.Text);
    // Each time an ON line runs, its handler is appended again; the line is not in the table, so
    // it then goes to the procedure lookup as well.
    if (words.size() >= 3 && EqualsNoCase(words[0], "ON"))
        run_->Handlers.push_back({std::string(words[1]), std::string(words[2])});
    bool handled = ExecuteCommand(line);
    // The number starts after the two words and one space: "SET PALETTEPAGE 3" gives 3+1+11 = 15,
    // leaving " 3" and page 3; a missing or bad number gives page 0.
    if (words.size() >= 2 && EqualsNoCase(words[0], "SET") && EqualsNoCase(words[1], "PALETTEPAGE")) {
        // The number is the rest of the line, blanks around it allowed.
        const std::size_t numberAt = words[0].size() + 1 + words[1].size();
        int page = 0;
        if (!ParseScriptNumber(std::string_view(line.Text).substr(numberAt), page)) page = 0;
        host_.SetPalettePage(page);
    }
    // Only lines outside the table are procedure calls, and none starts once the run is ending.
    if (!handled && !Ending()) CallProcedure(line);
    run_->Current = outerLine;
}

// The commands of the table; answers whether the line was one of them.
bool TTutorialList::ExecuteCommand(const TScriptLine& line) {
    const std::string& text = line.Text;
    TRun& run = *run_;
    if (EqualsNoCase(text, "SHOWINFO") || EqualsNoCase(text, "ABOUT")) {
        host_.ShowTutorialMessage(TTutorialMessageKind::Information,
                                  run.Script.Name + "\r\n\r\n" + run.Script.Description + "\r\n\r\nBy: " +
                                      run.Script.Author);
        return true;
    }
    if (StartsNoCase(text, "SELECT:")) {
        Select(Rest(text, 7));
        return true;
    }
    if (StartsNoCase(text, "CAPTION:")) {
        run.HintCaption = Rest(text, 8);
        return true;
    }
    if (StartsNoCase(text, "HINTDESCRIPTION:")) {
        run.HintDescription = Rest(text, 16);
        return true;
    }
    if (EqualsNoCase(text, "SHOWSELECTED")) {
        if (run.Selected == NoComponent)
            host_.ShowTutorialMessage(TTutorialMessageKind::Message, "NIL!!!");
        else
            host_.ShowTutorialMessage(TTutorialMessageKind::Message,
                                      "Name: " + host_.ComponentName(run.Selected) + "\r\nType: " +
                                          host_.ComponentClassName(run.Selected));
        return true;
    }
    if (EqualsNoCase(text, "SHOWHINT")) {
        ShowHint();
        return true;
    }
    // When nothing usable is selected, commands on the selection do nothing beyond the error
    // message from SelectedControl, and the run goes on.
    if (EqualsNoCase(text, "ENABLE") || EqualsNoCase(text, "DISABLE")) {
        if (const TComponentId control = SelectedControl())
            host_.SetControlEnabled(control, EqualsNoCase(text, "ENABLE"));
        return true;
    }
    if (EqualsNoCase(text, "HIDE")) {
        if (const TComponentId control = SelectedControl()) host_.HideControl(control);
        return true;
    }
    if (EqualsNoCase(text, "SHOW")) {
        if (const TComponentId control = SelectedControl()) host_.ShowControl(control);
        return true;
    }
    if (EqualsNoCase(text, "ONCLICK")) {
        if (const TComponentId control = SelectedControl()) host_.ClickControl(control);
        return true;
    }
    if (StartsNoCase(text, "SETHINT:")) {
        if (const TComponentId control = SelectedControl()) host_.SetControlHint(control, Rest(text, 8));
        return true;
    }
    if (StartsNoCase(text, "PAUSE:")) {
        int ms = 0;
        // The reader refuses a script with a bad number; this is only a guard.
        if (ParseScriptNumber(Rest(text, 6), ms)) Pause(ms);
        return true;
    }
    if (StartsNoCase(text, "WAITFOR:")) {
        WaitFor(Rest(text, 8));
        return true;
    }
    // END only shows the closing message; lines after it still run.
    if (EqualsNoCase(text, "END")) {
        host_.ShowTutorialMessage(TTutorialMessageKind::Information,
                                  "This concludes the tutorial.\r\nHope you learned something usefull.");
        return true;
    }
    return false;
}

// "FORMMGR,2" selects form panel 2, and a bad number selects nothing; anything else is a component
// path, which the host answers with NoComponent when it is not found.
void TTutorialList::Select(const std::string& argument) {
    if (StartsNoCase(argument, "FORMMGR,")) {
        int index = 0;
        run_->Selected = ParseScriptNumber(Rest(argument, 8), index) ? host_.FormPanel(index) : NoComponent;
    } else {
        run_->Selected = host_.FindComponent(argument);
    }
}

// Both failures are shown as script errors but do not abort the run; the caller just skips its
// command.
TComponentId TTutorialList::SelectedControl() {
    const TComponentId selected = run_->Selected;
    if (selected == NoComponent) {
        ScriptError(
            "Tutorial Script error.\r\nYou cannot perform commands on selected item, because you have not yet set "
            "selected control.");
        return NoComponent;
    }
    if (!host_.IsControl(selected)) {
        ScriptError("Tutorial Script Error:\r\nSelected object is not of TControl type.\r\nComponentName: " +
                    host_.ComponentName(selected) + "\r\nClassname: " + host_.ComponentClassName(selected));
        return NoComponent;
    }
    return selected;
}

void TTutorialList::CallProcedure(const TScriptLine& line) {
    const std::vector<TtssProcedure>& procedures = run_->Script.Procedures;
    // Searching from the last definition makes a later procedure of the same name win; names match
    // the whole line ignoring case, and a line that matches none is ignored.
    for (auto it = procedures.rbegin(); it != procedures.rend(); ++it) {
        if (EqualsNoCase(it->Name, line.Text)) {
            RunProcedure(*it, line);
            return;
        }
    }
}

void TTutorialList::RunProcedure(const TtssProcedure& procedure, const TScriptLine& caller) {
    TRun& run = *run_;
    // Depth counts the nested calls of this run: 64 levels run, and the 65th call aborts.
    if (run.Depth >= MaxProcedureDepth) {
        ScriptError("Tutorial script error.\r\nLine " + std::to_string(caller.Number) + ": " + caller.Text +
                    "\r\nProcedures call each other more than " + std::to_string(MaxProcedureDepth) +
                    " levels deep; the tutorial ends here.");
        run.Aborted = true;
        return;
    }
    ++run.Depth;
    // Procedures are never changed while their run lasts; a tutorial started
    // inside a wait has a run of its own.
    for (const TScriptLine& line : procedure.Body) {
        ExecuteLine(line);
        if (Ending()) break;
    }
    --run.Depth;
}

void TTutorialList::ShowHint() {
    TRun& run = *run_;
    // resume_ is shared by hints and pauses; clearing it first keeps an earlier HintClosed or
    // PauseElapsed from ending this wait at once.
    resume_ = false;
    const TComponentId control =
        run.Selected != NoComponent && host_.IsControl(run.Selected) ? run.Selected : NoComponent;
    host_.ShowHint(control, run.HintCaption, run.HintDescription);
    host_.ProcessEventsUntil([this] { return resume_ || Ending(); });
    run_->LinesSinceWait = 0;
    host_.EndHint();
}

void TTutorialList::Pause(int milliseconds) {
    resume_ = false;
    host_.StartPause(milliseconds);
    host_.ProcessEventsUntil([this] { return resume_ || Ending(); });
    run_->LinesSinceWait = 0;
    // Cancelling after the loop stops a timer that has not fired when the wait ended through
    // SetStop.
    host_.CancelPause();
}

void TTutorialList::WaitFor(const std::string& target) {
    // A handler may wait while the script waits; the outer wait gets its
    // target back afterwards, or it could never be met.
    const std::string outerTarget = waitTarget_;
    waitTarget_ = target;
    waitSatisfied_ = false;
    host_.ProcessEventsUntil([this] { return waitSatisfied_ || Ending(); });
    run_->LinesSinceWait = 0;
    waitTarget_ = outerTarget;
    // With Show Event Paths on and no outer wait, the placeholder target comes back so IsWaiting
    // stays true; clearing waitSatisfied_ keeps an outer wait from ending along with the inner
    // one.
    if (waitTarget_.empty() || waitTarget_ == ShowEventsTarget)
        waitTarget_ = showEvents_ ? std::string(ShowEventsTarget) : std::string();
    waitSatisfied_ = false;
}

void TTutorialList::SetStop(bool stop) {
    stop_ = stop;
    // Stopping ends every current wait at once; SetStop(false) leaves waits alone.
    if (stop) {
        waitSatisfied_ = true;
        resume_ = true;
    }
}

void TTutorialList::HintClosed() {
    resume_ = true;
}

void TTutorialList::PauseElapsed() {
    resume_ = true;
}

// ShowEventsTarget is a placeholder wait target that makes IsWaiting true; it never replaces a
// real target, and turning the option off clears only the placeholder.
void TTutorialList::SetShowEventPaths(bool on) {
    showEvents_ = on;
    if (on && waitTarget_.empty())
        waitTarget_ = std::string(ShowEventsTarget);
    else if (!on && waitTarget_ == ShowEventsTarget)
        waitTarget_.clear();
}

}  // namespace nv
