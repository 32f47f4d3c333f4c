// Forms as desktop windows: place, size, opacity, window mode, the key
// colour let through, never the keyboard focus, and the pixels of the
// editor's own picture of the layout.
#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <nvmonitor/FormWindow.h>
#include <nvmonitor/WindowMode.h>
#include <nvoptions/Options.hpp>

#include "MonitorFixture.h"

namespace montest {
namespace {

using nvmon::TFormWindow;
using nvmon::TWindowMode;

TFormWindow* WindowNamed(nvmon::TMonitorApp& app, const QString& name) {
    for (TFormWindow* w : app.Player().Windows())
        if (w->windowTitle() == name) return w;
    return nullptr;
}

class MonitorWindows : public MonitorTest {};

TEST_F(MonitorWindows, EachFormIsAFramelessWindowAtItsPlaceWithItsOpacityAndMode) {
    struct Case {
        const char* name;
        std::string parameters;
        TWindowMode mode;
        bool shown;
        QRect layout;
        double opacity;
    };
    const std::vector<Case> cases = {
        {"Plain", Place(40, 60, 300, 120, "$34506E", 220), TWindowMode::Normal, true, {40, 60, 300, 120}, 220 / 255.0},
        {"Pinned", Place(400, 10, 200, 100) + "<windowmode>PinToDesktop</windowmode>", TWindowMode::PinToDesktop,
         true, {400, 10, 200, 100}, 1.0},
        {"On top", Place(10, 300, 150, 80, "clRed", 128) + "<WindowMode> alwaysontop </WindowMode>",
         TWindowMode::AlwaysOnTop, true, {10, 300, 150, 80}, 128 / 255.0},
        {"Hidden", "<left>5</left><top>5</top><width>50</width><height>50</height><show>No</show>",
         TWindowMode::Normal, false, {5, 5, 50, 50}, 1.0},
        {"Odd mode", Place(700, 20, 60, 60) + "<windowmode>Floating</windowmode>", TWindowMode::Normal, true,
         {700, 20, 60, 60}, 1.0},
    };
    std::string forms;
    for (const Case& c : cases) forms += Form(c.name, c.parameters, Graph(10, 10, 40, 30));
    nvmon::TMonitorApp& app = StartMonitor(WriteLayout("forms.nml", Layout(forms)));
    ASSERT_EQ(app.Player().Windows().size(), cases.size());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormWindow* window = WindowNamed(app, QString::fromLatin1(c.name));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->accessibleName(), QString::fromLatin1(c.name));
        EXPECT_EQ(window->Mode(), c.mode);
        EXPECT_EQ(window->windowFlags(), nvmon::HintsFor(c.mode).Flags);
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(window->isVisible(), c.shown);
        EXPECT_EQ(window->LayoutGeometry(), c.layout);
        EXPECT_EQ(window->geometry(), c.layout.translated(DesktopOrigin()));
        EXPECT_NEAR(window->windowOpacity(), c.opacity, 0.002);
        EXPECT_TRUE(window->mask().isEmpty());
    }
    // Showing the forms gave none of them the keyboard (that the window
    // manager does not activate them is seen on a real X server).
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    // The modes ask the window manager for what the issue names.
    const QStringList pinned = nvmon::HintsFor(TWindowMode::PinToDesktop).NetWmStates;
    const QStringList onTop = nvmon::HintsFor(TWindowMode::AlwaysOnTop).NetWmStates;
    for (const char* state : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_TRUE(pinned.contains(QLatin1String(state)));
        EXPECT_TRUE(onTop.contains(QLatin1String(state)));
    }
    EXPECT_TRUE(pinned.contains(QStringLiteral("_NET_WM_STATE_BELOW")));
    EXPECT_TRUE(onTop.contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(nvmon::HintsFor(TWindowMode::Normal).NetWmStates.isEmpty());
    EXPECT_FALSE(nvmon::HintsFor(TWindowMode::Normal).AllDesktops);
    EXPECT_TRUE(nvmon::HintsFor(TWindowMode::PinToDesktop).AllDesktops);
    EXPECT_TRUE(nvmon::HintsFor(TWindowMode::AlwaysOnTop).AllDesktops);
    EXPECT_TRUE(nvmon::HintsFor(TWindowMode::PinToDesktop).Flags.testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_TRUE(nvmon::HintsFor(TWindowMode::AlwaysOnTop).Flags.testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(MonitorWindows, TheKeyColourOfATransparentFormIsLetThrough) {
    const std::string key = "<transparent>Yes</transparent><transparentcolor>clFuchsia</transparentcolor>\n";
    const std::string layout = Layout(
        // Only the graph shows: the form's colour is the key.
        Form("Keyed", Place(0, 0, 200, 100, "clFuchsia") + key, Graph(20, 10, 60, 40)) +
        // The key is not the form's colour: all of the form shows.
        Form("Other key", Place(300, 0, 100, 50, "clNavy") + key, Graph(0, 0, 30, 30)) +
        // Nothing but the key: nothing to show, nothing to click.
        Form("Empty", Place(500, 0, 80, 80, "clFuchsia") + key) +
        Form("Opaque", Place(600, 0, 80, 80, "clFuchsia")));
    nvmon::TMonitorApp& app = StartMonitor(WriteLayout("keyed.nml", layout));

    TFormWindow* keyed = WindowNamed(app, QStringLiteral("Keyed"));
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->ShownRegion(), QRegion(20, 10, 60, 40));
    EXPECT_EQ(keyed->mask(), QRegion(20, 10, 60, 40));
    EXPECT_TRUE(keyed->isVisible());

    TFormWindow* other = WindowNamed(app, QStringLiteral("Other key"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->ShownRegion(), QRegion(0, 0, 100, 50));

    TFormWindow* empty = WindowNamed(app, QStringLiteral("Empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->ShownRegion().isEmpty());
    EXPECT_FALSE(empty->isVisible());

    TFormWindow* opaque = WindowNamed(app, QStringLiteral("Opaque"));
    ASSERT_TRUE(opaque);
    EXPECT_TRUE(opaque->mask().isEmpty());
    EXPECT_TRUE(opaque->isVisible());
}

// For the same layout and the same values the window shows the pixels the
// editor draws for the form (here through nmltool render, the editor's
// picture without a display), with the editor's grid off.
TEST_F(MonitorWindows, AFormShowsThePixelsOfTheEditorsPicture) {
    nv::TOptions options;
    nv::SetDefaultOptions(options);
    options.Visual.FormPanelOptions.ShowGrid = false;
    ASSERT_TRUE(nv::SaveOptions(options));
    // No sensor: both graphs show the first value every panel starts with.
    const std::filesystem::path file = WriteLayout(
        "pixels.nml", Layout(Form("Pixels", Place(30, 20, 240, 150, "$34506E", 255),
                                  Graph(10, 10, 220, 80) + Graph(10, 100, 100, 40))));
    nvmon::TMonitorApp& app = StartMonitor(file);
    ASSERT_EQ(app.Player().Windows().size(), 1u);
    TFormWindow& window = *app.Player().Windows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    const std::filesystem::path png = home_.path() / "rendered.png";
    QProcess render;
    render.start(QString::fromStdString((nvtest::binDir() / "nmltool").string()),
                 {QStringLiteral("render"), QString::fromStdString(file.string()),
                  QString::fromStdString(png.string()), QStringLiteral("--seconds"), QStringLiteral("0"),
                  QStringLiteral("--crop")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage rendered = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);

    ASSERT_EQ(shown.size(), QSize(240, 150));
    ASSERT_EQ(rendered.size(), shown.size());
    EXPECT_EQ(window.Frame().convertToFormat(QImage::Format_RGB32), rendered);
    EXPECT_EQ(shown, rendered);
}

}  // namespace
}  // namespace montest
