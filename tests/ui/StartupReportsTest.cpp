// What start-up tells the user, and where: a template file that does not
// read goes to standard error only; a plug-in that cannot be loaded and a
// sensor that stops are named on standard error and in the status bar too; a
// registry file set aside as damaged is told once in a window.
#include <gtest/gtest.h>

#include <QLabel>
#include <dlfcn.h>
#include <fstream>
#include <optional>

#include "EditorFixture.h"
#include "nvplatform/Registry.hpp"
#include "nvplugins/PlugInRegistry.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvuitest {
namespace {

// Matches may overlap, because each search restarts one character past the last hit: in "aaa",
// "aa" is found at 0 and at 1, so the count is 2.
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Standard error while the editor starts.
std::string StartCapturingStderr(EditorSession& session, bool& started) {
    ::testing::internal::CaptureStderr();
    // Start runs between the start and the end of the capture, so the returned text is everything
    // start-up wrote to standard error; the success flag leaves through the reference.
    started = session.Start();
    return ::testing::internal::GetCapturedStderr();
}

TEST(StartupReports, AnUnreadableTemplateIsNamedOnStandardErrorAndLeftAlone) {
    nvtest::TempDir data;
    // The old value, or its absence, is kept so the variable can be restored or removed after both
    // runs.
    const std::optional<std::string> previous =
        std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME")) : std::nullopt;
    // The editor's data folder now lies in the temporary folder, where the template folder below
    // is made.
    setenv("XDG_DATA_HOME", data.str().c_str(), 1);
    const std::filesystem::path folder = data.path() / "vorletted" / "templates";
    std::filesystem::create_directories(folder);
    const std::filesystem::path broken = folder / "template_Form_Broken.xml";
    // The text stops inside an element, so the file cannot be read as a template.
    std::ofstream(broken) << "<VorlettEdReposFile><Information";

    // Two starts: the file stays in place, so the second start meets it again and must name it
    // once more.
    for (int run = 0; run < 2; ++run) {
        EditorSession session;
        bool started = false;
        const std::string err = StartCapturingStderr(session, started);
        ASSERT_TRUE(started);
        EXPECT_TRUE(session.asked.empty()) << "no box at start-up: " << session.asked.front().text;
        EXPECT_EQ(Occurrences(err, "template_Form_Broken.xml"), 1) << "named once at every start: " << err;
        EXPECT_TRUE(std::filesystem::exists(broken)) << "the file is left where it is";
    }
    if (previous) setenv("XDG_DATA_HOME", previous->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(StartupReports, APlugInThatCannotBeLoadedIsNamedWithItsReason) {
    EditorSession session;
    // The class identifier is listed under the general plug-in list, but nothing provides it, so
    // loading must fail with the class error checked below.
    const std::string clsid = "{A3000000-0000-4000-8000-0000000000B1}";  // listed, never registered
    {
        // The key lives only inside this block, so the test is done with it before the editor
        // starts and reads the list.
        nv::RegistryKey entry =
            nv::RegistryKey::create(HKEY_CURRENT_USER, nv::PlugInListKey(nv::TPlugInKind::General) + "\\" + clsid);
        // The key's default value is the name that the message shows.
        entry.writeString("", "Broken Sensors");
        // The required version is the core's own, so the entry passes that check and the failure
        // comes from loading alone.
        entry.writeDword("RequiredCoreVersion", nv::CoreVersion);
    }
    bool started = false;
    const std::string err = StartCapturingStderr(session, started);
    ASSERT_TRUE(started);
    const std::string named = "General PlugIn: Broken Sensors (" + clsid + ") was not loaded";
    EXPECT_EQ(Occurrences(err, named), 1) << err;
    EXPECT_NE(err.find("Class not registered (0x80040154)"), std::string::npos) << err;
    // The status panel carries the same sentence, followed by a colon and the reason.
    const QString status = session.Windows().veMain().StatusPanel0->text();
    EXPECT_TRUE(status.contains(QString::fromStdString(named) + ": Class not registered (0x80040154)"))
        << status.toStdString();
}

TEST(StartupReports, AStoppedSensorIsNamedOnStandardErrorToo) {
    EditorSession session;  // its registry first: the plug-ins are listed there
    Installed graph("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
    Installed testGen("nvtest_gen", nv::TPlugInKind::General, "TestGen");
    ASSERT_TRUE(graph.ok() && testGen.ok()) << "the plug-ins must be built beside the tests";
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    nvtest::TempDir folder;
    const std::filesystem::path layout = folder.path() / "stops.nml";
    // One form holds one Graph visual with one TestGen sensor, so the poll below has a single
    // sensor to stop.
    std::ofstream(layout) << "<nml version=\"1.4\"><display><form name=\"F\"><parameters><left>10</left><top>10</top>"
                             "</parameters><content><visual name=\"Graph\"><content>"
                             "<sensor name=\"TestGen.Number\" update=\"1\" dedicated=\"no\"></sensor>"
                             "</content></visual></content></form></display></nml>";
    ASSERT_TRUE(nvui::RunGuarded([&] { main.OpenFile(QString::fromStdString(layout.string()),
                                                     nvui::TveMain::TOpenMode::Open); }))
        << session.asked.back().text;
    // The test hooks are looked up in the TestGen library that is already loaded; setting
    // "fail.Poll" makes its poll fail until reset is called.
    auto set = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(testGen.handle(), "NvTestSet"));
    auto reset = reinterpret_cast<void (*)()>(dlsym(testGen.handle(), "NvTestReset"));
    ASSERT_TRUE(set && reset);
    set("fail.Poll", "");
    ::testing::internal::CaptureStderr();
    main.VarMgr()->PollAll();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Reset comes before the checks, so a failing assertion cannot leave the plug-in failing its
    // polls for later tests.
    reset();
    const QString status = main.StatusPanel0->text();
    ASSERT_TRUE(status.startsWith("Sensor TestGen.Number stopped")) << status.toStdString();
    // The whole status line, not just its start, must appear on standard error exactly once.
    EXPECT_EQ(Occurrences(err, status.toStdString()), 1) << err;
}

// A damaged registry file is set aside by the platform; the user hears once,
// in a window, what was set aside and where, before anything it held is
// missed.
TEST(StartupReports, ADamagedRegistryFileIsToldOnceInAWindow) {
    EditorSession session;
    const std::filesystem::path hive = session.registry.dir() / "HKEY_CURRENT_USER.reg";
    // A key header without its closing bracket, followed by a stray line, so the file does not
    // read as a registry file.
    std::ofstream(hive) << "REGEDIT4\n[HKEY_CURRENT_USER\\Software\ngarbage\n";
    bool started = false;
    // Standard error is captured only to keep start-up's output out of the test log; its text is
    // not checked.
    StartCapturingStderr(session, started);
    ASSERT_TRUE(started);
    std::vector<std::string> told;
    for (const AskedBox& box : session.asked)
        if (box.text.find("is damaged") != std::string::npos) told.push_back(box.text);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(session.asked.front().kind, nvui::MsgKind::Warning);
    EXPECT_NE(told.front().find("\"" + hive.string() + "\" is damaged"), std::string::npos) << told.front();
    EXPECT_NE(told.front().find("moved to \"" + hive.string() + ".corrupt\""), std::string::npos) << told.front();
    EXPECT_TRUE(std::filesystem::exists(hive.string() + ".corrupt"));

    // Told once: the next start finds a sound file.
    session.asked.clear();
    // Starting the same session again reads its registry folder once more, and no box may mention
    // damage.
    ASSERT_TRUE(session.Start());
    for (const AskedBox& box : session.asked) EXPECT_EQ(box.text.find("is damaged"), std::string::npos) << box.text;
}

}  // namespace
}  // namespace nvuitest
