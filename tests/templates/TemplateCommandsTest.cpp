// Templates and the document, with the delivered plug-ins: a template of
// each kind made from a node, written, read back and created again gives the
// node's text; the refusals; where the nodes go; the shipped templates.
#include <nvdoc/Conversions.h>
#include <nvtemplates/TemplateCommands.hpp>
#include <nvtemplates/TemplateFolders.hpp>

#include "CommandsTestSupport.h"
#include "InstalledPlugIn.h"

// The shipped templates' Text, Bar and Gauge draw text. Fontconfig keeps
// what it matched for each font face for the whole run (one entry per face,
// not growing with the text drawn); LeakSanitizer counts those as leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace nv;
using commandstest::CommandsTest;
namespace fs = std::filesystem;

// Every test starts from two-forms.nml with an empty message log. It also gets a folder of its own
// for template files, which is removed when the test ends.
class TemplateCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // A skipped or failed base set-up leaves nothing to open the file into, so the rest of the
        // set-up is not run.
        if (IsSkipped() || HasFatalFailure()) return;
        Open("two-forms.nml");
        // Cleared after opening, so messages from loading the file do not count against the test.
        boxes.Log.clear();
    }
    // page is an int, so a test can pass a number outside TTemplatePage, such as 7 in
    // RefusalsChangeNothing.
    TCreateOutcome Create(const TTemplateList& list, int page, int index) {
        return CreateFromTemplate(list, *commands, page, index);
    }
    // The Required lists stay empty, so a template built here is refused only because of its body
    // or because a test fills those lists.
    TTemplate WithBody(const std::string& kind, const std::string& body) {
        TTemplate t;
        t.Information.NmlType = kind;
        t.Information.ScreenName = "t";
        t.ActualNML = body;
        return t;
    }
    // Returns the new entry's index, which Create expects.
    int Add(TTemplateList& list, const TTemplate& t) {
        const int index = list.AddEntry();
        list.SetEntry(index, t);
        return index;
    }
    nvtest::TempDir dir;
};

TEST_F(TemplateCommandsTest, EachKindMadeWrittenAndCreatedAgainGivesTheNodesText) {
    struct Case {
        TTemplatePage Page;
        std::function<TEdRawNode&()> Node;
        std::function<TEdRawNode*()> SelectForCreate;
    };
    // Node gives the node the template is made from, and SelectForCreate gives what is selected
    // before creating. A nullptr clears the selection, because a form needs no target.
    const std::vector<Case> cases = {
        {tpForms, [&]() -> TEdRawNode& { return Form(0); }, [&]() -> TEdRawNode* { return nullptr; }},
        {tpVisuals, [&]() -> TEdRawNode& { return Visual(0, 1); }, [&]() -> TEdRawNode* { return &Form(1); }},
        // A sensor selected inside the target visual leads to it too.
        {tpSensors, [&]() -> TEdRawNode& { return Sensor(0, 1); },
         [&]() -> TEdRawNode* { return &Sensor(0, 0); }},
    };
    TTemplateList list(dir.path());
    for (const Case& c : cases) {
        // The quotes, angle brackets and ampersand in the creator check that these characters
        // survive writing and reading back (see the EXPECT on the creator).
        TTemplateInformation information{"2/2/2025", "Ann \"A\" <a&b>", "ann@example.org", "Kept", ""};
        AddTemplate(list, c.Node(), information, false);
    }
    // Each returned string is a report, so an empty result means the whole list was written.
    ASSERT_TRUE(list.SaveAll().empty());

    TTemplateList loaded(dir.path());
    ASSERT_TRUE(loaded.LoadFolders({}).empty());
    ASSERT_EQ(loaded.Count(), 3);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The files come back in file-name order: Form, Sensor, Visual.
        int index = -1;
        // The search goes by kind because the loaded order is not the order of adding. Each kind
        // occurs once, so the last match is the only match.
        for (int k = 0; k < loaded.Count(); ++k)
            if (loaded.GetEntry(k).Information.NmlType == TemplateKindOf(c.Node())) index = k;
        ASSERT_GE(index, 0);
        const TTemplate entry = loaded.GetEntry(index);
        EXPECT_EQ(entry.Information.Creator, "Ann \"A\" <a&b>");
        SCOPED_TRACE(entry.Information.NmlType);

        // Taken before creating, so the copy can be compared with its source and the undo with the
        // whole document.
        const std::string original = c.Node().GetXML();
        const std::string before = Xml();
        if (TEdRawNode* target = c.SelectForCreate()) Select({target});
        else session->Selection().Clear();
        // Paths are compared instead of node pointers, to check that creating leaves the selection
        // as it was.
        const std::vector<TNodePath> selection = SelectionPaths(session->Selection());
        const size_t steps = commands->History().Stack().Count();
        ASSERT_EQ(Create(loaded, c.Page, index), TCreateOutcome::Created);
        EXPECT_TRUE(boxes.Log.empty()) << boxes.Log.front();
        EXPECT_EQ(SelectionPaths(session->Selection()), selection) << "the selection does not change";
        EXPECT_EQ(commands->History().Stack().Count(), steps + 1) << "one undo step";

        // The new node is the last child of its target.
        TEdRawNode* holder = c.Page == tpForms ? static_cast<TEdRawNode*>(&Display())
                             : c.Page == tpVisuals ? static_cast<TEdRawNode*>(Form(1).GetContent())
                                                   : static_cast<TEdRawNode*>(Visual(0, 0).GetContent());
        // The created node's text must equal the source node's text exactly.
        EXPECT_EQ(holder->GetChild(holder->ChildCount() - 1)->GetXML(), original);
        // Undo must give back the document text recorded before creating, and Redo must bring back
        // the same copy.
        commands->Undo();
        EXPECT_EQ(Xml(), before);
        commands->Redo();
        EXPECT_EQ(holder->GetChild(holder->ChildCount() - 1)->GetXML(), original);
    }
    // The document's two forms plus the form that the forms case created and then redid.
    EXPECT_EQ(Census().FormPanels, 3);
}

TEST_F(TemplateCommandsTest, SelectedObjectOnlyKeepsAnEmptyContentButListsEveryPlugIn) {
    TTemplateList list(dir.path());
    // true keeps only the selected object. The Content element stays but is empty, and no visual
    // remains.
    const TTemplate form = list.GetEntry(AddTemplate(list, Form(0), {}, true));
    EXPECT_EQ(form.Information.NmlType, "Form");
    EXPECT_EQ(form.FileName, "template_Form_.xml");
    EXPECT_NE(form.ActualNML.find("      <Content>\r\n      </Content>\r\n"), std::string::npos) << form.ActualNML;
    EXPECT_EQ(form.ActualNML.find("<visual"), std::string::npos);
    const std::string graphId = GuidToText(graph.clsid);
    const std::string cpuId = GuidToText(cpu.clsid);
    // The Required lists keep one entry per use, duplicates included: three for the graph visual
    // and two for the CPU general plug-in.
    EXPECT_EQ(form.Required.Visual, std::vector<std::string>(3, graphId));
    EXPECT_EQ(form.Required.General, std::vector<std::string>(2, cpuId));
    // The body is indented four spaces and ends lines with CRLF, as GetXML("    ") writes it.
    EXPECT_TRUE(form.ActualNML.starts_with("    <form name=\"Left\">\r\n"));

    const TTemplate whole = list.GetEntry(AddTemplate(list, Form(0), {}, false));
    // With false, the body is the whole node, and the Required lists match those of the
    // selected-object template.
    EXPECT_EQ(whole.ActualNML, Form(0).GetXML("    "));
    EXPECT_EQ(whole.Required, form.Required);
    // The form's parameters node is of no template kind, so MakeTemplate throws ETemplateError.
    EXPECT_THROW(MakeTemplate(*Form(0).GetParameters(), {}, false), ETemplateError);
}

TEST_F(TemplateCommandsTest, RefusalsChangeNothing) {
    const std::string graphId = GuidToText(graph.clsid);
    const std::string cpuId = GuidToText(cpu.clsid);
    // A class id that no installed plug-in has.
    const std::string missing = "{00000000-1111-2222-3333-444444444444}";
    const std::string visual = Visual(0, 0).GetXML("    ");
    TTemplateList list(dir.path());
    TTemplate secondMissing = WithBody("Visual", visual);
    secondMissing.Required.Visual = {graphId, missing};
    TTemplate lowerCase = WithBody("Visual", visual);
    std::string lower = graphId;
    // Only the letters' case differs from the graph's id, and the template is still refused, so
    // ids are matched case-sensitively.
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    lowerCase.Required.Visual = {lower};
    TTemplate generalMissing = WithBody("Visual", visual);
    generalMissing.Required.Visual = {graphId};
    generalMissing.Required.General = {cpuId, missing};
    const int a = Add(list, secondMissing), b = Add(list, lowerCase), c = Add(list, generalMissing);
    // The visual element is never closed, so the body is not valid XML.
    const int d = Add(list, WithBody("Visual", "    <visual name=\"Graph\">\r\n"));

    struct Case {
        int Page, Index;
        TCreateOutcome Outcome;
        std::string Box;
    };
    // Index 99 is past the list's end and page 7 is no page, so both give "Unable to find
    // template". A project template gives NewDocument and shows no message.
    const std::vector<Case> cases = {
        {tpVisuals, a, TCreateOutcome::Refused, "information: This template uses a visual plugin you do not have installed"},
        {tpVisuals, b, TCreateOutcome::Refused, "information: This template uses a visual plugin you do not have installed"},
        {tpVisuals, c, TCreateOutcome::Refused, "information: This template uses a general plugin you do not have installed"},
        {tpVisuals, d, TCreateOutcome::Refused, "error: This template doesn't contain valid XML."},
        {tpVisuals, 99, TCreateOutcome::Refused, "error: Unable to find template"},
        {7, a, TCreateOutcome::Refused, "error: Unable to find template"},
        {tpProjects, 0, TCreateOutcome::NewDocument, ""},
    };
    // Form(1) is selected, so every visual case has a target and each refusal comes from the
    // template itself.
    Select({&Form(1)});
    const std::string before = Xml();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box);
        boxes.Log.clear();
        EXPECT_EQ(Create(list, c.Page, c.Index), c.Outcome);
        // Each refusal shows exactly one message, whose prefix names the message kind.
        EXPECT_EQ(boxes.Log, c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
        EXPECT_EQ(Xml(), before);
        // A refusal leaves no undo step behind.
        EXPECT_FALSE(commands->History().Stack().CanUndo());
    }

    // Nothing selected, or nothing of the kind above the selection: quietly
    // nothing.
    const int good = Add(list, WithBody("Visual", visual));
    // With nothing selected, there is no target, so the result is NoTarget and no message is
    // shown.
    session->Selection().Clear();
    EXPECT_EQ(Create(list, tpVisuals, good), TCreateOutcome::NoTarget);
    Select({&Form(1)});
    // A sensor needs a visual at or above the selection, and a form has none, so the result is
    // NoTarget.
    EXPECT_EQ(Create(list, tpSensors, good), TCreateOutcome::NoTarget);
    EXPECT_TRUE(boxes.Log.empty());
    EXPECT_EQ(Xml(), before);
}

TEST_F(TemplateCommandsTest, TwoFormsAreAppendedAndAVisualWithoutContentGetsOne) {
    TTemplateList list(dir.path());
    // One template whose body holds two forms, Form(1) followed by Form(0). They are appended in
    // that order, as Form(2) and Form(3).
    const int forms = Add(list, WithBody("Form", Form(1).GetXML("    ") + Form(0).GetXML("    ")));
    const int sensor = Add(list, WithBody("Sensor", Sensor(0, 0).GetXML("    ")));
    ASSERT_EQ(Create(list, tpForms, forms), TCreateOutcome::Created);
    ASSERT_EQ(Display().ChildCount(), 4);
    EXPECT_EQ(Form(2).GetXML(), Form(1).GetXML());
    EXPECT_EQ(Form(3).GetXML(), Form(0).GetXML());
    commands->Undo();
    EXPECT_EQ(Display().ChildCount(), 2) << "both forms are one step";

    // A visual without content: the sensor comes in a new content node.
    TEdVisualNode& visual = Visual(0, 0);
    // Removing the content leaves the visual with nowhere to put a sensor until creation makes a
    // content node.
    visual.GetContent()->DeleteSelf();
    const std::string before = Xml();
    Select({&visual});
    ASSERT_EQ(Create(list, tpSensors, sensor), TCreateOutcome::Created);
    ASSERT_NE(visual.GetContent(), nullptr);
    EXPECT_EQ(visual.GetContent()->ChildCount(), 1);
    EXPECT_EQ(Census().Items, 3);
    // Undo must also remove the content node that creation added.
    commands->Undo();
    EXPECT_EQ(Xml(), before);
}

TEST_F(TemplateCommandsTest, ShippedTemplatesCreateQuietlyAreWhatTheEditorWritesAndSurviveASave) {
    // The shipped templates use every shipped plug-in.
    const auto modules = nvtest::InstallShippedPlugIns({"NV2Gen_CPUinfo", "NV2Vis_Graph"});
    for (const auto& module : modules) EXPECT_TRUE(module->ok());
    session->NewDocument();  // nothing holds the plug-ins while they load again
    // Loads again after the registry entries are written, so the newly listed plug-ins are found.
    session->LoadPlugIns();
    TTemplateList list(dir.path() / "user");
    // The shipped folder is found under binDir(), while user templates would go under the test's
    // own user folder.
    const std::vector<std::string> reports = list.LoadFolders(ShippedTemplateFolder(nvtest::binDir()));
    EXPECT_TRUE(reports.empty()) << reports.front();
    std::map<std::string, int> kinds;
    for (int i = 0; i < list.Count(); ++i) ++kinds[list.GetEntry(i).Information.NmlType];
    // These are lower bounds, so more shipped templates do not break the test.
    EXPECT_GE(kinds["Form"], 3);
    EXPECT_GE(kinds["Visual"], 2);
    EXPECT_GE(kinds["Sensor"], 2);

    // An empty document, so every created node is known. A visual needs a form created by an
    // earlier entry, and the ASSERT on ChildCount stops the test if none came first.
    session->NewDocument();
    for (int i = 0; i < list.Count(); ++i) {
        const TTemplate entry = list.GetEntry(i);
        SCOPED_TRACE(entry.FileName);
        // A visual goes onto the first form, a sensor onto its first visual.
        TTemplatePage page = tpForms;
        if (entry.Information.NmlType == "Visual") {
            page = tpVisuals;
            ASSERT_GT(Display().ChildCount(), 0);
            Select({&Form(0)});
        } else if (entry.Information.NmlType == "Sensor") {
            page = tpSensors;
            Select({&Visual(0, 0)});
        }
        TEdRawNode* holder = page == tpForms ? static_cast<TEdRawNode*>(&Display())
                             : page == tpVisuals ? static_cast<TEdRawNode*>(Form(0).GetContent())
                                                 : static_cast<TEdRawNode*>(Visual(0, 0).GetContent());
        ASSERT_EQ(Create(list, page, i), TCreateOutcome::Created);
        EXPECT_TRUE(boxes.Log.empty()) << boxes.Log.front();
        // Written with a four-space indent, because ActualNML is stored at that indent.
        EXPECT_EQ(holder->GetChild(holder->ChildCount() - 1)->GetXML("    "), entry.ActualNML);
    }
    const fs::path saved = dir.path() / "shipped.nml";
    // Saving and opening again must give back the same text, so every shipped template's nodes
    // survive a save.
    session->SaveDocument(saved);
    const std::string written = Xml();
    ASSERT_TRUE(session->OpenDocument(saved));
    EXPECT_EQ(Xml(), written);
    EXPECT_TRUE(boxes.Log.empty()) << boxes.Log.front();
    // Advances the test clock by 2000, so timed work runs and must still show no message.
    time.Advance(2000);
    EXPECT_TRUE(boxes.Log.empty()) << boxes.Log.front();
}

}  // namespace
