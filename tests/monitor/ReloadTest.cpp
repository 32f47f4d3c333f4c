// Reload on change: a saved change plays without a restart and windows stay
// where the layout puts them; a file that no longer reads keeps the old
// layout up and tells the reader's line and column. The tray's menu.
#include <QAction>
#include <QSystemTrayIcon>
#include <dlfcn.h>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <fstream>

#include <nvmonitor/Autostart.h>
#include <nvmonitor/FormWindow.h>
#include <nvoptions/TextFile.hpp>
#include <nvpolling/NV2VariableManager.h>

#include "MonitorFixture.h"

namespace montest {
namespace {

constexpr int kReloadWaitMs = 30000;

class MonitorReload : public MonitorTest {
protected:
    nvmon::TFormWindow* First() {
        return app_->Player().Windows().empty() ? nullptr : app_->Player().Windows().front();
    }
    QRgb FormPixel() { return First() ? First()->Frame().pixel(1, 1) : 0; }
};

TEST_F(MonitorReload, ASavedChangePlaysAtOnceAndABrokenSaveKeepsTheOldLayout) {
    const auto layout = [](int left, const char* color) {
        return Layout(Form("Follow", Place(left, 30, 200, 100, color), Graph(10, 10, 100, 50)) +
                      Form("Second", Place(400, 30, 60, 60)));
    };
    const std::filesystem::path file = WriteLayout("follow.nml", layout(40, "$112233"));
    StartMonitor(file);
    nvmon::TFormWindow* window = First();
    ASSERT_TRUE(window);
    EXPECT_EQ(FormPixel(), qRgb(0x11, 0x22, 0x33));

    // As the editor saves: a new file renamed over the old one.
    WriteLayout("follow.nml", layout(80, "$445566"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FormPixel() == qRgb(0x44, 0x55, 0x66); }, kReloadWaitMs));
    EXPECT_EQ(First(), window) << "the form keeps its window";
    EXPECT_EQ(window->LayoutGeometry(), QRect(80, 30, 200, 100));
    EXPECT_EQ(window->geometry().topLeft(), DesktopOrigin() + QPoint(80, 30));
    EXPECT_EQ(app_->Player().Windows().size(), 2u);

    // A broken save: the layout playing stays, the reader's place is told.
    WriteLayout("follow.nml", "<nml version=\"1.4\">\n<display>\n<form name=\"Follow\"><parameters>\n</display>\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReportsWith("(line 4, column") == 1; }, kReloadWaitMs))
        << ::testing::PrintToString(Reports());
    EXPECT_EQ(ReportsWith("follow.nml"), 1);
    EXPECT_EQ(ReportsWith("The layout playing stays up."), 1);
    EXPECT_EQ(First(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(FormPixel(), qRgb(0x44, 0x55, 0x66));
    // Its graph still draws: the old layout is live, not a picture of it.
    EXPECT_EQ(app_->Player().Session().VarMgr().IsRunning(), true);

    // Fixed again: it plays.
    WriteLayout("follow.nml", layout(80, "$778899"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FormPixel() == qRgb(0x77, 0x88, 0x99); }, kReloadWaitMs));

    // A change elsewhere in the folder reads nothing again.
    const size_t reports = Reports().size();
    std::ofstream(home_.path() / "unrelated.txt") << "x";
    QTest::qWait(600);
    EXPECT_EQ(Reports().size(), reports);
}

TEST_F(MonitorReload, TheTrayMenuReloadsPausesStartsAtLoginOpensTheEditorAndQuits) {
    // A plug-in sets the tray's tooltip through its host command.
    nvtest::InstalledPlugIn vis4("nvtest_vis4", nv::TPlugInKind::Visual, "TestVis4");
    ASSERT_TRUE(vis4.ok());
    auto reset = reinterpret_cast<void (*)()>(dlsym(vis4.handle(), "NvTestReset"));
    auto set = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(vis4.handle(), "NvTestSet"));
    ASSERT_TRUE(reset && set);
    reset();
    set("paint.command", "SET_TOOLTIP:Load 5%");
    const std::filesystem::path folder = home_.path() / "my layouts $HOME";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "cpu 100%.nml";
    ASSERT_TRUE(nv::ReplaceFileContents(
        file, Layout(Form("Tray", Place(0, 0, 100, 100),
                          Graph(0, 0, 100, 50, "<sensor name=\"CPU Info.Percent Usage\" update=\"1\"/>\n") +
                              "<visual name=\"TestVis4\"><parameters><left>0</left><top>50</top><width>100</width>"
                              "<height>50</height></parameters><content/></visual>\n"))));
    StartMonitor(file);
    app_->Player().Windows().front()->Frame();
    EXPECT_EQ(app_->Tray()->toolTip(), QStringLiteral("cpu 100%.nml on the desktop\nLoad 5%"));
    QMenu* menu = app_->TrayMenu();
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Edit Layout"), QStringLiteral("Reload"), QStringLiteral("Pause Sensors"),
                                  QStringLiteral("Start at Login"), QStringLiteral("Quit")}));
    EXPECT_FALSE(menu->accessibleName().isEmpty());

    nv::TVarMgr& polling = app_->Player().Session().VarMgr();
    app_->actionPauseSensors->trigger();
    EXPECT_FALSE(polling.IsRunning());
    EXPECT_EQ(app_->actionPauseSensors->text(), QStringLiteral("Resume Sensors"));
    // A reload keeps the sensors paused.
    app_->actionReload->trigger();
    EXPECT_FALSE(app_->Player().Session().VarMgr().IsRunning());
    app_->actionPauseSensors->trigger();
    EXPECT_TRUE(app_->Player().Session().VarMgr().IsRunning());
    EXPECT_EQ(app_->actionPauseSensors->text(), QStringLiteral("Pause Sensors"));

    const std::filesystem::path canonical = std::filesystem::canonical(file);
    const std::filesystem::path entry = nvmon::AutostartEntry(canonical);
    EXPECT_EQ(entry.parent_path(), home_.path() / "config" / "autostart");
    EXPECT_FALSE(app_->actionStartAtLogin->isChecked());
    app_->actionStartAtLogin->trigger();
    ASSERT_TRUE(std::filesystem::exists(entry));
    const std::string text = nv::ReadWholeFile(entry).value_or("");
    const std::string program = (home_.path() / "program dir" / "nvmonitor").string();
    EXPECT_NE(text.find("Exec=\"" + program + "\" -- \""), std::string::npos) << text;
    // In a quoted argument $ is escaped, and that backslash once more for the
    // file's string; % is doubled.
    EXPECT_NE(text.find("/my layouts \\\\$HOME/cpu 100%%.nml\"\n"), std::string::npos) << text;
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validate.isEmpty()) {
        QProcess check;
        check.start(validate, {QString::fromStdString(entry.string())});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    }
    // The next run shows the check; unticked, the entry goes.
    app_.reset();
    StartMonitor(file);
    EXPECT_TRUE(app_->actionStartAtLogin->isChecked());
    app_->actionStartAtLogin->trigger();
    EXPECT_FALSE(std::filesystem::exists(entry));

    app_->actionEditLayout->trigger();
    ASSERT_EQ(launcher_.Starts.size(), 1u);
    EXPECT_EQ(launcher_.Starts[0].Program, "vorletted");
    EXPECT_EQ(launcher_.Starts[0].Arguments, (std::vector<std::string>{"--", canonical.string()}));

    QSignalSpy quit(app_.get(), &nvmon::TMonitorApp::quitRequested);
    app_->actionQuit->trigger();
    EXPECT_EQ(quit.count(), 1);
}

}  // namespace
}  // namespace montest
