// The object inspector on the example layout, driven by keys and the mouse:
// typed, picked and dialog values stored into the document and seen on the
// panels, the tool bar's refusals, the content tab, a plug-in dropped on a
// row, Ctrl+Z back to the opened text; and the hint window's shape rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <nvcommands/EditorCommands.hpp>
#include <nvcommands/InspectorEdits.hpp>
#include <nvplatform/ComPtr.hpp>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/tutorials/HintWin.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"
#include "nvui/inspector/ValueDialogs.h"
#include "nvui/sensors/AddSensorDlg.h"
#include "nvui/sensors/PluginPalette.h"

namespace {

using nvui::MsgAnswer;
using nvuitest::EditorSession;
using nvuitest::Installed;
using nvuitest::ReadFile;

// Each test starts with the delivered editor showing the inspector and the example layout open.
// `opened` keeps the document text from right after loading, so a test that undoes every edit it
// made can compare `Xml()` against it.
class Inspector : public nvuitest::DeliveredEditor {
protected:
    void SetUp() override {
        DeliveredEditor::SetUp();
        // A fatal failure in the base setup leaves `main` and `session` unusable, so setup stops
        // before touching them.
        if (HasFatalFailure()) return;
        oi = &session.Windows().veInspector();
        oi->show();
        example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());
        // The open is wrapped so that its outcome comes back as a bool, which the assertion
        // checks.
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(example, nvui::TveMain::TOpenMode::Open); }));
        // Messages the editor raised while opening land in `session.asked`. The streamed text is
        // only evaluated when the assertion fails, that is when `asked` is non-empty, so `front()`
        // is never called on an empty list.
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        // This snapshot is taken after loading and before any edit.
        opened = Xml();
    }

    std::string Xml() const { return main->Tree()->GetXML(); }
    // Forms are children of the display node in document order, and index 0 is the example's first
    // form. The cast assumes the child really is a form node.
    nv::TEdFormNode& Form(int i = 0) const {
        return *static_cast<nv::TEdFormNode*>(main->Tree()->GetDisplayNode()->GetChild(i));
    }
    // Visual objects are the children of the first form's content node, whatever form is selected.
    nv::TEdVisualNode& Visual(int i) const {
        return *static_cast<nv::TEdVisualNode*>(Form().GetContent()->GetChild(i));
    }
    std::string Param(nv::TEdRawNode& node, const std::string& name) const {
        const auto* block = static_cast<const nv::TEdParameterBlockNode*>(nv::TDocumentEdit::ParametersOf(node));
        const nv::TEdParameterNode* p = block ? block->FindParameter(name) : nullptr;
        return p ? p->FValue : "<none>";
    }
    void Select(nv::TEdRawNode& node) { main->Selection().Select(node); }
    // A negative row means the grid has no row for the key; the tests check for -1 to prove a row
    // went away.
    int Row(const QString& key) const { return oi->RowOf(key); }
    QString Value(const QString& key) const {
        const int row = Row(key);
        return row >= 0 ? oi->listProps->item(row, 1)->text() : QStringLiteral("<no row>");
    }
    // The key must have a row. The rectangle is in viewport coordinates, which is what a grab of
    // the viewport and mouse events sent to it use.
    QRect Cell(const QString& key, int column = 1) const {
        return oi->listProps->visualItemRect(oi->listProps->item(Row(key), column));
    }
    // Types into the value cell of the row and presses Enter, as a user does.
    void Type(const QString& key, const QString& text) { nvuitest::TypeIntoRow(*oi, key, text); }
    // Key clicks such as Ctrl+Z reach the inspector only once it is the active window, so this
    // waits until the window system agrees.
    void Activate() {
        oi->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(oi));
    }
    void DoubleClick(const QString& key) { nvuitest::DoubleClickRow(*oi, key); }
    // Returns the first live form panel on the desktop, or null when there is none.
    nvui::TFormPanelView* FormView() const {
        auto views = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
        return views.empty() ? nullptr : views.front();
    }
    // Panels are sorted by their y position so that an index picks the same panel however the
    // views happen to be listed. The index must be in range.
    nvui::TVisualPanelView* VisualView(int index) const {
        auto views = nvui::LivePanelViews<nvui::TVisualPanelView>(*FormView());
        std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return views[size_t(index)];
    }

    nvui::TveInspector* oi = nullptr;
    QString example;
    std::string opened;
};

TEST_F(Inspector, RowsAreSortedAndColouredAndAnEmptySelectionShowsADash) {
    // With nothing selected, the grid holds one placeholder row keyed "-", and both the grid and
    // the tool bar are disabled.
    main->Selection().Clear();
    ASSERT_EQ(oi->listProps->rowCount(), 1);
    EXPECT_EQ(oi->RowKey(0), "-");
    EXPECT_FALSE(oi->listProps->isEnabled());
    EXPECT_FALSE(oi->ToolBar1->isEnabled());

    Select(Form());
    QStringList keys;
    for (int row = 0; row < oi->listProps->rowCount(); ++row) keys << oi->RowKey(row);
    // The keys sort without regard to case: "Name" falls between "left" and "show".
    EXPECT_EQ(keys, QStringList({"alpha", "color", "height", "left", "Name", "show", "top", "transparent", "width"}));
    EXPECT_EQ(oi->windowTitle(), "Object Inspector - ");
    EXPECT_TRUE(oi->ToolBar1->isEnabled());
    EXPECT_EQ(oi->listProps->currentRow(), 0);

    // Required rows red, rows the form knows green, others blue (the
    // default colours), in both columns.
    main->Commands().Session().Options().OI = nv::TOIOptions{};
    main->Selection().Clear();
    Select(Form());
    const QImage shown = oi->listProps->viewport()->grab().toImage();
    // Collects every distinct RGB value in a key cell, with alpha masked off, so a cell counts as
    // coloured if any pixel of its text has that colour.
    const auto textColours = [&](const QString& key) {
        const QRect cell = Cell(key, 0);
        QSet<QRgb> colours;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) colours.insert(shown.pixel(x, y) & 0xFFFFFF);
        return colours;
    };
    EXPECT_TRUE(textColours("Name").contains(0xFF0000)) << "required: red";
    EXPECT_TRUE(textColours("alpha").contains(0x008000)) << "known: green";
    nv::TEditorCommands& commands = main->Commands();
    ASSERT_TRUE(nvui::RunGuarded([&] {
        // "extra" is a parameter the form does not know, so its row must get the third colour.
        nv::TInspectorEdits(commands).AddParameter("extra", "1");
    }));
    // The grid is grabbed again because the earlier image has no "extra" row.
    const QImage after = oi->listProps->viewport()->grab().toImage();
    const QRect extra = Cell("extra", 0);
    bool blue = false;
    for (int y = extra.top(); y <= extra.bottom(); ++y)
        for (int x = extra.left(); x <= extra.right(); ++x) blue |= (after.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
    EXPECT_TRUE(blue) << "unknown: blue";
}

TEST_F(Inspector, TypedValuesAreCorrectedStoredAndUndoneWithCtrlZ) {
    Select(Form());
    // 300 is above the alpha range, so it is clamped to 255 both in the grid and in the stored
    // parameter.
    Type("alpha", "300");
    EXPECT_EQ(Value("alpha"), "255");
    EXPECT_EQ(Param(Form(), "alpha"), "255");
    // At alpha 255 the form's panel stays fully opaque.
    EXPECT_EQ(FormView()->windowOpacity(), 1.0);
    // Text that is not a number is not rejected; it is replaced by 20.
    Type("alpha", "letters");
    EXPECT_EQ(Value("alpha"), "20");
    EXPECT_EQ(Param(Form(), "alpha"), "20");
    EXPECT_TRUE(main->Tree()->Modified());
    // The undo action's text starts with "Undo" once there is something to undo.
    EXPECT_EQ(main->actionUndo->text().toStdString().find("Undo"), 0u);

    // Ctrl+Z in the inspector, not in a text editor, undoes the document.
    Activate();
    oi->listProps->setFocus();
    // The first Ctrl+Z reverts the second edit, so alpha goes from 20 back to 255, and the grid
    // must show that too.
    QTest::keyClick(oi->listProps, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Param(Form(), "alpha"), "255");
    EXPECT_EQ(Value("alpha"), "255") << "the grid follows the undo";
    // The second Ctrl+Z reverts the clamp, which brings back the exact opened text and clears the
    // modified flag.
    QTest::keyClick(oi->listProps, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Xml(), opened);
    EXPECT_FALSE(main->Tree()->Modified());
}

TEST_F(Inspector, ARenamedFormIsSavedWithItsNewName) {
    Select(Form());
    // Typing into the Name row renames the form node itself, not just a parameter.
    Type("Name", "Processor");
    EXPECT_EQ(Form().FFormName, "Processor");
    const QString saved = QString::fromStdString((folder.path() / "renamed.nml").string());
    // The session hands this path to the save-as prompt, so the save writes into the test's
    // folder.
    session.fileAnswers = {saved};
    main->SaveAs1->trigger();
    EXPECT_TRUE(ReadFile(saved).contains("<form name=\"Processor\">"));
}

TEST_F(Inspector, DoubleClicksSwapAFormsSidesAndStepPickLists) {
    Select(Form());
    // The width is taken before the swap so that the panel's right edge can be checked afterwards.
    const int width = FormView()->width();
    // Double-clicking "left" replaces it with "right": the left row goes away, and right holds 40
    // both in the grid and in the document.
    DoubleClick("left");
    EXPECT_EQ(Row("left"), -1);
    EXPECT_EQ(Value("right"), "40");
    EXPECT_EQ(Param(Form(), "right"), "40");
    const QRect desktop = main->DesktopImage1->rect();
    // With width w, the panel's x is desktop width − 40 − w, so its right edge sits 40 pixels
    // inside the desktop.
    EXPECT_EQ(FormView()->x() + width, desktop.width() - 40) << "40 pixels from the desktop's right edge";

    // "show" is a Yes/No pick list. Each double-click steps to the next value and wraps from the
    // last back to the first.
    DoubleClick("show");
    EXPECT_EQ(Value("show"), "No");
    DoubleClick("show");
    EXPECT_EQ(Value("show"), "Yes");

    // On a visual object the sides stay.
    Select(Visual(0));
    // On a visual, the double-click leaves Left at 10, adds no Right row and makes no edit.
    DoubleClick("Left");
    EXPECT_EQ(Value("Left"), "10");
    EXPECT_EQ(Row("Right"), -1);

    // Three edits were made, the swap and two steps of "show", so three undos restore the opened
    // text.
    for (int i = 0; i < 3; ++i) main->Commands().Undo();
    EXPECT_EQ(Xml(), opened);
}

TEST_F(Inspector, AColourFromTheDialogIsSeenInTheGraphsPixels) {
    Select(Visual(0));
    QString caption;
    // For this block the colour dialog is answered by the lambda. It records the caption, checks
    // the starting colour and picks pure red.
    nvui::ScopedValueDialogAnswers answers({.Color = [&](const QColor& initial, const QString& title) -> std::optional<QColor> {
        caption = title;
        EXPECT_EQ(initial, QColor(0, 0, 0)) << "the dialog starts at the row's colour";
        return QColor(255, 0, 0);
    }});
    // For a colour row, `EllipsisRow` opens the colour dialog, captioned with the row's key.
    oi->EllipsisRow(Row("Background"));
    EXPECT_EQ(caption, "Background");
    // A named colour keeps its "cl": plug-ins that read colour names only
    // (the graph) understand it, and so do forms.
    EXPECT_EQ(Param(Visual(0), "Background"), "clRed");
    EXPECT_EQ(Value("Background"), "clRed");
    nvui::TVisualPanelView* view = VisualView(0);
    // Painting does not happen at once, so the centre pixel is polled for up to three seconds
    // instead of being read once.
    const bool red = QTest::qWaitFor([&] {
        const QImage image = view->grab().toImage();
        return (image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF) == 0xFF0000;
    }, 3000);
    EXPECT_TRUE(red) << "the graph paints its new background";

    // Cancel stores nothing.
    const std::string before = Xml();
    // An empty optional is a cancelled dialog. While both scopes are alive this later answer is
    // the one used, and Border must stay unchanged, which the whole-document comparison checks.
    nvui::ScopedValueDialogAnswers cancel({.Color = [](const QColor&, const QString&) { return std::optional<QColor>(); }});
    oi->EllipsisRow(Row("Border"));
    EXPECT_EQ(Xml(), before);
}

TEST_F(Inspector, AGraphThatFailedToPaintPaintsAgainOnceItsMaxIsFixed) {
    Select(Visual(0));
    nvui::TVisualPanelView* view = VisualView(0);
    // A Max of 0 is stored as typed, even though the graph then fails to paint.
    Type("Max", "0");
    EXPECT_EQ(Param(Visual(0), "Max"), "0");
    // Events are processed so that the failed paint happens before Max is fixed.
    QApplication::processEvents();
    nvui::ScopedValueDialogAnswers answers({.Color = [](const QColor&, const QString&) { return QColor(0, 0, 255); }});
    // Fixing Max and changing the background must get the same panel, taken before the edits,
    // painting again.
    Type("Max", "100");
    EXPECT_EQ(Param(Visual(0), "Max"), "100");
    oi->EllipsisRow(Row("Background"));
    // The picked blue is stored by its colour name, clBlue, not as a number.
    EXPECT_EQ(Param(Visual(0), "Background"), "clBlue");
    const bool blue = QTest::qWaitFor([&] {
        const QImage image = view->grab().toImage();
        return (image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF) == 0x0000FF;
    }, 3000);
    EXPECT_TRUE(blue);
}

TEST_F(Inspector, FontValuesFallBackToSizeEightAndNoStyles) {
    // A font value is family, point size and flags for bold, italic, underline and strike-out in
    // that order. A size that is not a number gives 8, and a flag string of the wrong length or a
    // missing part gives no styles.
    const struct {
        const char* Value;
        int Size;
        bool Bold, Italic, Underline, StrikeOut;
    } cases[] = {
        {"Arial,12,1010", 12, true, false, true, false},
        {"Arial,big,0100", 8, false, true, false, false},
        {"Arial,10,11", 10, false, false, false, false},
        {"Arial", 8, false, false, false, false},
    };
    for (const auto& c : cases) {
        const QFont font = nvui::FontFromValue(QString::fromLatin1(c.Value));
        EXPECT_EQ(font.family(), "Arial") << c.Value;
        EXPECT_EQ(font.pointSize(), c.Size) << c.Value;
        EXPECT_EQ(font.bold(), c.Bold) << c.Value;
        EXPECT_EQ(font.italic(), c.Italic) << c.Value;
        EXPECT_EQ(font.underline(), c.Underline) << c.Value;
        EXPECT_EQ(font.strikeOut(), c.StrikeOut) << c.Value;
    }
    // Writing a parsed value back gives the same text.
    EXPECT_EQ(nvui::FontToValue(nvui::FontFromValue("Arial,12,1010")), "Arial,12,1010");
    // A pipe-separated extension list becomes one filter entry with a glob for each extension.
    EXPECT_EQ(nvui::FileFilter("png|bmp"), "All supported Type (*.png *.bmp)");
}

TEST_F(Inspector, ToolBarDeletesAfterItsRefusalsAndAddsByName) {
    Select(Form());
    oi->listProps->setCurrentCell(Row("width"), 1);
    // `ToolButton4` deletes the current row. Position and size rows are refused with a message.
    oi->ToolButton4->click();
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].text, "You cannot delete positioning and dimension parameters.");
    oi->listProps->setCurrentCell(Row("Name"), 1);
    oi->ToolButton4->click();
    EXPECT_EQ(session.asked.back().text, "The parameter \"Name\" is required for this object, so you cannot delete it.");
    // Neither refusal changed the document.
    EXPECT_EQ(Xml(), opened);

    // The queued Yes confirms the delete prompt.
    session.answers = {MsgAnswer::Yes};
    oi->listProps->setCurrentCell(Row("transparent"), 1);
    oi->ToolButton4->click();
    EXPECT_EQ(session.asked.back().text, "Are you sure you wish to delete the parameter \"transparent\" ?");
    EXPECT_EQ(Row("transparent"), -1);

    // The input dialog answers with a name containing a space, which the add must refuse with a
    // message and without adding a row.
    nvui::ScopedValueDialogAnswers answers({.Input = [](const QString& caption, const QString& prompt) -> std::optional<QString> {
        EXPECT_EQ(caption, "Add Parameter");
        EXPECT_EQ(prompt, "Parameter Name");
        return QStringLiteral("my value");
    }});
    oi->ToolButton3->click();
    EXPECT_NE(session.asked.back().text.find("cannot be a parameter name"), std::string::npos);
    EXPECT_EQ(Row("my value"), -1);

    // The drop-down offers what the form knows and has no row for.
    emit oi->adddropdownmenu->aboutToShow();
    QStringList offered;
    for (QAction* a : oi->adddropdownmenu->actions()) offered << a->text();
    EXPECT_EQ(offered, QStringList({"WindowMode", "Transparent", "TransparentColor"}));
    // The third entry adds TransparentColor, with the value clnone.
    oi->adddropdownmenu->actions().at(2)->trigger();
    EXPECT_EQ(Value("TransparentColor"), "clnone");

    // Two undos revert the add and the delete; the refused actions made no edits.
    main->Commands().Undo();
    main->Commands().Undo();
    EXPECT_EQ(Xml(), opened);
}

TEST_F(Inspector, TwoSelectedFormsTakeOneEditTogether) {
    // Adding a form is one history entry.
    ASSERT_TRUE(nvui::RunGuarded([&] { main->Commands().AddForm(); }));
    main->Selection().Clear();
    // `Toggle` adds each form to the selection, so both are selected.
    main->Selection().Toggle(Form(0));
    main->Selection().Toggle(Form(1));
    EXPECT_EQ(oi->windowTitle(), "Object Inspector - Multiple Objects Selected");
    // One typed value goes to every selected form.
    Type("left", "123");
    EXPECT_EQ(Param(Form(0), "left"), "123");
    EXPECT_EQ(Param(Form(1), "left"), "123");
    // History has two entries: the added form and a single edit covering both forms.
    EXPECT_EQ(main->Commands().History().Stack().Count(), 2u) << "the new form and one edit";
}

TEST_F(Inspector, AGeneralPlugInDropsOnlyFromThePalettesGeneralListOntoRowsThatTakeSensors) {
    nvui::TvePlugin& palette = session.Windows().vePlugin();
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    ASSERT_GT(palette.listGen->count(), 0);
    ASSERT_GT(palette.listVis->count(), 0);
    // The mime data is built as a drag from that list would carry it, and the test owns it.
    std::unique_ptr<QMimeData> general(palette.DragDataFor(palette.listGen, palette.listGen->item(0)));
    std::unique_ptr<QMimeData> visual(palette.DragDataFor(palette.listVis, palette.listVis->item(0)));
    ASSERT_TRUE(general && visual);

    Select(Form());
    // The Name row refuses a general plug-in, while alpha accepts it.
    EXPECT_FALSE(oi->CanDropGeneral(*general, Row("Name")));
    EXPECT_TRUE(oi->CanDropGeneral(*general, Row("alpha")));
    // On the visual's first content child, the Update, Dedicated and ID rows all refuse it.
    Select(*Visual(0).GetContent()->GetChild(0));
    for (const char* key : {"Update", "Dedicated", "ID"}) EXPECT_FALSE(oi->CanDropGeneral(*general, Row(key))) << key;

    Select(Visual(1));
    // Data from the visual list is refused even on a row that takes the general one.
    EXPECT_FALSE(oi->CanDropGeneral(*visual, Row("Secondary")));
    ASSERT_TRUE(oi->CanDropGeneral(*general, Row("Secondary")));
    // The drop opens the add-sensor dialog instead of adding anything at once.
    ASSERT_TRUE(oi->DropGeneral(*general, Row("Secondary")));
    nvui::TAddSensorDlg& dialog = session.Windows().AddSensorDlg();
    ASSERT_TRUE(dialog.isVisible());
    // Choosing the first sensor and pressing Add puts a sensor node under the Secondary parameter,
    // and the row then reads "[sensor]".
    dialog.cbSensor->setCurrentIndex(0);
    dialog.btnAdd->click();
    Select(Visual(1));
    EXPECT_EQ(Value("Secondary"), "[sensor]");
    const auto* secondary = static_cast<nv::TEdParameterBlockNode*>(Visual(1).GetParameters())->FindParameter("Secondary");
    ASSERT_EQ(secondary->ChildCount(), 1);
    EXPECT_EQ(secondary->GetChild(0)->NodeType(), nv::ntSensor);

    // The sensor row selects its sensor.
    oi->EllipsisRow(Row("Secondary"));
    EXPECT_EQ(main->Selection().Primary()->NodeType(), nv::ntSensor);
    main->Commands().Undo();
    main->Commands().Undo();
    EXPECT_EQ(Xml(), opened);
}

TEST_F(Inspector, TheContentTabMovesDeletesAndOffersItsMenu) {
    Select(Visual(0));
    nv::TEditorCommands& commands = main->Commands();
    // A text item is added to the first visual, which gives its content tab two rows.
    ASSERT_TRUE(nvui::RunGuarded([&] { commands.AddText(); }));
    Select(Visual(0));
    // Page 1 is the content tab. There the parameter delete button is disabled and `ToolButton7`
    // is enabled.
    oi->PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(oi->ToolButton4->isEnabled());
    EXPECT_TRUE(oi->ToolButton7->isEnabled());
    QTreeWidget* list = oi->contentLV;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "CPU Info.Percent Usage");
    // This is the baseline with the text added; the test ends back here rather than at `opened`.
    const std::string withText = Xml();

    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    // Ctrl+Down moves the current item one place down, and it stays current.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "CPU Info.Percent Usage");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);  // past the end: nothing
    EXPECT_EQ(list->topLevelItem(1)->text(0), "CPU Info.Percent Usage");

    // With an item current, the submenu is titled "Replace With" and its first action, Text, is
    // hidden.
    oi->PrepareContentPopup();
    EXPECT_TRUE(oi->ReplaceWith1->menuAction()->isVisible());
    EXPECT_EQ(oi->ReplaceWith1->title(), "Replace With");
    EXPECT_FALSE(oi->ReplaceWith1->actions().at(0)->isVisible()) << "no Text when replacing";
    EXPECT_TRUE(oi->Delete1->isEnabled());
    // Preparing the popup again must not add the plug-in's actions twice. Actions whose data is at
    // least `kActionTag` are counted after the second and third preparation, and the counts must
    // match.
    oi->PrepareContentPopup();
    int custom = 0;
    for (QAction* a : oi->ContentPopup->actions()) custom += a->data().toInt() >= nvui::TveInspector::kActionTag;
    const int customOnce = custom;
    oi->PrepareContentPopup();
    custom = 0;
    for (QAction* a : oi->ContentPopup->actions()) custom += a->data().toInt() >= nvui::TveInspector::kActionTag;
    EXPECT_EQ(custom, customOnce) << "the plug-in's actions are there once";

    session.answers = {MsgAnswer::Yes};
    // Deleting asks for confirmation, and the queued Yes removes the current content row.
    oi->Delete1->trigger();
    EXPECT_EQ(session.asked.back().text, "Are you sure you want to delete this object ?");
    EXPECT_EQ(list->topLevelItemCount(), 1);

    // With no current item, the submenu becomes "Add" and offers Text, while Delete and Add to
    // Template are disabled.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    oi->PrepareContentPopup();
    EXPECT_EQ(oi->ReplaceWith1->title(), "Add");
    EXPECT_TRUE(oi->ReplaceWith1->actions().at(0)->isVisible());
    EXPECT_FALSE(oi->Delete1->isEnabled());
    EXPECT_FALSE(oi->AddToTemplate1->isEnabled());

    // Two undos revert the delete and the one real move, which returns to the text-added baseline.
    commands.Undo();
    commands.Undo();
    EXPECT_EQ(Xml(), withText);
}

TEST_F(Inspector, TheRightButtonShowsTheRowsDescriptionUntilReleased) {
    Select(Form());
    nvui::THintWin& hint = session.Windows().HintWin();
    int closed = 0;
    // Counts how often the hint reports closing.
    hint.SetOnClose([&] { ++closed; });
    const QPoint at = Cell("alpha", 0).center();
    // Pressing the right button on the key cell shows that row's description with a timeout of 0,
    // so it stays up until release.
    QTest::mousePress(oi->listProps->viewport(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.Caption(), "alpha");
    EXPECT_EQ(hint.Lines().join(" "), "Allows you to set the alphablend value of the form  [Default Value: 255]");
    EXPECT_EQ(hint.TimeoutMs(), 0);
    EXPECT_FALSE(main->Session().Options().ToolWindows.AutoRollUp);
    // Releasing the button hides the hint and calls the close callback exactly once.
    QTest::mouseRelease(oi->listProps->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(closed, 1);
    // The callback captures a local counter, so it is cleared before the test returns.
    hint.SetOnClose({});
}

// ---------------------------------------------------------------- the hint window

TEST(HintWin, SizeWrappingCornersAndTimeout) {
    nvui::THintWin hint;
    // An 11-pixel Arial font gives the metrics that the expected sizes are computed from.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);

    // A short caption: 293 wide, the caption centred.
    hint.ShowAt(QPoint(100, 100), 0, Qt::black, Qt::yellow, &font, &font, 0, "One line", "Cap");
    // A short caption gets the width of 293, and the caption is centred in it.
    EXPECT_EQ(hint.width(), 293);
    EXPECT_EQ(hint.CaptionX(), (293 - metrics.horizontalAdvance("Cap")) / 2);
    // The height is one caption line, plus line height + 2 for each description line, plus 70;
    // with one line that is 2·height + 72.
    EXPECT_EQ(hint.height(), metrics.height() + 1 * (metrics.height() + 2) + 70);
    EXPECT_EQ(hint.pos(), QPoint(100, 100));

    // A long caption widens the bubble.
    const QString wide(60, QLatin1Char('W'));
    hint.ShowAt(QPoint(100, 100), 0, Qt::black, Qt::yellow, &font, &font, 0, "x", wide);
    // A long caption sets the width to its advance plus 80.
    EXPECT_EQ(hint.width(), metrics.horizontalAdvance(wide) + 80);
    hint.hide();

    // "[nl]" splits a caption given alone.
    hint.ShowAt(QPoint(100, 100), 0, Qt::black, Qt::yellow, &font, &font, 0, "",
                "Cut[nl]Cut selected text and put it in the clipboard");
    EXPECT_EQ(hint.Caption(), "Cut");
    EXPECT_EQ(hint.Lines().join(" "), "Cut selected text and put it in the clipboard");
    hint.hide();

    // Wrapping keeps every word once, in order, and a lone long word alone.
    const QString text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu " + QString(50, 'X') + " nu";
    const QStringList lines = nvui::THintWin::WrapDescription(text, metrics, 120);
    EXPECT_EQ(lines.join(" "), text);
    for (const QString& line : lines)
        if (line.contains(' ')) EXPECT_LT(metrics.horizontalAdvance(line), 120) << line.toStdString();
    EXPECT_TRUE(lines.contains(QString(50, 'X')));
    // An 80-character word at a 50-pixel limit stays one line, because words are never broken.
    EXPECT_EQ(nvui::THintWin::WrapDescription(QString(80, 'y'), metrics, 50).size(), 1);

    // Corners: near the right edge the tip flips to the right; a bubble
    // larger than the desktop ends with a corner.
    const QRect desktop(0, 0, 1000, 800);
    // At (10,10) corner 0 fits. At x=950 a bubble 293 wide would pass x=1000, giving 1. At y=780
    // one 100 tall would pass y=800, giving 2, and both together give 3.
    EXPECT_EQ(nvui::THintWin::ChooseCorner(QPoint(10, 10), QSize(293, 100), desktop, 0), 0);
    EXPECT_EQ(nvui::THintWin::ChooseCorner(QPoint(950, 10), QSize(293, 100), desktop, 0), 1);
    EXPECT_EQ(nvui::THintWin::ChooseCorner(QPoint(950, 780), QSize(293, 100), desktop, 0), 3);
    EXPECT_EQ(nvui::THintWin::ChooseCorner(QPoint(10, 780), QSize(293, 100), desktop, 0), 2);
    // A 1200×900 bubble fits nowhere on a 1000×800 desktop, yet a corner in 0..3 is still
    // returned.
    const int corner = nvui::THintWin::ChooseCorner(QPoint(500, 400), QSize(1200, 900), desktop, 0);
    EXPECT_GE(corner, 0);
    EXPECT_LE(corner, 3);

    // The timer hides it and tells the caller; a click elsewhere does too.
    int closed = 0;
    hint.SetOnClose([&] { ++closed; });
    // `kAutoCorner` lets the window pick the corner, and null fonts are accepted. The 50 ms
    // timeout hides the hint on its own.
    hint.ShowAt(QPoint(100, 100), nvui::THintWin::kAutoCorner, Qt::red, Qt::yellow, nullptr, nullptr, 50, "d", "c");
    EXPECT_TRUE(hint.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hint.isVisible(); }, 2000));
    EXPECT_EQ(closed, 1);
    QWidget elsewhere;
    elsewhere.resize(50, 50);
    elsewhere.show();
    hint.ShowAt(QPoint(100, 100), 0, Qt::red, Qt::yellow, nullptr, nullptr, 0, "d", "c");
    // A click on another window also closes the hint, which is counted as the second close.
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(closed, 2);
    hint.SetOnClose({});
}

TEST(HintWin, ActivatingTheWindowItPointsIntoKeepsItAnotherWindowClosesIt) {
    nvui::THintWin hint;
    QWidget pointedInto, other;
    // The button is a child of `pointedInto`, so the hint shown beside it points into that window.
    auto* control = new QPushButton(QStringLiteral("control"), &pointedInto);
    for (QWidget* window : {&pointedInto, &other}) {
        window->resize(200, 120);
        window->show();
    }
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The hint is shown while `other` is the active window.
    hint.ShowBeside(control, nvui::THintWin::kAutoCorner, Qt::black, Qt::yellow, nullptr, nullptr, 0, "d", "c");
    // A dialog just shown becomes active after the bubble explaining it.
    pointedInto.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pointedInto));
    EXPECT_TRUE(hint.isVisible());
    // Activating a window the hint does not point into closes it.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(hint.isVisible());
}

}  // namespace
