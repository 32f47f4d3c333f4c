// Editing on the design surface through the main window: the pop-up menus,
// the editing actions following the active window, full-screen editing,
// undo and redo, and a whole session of edits undone back to the opened bytes.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolBar>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <optional>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/mainwindow/FullScreen.h"
#include "nvui/mainwindow/PopupMenus.h"

namespace {

using nvui::MsgAnswer;
using nvuitest::EditorSession;
using nvuitest::SendMouse;
using nvuitest::Click;
using nvuitest::Installed;
using nvuitest::ReadFile;
using nvuitest::RightClick;

// The captions of a menu's entries, "-" for a separator.
QStringList Entries(const QMenu& menu) {
    // Each entry becomes its caption, or "-" for a separator, so a whole menu layout can be
    // compared as one list.
    QStringList entries;
    for (const QAction* action : menu.actions()) entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

QMenu* SubMenuOf(const QMenu& menu, const QString& caption) {
    // Returns the first entry with exactly this caption, or nullptr when there is none. SubMenuOf
    // also gives nullptr for an entry that has no sub-menu.
    for (const QAction* action : menu.actions())
        if (action->text() == caption) return action->menu();
    return nullptr;
}

QAction* EntryOf(const QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions())
        if (action->text() == caption) return action;
    return nullptr;
}

std::vector<nvui::TFormPanelView*> Forms(nvui::TveMain& main) {
    // The live form views are in whatever order LivePanelViews yields, so callers tell forms apart
    // by comparing against form.
    return nvui::LivePanelViews<nvui::TFormPanelView>(*main.DesktopImage1);
}

// The editor with the delivered plug-ins, a test visual plug-in that adds
// menu items of its own, and a test general plug-in, on the shipped example.
class Editing : public ::testing::Test {
protected:
    void SetUp() override {
        // Each plug-in copy must report ok before the session starts. The example must then open
        // without any message box, since session.asked stays empty, and must show exactly one
        // form, kept in form.
        graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        testVis.emplace("nvtest_vis4", nv::TPlugInKind::Visual, "TestVis4");
        testGen.emplace("nvtest_gen", nv::TPlugInKind::General, "TestGen");
        ASSERT_TRUE(graph->ok() && cpu->ok() && testVis->ok() && testGen->ok())
            << "the delivered and test plug-ins must be built beside the tests";
        ASSERT_TRUE(session.Start());
        main = &session.Windows().veMain();
        example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(example, nvui::TveMain::TOpenMode::Open); }));
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        ASSERT_EQ(Forms(*main).size(), 1u);
        form = Forms(*main).front();
    }

    std::vector<nvui::TVisualPanelView*> Visuals(nvui::TFormPanelView& of) const {
        // Sorting by y puts the topmost visual first, which gives the example's two stacked graphs
        // a fixed order.
        auto views = nvui::LivePanelViews<nvui::TVisualPanelView>(of);
        std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return views;
    }

    EditorSession session;
    std::optional<Installed> graph, cpu, testVis, testGen;
    nvui::TveMain* main = nullptr;
    nvui::TFormPanelView* form = nullptr;
    QString example;
};

TEST_F(Editing, PopUpMenusListEveryItemInOrderWithSortedNamesAndThePlugInsItemsOnce) {
    nvui::TPopupMenus& popups = *main->Popups;

    // The desktop: Paste only for forms on the clipboard; the grid's check
    // marks from the options at each opening.
    main->Session().Options().Visual.ShowGrid = false;
    // ShowGrid was set to false before opening, so an unchecked Show proves the check marks are
    // read from the options at each opening. The point 700,500 lies outside the example's form.
    ASSERT_TRUE(RightClick(*main->DesktopImage1, QPoint(700, 500), *main->Popup_Desktop));
    EXPECT_EQ(Entries(*main->Popup_Desktop),
              QStringList({"Add form", "-", "Paste", "-", "Grid", "-", "Reload Desktop"}));
    EXPECT_EQ(Entries(*popups.Grid1), QStringList({"Show", "Snap To", "Appearence"}));
    EXPECT_EQ(Entries(*popups.Appearence1), QStringList({"Dots", "Lines"}));
    EXPECT_FALSE(popups.Show1->isChecked());
    EXPECT_TRUE(popups.SnapTo1->isChecked());
    // Exactly one of Dots and Lines is checked.
    EXPECT_NE(popups.Dots1->isChecked(), popups.Lines1->isChecked());
    EXPECT_FALSE(popups.Paste1->isEnabled());
    main->Popup_Desktop->hide();

    // A form: visual plug-ins sorted; Paste only for visuals.
    ASSERT_TRUE(RightClick(*form, QPoint(335, 100), *main->Popup_FormPanels));
    // Right-clicking at 335,100 inside the form opens the form menu, whose Add visual sub-menu
    // lists the visual plug-ins by caption in sorted order.
    EXPECT_EQ(Entries(*main->Popup_FormPanels),
              QStringList({"Add visual", "-", "Copy", "Cut", "Paste", "-", "Bring To Front", "Send To Back", "-",
                           "Optimize Form Size", "Add To Template ...", "-", "Grid", "-", "Delete"}));
    EXPECT_EQ(Entries(*popups.Addvisual1), QStringList({"Graph", "TestVis4"}));
    EXPECT_EQ(Entries(*popups.Grid2), QStringList({"Show", "Snap To", "Appearance"}));
    EXPECT_EQ(Entries(*popups.Appearance1), QStringList({"Dots", "Lines"}));
    EXPECT_FALSE(popups.Paste2->isEnabled());
    // The test plug-in's visual, where the form was right-clicked.
    const std::vector<nvui::TVisualPanelView*> visuals = Visuals(*form);
    // The snapshot of visuals taken before the add lets the new view be found as the one missing
    // from it.
    EntryOf(*popups.Addvisual1, "TestVis4")->trigger();
    main->Popup_FormPanels->hide();
    std::vector<nvui::TVisualPanelView*> now = Visuals(*form);
    ASSERT_EQ(now.size(), 3u);
    nvui::TVisualPanelView* added = nullptr;
    for (nvui::TVisualPanelView* view : now)
        if (std::find(visuals.begin(), visuals.end(), view) == visuals.end()) added = view;
    ASSERT_NE(added, nullptr);
    // The new visual sits at the right-clicked point, in form coordinates.
    EXPECT_EQ(added->pos(), QPoint(335, 100));

    // Its visual: general plug-ins and their sensors sorted; the plug-in's
    // own items (the one that fails left out) before "Delete", each opening
    // replacing those of the last.
    const QStringList withoutPlugInItems = {"Add sensor", "-", "Replace With", "-", "Quick Position", "Quick Resize",
                                            "-", "Copy", "Cut", "-", "Bring to front", "Send to back", "-",
                                            "Add To Template ...", "-", "Delete"};
    // Trace: withoutPlugInItems has 16 entries with Delete at index 15. Inserting three times
    // before the last entry puts Item 0 at 15, Item 2 at 16, the separator at 17 and Delete at 18.
    QStringList withPlugInItems = withoutPlugInItems;
    withPlugInItems.insert(withPlugInItems.size() - 1, "Item 0");
    withPlugInItems.insert(withPlugInItems.size() - 1, "Item 2");
    withPlugInItems.insert(withPlugInItems.size() - 1, "-");
    // Two openings giving the same list shows that each opening replaces the previous plug-in
    // items instead of adding to them.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(RightClick(*added, QPoint(20, 20), *main->Popup_Visuals));
        EXPECT_EQ(Entries(*main->Popup_Visuals), withPlugInItems) << "opening " << opening;
        main->Popup_Visuals->hide();
    }
    // The items are read after the second opening, so indices 15 to 17 are Item 0, Item 2 and the
    // separator from the trace above.
    const QList<QAction*> items = main->Popup_Visuals->actions();
    EXPECT_EQ(nvui::TPopupMenus::Tag(items[15]), 1000);
    EXPECT_EQ(nvui::TPopupMenus::Tag(items[16]), 1002);
    EXPECT_EQ(nvui::TPopupMenus::Tag(items[17]), 99999);
    // "Text" comes first, and the general plug-ins follow in sorted order, each with its sensors
    // in a sub-menu.
    EXPECT_EQ(Entries(*popups.Addsensor1), QStringList({"Text", "CPU Info", "TestGen"}));
    EXPECT_EQ(Entries(*SubMenuOf(*popups.Addsensor1, "TestGen")), QStringList({"Number", "Odd", "Text"}));
    QStringList cpuSensors = Entries(*SubMenuOf(*popups.Addsensor1, "CPU Info"));
    EXPECT_GT(cpuSensors.size(), 2);
    QStringList sorted = cpuSensors;
    // The comparison ignores case, so only the menu's order is tested, not the case of the names.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(cpuSensors, sorted);
    EXPECT_EQ(Entries(*popups.Replacewith1), QStringList({"Graph", "TestVis4"}));

    // A visual of a plug-in without items of its own: none are left over.
    ASSERT_TRUE(RightClick(*visuals[0], QPoint(20, 20), *main->Popup_Visuals));
    // visuals[0] is one of the example's Graph visuals. No plug-in items appear, including none
    // left over from the TestVis4 openings.
    EXPECT_EQ(Entries(*main->Popup_Visuals), withoutPlugInItems);
    // With a visual copied, the form's Paste is enabled.
    popups.Copy2->trigger();
    // Copy2 is the visual menu's Copy, and once a visual is on the clipboard the form menu's
    // Paste2 becomes enabled.
    main->Popup_Visuals->hide();
    ASSERT_TRUE(RightClick(*form, QPoint(335, 100), *main->Popup_FormPanels));
    EXPECT_TRUE(popups.Paste2->isEnabled());
    main->Popup_FormPanels->hide();
}

TEST_F(Editing, EditingActionsFollowTheActiveWindowAndArrowsStayOutOfOtherWindowsTextFields) {
    struct Case {
        const char* window;
        bool clipboard;
        bool editing;
    } cases[] = {{"veMain", true, true},        {"SnipWin", true, false},  {"veInspector", false, false},
                 {"VariableWin", false, false}, {"vePlugin", false, false}, {"VEMAIN", true, true}};
    // Each case gives a window name and whether the clipboard and editing actions should be
    // enabled. "VEMAIN" shows that names are matched without regard to case.
    const QList<QAction*> clipboardActions = {main->actionCopy, main->actionCut, main->actionPaste};
    const QList<QAction*> editingActions = {main->actionDelete, main->actionLeft, main->actionRight, main->actionUp,
                                            main->actionDown};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        main->SetActiveWindowName(QString::fromLatin1(c.window));
        for (QAction* action : clipboardActions) EXPECT_EQ(action->isEnabled(), c.clipboard) << action->objectName().toStdString();
        for (QAction* action : editingActions) EXPECT_EQ(action->isEnabled(), c.editing) << action->objectName().toStdString();
    }
    // Other windows leave the actions as they are.
    main->SetActiveWindowName("SnipWin");
    // After "SnipWin", naming fsToolbar changes nothing, so Copy stays enabled and Delete stays
    // disabled as SnipWin left them.
    main->SetActiveWindowName("fsToolbar");
    EXPECT_TRUE(main->actionCopy->isEnabled());
    EXPECT_FALSE(main->actionDelete->isEnabled());

    // Really activated windows steer them too; an arrow key typed into the
    // snippet editor moves no form.
    Click(*form, QPoint(335, 100));
    // The click selects the form, so an arrow key that reached the design surface would move it.
    const QPoint before = form->pos();
    nvui::TSnipWin& snippet = session.Windows().SnipWin();
    snippet.show();
    snippet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&snippet));
    // A real activation of the snippet window switches the actions just as
    // SetActiveWindowName("SnipWin") did.
    EXPECT_FALSE(main->actionLeft->isEnabled());
    EXPECT_TRUE(main->actionCopy->isEnabled());
    snippet.Editor->setFocus();
    QTest::keyClick(snippet.Editor, Qt::Key_Left);
    EXPECT_EQ(form->pos(), before);

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_TRUE(main->actionLeft->isEnabled());
    QTest::keyClick(main, Qt::Key_Left);
    // One Left press moves the form by one pixel, and the document records it: the example's form
    // at left 40 is now at 39.
    EXPECT_EQ(form->pos(), before - QPoint(1, 0));
    EXPECT_NE(main->Tree()->GetXML().find("<left>39</left>"), std::string::npos);
}

TEST_F(Editing, FullScreenTwiceRestoresBoundsAndState) {
    // The test runs once from a normal window and once from a maximised one. The bounds and state
    // read before entering full screen must come back after leaving it.
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        main->showNormal();
        main->setGeometry(120, 90, 900, 640);
        if (maximised) main->showMaximized();
        // The short wait lets the window system apply the geometry before it is read.
        QTest::qWait(20);
        const QRect bounds = main->geometry();
        const Qt::WindowStates state = main->windowState();
        nvui::TfsToolbar& toolbar = session.Windows().fsToolbar();

        // The first trigger of FullScreenEdit enters full screen and the second one leaves it.
        main->FullScreenEdit->trigger();
        EXPECT_TRUE(main->FullScreen->Active());
        EXPECT_TRUE(toolbar.isVisible());
        EXPECT_EQ(toolbar.width(), 350);
        EXPECT_FALSE(main->statusBar()->isVisible());
        EXPECT_TRUE(main->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The design area fills the screen; menu and tool bar lie above it.
        EXPECT_EQ(main->ScrollBox1->mapToGlobal(QPoint(0, 0)).y(), main->screen()->geometry().top());
        // The scroll area's top is at the screen's top, which places the menu and tool bar above
        // the visible area.
        EXPECT_EQ(main->width(), main->DesktopImage1->width());
        // Hints go to the full-screen tool bar.
        main->ShowHint("hint in full screen");
        // While full screen is active, hints go to the tool bar's StatusPanel0; after leaving,
        // they go back to the main window's status panel.
        EXPECT_EQ(toolbar.StatusPanel0->text(), "hint in full screen");

        main->FullScreenEdit->trigger();
        QTest::qWait(20);
        EXPECT_FALSE(main->FullScreen->Active());
        EXPECT_FALSE(toolbar.isVisible());
        EXPECT_TRUE(main->statusBar()->isVisible());
        EXPECT_FALSE(main->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(main->geometry(), bounds);
        EXPECT_EQ(main->windowState(), state);
        main->ShowHint("hint");
        EXPECT_EQ(main->StatusPanel0->text(), "hint");
    }
}

TEST_F(Editing, UndoAndRedoNameTheStepAndAreEnabledOnlyWithAStep) {
    // Right after opening there is no step, so both actions are disabled and Undo carries no step
    // name.
    EXPECT_FALSE(main->actionUndo->isEnabled());
    EXPECT_FALSE(main->actionRedo->isEnabled());
    EXPECT_EQ(main->actionUndo->text(), "Undo");
    const std::string opened = main->Tree()->GetXML();

    Click(*Visuals(*form)[0], QPoint(20, 20));
    // The queued Yes answers the delete confirmation, which is checked word for word below.
    session.answers = {MsgAnswer::Yes};
    main->actionDelete->trigger();
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].text, "Are you sure you wish to delete this Visual Object [Graph]?");
    EXPECT_EQ(Visuals(*form).size(), 1u);
    EXPECT_TRUE(main->actionUndo->isEnabled());
    EXPECT_EQ(main->actionUndo->text(), "Undo Delete");
    EXPECT_FALSE(main->actionRedo->isEnabled());
    EXPECT_TRUE(main->Tree()->Modified());

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
    // Undo restores the exact XML that was opened and clears the modified flag.
    EXPECT_EQ(main->Tree()->GetXML(), opened);
    EXPECT_EQ(Visuals(*form).size(), 2u);
    EXPECT_FALSE(main->Tree()->Modified());
    EXPECT_FALSE(main->actionUndo->isEnabled());
    EXPECT_TRUE(main->actionRedo->isEnabled());
    EXPECT_EQ(main->actionRedo->text(), "Redo Delete");

    // Ctrl+Y redoes the delete. Then Ctrl+Z undoes it and Ctrl+Shift+Z redoes it again, so one
    // visual remains.
    QTest::keyClick(main, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Visuals(*form).size(), 1u);
    EXPECT_EQ(main->actionUndo->text(), "Undo Delete");
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Visuals(*form).size(), 1u);

    // The full-screen tool bar carries both.
    const QList<QAction*> onToolbar = session.Windows().fsToolbar().ToolBar1->actions();
    // The full-screen tool bar holds the same action objects, so their state and captions follow
    // the main window's.
    EXPECT_TRUE(onToolbar.contains(main->actionUndo));
    EXPECT_TRUE(onToolbar.contains(main->actionRedo));

    // A new document starts a new history.
    session.answers = {MsgAnswer::No};
    // NewProject asks whether to save the changed document, and No is queued as the answer. The
    // new document starts with an empty history.
    session.NewProject();
    EXPECT_FALSE(main->actionUndo->isEnabled());
    EXPECT_EQ(main->actionUndo->text(), "Undo");
}

// The way a user meets it: add a graph from the form's pop-up, delete a
// visual after copying it, paste it onto a form added from the desktop's
// pop-up, nudge it, then undo everything and save: the same bytes as opened.
TEST_F(Editing, SessionOfEditsUndoneSavesTheOpenedBytes) {
    // The file's bytes on disk are the reference for the final save.
    const QByteArray opened = ReadFile(example);
    ASSERT_FALSE(opened.isEmpty());
    nvui::TPopupMenus& popups = *main->Popups;
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    ASSERT_TRUE(RightClick(*form, QPoint(335, 100), *main->Popup_FormPanels));
    EntryOf(*popups.Addvisual1, "Graph")->trigger();
    main->Popup_FormPanels->hide();
    ASSERT_EQ(Visuals(*form).size(), 3u);

    Click(*Visuals(*form)[0], QPoint(20, 20));
    // Ctrl+C copies the top visual before it is deleted, and the clipboard keeps it for the paste
    // onto the other form.
    QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier);
    session.answers = {MsgAnswer::Yes};
    QTest::keyClick(main, Qt::Key_Delete);
    ASSERT_EQ(Visuals(*form).size(), 2u);

    // A form where the desktop was right-clicked, selected.
    ASSERT_TRUE(RightClick(*main->DesktopImage1, QPoint(600, 400), *main->Popup_Desktop));
    // The point of the right-click on the desktop is remembered, and the new form is placed there.
    EXPECT_EQ(popups.DesktopPoint(), QPoint(600, 400));
    popups.Addform1->trigger();
    main->Popup_Desktop->hide();
    ASSERT_EQ(Forms(*main).size(), 2u);
    // The order of forms is not fixed, so the new form is whichever one is not form.
    nvui::TFormPanelView* other = Forms(*main)[0] == form ? Forms(*main)[1] : Forms(*main)[0];
    EXPECT_EQ(other->pos(), QPoint(600, 400));
    // The new form is selected, which is why Ctrl+V pastes into it.
    EXPECT_TRUE(other->PanelModel()->Selected());

    QTest::keyClick(main, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Visuals(*other).size(), 1u);
    nvui::TVisualPanelView* pasted = Visuals(*other)[0];
    EXPECT_EQ(pasted->pos(), QPoint(10, 10));  // the position it was copied with

    Click(*pasted, QPoint(20, 20));
    // Three Right presses and one Down press move the visual from 10,10 to 13,11, and the four
    // nudges merge into one step named Move.
    for (int i = 0; i < 3; ++i) QTest::keyClick(main, Qt::Key_Right);
    QTest::keyClick(main, Qt::Key_Down);
    EXPECT_EQ(pasted->pos(), QPoint(13, 11));
    EXPECT_EQ(main->actionUndo->text(), "Undo Move");

    int undone = 0;
    // The limit of 20 ends the loop even if Undo never becomes disabled.
    while (main->actionUndo->isEnabled() && undone < 20) {
        QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
        ++undone;
    }
    // Add visual, delete, add form, paste, and the nudges as one step.
    EXPECT_EQ(undone, 5);
    // After everything is undone the document is unmodified, with one form and its two original
    // visuals.
    EXPECT_FALSE(main->Tree()->Modified());
    EXPECT_EQ(Forms(*main).size(), 1u);
    EXPECT_EQ(Visuals(*form).size(), 2u);

    nvtest::TempDir folder;
    const QString saved = QString::fromStdString((folder.path() / "undone.nml").string());
    // The queued file name answers the Save As dialog, and the saved bytes must equal the opened
    // ones exactly.
    session.fileAnswers = {saved};
    main->SaveAs1->trigger();
    EXPECT_EQ(ReadFile(saved), opened);
}

}  // namespace
