// The code snippet window in the running editor: what it shows for each
// selection, Apply as one undo step that keeps the node's place, refused
// texts that change nothing, Undo Changes, and find and replace.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <optional>

#include <nvcommands/EditorCommands.hpp>
#include <nvdesigner/Select.hpp>
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/PanelSelection.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "EditorFixture.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/snippet/SearchDialogs.h"
#include "nvui/snippet/SnipEditor.h"
#include "nvui/snippet/SnippetSearch.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::Installed;

class Snippet : public nvuitest::DeliveredEditor {
protected:
    void SetUp() override {
        DeliveredEditor::SetUp();
        if (HasFatalFailure()) return;
        const QString layout = QString::fromStdString((nvtest::fixturesDir() / "commands" / "two-forms.nml").string());
        ASSERT_TRUE(main->OpenFile(layout, nvui::TveMain::TOpenMode::Open));
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        snip = &session.Windows().SnipWin();
        snip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(snip));
        session.asked.clear();
    }

    nv::TedDisplayNode& Display() const { return *main->Tree()->GetDisplayNode(); }
    nv::TEdFormNode& Form(int i) const { return *static_cast<nv::TEdFormNode*>(Display().GetChild(i)); }
    // The middle visual of the first form: a comment lies before it.
    nv::TEdVisualNode& Middle() const {
        return *static_cast<nv::TEdVisualNode*>(Form(0).GetContent()->GetChild(2));
    }
    std::string Xml() const { return main->Tree()->GetXML(); }
    QString Text() const { return snip->Editor->text(); }
    // The user types over the first occurrence of from.
    void TypeOver(const QString& from, const QString& to) {
        const qsizetype at = Text().indexOf(from);
        ASSERT_GE(at, 0) << from.toStdString();
        snip->Editor->setFocus();
        snip->Editor->SelectCharacters(int(at) + 1, int(from.size()));
        QTest::keyClicks(snip->Editor, to);
    }
    // The user replaces the whole text (one edit, as a paste would be).
    void EditWhole(const QString& text) {
        snip->Editor->selectAll(true);
        snip->Editor->replaceSelectedText(text);
    }
    // The visual views of a form panel, bottom to top.
    static QList<QWidget*> Stacking(const QWidget& form) {
        QList<QWidget*> views;
        for (QObject* child : form.children())
            if (auto* view = dynamic_cast<nvui::TVisualPanelView*>(child); view && view->PanelModel()) views << view;
        return views;
    }
    QWidget* ViewOf(const nv::TEdVisualNode& visual) const {
        for (nvui::TFormPanelView* form : nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1))
            for (nvui::TVisualPanelView* view : nvui::LivePanelViews<nvui::TVisualPanelView>(*form))
                if (view->PanelModel() == nv::VisualPanelOf(&visual)) return view;
        return nullptr;
    }
    std::string LastBox() const { return session.asked.empty() ? std::string() : session.asked.back().text; }

    nvui::TSnipWin* snip = nullptr;
};

TEST_F(Snippet, ShowsTheSelectedNodeAndRefusesTheDocumentsOwnNodesAndSeveralNodes) {
    // The window's commands and their hints.
    QStringList entries;
    for (const QAction* a : snip->PopupMenu1->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "-", "Select All"}));
    EXPECT_EQ(snip->tbUp->toolTip(), "Up one level[nl]This will load the parent node of the current selected node.");
    EXPECT_EQ(snip->tbReplace->toolTip(), "Replace[nl]Replace a piece of text in the NML with another");
    // Lines of a 13-pixel font, and a gutter that holds two digits.
    nvui::TSnipEditor& editor = *snip->Editor;
    EXPECT_GE(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0), 13);
    EXPECT_GE(editor.marginWidth(0), 2 * editor.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, "0"));

    nv::TSelect& selection = main->Selection();
    const struct {
        const char* Name;
        std::function<void()> Select;
        const char* Text;
    } refused[] = {
        {"the NML node", [&] { selection.Select(*Display().Parent()); }, "NML Node selected, this node cannot be altered."},
        {"the display", [&] { selection.Select(Display()); }, "Display node selected, this node cannot be altered."},
        {"nothing", [&] { selection.Clear(); }, "Nothing selected"},
        {"two forms",
         [&] {
             selection.Select(Form(0));
             selection.Toggle(Form(1));
         },
         "Snippet window is not available\r\nwith current object selection"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        selection.Select(Middle());
        EditWhole("<text>unapplied</text>");
        ASSERT_TRUE(snip->ChangesPending());
        c.Select();
        if (std::string(c.Name) == "nothing") snip->ShowSelection();
        EXPECT_EQ(Text(), QString::fromLatin1(c.Text));
        EXPECT_FALSE(snip->Editor->isEnabled());
        EXPECT_FALSE(snip->tbUp->isEnabled());
        EXPECT_FALSE(snip->ChangesPending());
        EXPECT_EQ(snip->ShownNode(), nullptr);
    }

    // A node: its text, editable; loading it is no edit of the user's.
    selection.Select(Form(1));
    EXPECT_EQ(Text().toStdString(), Form(1).GetXML());
    EXPECT_TRUE(snip->Editor->isEnabled());
    EXPECT_TRUE(snip->tbUp->isEnabled());
    EXPECT_FALSE(snip->ChangesPending());
    EXPECT_FALSE(snip->Editor->isUndoAvailable());
    QTest::keyClick(snip->Editor, Qt::Key_Space);
    EXPECT_TRUE(snip->ChangesPending());

    // Up one level: the form's parent is the display, which is refused.
    snip->tbUp->trigger();
    EXPECT_EQ(selection.Primary(), &Display());
    EXPECT_EQ(Text(), "Display node selected, this node cannot be altered.");
}

TEST_F(Snippet, ApplyKeepsTheNodesPlaceIsOneStepOfTheDesignSurfaceAndEditorUndoStaysTheEditors) {
    const std::string original = Xml();
    nv::TEdVisualNode& middle = Middle();
    QWidget* formView = ViewOf(middle)->parentWidget();
    const int stacked = int(Stacking(*formView).indexOf(ViewOf(middle)));
    ASSERT_GE(stacked, 0);
    main->Selection().Select(middle);

    // Typing in the editor, and taking it back there, leaves the document
    // and its history alone.
    TypeOver("<Top>10</Top>", "<Top>99</Top>");
    for (int i = 0; i < 20 && snip->Editor->isUndoAvailable(); ++i)
        QTest::keyClick(snip->Editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Text().contains("<Top>10</Top>"));
    EXPECT_FALSE(main->Commands().History().Stack().CanUndo());

    TypeOver("<Left>140</Left>", "<Left>150</Left>");
    ASSERT_TRUE(snip->ChangesPending());
    QTest::mouseClick(snip->btnApplyChanges, Qt::LeftButton);
    EXPECT_TRUE(session.asked.empty()) << LastBox();

    nv::TEdVisualNode& applied = Middle();
    EXPECT_EQ(applied.GetIndex(), 2) << "still after the comment, among its siblings";
    EXPECT_EQ(main->Selection().Primary(), &applied);
    EXPECT_EQ(snip->ShownNode(), &applied);
    EXPECT_EQ(Text().toStdString(), applied.GetXML());
    EXPECT_FALSE(snip->ChangesPending());
    ASSERT_NE(ViewOf(applied), nullptr);
    EXPECT_EQ(ViewOf(applied)->x(), 150) << "the panel follows";
    EXPECT_EQ(Stacking(*formView).indexOf(ViewOf(applied)), stacked) << "covers what it covered";
    EXPECT_EQ(main->Commands().History().Stack().UndoCaption(), "Apply");
    EXPECT_EQ(main->actionUndo->text(), "Undo Apply");

    // Ctrl+Z on the design surface: the old text exactly, shown here again.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(ViewOf(Middle())->x(), 140);
    EXPECT_EQ(Text().toStdString(), Middle().GetXML());
}

TEST_F(Snippet, RefusedTextsShowTheParsersMessageAtItsPlaceAndChangeNothing) {
    const std::string original = Xml();
    main->Selection().Select(Middle());
    nv::TEdRawNode* node = &Middle();
    const struct {
        const char* Text;
        const char* Message;
        int Line, Index;  // the caret, 0-based as the editor counts
    } cases[] = {
        {"<text>a</text>\r\n<text>b</text>", "Only one top level element is allowed (line 2, column 2)", 1, 1},
        {"<?xml version=\"1.0\"?>\r\n<text>a</text>", "(line 1, column 3)", 0, 2},
        {"<visual name=\"Graph\">\r\n  <parameters>\r\n</visual>", "(line 3, column 3)", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        session.asked.clear();
        EditWhole(QString::fromLatin1(c.Text));
        QTest::mouseClick(snip->btnApplyChanges, Qt::LeftButton);
        ASSERT_EQ(session.asked.size(), 1u);
        EXPECT_EQ(session.asked[0].kind, nvui::MsgKind::Error);
        EXPECT_NE(session.asked[0].text.find(c.Message), std::string::npos) << session.asked[0].text;
        EXPECT_EQ(Xml(), original);
        EXPECT_EQ(&Middle(), node) << "the node itself is kept";
        EXPECT_EQ(snip->ShownNode(), node);
        EXPECT_EQ(Text(), QString::fromLatin1(c.Text)) << "the user's text stays to be mended";
        EXPECT_TRUE(snip->ChangesPending());
        int line = -1, index = -1;
        snip->Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, c.Line);
        EXPECT_EQ(index, c.Index);
    }
    EXPECT_FALSE(main->Commands().History().Stack().CanUndo());
    EXPECT_FALSE(main->Tree()->Modified());
}

TEST_F(Snippet, UndoChangesAndNewTextsOfTheNodeReplaceUnappliedEdits) {
    nv::TSelect& selection = main->Selection();
    selection.Select(Form(1));
    const QString loaded = Text();
    TypeOver("clNavy", "clRed");
    ASSERT_TRUE(snip->ChangesPending());
    QTest::mouseClick(snip->btnUndoChanges, Qt::LeftButton);
    EXPECT_EQ(Text(), loaded);
    EXPECT_FALSE(snip->ChangesPending());
    EXPECT_FALSE(snip->Editor->isUndoAvailable()) << "the node's text is loaded again, not undone";

    // Another node selected: its text, without asking.
    TypeOver("clNavy", "clRed");
    selection.Select(Form(0));
    EXPECT_EQ(Text().toStdString(), Form(0).GetXML());
    EXPECT_FALSE(snip->ChangesPending());
    EXPECT_TRUE(session.asked.empty());

    // The inspector changed a parameter of the shown node and asks for the
    // selection again.
    TypeOver("<left>40</left>", "<left>1</left>");
    Form(0).SetParameter("left", "77");
    snip->ShowSelection();
    EXPECT_TRUE(Text().contains("<left>77</left>"));
    EXPECT_FALSE(snip->ChangesPending());
}

TEST_F(Snippet, TheChangesBarFollowsThePendingEditAcrossARollAndAnUnchangedApplyIsNoStep) {
    nv::TSelect& selection = main->Selection();
    selection.Select(Form(1));
    // An edit is pending when the window rolls up; another node is shown
    // while it is rolled up: rolled down, no edit waits.
    TypeOver("clNavy", "clRed");
    ASSERT_TRUE(snip->ChangesPending());
    snip->SetRolledDown(false);
    EXPECT_FALSE(snip->ChangesBar->isVisible());
    selection.Select(Form(0));
    snip->SetRolledDown(true);
    EXPECT_FALSE(snip->ChangesPending());
    EXPECT_FALSE(snip->ChangesBar->isVisible());
    // A pending edit survives a roll.
    TypeOver("$34506E", "clRed");
    snip->SetRolledDown(false);
    snip->SetRolledDown(true);
    EXPECT_TRUE(snip->ChangesPending());
    EXPECT_TRUE(snip->ChangesBar->isVisible());

    // Typed and typed back: Apply changes nothing and adds no step.
    snip->UndoChanges();
    TypeOver("$34506E", "clBlue");
    TypeOver("clBlue", "$34506E");
    ASSERT_TRUE(snip->ChangesPending());
    const std::string before = Xml();
    QTest::mouseClick(snip->btnApplyChanges, Qt::LeftButton);
    EXPECT_FALSE(snip->ChangesPending());
    EXPECT_EQ(Xml(), before);
    EXPECT_FALSE(main->Commands().History().Stack().CanUndo());
    EXPECT_FALSE(main->Tree()->Modified());
}

TEST_F(Snippet, TheKeyTableDeletesLinesRedoesSetsBookmarksAndFindsBrackets) {
    main->Selection().Select(Form(1));
    nvui::TSnipEditor& editor = *snip->Editor;
    EditWhole("<a>\r\n<b/>\r\n</a>");
    editor.setFocus();
    const auto caretLine = [&] {
        int line = -1, index = -1;
        editor.getCursorPosition(&line, &index);
        return line;
    };
    // Ctrl+Y deletes the caret's line; Ctrl+Z and Alt+Backspace undo,
    // Ctrl+Shift+Z and Alt+Shift+Backspace redo.
    editor.setCursorPosition(1, 0);
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), "<a>\r\n</a>");
    QTest::keyClick(&editor, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Text(), "<a>\r\n<b/>\r\n</a>");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "<a>\r\n</a>");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "<a>\r\n</a>");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);

    // Bookmark 3 on the last line, the caret elsewhere, Ctrl+3 goes back.
    editor.setCursorPosition(2, 1);
    QTest::keyClick(&editor, Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
    editor.setCursorPosition(0, 0);
    QTest::keyClick(&editor, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(caretLine(), 2);
    // Ctrl+Shift+B: from the first "<" to right after its ">".
    editor.setCursorPosition(0, 0);
    QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 3);

    // A new line keeps auto-indent, and the line left keeps no trailing spaces.
    EditWhole("  <a>   ");
    editor.setCursorPosition(0, 8);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(Text(), "  <a>\r\n  ");
}

TEST(SnippetSearch, FindFollowsThePositionRules) {
    const QString text = QStringLiteral("abcABCabc");
    const struct {
        const char* Name;
        const char* What;
        nvui::TSnippetSelection Selection;
        bool MatchCase, Down;
        int Hit;
    } cases[] = {
        {"at the very start, nothing selected", "abc", {1, 0}, false, true, 1},
        {"up with nothing selected looks at position 1 only", "ABC", {1, 0}, true, false, 0},
        {"next down after a hit", "abc", {1, 3}, false, true, 4},
        {"next down, matching case", "abc", {1, 3}, true, true, 7},
        {"match case from the start", "ABC", {1, 0}, true, true, 4},
        {"up: one position before the selection is not found", "cA", {4, 3}, false, false, 0},
        {"up: two positions before the selection is", "bc", {4, 3}, false, false, 2},
        {"up from a later selection", "abc", {7, 3}, true, false, 1},
        {"a piece cut short at the end never matches", "bcd", {1, 0}, false, true, 0},
        {"an empty search text finds nothing", "", {1, 0}, false, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nvui::FindInSnippet(text, QString::fromLatin1(c.What), c.Selection, c.MatchCase, c.Down), c.Hit)
            << c.Name;
    EXPECT_EQ(nvui::ReplaceAllHits(u"x <a>x</a> X", u"x", false), QList<int>({1, 6, 12}));
    EXPECT_EQ(nvui::ReplaceAllHits(u"aaa", u"aa", true), QList<int>({1}));
}

TEST_F(Snippet, FindAndReplaceDialogsSelectHitsAndReportReplaceAll) {
    main->Selection().Select(Form(1));
    EditWhole("one <a>one</a> ONE two");

    // Find: the selected text to look for, downward, whole words not offered.
    snip->Editor->SelectCharacters(5, 3);  // "<a>"
    snip->tbFind->trigger();
    nvui::TSnipSearchDialog& find = *snip->FindDialog1;
    EXPECT_TRUE(find.isVisible());
    EXPECT_EQ(find.FindText(), "<a>");
    EXPECT_TRUE(find.Down());
    find.SetFindText("one");
    QTest::mouseClick(find.btnFindNext, Qt::LeftButton);
    EXPECT_EQ(snip->Editor->selectedText(), "one");
    EXPECT_EQ(snip->Editor->CharacterPosition(int(snip->Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART))), 8);
    find.chkMatchCase->setChecked(true);
    QTest::mouseClick(find.btnFindNext, Qt::LeftButton);
    EXPECT_EQ(LastBox(), "Search complete. There are no occurances within the selected scope.");
    EXPECT_EQ(snip->Editor->selectedText(), "one") << "the selection stays";
    find.SetFindText("");
    EXPECT_FALSE(find.btnFindNext->isEnabled());
    find.close();

    // Replace All with a replacement that holds the search text: the three
    // occurrences, each replaced once.
    snip->Editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
    snip->tbReplace->trigger();
    nvui::TSnipSearchDialog& replace = *snip->ReplaceDialog1;
    EXPECT_EQ(replace.FindText(), "");
    replace.SetFindText("one");
    replace.editReplace->setText("one!");
    session.asked.clear();
    QTest::mouseClick(replace.btnReplaceAll, Qt::LeftButton);
    EXPECT_EQ(Text(), "one! <a>one!</a> one! two");
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].kind, nvui::MsgKind::Warning);
    EXPECT_EQ(session.asked[0].text, "Replacing is done. The word \"one\" has been replaced with \"one!\", 3 times");
    EXPECT_TRUE(snip->ChangesPending());
    // One step of the editor's undo takes the whole Replace All back.
    snip->Editor->undo();
    EXPECT_EQ(Text(), "one <a>one</a> ONE two");

    // A selection is replaced first, whatever it holds, and not counted.
    snip->Editor->SelectCharacters(20, 3);  // "two"
    replace.editReplace->setText("1");
    session.asked.clear();
    QTest::mouseClick(replace.btnReplaceAll, Qt::LeftButton);
    EXPECT_EQ(Text(), "1 <a>1</a> 1 1");
    EXPECT_EQ(LastBox(), "Replacing is done. The word \"one\" has been replaced with \"1\", 3 times");
    // Replace alone replaces the selection and nothing else.
    snip->Editor->SelectCharacters(3, 3);  // "<a>"
    QTest::mouseClick(replace.btnReplace, Qt::LeftButton);
    EXPECT_EQ(Text(), "1 11</a> 1 1");
    replace.close();
}

TEST_F(Snippet, CopyAndPasteGoThroughTheSystemClipboard) {
    main->Selection().Select(Form(1));
    EditWhole("alpha beta");
    snip->Editor->SelectCharacters(1, 5);
    snip->CopySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha");
    snip->Editor->SelectCharacters(7, 4);
    snip->PasteClipboard();
    EXPECT_EQ(Text(), "alpha alpha");

    // Nothing on the clipboard: the message, and the selection replaced by nothing.
    QGuiApplication::clipboard()->clear();
    snip->Editor->SelectCharacters(1, 6);
    session.asked.clear();
    snip->PasteClipboard();
    EXPECT_EQ(LastBox(), "There is no text in the Clipboard!");
    EXPECT_EQ(Text(), "alpha");
}

}  // namespace
