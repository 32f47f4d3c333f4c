// The New Items and Add Template dialogs on the running editor: the page
// they open on, the template index each item keeps apart from its row, OK
// only with a selected item, icons, Delete, and templates made from the
// selection and created again through "Create New ...".
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <optional>

#include <nvcommands/EditorCommands.hpp>
#include <nvdoc/Conversions.h>
#include <nvtemplates/TemplateCommands.hpp>
#include <nvtemplates/TemplateFolders.hpp>

#include "EditorFixture.h"
#include "nvui/templates/AddTempDlg.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/templates/TempDlg.h"

namespace {

using nvui::MsgAnswer;
using nvuitest::EditorSession;
using nvuitest::Installed;

// Runs f once the modal dialog is up; whatever f leaves open is cancelled.
// A dialog that never showed runs nothing.
void WhenShown(QDialog& dialog, std::function<void()> f) {
    // The call is only queued; it runs once the modal dialog's own event loop starts, so WhenShown
    // must come before the call that opens the dialog. The dialog is the context object, so the
    // queued call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, f] {
        // A dialog that is not up (never shown, or already closed) makes f never run, so a value f
        // would set keeps its starting value.
        if (!dialog.isVisible()) return;
        f();
        // Rejecting whatever f leaves open ends the modal loop, so the test goes on instead of
        // waiting for a user.
        if (dialog.isVisible()) dialog.reject();
    });
}

// Both icons are rendered at one fixed size, so two icons can be compared pixel by pixel as QImage
// values.
QImage Picture(const QIcon& icon) { return icon.pixmap(32, 32).toImage(); }

// Form panels alive (the registry keeps empty slots for reuse).
int LivePanels(nvui::TveMain& main) {
    // Count() also covers the empty slots kept for reuse, so only non-null items are counted; two
    // forms in one empty slot and one live panel count 2, not 3.
    int live = 0;
    for (int i = 0; i < main.FormManager().Count(); ++i) live += main.FormManager().Items(i) != nullptr;
    return live;
}

// The running editor with the delivered plug-ins, a layout of two forms, the
// editing commands over its session and the two dialogs attached to a list
// of templates kept in a user folder of the test's own.
class TemplateDialogs : public ::testing::Test {
protected:
    // The plug-ins are members and so are installed before SetUp runs. XDG_DATA_HOME is pointed at
    // the test's directory before the editor starts and before the user template folder is looked
    // up. Its earlier value is kept for TearDown.
    void SetUp() override {
        ASSERT_TRUE(graph.ok() && cpu.ok()) << "the delivered plug-ins must be built beside the tests";
        if (const char* previous = std::getenv("XDG_DATA_HOME")) previousData = previous;
        setenv("XDG_DATA_HOME", data.str().c_str(), 1);
        ASSERT_TRUE(editor.Start());
        main = &editor.Windows().veMain();
        const QString layout = QString::fromStdString((nvtest::fixturesDir() / "commands" / "two-forms.nml").string());
        // Every path given to Node below depends on this layout's structure.
        ASSERT_TRUE(main->OpenFile(layout, nvui::TveMain::TOpenMode::Open));
        commands = std::make_unique<nv::TEditorCommands>(main->Session());
        templates = std::make_unique<nv::TTemplateList>(nv::UserTemplateFolder());
        // Both dialogs share one list, so templates added with Add show up in New Items and those
        // made by Add Template land in `templates`.
        newItems().Attach(*templates, main->Session());
        addTemplate().Attach(*templates);
        // Without this, AddToTemplate would have no dialog to show.
        commands->SetAddTemplateDialog(&addTemplate());
    }
    void TearDown() override {
        commands.reset();
        // The variable is put back, or removed if it was unset before, so later tests see the
        // environment they started with.
        if (previousData) setenv("XDG_DATA_HOME", previousData->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    // The dialogs belong to the editor's windows, so they outlive each single use and keep their
    // fields between runs.
    nvui::TTempDlg& newItems() { return editor.Windows().TempDlg(); }
    nvui::TAddTempDlg& addTemplate() { return editor.Windows().AddTempDlg(); }
    // Each index picks a child, starting at the display node: {0, 1, 0} is the first child of the
    // second child of the first form. Nothing is checked for null, so the path must exist in the
    // layout.
    nv::TEdRawNode* Node(std::initializer_list<int> path) {
        nv::TEdRawNode* node = main->Tree()->GetDisplayNode();
        for (int i : path) node = node->GetChild(i);
        return node;
    }
    void Select(std::initializer_list<nv::TEdRawNode*> nodes) {
        main->Selection().Clear();
        for (nv::TEdRawNode* node : nodes) main->Selection().Toggle(*node);
    }
    // Information holds date, creator, email, screen name and kind, in that order. ActualNML is
    // the kind in upper case as an empty element, so "Form" gives "    <FORM/>\r\n". The returned
    // value is the template's index in the list, not its row in a dialog.
    int Add(const std::string& kind, const std::string& name, std::vector<std::string> visual = {},
            std::vector<std::string> general = {}) {
        nv::TTemplate t;
        t.Information = {"1/2/2025", "Ann", "ann@example.org", name, kind};
        t.Required.Visual = std::move(visual);
        t.Required.General = std::move(general);
        t.ActualNML = "    <" + nv::UpperCaseAscii(kind) + "/>\r\n";
        const int index = templates->AddEntry();
        templates->SetEntry(index, t);
        return index;
    }

    EditorSession editor;
    Installed graph{"NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph"};
    Installed cpu{"NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info"};
    nvtest::TempDir data;
    std::optional<std::string> previousData;
    nvui::TveMain* main = nullptr;
    std::unique_ptr<nv::TEditorCommands> commands;
    std::unique_ptr<nv::TTemplateList> templates;
};

// A single form opens on page 2 and a single visual on page 3; a sensor, several nodes, the root
// or nothing all open on page 0. WhenShown cancels each time, so no case is accepted.
TEST_F(TemplateDialogs, NewItemsOpensOnThePageTheSelectionSuggests) {
    struct Case {
        const char* what;
        std::vector<nv::TEdRawNode*> selection;
        int page;
    };
    const std::vector<Case> cases = {
        {"one form", {Node({0})}, 2},
        {"one visual", {Node({0, 1, 0})}, 3},
        {"one sensor", {Node({0, 1, 0, 1, 0})}, 0},
        {"two forms", {Node({0}), Node({1})}, 0},
        {"the root", {main->Tree()->Root()}, 0},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->Selection().Clear();
        for (nv::TEdRawNode* node : c.selection) main->Selection().Toggle(*node);
        // It stays -1 if the dialog never showed, so that case fails on the page check.
        int shown = -1;
        WhenShown(newItems(), [&] { shown = newItems().PageControl1->currentIndex(); });
        EXPECT_FALSE(newItems().ExecuteNewItems().Accepted);
        EXPECT_EQ(shown, c.page);
    }
}

// Templates are added out of order: the forms go in as Beta then Alpha, so sorted rows differ from
// list indexes. A lower-case "form" still counts as a form, and the "Gauge" kind belongs to no
// page.
TEST_F(TemplateDialogs, ItemsKeepTheirTemplateIndexApartFromTheirSortedRow) {
    const std::string graphId = nv::GuidToText(main->VisPlugins()->Items(0).Guid());
    const std::string cpuId = nv::GuidToText(main->GenPlugins()->Entry(0)->Guid());
    Add("Visual", "Zeta", {graphId});
    const int beta = Add("Form", "Beta");
    const int alpha = Add("form", "Alpha");
    const int sensor = Add("Sensor", "Load", {}, {cpuId});
    const int missing = Add("Visual", "Alpha V", {"{00000000-1111-2222-3333-444444444444}"});
    Add("Gauge", "Listed nowhere");

    // Declared outside the lambdas so the result of each run can be checked after the dialog
    // closes.
    nvui::TNewItemsChoice choice;
    main->Selection().Clear();
    WhenShown(newItems(), [&] {
        nvui::TTempDlg& dlg = newItems();
        ASSERT_EQ(dlg.lvForms->count(), 2);
        EXPECT_EQ(dlg.lvVisuals->count(), 2);
        EXPECT_EQ(dlg.lvSensors->count(), 1);
        EXPECT_EQ(dlg.lvForms->item(0)->text(), "Alpha");
        // Row 0 shows Alpha, yet it keeps its list index (2), and Beta at row 1 keeps 1.
        EXPECT_EQ(nvui::TTempDlg::TemplateIndexOf(dlg.lvForms->item(0)), alpha);
        EXPECT_EQ(nvui::TTempDlg::TemplateIndexOf(dlg.lvForms->item(1)), beta);
        // The tip is the name, a blank line, then creator, email and creation date, one per line.
        EXPECT_EQ(dlg.lvForms->item(0)->toolTip(),
                  "Alpha\n\nCreator: Ann\nEmail: ann@example.org\nCreation Date: 1/2/2025");
        // The CPU library carries an icon; a missing plug-in gives the
        // generic one, as does the graph library, which has none.
        const QImage generic = Picture(dlg.lvVisuals->item(0)->icon());
        EXPECT_EQ(nvui::TTempDlg::TemplateIndexOf(dlg.lvVisuals->item(0)), missing);
        EXPECT_EQ(Picture(dlg.lvVisuals->item(1)->icon()), generic);
        EXPECT_NE(Picture(dlg.lvSensors->item(0)->icon()), generic);
        EXPECT_EQ(nvui::TTempDlg::TemplateIndexOf(dlg.lvSensors->item(0)), sensor);

        // OK and a double-click do nothing while the page has no selected item.
        dlg.PageControl1->setCurrentIndex(1);
        dlg.btnOK->click();
        ASSERT_TRUE(dlg.isVisible());
        // Beta, at row 1, is selected on the forms page while page 2 is current.
        dlg.lvForms->item(1)->setSelected(true);
        dlg.PageControl1->setCurrentIndex(2);
        dlg.btnOK->click();
        ASSERT_TRUE(dlg.isVisible()) << "the selection of another page does not count";
        dlg.PageControl1->setCurrentIndex(1);
        dlg.btnOK->click();
        EXPECT_FALSE(dlg.isVisible());
    });
    // The choice reports the page, the sorted row (1) and, apart from it, the template index of
    // Beta.
    choice = newItems().ExecuteNewItems();
    EXPECT_TRUE(choice.Accepted);
    EXPECT_EQ(choice.Page, 1);
    EXPECT_EQ(choice.Item, 1);
    EXPECT_EQ(choice.TemplateIndex, beta);

    // With nothing selected in the editor, the dialog opens on page 0, the projects list.
    WhenShown(newItems(), [&] {
        nvui::TTempDlg& dlg = newItems();
        EXPECT_EQ(dlg.PageControl1->currentIndex(), 0);
        EXPECT_TRUE(dlg.lvProjects->selectedItems().isEmpty());
        // The signal is emitted directly, which stands for a double-click on an item that is not
        // selected.
        emit dlg.lvProjects->itemDoubleClicked(dlg.lvProjects->item(0));
        EXPECT_TRUE(dlg.isVisible()) << "a double-click without a selected item";
        dlg.lvProjects->item(0)->setSelected(true);
        emit dlg.lvProjects->itemDoubleClicked(dlg.lvProjects->item(0));
    });
    choice = newItems().ExecuteNewItems();
    EXPECT_TRUE(choice.Accepted);
    EXPECT_EQ(choice.Page, 0);
    EXPECT_EQ(choice.Item, 0);
}

// Rows sort Alpha before Beta, so row 1 is Beta, which was added first and holds list index 0.
TEST_F(TemplateDialogs, DeleteAsksAndRefillsTheLists) {
    Add("Form", "Beta");
    Add("Form", "Alpha");
    WhenShown(newItems(), [&] {
        nvui::TTempDlg& dlg = newItems();
        dlg.PageControl1->setCurrentIndex(1);
        // The queued answers feed the questions: No keeps both rows, Yes deletes.
        dlg.Delete1->trigger();  // nothing selected: nothing asked
        EXPECT_TRUE(editor.asked.empty());
        dlg.lvForms->item(1)->setSelected(true);
        editor.answers = {MsgAnswer::No};
        dlg.Delete1->trigger();
        EXPECT_EQ(dlg.lvForms->count(), 2);
        // The row is selected again, so the Yes case does not depend on the selection surviving
        // the No.
        dlg.lvForms->item(1)->setSelected(true);
        editor.answers = {MsgAnswer::Yes};
        dlg.Delete1->trigger();
        ASSERT_EQ(dlg.lvForms->count(), 1);
        EXPECT_EQ(dlg.lvForms->item(0)->text(), "Alpha");
        // With Beta gone the list reindexes, so Alpha moves from index 1 to 0.
        EXPECT_EQ(nvui::TTempDlg::TemplateIndexOf(dlg.lvForms->item(0)), 0);
    });
    newItems().ExecuteNewItems();
    // Two questions were asked, one for the No and one for the Yes, and the first quotes the
    // template's name.
    ASSERT_EQ(editor.asked.size(), 2u);
    EXPECT_EQ(editor.asked[0].text, "Are you sure you wish to delete \"Beta\" ?");
    ASSERT_EQ(templates->Count(), 1);
    EXPECT_EQ(templates->GetEntry(0).Information.ScreenName, "Alpha");
}

TEST_F(TemplateDialogs, AddTemplateRefusesOtherKindsAndNeedsAName) {
    // A text is no template.
    Select({Node({0, 1, 2, 1, 0})});
    // A text node is refused with a message before the dialog is ever shown.
    ASSERT_EQ(main->Selection().Primary()->NodeType(), nv::ntText);
    bool shown = false;
    WhenShown(addTemplate(), [&] { shown = true; });
    commands->AddToTemplate();
    // Lets the queued WhenShown call run; as the dialog is not up, it returns at once and `shown`
    // stays false.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    ASSERT_EQ(editor.asked.size(), 1u);
    EXPECT_EQ(editor.asked[0].text, "You cannot add this node type as template.");

    nv::TEdRawNode* visual = Node({0, 1, 2});
    Select({visual});
    editor.asked.clear();
    WhenShown(addTemplate(), [&] {
        nvui::TAddTempDlg& dlg = addTemplate();
        // The type comes from the selected node, the date is filled in, and "selected only" is the
        // default scope.
        EXPECT_EQ(dlg.edNmlType->text(), "Visual");
        EXPECT_FALSE(dlg.edCreationDate->text().isEmpty());
        EXPECT_TRUE(dlg.rbSelectedOnly->isChecked());
        dlg.edName->clear();
        // With an empty name, OK asks for a name (checked after the run) and keeps the dialog
        // open.
        dlg.btnOK->click();
        ASSERT_TRUE(dlg.isVisible());
        dlg.edName->setText("Process graph");
        // Quotes, angle brackets and an ampersand in the creator must come back unchanged in the
        // next run.
        dlg.edCreator->setText("Ann \"the tester\" <a&b>");
        dlg.edEmail->setText("ann@example.org");
        dlg.rbEntireStructure->setChecked(true);
        dlg.btnOK->click();
    });
    commands->AddToTemplate();
    ASSERT_EQ(editor.asked.size(), 1u);
    EXPECT_EQ(editor.asked[0].text, "You must give the template a name");
    ASSERT_EQ(templates->Count(), 1);
    const nv::TTemplate made = templates->GetEntry(0);
    EXPECT_EQ(made.Information.ScreenName, "Process graph");
    EXPECT_EQ(made.Information.NmlType, "Visual");
    // The file name is "template_", the type, "_", the name and ".xml", with the name's space
    // kept.
    EXPECT_EQ(made.FileName, "template_Visual_Process graph.xml");
    // The stored text is the visual's XML indented by four spaces, and one general plug-in is
    // recorded as required.
    EXPECT_EQ(made.ActualNML, visual->GetXML("    "));
    EXPECT_EQ(made.Required.General.size(), 1u);

    // Kept between uses; Cancel adds nothing.
    Select({Node({0})});
    WhenShown(addTemplate(), [&] {
        EXPECT_EQ(addTemplate().edName->text(), "Process graph");
        EXPECT_EQ(addTemplate().edCreator->text(), "Ann \"the tester\" <a&b>");
        EXPECT_EQ(addTemplate().edEmail->text(), "ann@example.org");
        EXPECT_EQ(addTemplate().edNmlType->text(), "Form");
        addTemplate().btnCancel->click();
    });
    EXPECT_FALSE(addTemplate().RunAddTemplate(*Node({0})));
    EXPECT_EQ(templates->Count(), 1);

    // Written to the user's folder and read back in a later run, it is
    // created again from the dialog as one undo step.
    ASSERT_TRUE(templates->SaveAll().empty());
    // A fresh list on the same user folder, with the shipped folder loaded too, stands for a later
    // run; New Items is attached to it.
    nv::TTemplateList later(nv::UserTemplateFolder());
    ASSERT_TRUE(later.LoadFolders(nv::ShippedTemplateFolder(nvtest::binDir())).empty());
    newItems().Attach(later, main->Session());
    // A single form is selected, so the dialog opens on page 2.
    Select({Node({1})});
    WhenShown(newItems(), [&] {
        nvui::TTempDlg& dlg = newItems();
        ASSERT_EQ(dlg.PageControl1->currentIndex(), 2);
        const QList<QListWidgetItem*> found = dlg.lvVisuals->findItems("Process graph", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
        dlg.btnOK->click();
    });
    // The source visual's XML is taken before the command, so the inserted copy can be compared to
    // it.
    const std::string text = visual->GetXML();
    bool newDocument = false;
    // A visual template never calls the new-document callback. It goes in as the last child of
    // node {1, 1}, marks the tree modified, and can be undone.
    EXPECT_TRUE(newItems().RunNewCommand(*commands, [&] {
        newDocument = true;
        return true;
    }));
    EXPECT_FALSE(newDocument);
    nv::TEdRawNode* content = Node({1, 1});
    EXPECT_EQ(content->GetChild(content->ChildCount() - 1)->GetXML(), text);
    EXPECT_TRUE(main->Tree()->Modified());
    EXPECT_TRUE(commands->History().Stack().CanUndo());
}

TEST_F(TemplateDialogs, NmlProjectAsksForANewDocumentAndAShippedFormAppearsLive) {
    // Shipped templates are added to the test's list, and the dialog is attached again to see
    // them.
    ASSERT_TRUE(templates->LoadFolders(nv::ShippedTemplateFolder(nvtest::binDir())).empty());
    newItems().Attach(*templates, main->Session());
    bool newDocument = false;
    WhenShown(newItems(), [&] {
        newItems().lvProjects->item(0)->setSelected(true);
        newItems().btnOK->click();
    });
    // The first project item calls the new-document callback; the callback returns true.
    EXPECT_TRUE(newItems().RunNewCommand(*commands, [&] {
        newDocument = true;
        return true;
    }));
    EXPECT_TRUE(newDocument);

    // Live panels are counted before and after, since the registry's count also holds empty slots.
    const int forms = LivePanels(*main);
    main->Selection().Clear();
    WhenShown(newItems(), [&] {
        nvui::TTempDlg& dlg = newItems();
        dlg.PageControl1->setCurrentIndex(1);
        const QList<QListWidgetItem*> found = dlg.lvForms->findItems("CPU Load Graph", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
        // The double-click comes after the selection, so it accepts the item as OK would.
        emit dlg.lvForms->itemDoubleClicked(found.front());
    });
    EXPECT_TRUE(newItems().RunNewCommand(*commands, [&] {
        newDocument = true;
        return true;
    }));
    EXPECT_EQ(LivePanels(*main), forms + 1);
    nv::TEdRawNode* display = main->Tree()->GetDisplayNode();
    // The cast assumes the new last child of the display node is a form node; its name is "CPU
    // Load".
    EXPECT_EQ(static_cast<nv::TEdFormNode*>(display->GetChild(display->ChildCount() - 1))->FFormName, "CPU Load");
    EXPECT_TRUE(editor.asked.empty());
    // Undoing the insert removes the panel again, so the live count goes back to the earlier
    // value.
    commands->Undo();
    EXPECT_EQ(LivePanels(*main), forms);
}

}  // namespace
