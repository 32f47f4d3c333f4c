// A headless editing session for the benchmarks of the editing commands:
// the registered plug-ins loaded, the command layer over the session, and
// questions answered Yes. Link nvcommands to use it.
#pragma once

#include <memory>

#include <nvcommands/EditorCommands.hpp>
#include <nvsession/Headless.hpp>

#include "BenchSupport.h"

namespace nvbench {

struct CommandSession {
    CommandSession() {
        session = std::make_unique<nv::TEditorSession>(nv::HeadlessServices(boxes, time, desktop, &options));
        session->LoadPlugIns();
        commands = std::make_unique<nv::TEditorCommands>(*session);
    }
    // The commands hold the session's selection: they go first.
    ~CommandSession() {
        commands.reset();
        session.reset();
    }
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    QuietBoxes boxes{nv::TConfirmResult::Yes};
    nv::THeadlessTime time;
    nv::TFixedDesktopServices desktop{1920, 1080};
    nv::TOptions options;
    std::unique_ptr<nv::TEditorSession> session;
    std::unique_ptr<nv::TEditorCommands> commands;
};

}  // namespace nvbench
