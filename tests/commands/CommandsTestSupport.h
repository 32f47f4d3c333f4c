// A headless editor session with the editing commands over the delivered
// plug-ins, message boxes that answer as the test says, and a census of the
// live objects behind the document.
#pragma once

#include <deque>

#include <nvcommands/EditorCommands.hpp>
#include <nvpanels/PanelSelection.hpp>

#include "SessionTestSupport.h"

namespace commandstest {

// Every box is appended to Log behind a prefix naming its kind, such as "warning: ", so tests can
// compare the last entry with the exact text they expect; nothing is ever shown.
class AnsweringBoxes final : public nv::IMessageBoxes {
public:
    void Error(const std::string& text) override { Log.push_back("error: " + text); }
    void Warning(const std::string& text) override { Log.push_back("warning: " + text); }
    void Information(const std::string& text) override { Log.push_back("information: " + text); }
    void Message(const std::string& text) override { Log.push_back("message: " + text); }
    // The bool argument is ignored; the question is logged as "confirm: " plus its text, and
    // Answer is returned, so deletions go ahead unless a test sets Answer to No first.
    nv::TConfirmResult Confirm(const std::string& text, bool) override {
        Log.push_back("confirm: " + text);
        return Answer;
    }
    nv::TConfirmResult Answer = nv::TConfirmResult::Yes;
    std::vector<std::string> Log;
};

// For example, Fixture("two-forms.nml") resolves to the commands folder under
// nvtest::fixturesDir().
inline std::filesystem::path Fixture(const std::string& name) { return nvtest::fixturesDir() / "commands" / name; }

// What lives behind the document, counted from both sides.
struct TCensus {
    // Node counts come from walking the whole document tree, one per node of that type.
    int Forms = 0, Visuals = 0, Sensors = 0;          // nodes
    // FormPanels and VisualPanels count non-null panel slots in the form manager; Items is the
    // variable manager's count.
    int FormPanels = 0, VisualPanels = 0, Items = 0;  // live objects
    // The defaulted comparison checks all six fields, so one EXPECT_EQ between censuses taken
    // before and after shows any node or live object that was added or dropped.
    bool operator==(const TCensus&) const = default;
};

// Prints as "nodes F/V/S, live FP/VP/I" so a failed census comparison is readable in the test
// output.
inline std::ostream& operator<<(std::ostream& out, const TCensus& c) {
    return out << "nodes " << c.Forms << "/" << c.Visuals << "/" << c.Sensors << ", live " << c.FormPanels << "/"
               << c.VisualPanels << "/" << c.Items;
}

class CommandsTest : public ::testing::Test {
public:
    // The order matters: both plug-ins are registered before the session is built and loads its
    // plug-in lists, and the commands are built last because they work on *session.
    void SetUp() override {
        ASSERT_TRUE(cpu.handle && graph.handle) << "the delivered plug-ins are not built";
        ASSERT_TRUE(cpu.Register(nv::TPlugInKind::General, "CPU Info"));
        ASSERT_TRUE(graph.Register(nv::TPlugInKind::Visual, "Graph"));
        session = std::make_unique<nv::TEditorSession>(nv::HeadlessServices(boxes, time, desktop, &options));
        session->ApplyDesktopOptions();
        session->LoadPlugIns();
        commands = std::make_unique<nv::TEditorCommands>(*session);
    }
    // The commands go first because they were built over *session; the services the session was
    // given are members declared before it, so they outlive it.
    void TearDown() override {
        commands.reset();
        session.reset();
    }

    void Open(const std::string& fixture) { ASSERT_TRUE(session->OpenDocument(Fixture(fixture))); }
    std::string Xml() const { return session->Tree().GetXML(); }
    nv::TedDisplayNode& Display() const { return *session->Tree().GetDisplayNode(); }
    // The child is cast without a type check, so index must name a form of the display.
    nv::TEdFormNode& Form(int index) const { return *static_cast<nv::TEdFormNode*>(Display().GetChild(index)); }
    // The index-th visual of a form (comments in the content are skipped).
    nv::TEdVisualNode& Visual(int form, int index) const {
        nv::TEdContentNode* content = Form(form).GetContent();
        // n counts only visual children, and n++ == index compares before counting up, so index 0
        // returns the first visual even if comments come before it.
        for (int i = 0, n = 0; i < content->ChildCount(); ++i)
            if (content->GetChild(i)->NodeType() == nv::ntVisual && n++ == index)
                return *static_cast<nv::TEdVisualNode*>(content->GetChild(i));
        throw std::runtime_error("no such visual");
    }
    // Returns the first sensor in the content of visual number visual of form number form; other
    // sensors of that visual cannot be reached here.
    nv::TEdSensorNode& Sensor(int form, int visual) const {
        nv::TEdContentNode* content = Visual(form, visual).GetContent();
        for (int i = 0; i < content->ChildCount(); ++i)
            if (content->GetChild(i)->NodeType() == nv::ntSensor) return *static_cast<nv::TEdSensorNode*>(content->GetChild(i));
        throw std::runtime_error("no sensor");
    }
    std::string Param(const nv::TEdRawNode& node, const std::string& name) const {
        const nv::TEdRawNode* block = nv::TDocumentEdit::ParametersOf(node);
        const auto* p = block ? static_cast<const nv::TEdParameterBlockNode*>(block)->FindParameter(name) : nullptr;
        return p ? p->FValue : "<none>";
    }
    void Select(std::initializer_list<nv::TEdRawNode*> nodes) {
        nv::TSelect& selection = session->Selection();
        selection.Clear();
        // The selection is cleared first, so each call replaces the previous selection rather than
        // adding to it.
        for (nv::TEdRawNode* node : nodes) selection.Toggle(*node);
    }
    TCensus Census() const;

    nvtest::TempRegistry registry;
    sessiontest::Delivered cpu{"NV2Gen_CPUinfo"};
    sessiontest::Delivered graph{"NV2Vis_Graph"};
    nvtest::FakeProc proc{1};
    AnsweringBoxes boxes;
    nv::THeadlessTime time;
    nv::TFixedDesktopServices desktop{800, 600};
    nv::TOptions options;
    std::unique_ptr<nv::TEditorSession> session;
    std::unique_ptr<nv::TEditorCommands> commands;
};

}  // namespace commandstest

inline commandstest::TCensus commandstest::CommandsTest::Census() const {
    TCensus c;
    // A std::function is used so the lambda can call itself for each child, descending through
    // every node under Root.
    std::function<void(nv::TEdRawNode&)> walk = [&](nv::TEdRawNode& node) {
        c.Forms += node.NodeType() == nv::ntForm;
        c.Visuals += node.NodeType() == nv::ntVisual;
        c.Sensors += node.NodeType() == nv::ntSensor;
        for (int i = 0; i < node.ChildCount(); ++i) walk(*node.GetChild(i));
    };
    walk(*session->Tree().Root());
    nv::TedFormMgr& forms = session->FormManager();
    for (int i = 0; i < forms.Count(); ++i) {
        nv::TFormPanel* panel = forms.Items(i);
        // Empty slots in the form manager are skipped and not counted as form panels.
        if (!panel) continue;
        ++c.FormPanels;
        // Each non-null visual panel adds one; the bool converts to 0 or 1.
        for (int v = 0; v < panel->VisualPanels().Count(); ++v) c.VisualPanels += panel->VisualPanels().Items(v) != nullptr;
    }
    c.Items = session->VarMgr().Count();
    return c;
}
