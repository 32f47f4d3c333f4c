// Missing pieces: a visual whose plug-in is not installed, or does not
// start, shows a hatched box with the plug-in's name; a sensor whose plug-in
// is missing delivers nothing; the rest plays, and each is named once.
#include <QTest>
#include <dlfcn.h>

#include <nvmonitor/FormWindow.h>
#include <nvpanels/VisualPanel.hpp>

#include "MonitorFixture.h"

namespace montest {
namespace {

class MonitorMissing : public MonitorTest {};

std::string Visual(const std::string& plugin, int left, int top, int width, int height,
                   const std::string& widthText = {}) {
    return "<visual name=\"" + plugin + "\"><parameters><left>" + std::to_string(left) + "</left><top>" +
           std::to_string(top) + "</top><width>" + (widthText.empty() ? std::to_string(width) : widthText) +
           "</width><height>" + std::to_string(height) + "</height></parameters><content/></visual>\n";
}

// The test plug-in's switches, from a clean state (the library stays loaded
// from one test to the next).
void Steer(const nvtest::InstalledPlugIn& plugin, const char* key) {
    auto reset = reinterpret_cast<void (*)()>(dlsym(plugin.handle(), "NvTestReset"));
    auto set = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(plugin.handle(), "NvTestSet"));
    ASSERT_TRUE(reset && set);
    reset();
    set(key, "");
}

// How many pixels of the rectangle are not the form's colour.
int Marked(const QImage& frame, const QRect& area, QRgb formColour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += frame.pixel(x, y) != formColour;
    return n;
}

TEST_F(MonitorMissing, MissingAndFailingPlugInsShowAsNamedPlaceholdersAndTheRestPlays) {
    nvtest::InstalledPlugIn failing("nvtest_vis1", nv::TPlugInKind::Visual, "TestVis1");
    ASSERT_TRUE(failing.ok());
    Steer(failing, "fail.Init");

    const std::string layout = Layout(Form(
        "Mixed", Place(0, 0, 300, 200, "$000080"),
        Visual("No Such Gauge", 10, 10, 120, 60) + Visual("TestVis1", 150, 10, 100, 60) +
            Graph(10, 100, 200, 80, "<sensor name=\"Gone Plugin.Value\" update=\"1\"/>\n") +
            // Its size does not read: the panel's 100 by 100, as the editor repairs it.
            Visual("No Such Gauge", 220, 100, 0, 70, "wide")));
    StartMonitor(WriteLayout("missing.nml", layout));
    ASSERT_EQ(app_->Player().Windows().size(), 1u);
    nvmon::TFormWindow& window = *app_->Player().Windows().front();
    ASSERT_EQ(window.Placeholders().size(), 3u);
    EXPECT_EQ(window.Placeholders()[0].PluginName, "No Such Gauge");
    EXPECT_EQ(QRect(window.Placeholders()[0].Left, window.Placeholders()[0].Top, window.Placeholders()[0].Width,
                    window.Placeholders()[0].Height),
              QRect(10, 10, 120, 60));
    EXPECT_EQ(window.Placeholders()[1].PluginName, "TestVis1");
    EXPECT_EQ(window.Placeholders()[2].Width, 100);
    // The graph is live beside them.
    ASSERT_EQ(window.Panel()->VisualPanels().Count(), 1);

    // Hatched: the box is drawn over, with lines, not filled flat; outside
    // it the form's colour stays.
    const QImage& frame = window.Frame();
    const QRgb navy = qRgb(0, 0, 0x80);
    const QRect box(10, 10, 120, 60);
    EXPECT_GT(Marked(frame, box, navy), box.width() * box.height() / 2);
    QSet<QRgb> colours;
    for (int x = box.left() + 2; x < box.left() + 20; ++x) colours.insert(frame.pixel(x, box.top() + 3));
    EXPECT_GE(colours.size(), 2) << "a hatch has lines and gaps";
    EXPECT_EQ(Marked(frame, QRect(135, 70, 10, 20), navy), 0);

    EXPECT_EQ(ReportsWith("\"No Such Gauge\" is not installed"), 1);
    EXPECT_EQ(ReportsWith("\"TestVis1\" cannot be started"), 1);
    EXPECT_EQ(ReportsWith("\"Gone Plugin\" is not installed"), 1);
    // Reloading and polling name none of them again.
    app_->Reload();
    QTest::qWait(1500);
    EXPECT_EQ(ReportsWith("No Such Gauge"), 1);
    EXPECT_EQ(ReportsWith("TestVis1"), 1);
    EXPECT_LE(ReportsWith("Gone Plugin"), 2) << "its absence, and at most once that its sensor stopped";
    EXPECT_EQ(app_->Player().Windows().front()->Placeholders().size(), 3u);
}

TEST_F(MonitorMissing, APlugInThatFailsToDrawIsNamedOnce) {
    nvtest::InstalledPlugIn failing("nvtest_vis1", nv::TPlugInKind::Visual, "TestVis1");
    ASSERT_TRUE(failing.ok());
    Steer(failing, "none");
    const std::string layout = Layout(Form("P", Place(0, 0, 100, 100), Visual("TestVis1", 0, 0, 50, 50)));
    StartMonitor(WriteLayout("paint.nml", layout));
    nvmon::TFormWindow& window = *app_->Player().Windows().front();
    ASSERT_EQ(window.Panel()->VisualPanels().Count(), 1);
    nv::TVisualPanel& visual = *window.Panel()->VisualPanels().Items(0);

    // It fails while it plays: told at the first failure, not at every paint.
    Steer(failing, "fail.Paint");
    for (int i = 0; i < 5; ++i) {
        visual.Invalidate();
        window.Frame();
        window.repaint();
    }
    EXPECT_EQ(ReportsWith("Unable to perform redraw for TestVis1"), 1) << ::testing::PrintToString(Reports());

    // Failing from the start: a placeholder, told once; the layout plays.
    app_->Reload();
    ASSERT_EQ(app_->Player().Windows().size(), 1u);
    EXPECT_EQ(app_->Player().Windows().front()->Placeholders().size(), 1u);
    EXPECT_EQ(ReportsWith("\"TestVis1\" cannot be started"), 1) << ::testing::PrintToString(Reports());
}

}  // namespace
}  // namespace montest
