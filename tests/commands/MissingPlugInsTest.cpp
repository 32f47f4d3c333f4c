// A layout whose plug-ins are not all installed: its placeholders are edited
// like any visual, and the missing plug-ins are replaced by installed ones,
// each replacement one undo step.
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "CommandsTestSupport.h"

// Fontconfig keeps what it matched for each font face for the whole run (the
// placeholders' names are drawn in text); LeakSanitizer counts those entries
// as leaks at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace nv;
using commandstest::CommandsTest;
using commandstest::TCensus;

class MissingPlugInsTest : public CommandsTest {
public:
    void SetUp() override {
        CommandsTest::SetUp();
        if (IsSkipped()) return;
        Open("missing-plugins.nml");
        original = Xml();
    }
    TVisualPanel& Panel(int visual) const { return *VisualPanelOf(&Visual(0, visual)); }
    std::string original;
};

TEST_F(MissingPlugInsTest, PlaceholdersAreMovedDeletedCopiedAndUndoneLikeAnyVisual) {
    const TCensus census{1, 3, 2, 1, 3, 2};
    EXPECT_EQ(Census(), census);
    EXPECT_FALSE(session->Tree().Modified());
    ASSERT_TRUE(Panel(1).IsPlaceholder());
    EXPECT_TRUE(Panel(2).IsPlaceholder());
    EXPECT_FALSE(Panel(0).IsPlaceholder());
    EXPECT_EQ(Panel(1).PluginName(), "Gauge");
    EXPECT_EQ(Panel(1).Bounds(), (TWindowPos{70, 10, 13, 80}));

    // Moved with the mouse, in one step.
    Panel(1).MouseDown(TMouseButton::Left, false, {6, 40});
    EXPECT_EQ(session->Selection().Primary(), &Visual(0, 1));
    Panel(1).DragTo({70 + 6 + 20, 10 + 40 + 10});
    Panel(1).EndDrag();
    EXPECT_EQ(Param(Visual(0, 1), "Left"), "90");
    EXPECT_EQ(Param(Visual(0, 1), "Top"), "20");
    const std::string moved = Xml();
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Panel(1).Left(), 70);
    commands->Redo();
    EXPECT_EQ(Xml(), moved);
    commands->Undo();

    // Deleted, and back as a placeholder.
    Select({&Visual(0, 1)});
    commands->Delete();
    EXPECT_EQ(Census(), (TCensus{1, 2, 1, 1, 2, 1}));
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), census);
    EXPECT_TRUE(Panel(1).IsPlaceholder());

    // Copied and pasted: another placeholder.
    Select({&Visual(0, 2)});
    commands->Copy();
    Select({&Form(0)});
    commands->Paste();
    EXPECT_EQ(Census(), (TCensus{1, 4, 2, 1, 4, 2}));
    EXPECT_TRUE(Panel(3).IsPlaceholder());
    EXPECT_EQ(Panel(3).PluginName(), "gauge");
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_FALSE(session->Tree().Modified());
}

// Every visual of the missing plug-in (its name in any spelling) becomes one
// of the installed plug-in where it was: place, size, the parameters the
// new plug-in has under the same name, texts and sensors kept.
TEST_F(MissingPlugInsTest, ReplacingAMissingVisualPlugInKeepsPlaceSizeAndSameNamedParameters) {
    EXPECT_EQ(commands->ReplaceMissingVisualPlugIn("Gauge", "No Such Plug-In"), 0);
    EXPECT_FALSE(commands->History().Stack().CanUndo());

    EXPECT_EQ(commands->ReplaceMissingVisualPlugIn("GAUGE", "graph"), 2);
    EXPECT_EQ(Census(), (TCensus{1, 3, 2, 1, 3, 2}));
    TEdVisualNode& first = Visual(0, 1);
    EXPECT_EQ(first.FPluginName, "Graph");
    EXPECT_FALSE(Panel(1).IsPlaceholder());
    EXPECT_FALSE(Panel(2).IsPlaceholder());
    // A real plug-in's panel repairs what the placeholder kept as read.
    EXPECT_EQ(Panel(1).Bounds(), (TWindowPos{70, 10, 13, 80}));
    EXPECT_EQ(Param(first, "Width"), "13");
    EXPECT_EQ(Param(first, "Color"), "clRed");
    EXPECT_EQ(Param(first, "Needle"), "<none>");
    EXPECT_EQ(Param(first, "Length"), "30");  // the new plug-in's default
    ASSERT_EQ(first.GetContent()->ChildCount(), 2);
    EXPECT_EQ(first.GetContent()->GetChild(0)->NodeType(), ntText);
    EXPECT_EQ(static_cast<TEdSensorNode*>(first.GetContent()->GetChild(1))->FSensorName, "Percent Usage");
    EXPECT_EQ(Param(Visual(0, 2), "Left"), "200");
    EXPECT_EQ(Param(Visual(0, 2), "Width"), "50");
    EXPECT_EQ(session->Selection().Primary(), &first);
    const std::vector<TMissingPlugIn> missing = session->MissingPlugIns();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].Name, "Thermal");

    // One step takes it all back, byte for byte, placeholders included.
    const std::string replaced = Xml();
    EXPECT_EQ(commands->History().Stack().Count(), 1u);
    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_TRUE(Panel(1).IsPlaceholder());
    EXPECT_TRUE(Panel(2).IsPlaceholder());
    EXPECT_FALSE(session->Tree().Modified());
    commands->Redo();
    EXPECT_EQ(Xml(), replaced);
    EXPECT_FALSE(Panel(1).IsPlaceholder());
}

TEST_F(MissingPlugInsTest, ReplacingAMissingGeneralPlugInKeepsTheSensorsSettings) {
    EXPECT_EQ(commands->ReplaceMissingGeneralPlugIn("Thermal", "CPU Info", "No Such Sensor"), 0);
    EXPECT_EQ(commands->ReplaceMissingGeneralPlugIn("Thermal", "No Such Plug-In", "Percent Usage"), 0);
    EXPECT_FALSE(commands->History().Stack().CanUndo());

    EXPECT_EQ(commands->ReplaceMissingGeneralPlugIn("thermal", "cpu info", "percent usage"), 1);
    TEdSensorNode& sensor = Sensor(0, 0);
    EXPECT_EQ(sensor.FPluginName, "CPU Info");
    EXPECT_EQ(sensor.FSensorName, "Percent Usage");
    EXPECT_EQ(sensor.FUpdate, "Min30");
    EXPECT_EQ(sensor.FID, "t0");
    EXPECT_FALSE(sensor.FDedicated);
    EXPECT_EQ(Param(sensor, "Decimal"), "1");
    EXPECT_EQ(Param(sensor, "Scale"), "<none>");
    EXPECT_NE(Param(sensor, "ProcessorNumber"), "<none>");  // the new sensor's default
    EXPECT_EQ(Visual(0, 0).GetContent()->GetChild(0), &sensor);
    ASSERT_NE(session->VarMgr().Find(sensor.FVariableKey), nullptr);
    EXPECT_FALSE(session->VarMgr().Find(sensor.FVariableKey)->PlugInMissing());
    EXPECT_EQ(Census(), (TCensus{1, 3, 2, 1, 3, 2}));
    EXPECT_EQ(session->MissingPlugIns().size(), 1u);  // the visual plug-in Gauge

    commands->Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(Census(), (TCensus{1, 3, 2, 1, 3, 2}));
    EXPECT_EQ(session->MissingPlugIns().size(), 2u);
}

}  // namespace
