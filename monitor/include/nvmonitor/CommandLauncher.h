// How the monitor starts a layout's commands: detached, as programs with
// arguments, never through a shell. Tests put in a launcher that records.
#pragma once

#include <string>
#include <vector>

namespace nvmon {

class ICommandLauncher {
public:
    virtual ~ICommandLauncher() = default;
    // Starts the program (a name is looked up on the PATH) with the
    // arguments in the working folder and does not wait for it. False, with
    // the reason in `error`, when it cannot be started.
    virtual bool Start(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder, std::string& error) = 0;
};

// The real one: the program runs on its own with standard input from
// /dev/null; it outlives the monitor.
class TDetachedLauncher final : public ICommandLauncher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder, std::string& error) override;
};

}  // namespace nvmon
