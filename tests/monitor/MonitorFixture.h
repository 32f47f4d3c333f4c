// The monitor as the tests start it: a registry, XDG folders and a runtime
// folder of the test's own, the delivered plug-ins installed, commands
// recorded instead of run, and layouts written the way the editor saves
// them (a new file renamed over the old one).
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nvmonitor/CommandLauncher.h>
#include <nvmonitor/MonitorApp.h>

#include "InstalledPlugIn.h"
#include "TempDir.h"

namespace montest {

// An environment variable set for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string previous_;
    bool had_ = false;
};

class RecordingLauncher final : public nvmon::ICommandLauncher {
public:
    struct TStart {
        std::string Program;
        std::vector<std::string> Arguments;
        std::string Folder;
    };
    bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               std::string& error) override;
    // "program arg arg" per start, in order.
    std::vector<std::string> Lines() const;
    std::vector<TStart> Starts;
    // Not empty: every start fails with this reason (and is still recorded).
    std::string FailWith;
};

// Pieces of layouts.
std::string Layout(const std::string& forms);
// A form of that name; `parameters` are elements of its parameter block,
// `content` the visuals, `after` what follows its content (events).
std::string Form(const std::string& name, const std::string& parameters, const std::string& content = {},
                 const std::string& after = {});
// The usual form parameters: place, size, colour, alpha, shown.
std::string Place(int left, int top, int width, int height, const std::string& color = "$336699", int alpha = 255);
// A graph visual; `content` goes into its content (sensors).
std::string Graph(int left, int top, int width, int height, const std::string& content = {},
                  const std::string& after = {});
// An events element with one handler, action and execute.
std::string Events(const std::string& trigger, const std::string& modifier, const std::string& command);

class MonitorTest : public ::testing::Test {
protected:
    MonitorTest();
    ~MonitorTest() override;

    // Writes the layout (a new file renamed over an old one).
    std::filesystem::path WriteLayout(const std::string& name, const std::string& text);
    // A monitor playing the file; fails the test when it does not play.
    nvmon::TMonitorApp& StartMonitor(const std::filesystem::path& layout);
    // A monitor of its own (a later run of the program), not yet started.
    std::unique_ptr<nvmon::TMonitorApp> NewMonitor();
    std::vector<std::string> Reports() const;
    // Reports that contain the text.
    int ReportsWith(const std::string& text) const;
    // Where layout position 0, 0 lies on the screens.
    static QPoint DesktopOrigin();

    nvtest::TempRegistry registry_;
    nvtest::TempDir home_;
    ScopedEnv config_;
    ScopedEnv runtime_;
    nvtest::InstalledPlugIn graph_;
    nvtest::InstalledPlugIn cpu_;
    RecordingLauncher launcher_;
    std::unique_ptr<nvmon::TMonitorApp> app_;
};

}  // namespace montest
