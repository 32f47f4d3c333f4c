// The session's document operations with live panels, plug-in instances and
// sensor items: open, replace only on success, import, save.
#include <signal.h>
#include <sys/resource.h>

#include <nvdoc/Errors.h>
#include <nvpanels/PanelErrors.hpp>

#include "SessionTestSupport.h"

// Fontconfig keeps what it matched for each font face for the whole run (the
// placeholders' names are drawn in text); LeakSanitizer counts those entries
// as leaks at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace nv;
using sessiontest::Fixture;
using sessiontest::ReadBytes;
using sessiontest::SessionTest;
using sessiontest::WriteBytes;

TEST_F(SessionTest, OpenPlacesPanelsAtTheDesktopPicturesCoordinatesAndStartsPolling) {
    session->SetBackdropOrigin(4, 6);
    std::vector<bool> modifiedCalls;
    session->SetOnModifiedChange([&](bool m) { modifiedCalls.push_back(m); });
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    EXPECT_FALSE(session->Tree().Modified());
    EXPECT_EQ(modifiedCalls, std::vector<bool>{false});
    EXPECT_EQ(session->Caption(), "Vorlett Ed :: cpu-graph.nml");
    EXPECT_EQ(session->Selection().Primary(), session->Tree().Root());

    const TFormPanel& form = FormPanel();
    EXPECT_EQ(form.Bounds(), (TWindowPos{4 + 40, 6 + 60, 300, 200}));
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Alpha(), 200);
    ASSERT_EQ(form.VisualPanels().Count(), 2);
    const TVisualPanel& cpuGraph = Visual(0);
    EXPECT_EQ(cpuGraph.Bounds(), (TWindowPos{10, 10, 120, 80}));
    EXPECT_EQ(Visual(1).Bounds(), (TWindowPos{150, 10, 120, 80}));
    EXPECT_EQ(cpuGraph.Instance().Name(), "Graph");
    EXPECT_TRUE(cpuGraph.Instance().Active());
    EXPECT_EQ(cpuGraph.ConfigString(),
              "Left=10|Top=10|Width=120|Height=80|Length=30|Max=100|Background=clskyblue|Border=clwhite|"
              "Color=clred|Avg=clsilver");
    EXPECT_EQ(session->VarMgr().Count(), 1);
    EXPECT_TRUE(boxes.Log.empty());
}

TEST_F(SessionTest, AFileThatDoesNotExistChangesNothing) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    TedNV2Tree* before = &session->Tree();
    EXPECT_FALSE(session->OpenDocument(dir.path() / "nothing-here.nml"));
    EXPECT_EQ(&session->Tree(), before);
}

// The open document after each failed open: the same tree, its panels,
// instances and sensor items alive, its modified flag kept.
TEST_F(SessionTest, FailedOpenKeepsTheOpenDocument) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    TedNV2Tree* before = &session->Tree();
    FormPanel().MouseDown(TMouseButton::Left, false, {150, 150});
    FormPanel().DragTo({40 + 150 + 40, 60 + 150});
    FormPanel().EndDrag();
    ASSERT_TRUE(session->Tree().Modified());
    const std::string current = session->CurrentFile();

    struct Case {
        const char* file;
        const char* mustMention;
    };
    for (const Case& c : {Case{"malformed.nml", "syntax error"}}) {
        std::string message;
        try {
            session->OpenDocument(Fixture(c.file));
            ADD_FAILURE() << c.file << " opened";
        } catch (const Exception& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.mustMention), std::string::npos) << message;
        EXPECT_EQ(&session->Tree(), before) << c.file;
        EXPECT_TRUE(session->Tree().Modified());
        EXPECT_EQ(session->CurrentFile(), current);
        EXPECT_EQ(LivePanels(), 1) << c.file;  // what the failed read made is gone again
        EXPECT_EQ(FormPanel().VisualPanels().Count(), 2);
        EXPECT_TRUE(Visual(0).Instance().Active());
        EXPECT_EQ(session->VarMgr().Count(), 1);
        EXPECT_EQ(Param(Form(), "left"), "80");
    }
    // The document still polls and draws.
    const TPixelBuffer picture = Visual(0).Picture();
    proc.AddLoad(70, {70});
    time.Advance(1000);
    proc.AddLoad(30, {30});
    time.Advance(1000);
    EXPECT_NE(Visual(0).Picture().Pixels, picture.Pixels);
}

TEST_F(SessionTest, OpenReplacesTheDocumentAndReleasesTheOldOne) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    session->Selection().Select(Form());
    ASSERT_TRUE(FormPanel().Selected());
    ASSERT_TRUE(session->OpenDocument(Fixture("repairs.nml")));
    EXPECT_EQ(LivePanels(), 1);
    EXPECT_EQ(session->VarMgr().Count(), 0);  // the CPU sensor went with its document
    EXPECT_EQ(session->Selection().Count(), 1);
    EXPECT_EQ(session->Selection().Primary(), session->Tree().Root());
    // The recent list got the previous file.
    ASSERT_EQ(session->RecentList().Count(), 1);
    EXPECT_EQ(session->RecentList().Entries()[0].Path, Fixture("cpu-graph.nml").string());

    session->NewDocument();
    EXPECT_EQ(LivePanels(), 0);
    EXPECT_EQ(session->Caption(), "Vorlett Ed :: Untitled");
}

TEST_F(SessionTest, VisualPositionsThatAreNoWholeNumbersAreRepaired) {
    ASSERT_TRUE(session->OpenDocument(Fixture("repairs.nml")));
    const TVisualPanel& v = Visual(0);
    EXPECT_EQ(v.Bounds(), (TWindowPos{4, 0, 13, 100}));  // 4.5 rounds to the even 4
    auto& node = static_cast<TEdVisualNode&>(v.Node());
    EXPECT_EQ(Param(node, "left"), "4");
    EXPECT_EQ(Param(node, "top"), "0");
    EXPECT_EQ(Param(node, "width"), "13");
    EXPECT_EQ(Param(node, "height"), "100");
}

TEST_F(SessionTest, ASensorFeedingAVisualParameterDoesNotMarkTheDocumentModified) {
    ASSERT_TRUE(session->OpenDocument(Fixture("sensor-in-parameter.nml")));
    EXPECT_FALSE(session->Tree().Modified());
    time.Advance(2000);
    // The sensor's text reached the plug-in through the parameter.
    EXPECT_EQ(Visual(0).ConfigString(), "Left=10|Top=10|Width=120|Height=80|Feed=Not working yet");
    EXPECT_FALSE(session->Tree().Modified());
}

TEST_F(SessionTest, ASensorWhosePlugInStopsIsToldOnceByName) {
    std::vector<std::string> told;
    session->SetOnSensorStopped([&](const std::string& text) { told.push_back(text); });
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    time.Advance(2000);
    EXPECT_TRUE(told.empty());
    session->GenPlugins().UnloadAll();
    time.Advance(3000);
    EXPECT_EQ(told, std::vector<std::string>{"Sensor CPU Info.Percent Usage stopped: its plug-in is not loaded"});
}

TEST_F(SessionTest, SaveWritesTheDocumentAndClearsModified) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    const auto out = dir.path() / "saved.nml";
    session->SaveDocument(out);
    EXPECT_EQ(ReadBytes(out), ReadBytes(Fixture("cpu-graph.nml")));
    EXPECT_EQ(session->CurrentFile(), out.string());

    // A moved form is saved with its new position.
    FormPanel().MouseDown(TMouseButton::Left, false, {150, 150});
    FormPanel().DragTo({40 + 150 + 33, 60 + 150});
    FormPanel().EndDrag();
    session->SaveDocument(out);
    EXPECT_FALSE(session->Tree().Modified());
    const std::string saved = ReadBytes(out);
    EXPECT_NE(saved.find("<right>439</right>\r\n        <left>60</left>"), std::string::npos) << saved;

    session->NewDocument();
    session->SaveDocument(dir.path() / "new.nml");
    EXPECT_EQ(ReadBytes(dir.path() / "new.nml"), "<nml version=\"1.4\">\r\n  <display>\r\n  </display>\r\n</nml>\r\n");
    EXPECT_EQ(TEditorSession::WithNmlExtension("foo.txt"), "foo.txt.nml");
    EXPECT_EQ(TEditorSession::WithNmlExtension("a.NmL"), "a.NmL");
}

TEST_F(SessionTest, FailedSaveKeepsModifiedAndTheOldFile) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    const auto out = dir.path() / "kept.nml";
    WriteBytes(out, "old");
    FormPanel().MouseDown(TMouseButton::Left, false, {150, 150});
    FormPanel().DragTo({40 + 150 + 33, 60 + 150});
    FormPanel().EndDrag();
    ASSERT_TRUE(session->Tree().Modified());
    const std::string current = session->CurrentFile();

    // A disk that takes no more than 16 bytes per file.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool raised = false;
    try {
        session->SaveDocument(out);
    } catch (const EFileError&) {
        raised = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);

    EXPECT_TRUE(raised);
    EXPECT_TRUE(session->Tree().Modified());
    EXPECT_EQ(session->CurrentFile(), current);
    EXPECT_EQ(ReadBytes(out), "old");
    // Nothing is left beside it.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path() != out;
    EXPECT_EQ(entries, 0);
    // A missing folder fails the same way.
    EXPECT_THROW(session->SaveDocument(dir.path() / "no" / "x.nml"), EFileError);
    EXPECT_TRUE(session->Tree().Modified());
}

TEST_F(SessionTest, ImportAppendsTheFormsOfAnotherFile) {
    ASSERT_TRUE(session->OpenDocument(Fixture("cpu-graph.nml")));
    ASSERT_TRUE(session->ImportDocument(Fixture("import.nml")));
    TedDisplayNode* display = session->Tree().GetDisplayNode();
    ASSERT_EQ(display->ChildCount(), 3);
    EXPECT_EQ(static_cast<TEdFormNode*>(display->GetChild(1))->FFormName, "First");
    EXPECT_EQ(static_cast<TEdFormNode*>(display->GetChild(2))->FFormName, "Second");
    EXPECT_EQ(FormPanel(2).Bounds(), (TWindowPos{500, 400, 80, 40}));
    EXPECT_EQ(LivePanels(), 3);
    EXPECT_TRUE(session->Tree().Modified());
    EXPECT_EQ(session->CurrentFile(), Fixture("cpu-graph.nml").string());

    // Files without the root or the display import nothing.
    WriteBytes(dir.path() / "noroot.nml", "<layout><display/></layout>");
    WriteBytes(dir.path() / "nodisplay.nml", "<nml><forms/></nml>");
    EXPECT_FALSE(session->ImportDocument(dir.path() / "noroot.nml"));
    EXPECT_FALSE(session->ImportDocument(dir.path() / "nodisplay.nml"));
    EXPECT_EQ(boxes.Log,
              (std::vector<std::string>{
                  "error: Could not find NML root node in the import file. Nothing has been imported.",
                  "error: Could not find Display node in the import file. Nothing has been imported."}));
    // A display whose second form cannot be shown adds nothing at all.
    WriteBytes(dir.path() / "badalpha.nml",
               "<nml><display><form name=\"Good\"/><form name=\"Bad\"><parameters><alpha>half</alpha></parameters>"
               "</form></display></nml>");
    EXPECT_THROW(session->ImportDocument(dir.path() / "badalpha.nml"), EConvertError);
    EXPECT_EQ(display->ChildCount(), 3);
    EXPECT_EQ(LivePanels(), 3);
    // A visual whose plug-in is not installed comes in as a placeholder.
    ASSERT_TRUE(session->ImportDocument(Fixture("missing-plugin.nml")));
    EXPECT_EQ(display->ChildCount(), 4);
    EXPECT_EQ(LivePanels(), 4);
    EXPECT_TRUE(Visual(0, 3).IsPlaceholder());
}

// A visual whose plug-in is not installed opens as a placeholder at its
// place and size, its text exactly as read: values the editor would repair
// stay, and saving gives the file's bytes back. Its sensor of a missing
// plug-in polls nothing and is not told as stopped.
TEST_F(SessionTest, AMissingPlugInOpensAsAPlaceholderAndSavesBackByteForByte) {
    std::vector<std::string> told;
    session->SetOnSensorStopped([&](const std::string& text) { told.push_back(text); });
    ASSERT_TRUE(session->OpenDocument(Fixture("missing-plugins.nml")));
    EXPECT_FALSE(session->Tree().Modified());
    TVisualPanel& panel = Visual(0);
    EXPECT_TRUE(panel.IsPlaceholder());
    EXPECT_EQ(panel.PluginName(), "Analog Clock");
    EXPECT_EQ(panel.Bounds(), (TWindowPos{20, 30, 13, 100}));
    auto& node = *static_cast<TEdVisualNode*>(Form().GetContent()->GetChild(0));
    EXPECT_EQ(Param(node, "Width"), "12.7");
    EXPECT_EQ(Param(node, "Height"), "letters");
    const std::vector<TMissingPlugIn> missing = session->MissingPlugIns();
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].Name, "Analog Clock");
    EXPECT_EQ(missing[0].Kind, TPlugInKind::Visual);
    EXPECT_EQ(missing[0].Count, 2);
    EXPECT_EQ(missing[1].Name, "Thermal");
    EXPECT_EQ(missing[1].Kind, TPlugInKind::General);
    EXPECT_EQ(missing[1].Count, 1);

    time.Advance(6000);
    EXPECT_TRUE(told.empty());
    ASSERT_EQ(session->VarMgr().Count(), 1);
    EXPECT_TRUE(session->VarMgr().Items(0).PlugInMissing());

    // A hatched box framed in grey with the name in the middle: the form is
    // at 10, 10 of the desktop picture, the visual at 20, 30 of the form.
    const TPixelBuffer surface = session->RenderDesignSurface();
    EXPECT_EQ(surface.At(30, 40), 0xFF606060u);      // the frame's corner
    EXPECT_EQ(surface.At(30 + 3, 40 + 5), 0xFFA0A0A0u);  // the hatch line from (8, 0)
    EXPECT_EQ(surface.At(30 + 4, 40 + 5), 0xFFFFFFFFu);
    int dark = 0;
    for (int y = 40; y < 140; ++y)
        for (int x = 31; x < 42; ++x) dark += (surface.At(x, y) & 0xFFFFFF) < 0x404040;
    EXPECT_GT(dark, 0) << "the name is written";

    const auto out = dir.path() / "saved.nml";
    session->SaveDocument(out);
    EXPECT_EQ(ReadBytes(out), ReadBytes(Fixture("missing-plugins.nml")));
}

}  // namespace
