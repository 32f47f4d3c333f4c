// Live panels of a session: plug-in instances drawing into their panels'
// pixel buffers as the clock runs, new visual objects, the form grid, and
// the design surface as one picture.
#include <nvpanels/PanelSelection.hpp>
#include <nvplatform/gdi.h>
#include <nvplugins/VisObject.h>

#include "SessionTestSupport.h"

namespace {

using namespace nv;
using sessiontest::Fixture;
using sessiontest::SessionTest;

constexpr uint32_t kRed = 0xFFFF0000u;

TEST_F(SessionTest, TheCpuGraphDrawsEachNewValueAsTheClockRuns) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    TVisualPanel& cpuGraph = Visual(0);
    const TPixelBuffer first = cpuGraph.Picture();
    // The graph drew its background (sky blue) into the panel's buffer.
    EXPECT_EQ(first.At(60, 40), ColorToArgb(clSkyBlue));
    // The first poll starts the plug-in's measuring and answers 0.
    time.Advance(1000);
    EXPECT_EQ(cpuGraph.Result().NumValue, 0.0);
    std::vector<std::vector<uint32_t>> pictures{cpuGraph.Picture().Pixels};
    const double loads[] = {20, 85, 50};
    for (int second = 0; second < 3; ++second) {
        proc.AddLoad(loads[second], {loads[second]});
        time.Advance(1000);
        EXPECT_NE(cpuGraph.Picture().Pixels, pictures.back()) << "after " << second + 1 << " s";
        pictures.push_back(cpuGraph.Picture().Pixels);
    }
    EXPECT_EQ(cpuGraph.Result().Kind, rkNumber);
    EXPECT_EQ(cpuGraph.Result().NumValue, 50.0);
    // The text graph has no sensor: its picture stays.
    const TPixelBuffer text = Visual(1).Picture();
    time.Advance(1000);
    EXPECT_EQ(Visual(1).Picture().Pixels, text.Pixels);
}

TEST_F(SessionTest, TheDesignSurfaceComposesDesktopFormsAndVisuals) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    time.Advance(1000);
    const TPixelBuffer surface = session->RenderDesignSurface();
    ASSERT_EQ(surface.Width, 800);
    ASSERT_EQ(surface.Height, 600);
    // Desktop outside the form: black with red grid dots every 20 pixels.
    EXPECT_EQ(surface.At(5, 5), 0xFF000000u);
    EXPECT_EQ(surface.At(20, 20), kRed);
    // The form: navy at alpha 200 over black, red form-grid dots, and each
    // visual's own picture at its place.
    EXPECT_EQ(surface.At(40 + 5, 60 + 150), BlendConstantAlpha(ColorToArgb(clNavy), 0xFF000000u, 200));
    EXPECT_EQ(surface.At(40 + 10 * 20, 60 + 10 * 15), kRed);
    for (int i = 0; i < 2; ++i) {
        const TVisualPanel& v = Visual(i);
        for (auto [x, y] : {std::pair{0, 0}, {60, 40}, {119, 79}})
            EXPECT_EQ(surface.At(40 + v.Left() + x, 60 + v.Top() + y), v.Picture().At(x, y)) << i;
    }
    // A hidden form is left out.
    FormPanel().SetVisible(false);
    EXPECT_EQ(session->RenderDesignSurface().At(40 + 5, 60 + 150), 0xFF000000u);
}

TEST_F(SessionTest, ADroppedVisualGetsItsParametersContentAndSelection) {
    session->NewDocument();
    TEdFormNode* form = session->Tree().GetDisplayNode()->AddForm(100, 100);
    TFormPanel& panel = *FormPanelOf(form);
    EXPECT_EQ(panel.Bounds(), (TWindowPos{100, 100, 300, 200}));
    session->Tree().SetModified(false);

    TEdVisualNode* visual = panel.DropVisual(guidToString(graph.clsid), {33, 47});
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->FPluginName, "Graph");
    ASSERT_EQ(visual->ChildCount(), 2);
    EXPECT_EQ(visual->GetChild(0)->NodeType(), ntParameterBlock);
    EXPECT_EQ(visual->GetChild(1)->NodeType(), ntContent);
    std::vector<std::string> params;
    TEdRawNode* block = visual->GetChild(0);
    for (int i = 0; i < block->ChildCount(); ++i)
        params.push_back(block->GetChild(i)->FName + "=" + static_cast<TEdParameterNode*>(block->GetChild(i))->FValue);
    ASSERT_GE(params.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(params.begin(), params.begin() + 10),
              (std::vector<std::string>{"Left=33", "Top=47", "Width=100", "Height=100", "Length=30", "Max=100",
                                        "Background=clskyblue", "Border=clwhite", "Color=clred", "Avg=clsilver"}));
    // Positions of a new object are not snapped to the form grid.
    TVisualPanel& vp = *VisualPanelOf(visual);
    EXPECT_EQ(vp.Bounds(), (TWindowPos{33, 47, 100, 100}));
    EXPECT_EQ(vp.Instance().Width(), 100);
    EXPECT_TRUE(session->Tree().Modified());
    EXPECT_EQ(session->Selection().Primary(), visual);
    EXPECT_TRUE(vp.Selected());
    EXPECT_TRUE(session->Options().Visual.FormPanelOptions.SnapToGrid);
    // The selection outline: red, 3 pixels wide centred on the border.
    EXPECT_EQ(vp.Picture().At(0, 0), kRed);
    EXPECT_EQ(vp.Picture().At(1, 50), kRed);
    EXPECT_NE(vp.Picture().At(2, 50), kRed);
    EXPECT_EQ(vp.Picture().At(98, 99), kRed);

    session->Selection().Clear();
    EXPECT_FALSE(vp.Selected());
    EXPECT_NE(vp.Picture().At(0, 0), kRed);
}

TEST_F(SessionTest, ASelectedVisualKeepsItsOutlineOverWhatThePlugInPaints) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    TVisualPanel& cpuGraph = Visual(0);
    session->Selection().Select(cpuGraph.Node());
    ASSERT_TRUE(cpuGraph.Selected());
    ASSERT_EQ(cpuGraph.Picture().At(1, 40), kRed);
    // A result repaints the plug-in at once.
    TResult result;
    result.NumValue = 60;
    cpuGraph.SetResult(result);
    EXPECT_EQ(cpuGraph.Picture().At(1, 40), kRed);
    EXPECT_EQ(cpuGraph.Picture().At(60, 1), kRed);
    // A plug-in drawing on its own, outside any paint of the panel.
    {
        HDC dc = GetDC(cpuGraph.Window());
        ASSERT_NE(dc, 0u);
        RECT all{0, 0, cpuGraph.Width(), cpuGraph.Height()};
        HBRUSH white = CreateSolidBrush(0x00FFFFFF);
        FillRect(dc, &all, white);
        DeleteObject(white);
        ReleaseDC(cpuGraph.Window(), dc);
    }
    EXPECT_EQ(session->RenderDesignSurface().At(40 + cpuGraph.Left() + 1, 60 + cpuGraph.Top() + 40), kRed);
    // Polling goes on with the outline on top.
    for (int second = 0; second < 2; ++second) {
        proc.AddLoad(30.0 + 20 * second, {30.0 + 20 * second});
        time.Advance(1000);
        EXPECT_EQ(cpuGraph.Picture().At(1, 40), kRed) << "after " << second + 1 << " s";
    }
}

TEST_F(SessionTest, VisualsSnapToTheFormGridAndWriteBackRelativeToTheForm) {
    session->Options().Visual.FormPanelOptions.GridSpacingX = 10;
    session->Options().Visual.FormPanelOptions.GridSpacingY = 20;
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    TVisualPanel& v = Visual(0);
    auto& node = static_cast<TEdVisualNode&>(v.Node());
    ASSERT_TRUE(v.MouseDown(TMouseButton::Left, false, {118, 78}));  // bottom-right corner
    // 137 by 107 proposed: the right edge goes to the nearest line of pitch 10,
    // the top is cut down to the line of pitch 20 at or above it.
    EXPECT_EQ(v.DragTo({10 + 118 + 17, 10 + 78 + 27}), (TWindowPos{10, 0, 141, 101}));
    v.EndDrag();
    EXPECT_EQ(Param(node, "width"), "141");
    EXPECT_EQ(Param(node, "height"), "101");
    EXPECT_EQ(Param(node, "top"), "0");
    v.PaintIfPending();
    EXPECT_EQ(v.Instance().Width(), 141);  // placed again at the new size
    EXPECT_EQ(v.Picture().Width, 141);
    // Moving a visual marks the document modified, so it is not lost at exit.
    EXPECT_TRUE(session->Tree().Modified());
    EXPECT_EQ(session->Selection().Primary(), &node);

    const TPanelHover hover = v.MouseMove({3, 4});
    EXPECT_EQ(hover.StatusText,
              "Cursor Coordinates [Desktop: X = 53, Y = 64] [Form: X = 13, Y = 4] [VO: X = 3, Y = 4]");
}

TEST_F(SessionTest, AFocusedVisualDrawsInsideAFiveSpotMargin) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    TVisualPanel& v = Visual(0);
    v.SetFocused(true);
    EXPECT_TRUE(v.PaintPending());
    v.PaintIfPending();
    EXPECT_EQ(v.Instance().Left(), 5);
    EXPECT_EQ(v.Instance().Top(), 5);
    EXPECT_EQ(v.Instance().Width(), 110);
    EXPECT_EQ(v.Instance().Height(), 70);
    EXPECT_EQ(v.Picture().At(2, 2), 0xFFFFFFFFu);  // the panel's own white
}

}  // namespace
