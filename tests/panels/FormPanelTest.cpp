// Form panels on a headless design surface: placement from the document,
// the mouse's selection and move/size loop with desktop-grid snapping, the
// write-back into the form's parameters, and the registry's slots and views.
#include <gtest/gtest.h>

#include <nvpanels/PanelErrors.hpp>

#include "PanelTestSupport.h"

namespace {

using namespace nv;
using paneltest::Layout;
using paneltest::Surface;

const std::string kForm =
    "<right>0</right><left>40</left><top>60</top><width>300</width><height>200</height><show>Yes</show>";

TEST(FormPanel, PlacedAtTheDesktopPicturesCoordinatesWithItsLook) {
    Surface s(8, 16);
    s.Read(Layout("<width>300</width><height>200</height><left>40</left><top>60</top><show>yes</show>"
                  "<alpha>200</alpha><color>Red</color><transparent>Yes</transparent>",
                  "<width>100</width><height>50</height><right>10</right><bottom>20</bottom>"));
    const TFormPanel& a = s.Panel(0);
    EXPECT_EQ(a.Bounds(), (TWindowPos{48, 76, 300, 200}));
    EXPECT_TRUE(a.Visible());
    EXPECT_EQ(a.Alpha(), 200);
    EXPECT_EQ(a.Color(), clRed);
    EXPECT_TRUE(a.Transparent());
    // Right and bottom measure from the far edges of the desktop picture.
    const TFormPanel& b = s.Panel(1);
    EXPECT_EQ(b.Bounds(), (TWindowPos{8 + 800 - 100 - 10, 16 + 600 - 50 - 20, 100, 50}));
    EXPECT_FALSE(b.Visible());  // no "show" parameter: the panel stays hidden
    // Positions from the document were not snapped, and snapping is back on.
    EXPECT_TRUE(s.options.Visual.SnapToGrid);
    EXPECT_FALSE(s.tree->Modified());
}

TEST(FormPanel, DragSnapsEveryPositionToTheDesktopGridAndWritesBackOnRelease) {
    Surface s;
    s.Read(Layout(kForm));
    TFormPanel& panel = s.Panel();
    ASSERT_TRUE(panel.MouseDown(TMouseButton::Left, false, {150, 100}));
    EXPECT_EQ(s.selection.Primary(), &s.Form());
    EXPECT_TRUE(panel.Selected());
    // An intermediate position is snapped as well, and nothing is written yet.
    EXPECT_EQ(panel.DragTo({40 + 150 + 45, 160}).x, 80);
    EXPECT_EQ(s.Param("left"), "40");
    // 73 is cut down to 60; the width's right edge moves to the grid line
    // plus one pixel.
    EXPECT_EQ(panel.DragTo({40 + 150 + 33, 160}), (TWindowPos{60, 60, 301, 200 + 1}));
    EXPECT_FALSE(panel.MouseUp(TMouseButton::Left, {150, 100}));
    EXPECT_FALSE(panel.Dragging());
    EXPECT_EQ(s.Param("left"), "60");
    EXPECT_EQ(s.Param("top"), "60");
    EXPECT_EQ(s.Param("width"), "301");
    EXPECT_EQ(s.Param("height"), "201");
    EXPECT_EQ(s.Param("right"), std::to_string(800 - 60 - 301));
    EXPECT_EQ(s.Param("bottom"), "<none>");  // absent parameters are not created
    EXPECT_TRUE(s.tree->Modified());
}

TEST(FormPanel, ResizeFromTheBottomRightZoneWritesWidthAndHeight) {
    Surface s;
    s.Read(Layout(kForm));
    TFormPanel& panel = s.Panel();
    ASSERT_TRUE(panel.MouseDown(TMouseButton::Left, false, {298, 198}));
    panel.DragTo({40 + 298 + 25, 60 + 198 + 13});
    panel.EndDrag();
    // 325 wide ends 5 past a grid line (rounds down), 213 high ends 13 past
    // one (rounds up); each then covers the grid line's pixel.
    EXPECT_EQ(s.Param("width"), "321");
    EXPECT_EQ(s.Param("height"), "221");
    EXPECT_EQ(s.Param("left"), "40");
    EXPECT_EQ(s.Param("top"), "60");
}

TEST(FormPanel, NoSnappingWhileTheGridIsHiddenAndNoWriteBackForAPlainClick) {
    Surface s;
    s.Read(Layout(kForm));
    TFormPanel& panel = s.Panel();
    ASSERT_TRUE(panel.MouseDown(TMouseButton::Left, false, {150, 100}));
    panel.EndDrag();
    EXPECT_FALSE(s.tree->Modified());

    s.options.Visual.ShowGrid = false;  // snapping stays on, but the grid is hidden
    ASSERT_TRUE(panel.MouseDown(TMouseButton::Left, false, {150, 100}));
    EXPECT_EQ(panel.DragTo({40 + 150 + 33, 160}), (TWindowPos{73, 60, 300, 200}));
    panel.EndDrag();
    EXPECT_EQ(s.Param("left"), "73");
    EXPECT_EQ(s.Param("width"), "300");
}

TEST(FormPanel, CtrlClickTogglesRightClickSelectsAloneAndKeepsThePoint) {
    Surface s;
    s.Read(Layout(kForm, kForm));
    TFormPanel& a = s.Panel(0);
    TFormPanel& b = s.Panel(1);
    EXPECT_TRUE(a.MouseDown(TMouseButton::Left, false, {150, 100}));
    a.EndDrag();
    EXPECT_GT(a.ZOrder(), b.ZOrder());  // brought to the front

    EXPECT_FALSE(b.MouseDown(TMouseButton::Left, true, {150, 100}));
    EXPECT_FALSE(b.Dragging());
    EXPECT_EQ(s.selection.Count(), 2);
    EXPECT_TRUE(a.Selected());
    EXPECT_TRUE(b.Selected());
    EXPECT_GT(b.ZOrder(), a.ZOrder());
    b.MouseDown(TMouseButton::Left, true, {150, 100});
    EXPECT_EQ(s.selection.Count(), 1);
    EXPECT_FALSE(b.Selected());
    a.MouseDown(TMouseButton::Left, true, {150, 100});  // the primary node stays
    EXPECT_EQ(s.selection.Primary(), &s.Form(0));

    EXPECT_FALSE(b.MouseDown(TMouseButton::Right, false, {7, 9}));
    EXPECT_TRUE(b.MouseUp(TMouseButton::Right, {7, 9}));
    EXPECT_EQ(b.ClickPoint(), (TPanelPoint{7, 9}));
    EXPECT_EQ(s.selection.Count(), 1);
    EXPECT_EQ(s.selection.Primary(), &s.Form(1));
    EXPECT_FALSE(a.Selected());
    EXPECT_TRUE(b.Selected());
    EXPECT_FALSE(s.tree->Modified());
}

TEST(FormPanel, HoverGivesTheEdgeCursorAndTheStatusText) {
    Surface s(8, 16);
    s.Read(Layout(kForm));
    TFormPanel& panel = s.Panel();
    const TPanelHover hover = panel.MouseMove({5, 6});
    EXPECT_EQ(hover.Cursor, TSizeCursor::Default);
    EXPECT_EQ(hover.StatusText, "Cursor Coordinates [Desktop: X = 53, Y = 82] [Form: X = 5, Y = 6]");
    EXPECT_EQ(panel.MouseMove({299, 3}).Cursor, TSizeCursor::SizeNESW);
    EXPECT_EQ(panel.MouseMove({1, 100}).Cursor, TSizeCursor::SizeWE);
}

TEST(FormPanel, DropsAcceptedOnlyFromTheVisualListAndNeedAClassIdentifier) {
    EXPECT_TRUE(TFormPanel::AcceptsDragFrom("listVis"));
    EXPECT_FALSE(TFormPanel::AcceptsDragFrom("listGen"));
    EXPECT_TRUE(TVisualPanel::AcceptsDragFrom("LISTGEN"));
    EXPECT_FALSE(TVisualPanel::AcceptsDragFrom("listVis"));
    Surface s;
    s.Read(Layout(kForm));
    EXPECT_THROW(s.Panel().DropVisual("not a guid", {3, 4}), EPanelError);
}

// A view that records what its model told it.
struct RecordingView final : IPanelView {
    std::vector<std::string>& log;
    explicit RecordingView(std::vector<std::string>& l) : log(l) {}
    void RepaintRequested() override { log.push_back("repaint"); }
    void GeometryChanged() override { log.push_back("geometry"); }
    void VisibilityChanged() override { log.push_back("visibility"); }
    void BroughtToFront() override { log.push_back("front"); }
    void Destroyed() override { log.push_back("destroyed"); }
};

struct RecordingViews final : IPanelViewFactory {
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingView>> views;
    IPanelView* CreateFormView(TFormPanel&) override {
        log.push_back("form view");
        views.push_back(std::make_unique<RecordingView>(log));
        return views.back().get();
    }
    IPanelView* CreateVisualView(TVisualPanel&) override { return nullptr; }
};

TEST(FormMgr, ReusesEmptySlotsAndTellsTheViews) {
    // Both outlive the panels that report to them.
    RecordingViews views;
    int deletions = 0;
    Surface s;
    s.forms->Environment().Views = &views;
    s.forms->OnPanelDeleted = [&] { ++deletions; };
    s.Read(Layout(kForm, kForm));
    TedDisplayNode* display = s.tree->GetDisplayNode();
    display->AddForm(10, 10);
    ASSERT_EQ(s.forms->Count(), 3);
    EXPECT_EQ(views.log.front(), "form view");
    EXPECT_NE(std::find(views.log.begin(), views.log.end(), "geometry"), views.log.end());
    EXPECT_NE(std::find(views.log.begin(), views.log.end(), "visibility"), views.log.end());

    views.log.clear();
    display->DeleteChild(1);
    EXPECT_EQ(views.log, std::vector<std::string>{"destroyed"});
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(s.forms->Count(), 3);
    EXPECT_EQ(s.forms->Items(1), nullptr);
    TEdFormNode* added = display->AddForm(20, 20);
    EXPECT_EQ(s.forms->Items(1), FormPanelOf(added));
    EXPECT_EQ(s.forms->Count(), 3);

    // A node without a panel is ignored.
    TEdFormNode stray(nullptr, nullptr);
    s.forms->Delete(stray);
    EXPECT_EQ(deletions, 1);
}

// The registry finds each node's panel without a scan; empty slots are taken
// back from the last one, whatever order forms come and go in.
TEST(FormMgr, TheLastEmptySlotIsTakenFirstAndEveryNodeFindsItsPanel) {
    Surface s;
    s.Read(Layout(kForm, kForm));
    TedDisplayNode* display = s.tree->GetDisplayNode();
    for (int i = 0; i < 4; ++i) display->AddForm(10 * i, 10 * i);
    ASSERT_EQ(s.forms->Count(), 6);
    display->DeleteChild(4);  // the form in slot 4
    display->DeleteChild(1);  // the form in slot 1
    EXPECT_EQ(s.forms->Items(1), nullptr);
    EXPECT_EQ(s.forms->Items(4), nullptr);
    TEdFormNode* first = display->AddForm(1, 1);
    TEdFormNode* second = display->AddForm(2, 2);
    TEdFormNode* third = display->AddForm(3, 3);
    EXPECT_EQ(s.forms->Items(4), FormPanelOf(first)) << "the last empty slot first";
    EXPECT_EQ(s.forms->Items(1), FormPanelOf(second));
    EXPECT_EQ(s.forms->Items(6), FormPanelOf(third)) << "then a new slot at the end";
    for (int i = 0; i < display->ChildCount(); ++i) {
        auto* form = static_cast<TEdFormNode*>(display->GetChild(i));
        ASSERT_NE(FormPanelOf(form), nullptr);
        EXPECT_EQ(s.forms->Find(*form), FormPanelOf(form));
        EXPECT_EQ(&s.forms->Find(*form)->Node(), form);
    }
    // Closing from the first form on leaves every slot empty.
    while (display->ChildCount() > 0) display->DeleteChild(0);
    for (int i = 0; i < s.forms->Count(); ++i) EXPECT_EQ(s.forms->Items(i), nullptr) << i;
}

}  // namespace
