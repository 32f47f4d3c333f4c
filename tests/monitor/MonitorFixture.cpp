/*
 * Implements the fixture's helpers: environment variables set and later restored, a launcher that
 * records starts instead of running them, string builders that nest into layout XML, and the
 * MonitorTest setup. Members are built in declaration order, so the temporary registry and home
 * folder exist before the XDG variables point into them and before the plug-ins install.
 * StartMonitor makes a monitor through NewMonitor, wired to the recording launcher and to paths
 * inside the home folder. Reports and ReportsWith then read that monitor's message history, and
 * give nothing while no monitor exists.
 */
#include "MonitorFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <fstream>

namespace montest {

// Whether the variable was set, and its old value, are kept so the destructor restores that exact
// state; a variable set to an empty string still counts as set.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        had_ = true;
        previous_ = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    // A variable that was absent before is removed, not left set to an empty string.
    if (had_) setenv(name_.c_str(), previous_.c_str(), 1);
    else unsetenv(name_.c_str());
}

bool RecordingLauncher::Start(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder, std::string& error) {
    // Every start is recorded before the outcome is decided, so a refused start still shows in
    // Starts.
    Starts.push_back({program, arguments, folder});
    // With FailWith empty every start succeeds and `error` is left as the caller passed it.
    if (FailWith.empty()) return true;
    error = FailWith;
    return false;
}

// Arguments are joined with single spaces and not quoted, so one argument "a b" and two arguments
// "a", "b" give the same line.
std::vector<std::string> RecordingLauncher::Lines() const {
    std::vector<std::string> lines;
    for (const TStart& s : Starts) {
        std::string line = s.Program;
        for (const std::string& a : s.Arguments) line += " " + a;
        lines.push_back(line);
    }
    return lines;
}

std::string Layout(const std::string& forms) {
    return "<nml version=\"1.4\">\n<display>\n" + forms + "</display>\n</nml>\n";
}

std::string Form(const std::string& name, const std::string& parameters, const std::string& content,
                 const std::string& after) {
    return "<form name=\"" + name + "\">\n<parameters>\n" + parameters + "</parameters>\n<content>\n" + content +
           "</content>\n" + after + "</form>\n";
}

// The colour is written as given, for example "$000080"; `show` is always Yes.
std::string Place(int left, int top, int width, int height, const std::string& color, int alpha) {
    return "<left>" + std::to_string(left) + "</left><top>" + std::to_string(top) + "</top><width>" +
           std::to_string(width) + "</width><height>" + std::to_string(height) + "</height><color>" + color +
           "</color><alpha>" + std::to_string(alpha) + "</alpha><show>Yes</show>\n";
}

// Unlike Place, the graph's parameter tags are capitalised, and its maximum of 100, black
// background and lime line are fixed.
std::string Graph(int left, int top, int width, int height, const std::string& content, const std::string& after) {
    return "<visual name=\"Graph\">\n<parameters><Left>" + std::to_string(left) + "</Left><Top>" +
           std::to_string(top) + "</Top><Width>" + std::to_string(width) + "</Width><Height>" +
           std::to_string(height) +
           "</Height><Max>100</Max><Background>clblack</Background><Color>cllime</Color></parameters>\n<content>\n" +
           content + "</content>\n" + after + "</visual>\n";
}

std::string Events(const std::string& trigger, const std::string& modifier, const std::string& command) {
    return "<events><eventhandler trigger=\"" + trigger + "\"><action modifier=\"" + modifier + "\"><execute>" +
           command + "</execute></action></eventhandler></events>\n";
}

// config_ uses home_.path() and may do so because home_ is declared, and therefore constructed,
// before it; the order of this initializer list does not decide that.
MonitorTest::MonitorTest()
    : config_("XDG_CONFIG_HOME", (home_.path() / "config").string()),
      runtime_("XDG_RUNTIME_DIR", home_.str()),
      graph_("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph"),
      cpu_("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info") {
    // A runtime folder is the user's alone.
    std::filesystem::permissions(home_.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

// The monitor is dropped in the body, before any member is destroyed, so it never outlives the
// launcher it points to or the environment it was started under.
MonitorTest::~MonitorTest() { app_.reset(); }

std::filesystem::path MonitorTest::WriteLayout(const std::string& name, const std::string& text) {
    const std::filesystem::path file = home_.path() / name;
    const std::filesystem::path fresh = home_.path() / (name + ".new");
    {
        std::ofstream out(fresh, std::ios::binary);
        out << text;
    }
    std::filesystem::rename(fresh, file);
    return file;
}

// The launcher is passed as a raw pointer to launcher_, so a monitor made here must not outlive
// the fixture. The program path lies in a folder whose name contains a space.
std::unique_ptr<nvmon::TMonitorApp> MonitorTest::NewMonitor() {
    nvmon::TMonitorApp::TServices services;
    services.Launcher = &launcher_;
    services.TrustFile = home_.path() / "config" / "vorletted" / "trusted-layouts";
    services.ProgramFile = QString::fromStdString((home_.path() / "program dir" / "nvmonitor").string());
    services.Print = false;
    return std::make_unique<nvmon::TMonitorApp>(services);
}

nvmon::TMonitorApp& MonitorTest::StartMonitor(const std::filesystem::path& layout) {
    // EXPECT rather than ASSERT: a missing plug-in is reported, but the monitor is still started.
    EXPECT_TRUE(graph_.ok() && cpu_.ok());
    app_ = NewMonitor();
    EXPECT_TRUE(app_->Start(QString::fromStdString(layout.string()))) << ::testing::PrintToString(Reports());
    return *app_;
}

std::vector<std::string> MonitorTest::Reports() const {
    if (!app_) return {};
    const auto& history = app_->Messages().History();
    return std::vector<std::string>(history.begin(), history.end());
}

int MonitorTest::ReportsWith(const std::string& text) const {
    int n = 0;
    // Counts matching reports, not occurrences: a report that holds the text twice counts once.
    for (const std::string& r : Reports()) n += r.find(text) != std::string::npos;
    return n;
}

QPoint MonitorTest::DesktopOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the origin is taken as 0, 0.
    return screen ? screen->virtualGeometry().topLeft() : QPoint();
}

}  // namespace montest
