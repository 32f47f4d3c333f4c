// The engine the main window owns: backdrop, installed plug-ins, tool-window
// roll-up options.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>

#include "EditorFixture.h"
#include "nvoptions/Options.hpp"
#include "nvplatform/Registry.hpp"
#include "nvplugins/PlugInRegistry.h"
#include "nvqthost/DesktopImage.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"

namespace {

using nvuitest::EditorSession;

TEST(Engine, DesktopPictureTakesTheDesktopColourAndTheGrid) {
    // The session comes first so that the registry and options written below land in the session's
    // own registry.
    EditorSession session;
    {
        // The key is scoped so it closes before start-up. The three numbers are read as red, green
        // and blue, which the check below expects as QColor(10, 20, 30).
        nv::RegistryKey colours = nv::RegistryKey::create(HKEY_CURRENT_USER, "\\Control Panel\\Colors");
        colours.writeString("Background", "10 20 30");
    }
    // Options start from the defaults so that only the grid settings below differ.
    nv::SetDefaultOptions(nv::Options());
    nv::Options().Visual.GridSpacingX = 25;
    nv::Options().Visual.GridSpacingY = 25;
    nv::Options().Visual.GridColor = nv::RGBColor(0, 255, 0);
    // The options are saved before Start so that start-up reads them.
    ASSERT_TRUE(nv::SaveOptions(nv::Options()));
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();

    EXPECT_EQ(main.ScrollBox1->palette().color(QPalette::Window), QColor(10, 20, 30));
    int width = 0;
    // The width is summed over all screens while the height is the primary screen's; for example,
    // two 1920×1080 screens give 3840×1080.
    for (const QScreen* screen : QGuiApplication::screens()) width += screen->geometry().width();
    EXPECT_EQ(main.DesktopImage1->size(), QSize(width, QGuiApplication::primaryScreen()->geometry().height()));

    const QImage shown = main.DesktopImage1->grab(QRect(0, 0, 60, 60)).toImage();
    EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(10, 20, 30));
    // With 25-pixel spacing a dot sits at (25, 25), while the pixel beside it at (26, 25) is
    // background.
    EXPECT_EQ(QColor(shown.pixel(25, 25)), QColor(0, 255, 0));  // a grid dot
    EXPECT_EQ(QColor(shown.pixel(26, 25)), QColor(10, 20, 30));
}

using nvuitest::Installed;

TEST(Engine, InstalledPlugInsAreLoadedAndDescribedAtStartUp) {
    EditorSession session;
    Installed graph("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
    Installed cpu("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
    ASSERT_TRUE(graph.ok() && cpu.ok()) << "the delivered plug-ins must be built beside the tests";
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    // Each installed plug-in is loaded into its own list: one visual plug-in and one general
    // plug-in.
    ASSERT_EQ(main.VisPlugins()->Count(), 1);
    ASSERT_EQ(main.GenPlugins()->Count(), 1);
    EXPECT_EQ(main.NMLXPlugins()->Count(), 0);
    EXPECT_EQ(main.VisEditorSupport().Count(), 1);
    EXPECT_EQ(main.GenEditorSupport().Count(), 1);
    EXPECT_GT(main.GenEditorSupport().Items(0).SensorCount(), 0);
    EXPECT_NE(main.Handle(), 0u);
    // The general plug-ins are parented to the main window's handle.
    EXPECT_EQ(main.GenPlugins()->ParentHandle(), main.Handle());
    EXPECT_TRUE(main.VarMgr()->IsRunning());
    EXPECT_TRUE(session.asked.empty());
}

TEST(Engine, AutomaticRollUpFollowsActivationUnlessExcepted) {
    struct Case {
        bool autoRollUp;
        bool excepted;
        bool rolledUpWhenLeft;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        EditorSession session;
        nv::SetDefaultOptions(nv::Options());
        nv::Options().ToolWindows.AutoRollUp = c.autoRollUp;
        nv::Options().ToolWindows.ARUExcept.OI = c.excepted;
        ASSERT_TRUE(nv::SaveOptions(nv::Options()));
        ASSERT_TRUE(session.Start());
        auto& inspector = static_cast<nvui::TveInspector&>(*session.Windows().FindForm("veInspector"));
        inspector.show();
        // Activation is delivered through the event loop, so each setActiveWindow is followed by
        // processEvents.
        QApplication::setActiveWindow(&inspector);
        QCoreApplication::processEvents();
        EXPECT_TRUE(inspector.RolledDown());
        QApplication::setActiveWindow(&session.Windows().veMain());
        QCoreApplication::processEvents();
        EXPECT_EQ(inspector.RolledDown(), !c.rolledUpWhenLeft);
        QApplication::setActiveWindow(&inspector);
        QCoreApplication::processEvents();
        EXPECT_TRUE(inspector.RolledDown());
    }
}

}  // namespace
