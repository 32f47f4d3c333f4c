// A deleted visual's panel, with its running plug-in instance, waits on the
// history while the step that removed it may be undone: the undo puts the
// same instance back instead of starting a new one. Parked, it neither
// paints nor is painted; dropping the step releases it.
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/VisualPanel.hpp>
#include <nvplatform/gdi.h>

#include "CommandsTestSupport.h"

namespace {

using namespace nv;
using commandstest::CommandsTest;

class ParkingTest : public CommandsTest {
public:
    void SetUp() override {
        CommandsTest::SetUp();
        if (IsSkipped()) return;
        Open("two-forms.nml");
    }
    TVisualPanel& VisualPanel(int form, int visual) const { return *VisualPanelOf(&Visual(form, visual)); }
    void Delete(TEdRawNode& node) {
        Select({&node});
        commands->Delete();
    }
};

TEST_F(ParkingTest, UndoAndRedoOfADeleteKeepTheSameInstance) {
    TVisualPanel* panel = &VisualPanel(0, 0);
    const TVISObject* instance = &panel->Instance();
    const HWND window = panel->Window();
    const std::string original = Xml();

    Delete(Visual(0, 0));
    EXPECT_TRUE(IsWindow(window)) << "parked, not released";
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(&VisualPanel(0, 0), panel);
    EXPECT_EQ(&panel->Instance(), instance);
    EXPECT_EQ(&panel->Node(), &Visual(0, 0)) << "the panel shows the node read anew";
    EXPECT_TRUE(panel->Selected());

    commands->Redo();
    commands->Undo();
    EXPECT_EQ(&VisualPanel(0, 0), panel);
    // It runs again: new values reach it and it draws them.
    const TPixelBuffer before = panel->Picture();
    proc.AddLoad(70, {70});
    time.Advance(1000);
    proc.AddLoad(20, {20});
    time.Advance(1000);
    EXPECT_NE(panel->Picture().Pixels, before.Pixels);
}

TEST_F(ParkingTest, AFormsVisualsComeBackWithTheForm) {
    const TVisualPanel* first = &VisualPanel(0, 0);
    const TVisualPanel* third = &VisualPanel(0, 2);
    Delete(Form(0));
    commands->Undo();
    EXPECT_EQ(&VisualPanel(0, 0), first);
    EXPECT_EQ(&VisualPanel(0, 2), third);
    EXPECT_EQ(&VisualPanel(0, 0).FormPanel(), FormPanelOf(&Form(0))) << "on the form's new panel";
    EXPECT_EQ(Census().Visuals, Census().VisualPanels);
}

TEST_F(ParkingTest, AParkedPanelNeitherPaintsNorIsPainted) {
    TVisualPanel& panel = VisualPanel(0, 0);
    TFormPanel& form = *FormPanelOf(&Form(0));
    proc.AddLoad(30, {30});
    time.Advance(1000);
    Delete(Visual(0, 0));
    for (const TVisualPanel* p : form.VisualPanels().PaintOrder()) EXPECT_NE(p, &panel);
    EXPECT_FALSE(panel.Selected());
    // The sensor went with the node: nothing reaches the parked panel.
    const TPixelBuffer parked = panel.Picture();
    const TResult held = panel.Instance().Result();
    for (double load : {90.0, 10.0, 60.0}) {
        proc.AddLoad(load, {load});
        time.Advance(1000);
    }
    EXPECT_EQ(panel.Picture().Pixels, parked.Pixels);
    EXPECT_EQ(panel.Instance().Result().NumValue, held.NumValue);
}

TEST_F(ParkingTest, DroppingTheStepReleasesTheInstance) {
    commands->History().Stack().SetMaxSteps(1);
    const HWND first = VisualPanel(0, 0).Window();
    const HWND second = VisualPanel(1, 0).Window();
    Delete(Visual(0, 0));
    Delete(Visual(1, 0));  // the first step goes
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    // A command after an undo drops the step that could be redone.
    commands->Undo();
    const HWND third = VisualPanel(0, 1).Window();
    Delete(Visual(0, 1));
    commands->Undo();
    commands->AddFormAt(10, 10);
    EXPECT_TRUE(IsWindow(third)) << "back in the document";
    Delete(Visual(0, 1));
    session->NewDocument();
    EXPECT_FALSE(IsWindow(third)) << "another document: the history and its parked panels are gone";
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(ParkingTest, AParkedPanelCountsInTheHistorysBytes) {
    const size_t empty = commands->History().Stack().Bytes();
    Delete(Visual(0, 2));
    const size_t parked = commands->History().Stack().Bytes();
    commands->Undo();
    const size_t back = commands->History().Stack().Bytes();
    EXPECT_GT(parked - empty, size_t(120 * 80 * 4)) << "the panel's picture at least";
    EXPECT_LT(back, parked) << "the panel is in the document again";
}

}  // namespace
