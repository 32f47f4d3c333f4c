// A program the test starts and always ends again: SIGTERM when the object
// goes (SIGKILL if it lingers), and the kernel kills it should the test
// process die first. Its output goes to a log file the test can show.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace nvtest {

class ChildProcess {
public:
    // Starts program with args in workingDir (the test's when empty); throws
    // std::runtime_error when it cannot.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& logFile,
                 const std::string& workingDir = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Ends the program and waits for it; true when it was still running.
    bool Stop();
    bool Running();
    const std::string& log() const { return log_; }
    std::string logText() const;

private:
    pid_t pid_ = -1;
    std::string log_;
};

// The full path of a program found on PATH or in the usual system folders;
// empty when there is none.
std::string FindProgram(const std::string& name);

}  // namespace nvtest
