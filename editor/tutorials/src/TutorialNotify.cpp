#include <nvtutorials/TutorialList.hpp>

#include "ScriptText.h"
#include "TutorialRun.h"

namespace nv {

using tss::EqualsNoCase;

namespace {
std::string_view BeforeDot(std::string_view text) {
    return text.substr(0, text.find('.'));
}
}  // namespace

bool TTutorialList::Notify(const std::string& senderPath, const std::string& text) {
    const auto targetWords = tss::SplitWords(waitTarget_);
    const std::string first = tss::Upper(targetWords.front());
    const TScriptLine at = run_ ? run_->Current : TScriptLine{};
    if (first == "DRAGGENERALCOMPLETE") {
        const std::size_t space = waitTarget_.find(' ');
        const std::string expected = space == std::string::npos ? std::string() : waitTarget_.substr(space + 1);
        if (!EqualsNoCase(text, expected)) {
            RaiseEvent(EqualsNoCase(BeforeDot(text), BeforeDot(expected)) ? "WRONGSENSOR" : "WRONGGENERAL", at);
            return false;
        }
        waitSatisfied_ = true;
        return true;
    }
    if (first == "DRAGGENERAL" && EqualsNoCase(text, "DRAGGENERAL")) {
        waitSatisfied_ = true;
        host_.ProcessPendingEvents();
        return true;
    }
    if (first == "DRAGVISUAL") {
        if (targetWords.size() >= 2 && EqualsNoCase(text, targetWords[1]))
            waitSatisfied_ = true;
        else
            RaiseEvent("WRONGVISUAL", at);
    } else if (!senderPath.empty()) {
        if (waitTarget_ == ShowEventsTarget)
            host_.ShowTutorialMessage(TTutorialMessageKind::Information,
                                      "You just triggered the following event.\r\n\r\n" + senderPath);
        else if (EqualsNoCase(senderPath, waitTarget_))
            waitSatisfied_ = true;
    }
    return true;
}

void TTutorialList::NotifyControl(const std::string& componentPath) {
    Notify(componentPath, std::string());
}

// A node is no component of the windows: only its text counts.
bool TTutorialList::Notify(TEdRawNode&, const std::string& text) {
    return Notify(std::string(), text);
}

// Every handler of the event, in registration order, runs every procedure of
// its name, inside the Notify call that raised it.
void TTutorialList::RaiseEvent(const std::string& eventName, const TScriptLine& at) {
    if (!run_) return;
    TRun& run = *run_;
    // Handlers may register handlers; only those registered now run. Copies:
    // registering can move the list.
    const std::size_t count = run.Handlers.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TErrorHandler handler = run.Handlers[i];
        if (!EqualsNoCase(handler.EventName, eventName)) continue;
        for (const TtssProcedure& procedure : run.Script.Procedures) {
            if (!EqualsNoCase(procedure.Name, handler.ProcedureName)) continue;
            RunProcedure(procedure, at);
            if (Ending()) return;
        }
    }
}

}  // namespace nv
