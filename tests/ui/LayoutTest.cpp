// Window layout kept in the registry between runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include "EditorFixture.h"
#include "nvplatform/Registry.hpp"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/toolwindow/ToolWindow.h"
#include "nvui/mainwindow/WindowLayout.h"

namespace {

using nvuitest::EditorSession;

// Each window's layout lives under its own subkey of `FormsKeyPath`, joined with a backslash.
std::string formKey(const char* window) { return std::string(nvui::FormsKeyPath) + "\\" + window; }

// Creates the key, sets its default value to the window name and writes each pair as a DWORD. A
// failed create returns early from this void helper.
void writeLayout(const char* window, std::initializer_list<std::pair<const char*, uint32_t>> values) {
    nv::RegistryKey key = nv::RegistryKey::create(HKEY_CURRENT_USER, formKey(window));
    ASSERT_TRUE(key);
    key.writeString("", window);
    for (const auto& [name, value] : values) key.writeDword(name, value);
}

// Gives nullopt when the key cannot be opened; otherwise it gives whatever `readDword` returns.
std::optional<uint32_t> readLayout(const char* window, const char* name) {
    const nv::RegistryKey key = nv::RegistryKey::open(HKEY_CURRENT_USER, formKey(window));
    return key ? key.readDword(name) : std::nullopt;
}

TEST(WindowLayout, MaximisedMainWindowComesBackMaximisedOverItsNormalBounds) {
    EditorSession session;
    // A `WindowState` of 1 brings the window back maximised, with Left, Top, Width and Height as
    // its normal bounds.
    writeLayout("veMain", {{"Left", 100}, {"Top", 80}, {"Width", 640}, {"Height", 480}, {"WindowState", 1},
                           {"Visible", 1}, {"Alpha", 255}});
    // The layout is written before the start because it is read when the windows come up.
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    EXPECT_TRUE(main.isMaximized());
    EXPECT_EQ(main.normalGeometry(), QRect(100, 80, 640, 480));

    // On exit the normal bounds are written back, not the maximised ones.
    ASSERT_TRUE(main.Exit());
    EXPECT_EQ(readLayout("veMain", "WindowState"), 1u);
    EXPECT_EQ(readLayout("veMain", "Left"), 100u);
    EXPECT_EQ(readLayout("veMain", "Top"), 80u);
    EXPECT_EQ(readLayout("veMain", "Width"), 640u);
    EXPECT_EQ(readLayout("veMain", "Height"), 480u);
    EXPECT_EQ(readLayout("veMain", "Visible"), 1u);
}

TEST(WindowLayout, MissingOrBadValuesKeepTheWindowsOwnAndTheRestStillRestores) {
    EditorSession session;
    // Only a position and visibility: size, state and alpha stay as created.
    writeLayout("veInspector", {{"Left", 300}, {"Visible", 1}});
    // Nonsense sizes and state are ignored; a negative position is a position.
    writeLayout("VariableWin", {{"Left", static_cast<uint32_t>(-40)}, {"Top", 20}, {"Width", 0},
                                {"Height", 0x80000000u}, {"WindowState", 7}, {"Alpha", 900}});
    // Registry key names ignore case, so SNIPWIN holds the layout of the window found as SnipWin.
    writeLayout("SNIPWIN", {{"Alpha", 128}, {"Visible", 1}});
    ASSERT_TRUE(session.Start());

    QWidget& inspector = *session.Windows().FindForm("veInspector");
    EXPECT_TRUE(inspector.isVisible());
    EXPECT_EQ(inspector.geometry().x(), 300);
    // Without a stored Height the inspector keeps the height of 400 it was created with.
    EXPECT_EQ(inspector.height(), 400);

    QWidget& listing = *session.Windows().FindForm("VariableWin");
    // −40 was written as its unsigned bit pattern and is read back as a negative x.
    EXPECT_EQ(listing.geometry().topLeft(), QPoint(-40, 20));
    // Width 0 and Height 0x80000000 are rejected, which leaves the window's own 460×220. State 7
    // and alpha 900 are ignored too.
    EXPECT_EQ(listing.size(), QSize(460, 220));
    EXPECT_FALSE(listing.isMaximized());
    EXPECT_EQ(nvui::WindowAlpha(&listing), 255);

    auto& snip = static_cast<nvui::TSnipWin&>(*session.Windows().FindForm("SnipWin"));
    EXPECT_TRUE(snip.isVisible());
    EXPECT_EQ(snip.Alpha(), 128);
    // The snippet window's slider follows the restored alpha.
    EXPECT_EQ(snip.TrackBar()->value(), 128);
    EXPECT_TRUE(session.asked.empty());
}

TEST(WindowLayout, ExitSavesEveryWindowButDialogsWithFullHeights) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    auto& snip = static_cast<nvui::TSnipWin&>(*session.Windows().FindForm("SnipWin"));
    snip.setGeometry(70, 90, 420, 333);
    snip.show();
    QCoreApplication::processEvents();
    // Rolling the snippet window up makes it shorter than 333 pixels.
    snip.SetRolledDown(false);
    ASSERT_LT(snip.height(), 333);

    ASSERT_TRUE(main.Exit());
    // The saved Height is still the full 333, not the rolled-up height.
    EXPECT_EQ(readLayout("SnipWin", "Height"), 333u);
    EXPECT_EQ(readLayout("SnipWin", "Left"), 70u);
    EXPECT_EQ(readLayout("SnipWin", "Visible"), 1u);
    // The palette was never shown, so it is saved as not visible.
    EXPECT_EQ(readLayout("vePlugin", "Visible"), 0u);
    // Every one of these windows gets a layout key with a state.
    for (const char* saved : {"veMain", "vePlugin", "veInspector", "SnipWin", "VariableWin", "ParameterDetailsWindow",
                              "SplashScreen", "HintWin", "fsToolbar", "NV2MainForm"})
        EXPECT_TRUE(readLayout(saved, "WindowState").has_value()) << saved;
    // Dialogs get no key at all.
    for (const char* dialog : {"About", "AddSensorDlg", "EventMgrDlg", "PrefDlg", "TempDlg", "AddTempDlg"})
        EXPECT_FALSE(nv::RegistryKey::open(HKEY_CURRENT_USER, formKey(dialog))) << dialog;

    // The editor key's default value is the path of the running executable.
    const nv::RegistryKey editorKey = nv::RegistryKey::open(HKEY_CURRENT_USER, nvui::EditorKeyPath);
    ASSERT_TRUE(editorKey);
    EXPECT_EQ(editorKey.readString(""), QCoreApplication::applicationFilePath().toStdString());
    const nv::RegistryKey snipKey = nv::RegistryKey::open(HKEY_CURRENT_USER, formKey("SnipWin"));
    EXPECT_EQ(snipKey.readString(""), "SnipWin");
}

TEST(WindowLayout, TheFirstRunPutsTheToolWindowsBesideTheMainWindow) {
    EditorSession session;
    ASSERT_TRUE(session.Start());  // no layout stored yet
    nvui::TveMain& main = session.Windows().veMain();
    main.move(0, 0);
    main.resize(500, 400);
    const std::vector<QWidget*> tools = {session.Windows().FindForm("veInspector"), session.Windows().FindForm("vePlugin"),
                                         session.Windows().FindForm("VariableWin"), session.Windows().FindForm("SnipWin")};
    for (QWidget* tool : tools) tool->resize(200, 150);
    // The arranged tool windows must each lie inside the screen's available area, off the main
    // window and off one another.
    nvui::ArrangeToolWindows(main, tools);
    const QRect area = main.screen()->availableGeometry();
    for (size_t i = 0; i < tools.size(); ++i) {
        const QRect bounds = tools[i]->frameGeometry();
        EXPECT_TRUE(area.contains(bounds)) << tools[i]->objectName().toStdString();
        EXPECT_FALSE(bounds.intersects(main.frameGeometry())) << tools[i]->objectName().toStdString();
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(bounds.intersects(tools[j]->frameGeometry()))
                << tools[i]->objectName().toStdString() << " over " << tools[j]->objectName().toStdString();
    }
}

TEST(WindowLayout, SavedLayoutRestoresInTheNextRun) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    QWidget* palette = session.Windows().FindForm("vePlugin");
    palette->setGeometry(500, 60, 230, 310);
    palette->show();
    ASSERT_TRUE(session.Windows().veMain().Exit());

    // Starting again on the same session reads the registry that `Exit` wrote.
    ASSERT_TRUE(session.Start());  // the next run, same registry
    palette = session.Windows().FindForm("vePlugin");
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->geometry(), QRect(500, 60, 230, 310));
    // A palette restored as visible also checks its menu action.
    EXPECT_TRUE(session.Windows().veMain().actionPluginPalette->isChecked());
}

}  // namespace
