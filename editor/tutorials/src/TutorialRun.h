// The state of the script that is running.
#pragma once

#include <nvtutorials/TutorialList.hpp>

namespace nv {

struct TTutorialList::TRun {
    TTutorialScript Script;
    std::vector<TErrorHandler> Handlers;
    TComponentId Selected = NoComponent;
    std::string HintCaption;
    std::string HintDescription;
    int Depth = 0;
    int LinesSinceWait = 0;
    // A script error ended the run (unlike the stop flag, only this run).
    bool Aborted = false;
    // The line being executed, which an error raised by Notify is reported at.
    TScriptLine Current;
};

}  // namespace nv
