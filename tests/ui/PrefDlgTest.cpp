// The Preferences dialog run as a user does, File -> Preferences and Close:
// each page's change seen where it shows (the backdrop's pixels, a saved
// layout, the recent list, a new graph), the user default values and their
// files, the roll-up rule, and a showing without changes that rewrites the
// same bytes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <nvcommands/EditorCommands.hpp>
#include <nvcommands/InspectorEdits.hpp>
#include <nvinspector/EditorSupportLists.hpp>
#include <nvoptions/RecentList.hpp>
#include <nvoptions/UserFiles.hpp>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/preferences/PrefDlg.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/inspector/PropertyDelegate.h"
#include "nvui/inspector/ValueDialogs.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::Installed;
using nvuitest::ReadFile;
namespace fs = std::filesystem;

// The colour dialog answers pure blue.
nvui::TValueDialogAnswers PickBlue() {
    nvui::TValueDialogAnswers answers;
    // Ignores the starting colour and the caption and always returns (0, 0, 255); the tests
    // compare what comes back against nv::clBlue and its ARGB form.
    answers.Color = [](const QColor&, const QString&) { return std::optional<QColor>(QColor(0, 0, 255)); };
    return answers;
}

// Each test runs with the Graph visual and the CPU Info general plug-in installed and a started
// editor session; main and dlg point at windows the session owns, and the helpers below drive dlg
// only while Run has it on screen.
class Preferences : public ::testing::Test {
protected:
    // The user's default-value files outlive a test; every test (and the
    // other tests of this program) starts without them.
    static void RemoveUserFiles() {
        // remove_all with an error_code neither throws when the entry is absent nor stops at a
        // folder, which matters after the last test puts a folder where the visual file belongs.
        for (const char* name : {nv::kDVGeneralFileName, nv::kDVVisualFileName, nv::kDVFormFileName}) {
            std::error_code ec;
            fs::remove_all(nv::UserFolder(nv::TUserFolder::Config) / name, ec);
        }
    }
    // Without this, defaults typed here or the folder left by the unwritable-file test would feed
    // the next editor that starts.
    void TearDown() override { RemoveUserFiles(); }
    void SetUp() override {
        RemoveUserFiles();
        // The tree paths used below name these plug-ins by their display names, Graph under Visual
        // and CPU Info under General.
        graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        ASSERT_TRUE(graph->ok() && cpu->ok()) << "the delivered plug-ins must be built beside the tests";
        ASSERT_TRUE(session.Start());
        main = &session.Windows().veMain();
        dlg = &session.Windows().PrefDlg();
        // Choose and FindNode look nodes up in this tree, so no test can reach a page without it.
        ASSERT_TRUE(dlg->DefaultValueTreeBuilt());
    }

    // File -> Preferences; `edits` runs while the dialog is up, then Close.
    void Run(const std::function<void()>& edits) {
        // Set only from the timer's callback, which can fire only once trigger() runs the dialog's
        // event loop; it records whether the dialog was actually visible then.
        bool ran = false;
        QTimer timer;  // goes with this call, so a dialog that never shows leaves nothing behind
        timer.setSingleShot(true);
        // dlg is the context object, so the connection goes with the dialog; the Close click is
        // what lets trigger() return.
        QObject::connect(&timer, &QTimer::timeout, dlg, [&] {
            ran = dlg->isVisible();
            edits();
            dlg->btnClose->click();
        });
        // Started before trigger(), which does not return until the dialog is closed; a zero
        // interval fires at the first pass of that loop.
        timer.start(0);
        main->Preferences1->trigger();
        // An ASSERT here returns from Run only, so the calling test goes on and fails its own
        // checks as well.
        ASSERT_TRUE(ran) << "the dialog was not shown";
        ASSERT_FALSE(dlg->isVisible());
    }
    void Choose(const QString& path) {
        // Paths are tree captions joined by slashes, as in Default Values/Visual/Graph; making the
        // node current is what switches PageControl1 to its page.
        QTreeWidgetItem* node = dlg->FindNode(path);
        ASSERT_NE(node, nullptr) << path.toStdString();
        dlg->TreeView1->setCurrentItem(node);
    }
    // Finds a defaults grid row by the name in column 0, or -1 when the open page lists no such
    // name.
    int Row(const QString& name) const {
        for (int row = 0; row < dlg->listDefaults->rowCount(); ++row)
            if (dlg->listDefaults->item(row, 0)->text() == name) return row;
        return -1;
    }
    // Types into a value cell and presses Enter.
    void Type(int row, const QString& text) {
        QTableWidget* grid = dlg->listDefaults;
        // Key clicks go to the focus widget, so the dialog must be the active window before F2
        // opens the cell editor, which QApplication::focusWidget() then returns.
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        grid->setFocus();
        grid->setCurrentCell(row, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid) << "no cell editor opened";
        // Selecting the old text lets the typed value replace it rather than join it.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the committed value reach the dialog's handlers before the caller reads the cell or
        // the editor's defaults.
        QApplication::processEvents();
    }
    // Types key by key instead of setText, so the field's own input checks apply: typing abc into
    // a spacing field leaves its old 10 in place and still selected.
    static void TypeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Reads the options back from storage, not from the running session, so a check sees what
    // Close actually persisted.
    static nv::TOptions Stored() {
        nv::TOptions stored;
        nv::LoadOptions(stored);
        return stored;
    }
    static QString UserFile(const char* name) {
        return QString::fromStdString((nv::UserFolder(nv::TUserFolder::Config) / name).string());
    }
    std::string Param(nv::TEdRawNode& node, const std::string& name) const {
        const auto* block = static_cast<const nv::TEdParameterBlockNode*>(nv::TDocumentEdit::ParametersOf(node));
        const nv::TEdParameterNode* p = block ? block->FindParameter(name) : nullptr;
        return p ? p->FValue : "<none>";
    }

    EditorSession session;
    std::optional<Installed> graph, cpu;
    nvui::TveMain* main = nullptr;
    nvui::TPrefDlg* dlg = nullptr;
};

TEST_F(Preferences, TheTreeReachesEveryPageAndListsThePlugins) {
    Run([&] {
        EXPECT_EQ(dlg->PageControl1->currentIndex(), 0);
        // Several nodes share a page: Default Values and its General node both show page 2, and a
        // visual plug-in node and the Form node both show page 7, the defaults grid.
        const std::pair<const char*, int> pages[] = {{"Files", 1},
                                                     {"Default Values", 2},
                                                     {"Default Values/General", 2},
                                                     {"Object Inspector", 4},
                                                     {"Grid", 5},
                                                     {"Tool Windows", 6},
                                                     {"Default Values/Visual/Graph", 7},
                                                     {"Default Values/Form", 7}};
        for (const auto& [path, page] : pages) {
            Choose(QString::fromLatin1(path));
            EXPECT_EQ(dlg->PageControl1->currentIndex(), page) << path;
        }
        // The loop ends on Default Values/Form, so the title, group box and grid below describe
        // the form defaults, for which there is no sensor to pick.
        EXPECT_EQ(dlg->lblDefaultsTitle->text(), "Form [Default Values]");
        EXPECT_EQ(dlg->gbDefaults->title(), "Set Default Values For Forms");
        EXPECT_FALSE(dlg->cbSensor->isEnabled());
        EXPECT_EQ(dlg->listDefaults->rowCount(), 7);
        EXPECT_EQ(dlg->listDefaults->item(0, 0)->text(), "Alpha");  // sorted by name

        Choose(QStringLiteral("Default Values/General/CPU Info"));
        EXPECT_EQ(dlg->lblDefaultsTitle->text(), "CPU Info [General]");
        EXPECT_EQ(dlg->gbDefaults->title(), "Set Default Values For This Sensor");
        EXPECT_TRUE(dlg->cbSensor->isEnabled());

        // A general plug-in the editor has no descriptions for lists nothing.
        auto* stranger = new QTreeWidgetItem(dlg->FindNode(QStringLiteral("Default Values/General")),
                                             QStringList(QStringLiteral("Stranger")));
        stranger->setData(0, Qt::UserRole + 1, 7);
        dlg->TreeView1->setCurrentItem(stranger);
        EXPECT_EQ(dlg->cbSensor->count(), 0);
        EXPECT_FALSE(dlg->cbSensor->isEnabled());
        EXPECT_FALSE(dlg->listDefaults->isEnabled());
        EXPECT_EQ(dlg->listDefaults->rowCount(), 0);
        // Removed before Close so the tree holds only the nodes the dialog built.
        delete stranger;
    });
    // gtest streams the message only on failure, when asked is non-empty, so front() is never read
    // from an empty list.
    EXPECT_TRUE(session.asked.empty()) << session.asked.front().text;
}

TEST_F(Preferences, GridAndInspectorPagesRedrawTheBackdropAndTheRows) {
    // A reference taken before Run, so the checks after Close see the picture as redrawn with the
    // new grid.
    const nv::TPixelBuffer& picture = main->DesktopImage()->Picture();
    ASSERT_GT(picture.Width, 100);
    ASSERT_GT(picture.Height, 100);
    const uint32_t blue = nv::ColorToArgb(nv::clBlue);
    nvui::ScopedValueDialogAnswers answers(PickBlue());
    Run([&] {
        Choose(QStringLiteral("Grid"));
        // grids[0] drives the desktop backdrop and grids[1] the form grid, as the stored fields
        // checked after Close show.
        auto& background = dlg->grids[0];
        TypeInto(background.SpacingX, QStringLiteral("37"));
        TypeInto(background.SpacingY, QStringLiteral("41"));
        // Lines switches the backdrop from dots to lines (ShowDot is false afterwards); the swatch
        // opens the colour dialog, which PickBlue answers.
        background.Lines->click();
        background.Swatch->click();
        auto& form = dlg->grids[1];
        TypeInto(form.SpacingY, QStringLiteral("abc"));
        EXPECT_EQ(form.SpacingY->text(), "10");
        EXPECT_EQ(form.SpacingY->selectedText(), "10");
        // An emptied field takes back its previous 10 instead of keeping no value.
        form.SpacingX->setText(QString());
        EXPECT_EQ(form.SpacingX->text(), "10");
        form.SnapToGrid->setChecked(false);

        Choose(QStringLiteral("Object Inspector"));
        dlg->findChild<QPushButton*>(QStringLiteral("btnOIColor00"))->click();  // required text
        EXPECT_EQ(dlg->oiSamples[0]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_NE(dlg->oiSamples[1]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    });
    // Lines every 37 pixels across and 41 down, in the chosen blue.
    EXPECT_EQ(picture.At(37, 5), blue);
    // x = 37 and 74 are multiples of the 37 spacing and so lie on vertical lines; x = 20 and 36
    // fall between them, and y = 41 is on the first horizontal line of the 41 spacing.
    EXPECT_EQ(picture.At(74, 7), blue);
    EXPECT_EQ(picture.At(5, 41), blue);
    EXPECT_NE(picture.At(20, 5), blue);
    EXPECT_NE(picture.At(36, 5), blue);

    const nv::TOptions stored = Stored();
    EXPECT_EQ(stored.Visual.GridSpacingX, 37);
    EXPECT_EQ(stored.Visual.GridSpacingY, 41);
    EXPECT_FALSE(stored.Visual.ShowDot);
    EXPECT_EQ(stored.Visual.GridColor, nv::clBlue);
    EXPECT_EQ(stored.Visual.FormPanelOptions.GridSpacingY, 10);
    EXPECT_FALSE(stored.Visual.FormPanelOptions.SnapToGrid);
    EXPECT_EQ(stored.OI.RequiredFontColor, nv::clBlue);
    // Storage and the running session agree, so the changes took effect as well as being saved.
    EXPECT_EQ(stored, main->Session().Options());

    // A required row of the inspector takes the new colour.
    nvui::TveInspector& oi = session.Windows().veInspector();
    nv::TEdFormNode* form = nullptr;
    // A form is added and selected so the inspector has rows; Name is one of its required rows,
    // and its foreground role carries the new colour.
    ASSERT_TRUE(nvui::RunGuarded([&] { form = main->AddForm(); }));
    ASSERT_NE(form, nullptr);
    main->Selection().Select(*form);
    const int row = oi.RowOf(QStringLiteral("Name"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(oi.listProps->item(row, 0)->data(nvui::kRoleForeground).value<QColor>(), QColor(0, 0, 255));
}

TEST_F(Preferences, FilesPageSetsIndentRecentListCaptionAndFolder) {
    nv::TRecentList& recent = main->RecentList();
    // Room for five, three added: the recent menu starts with three entries so a shorter limit has
    // something to trim.
    recent.SetMaximumLength(5);
    for (const char* path : {"/x/a.nml", "/x/b.nml", "/x/c.nml"}) recent.Add(path);
    recent.Save();
    recent.RebuildMenu();
    ASSERT_EQ(main->Reopen1->actions().size(), 3);

    Run([&] {
        Choose(QStringLiteral("Files"));
        // Index 3 is 4 Spaces; the saved file below is checked for four-space indentation and for
        // no two-space lines.
        dlg->cbIndent->setCurrentIndex(3);
        EXPECT_EQ(dlg->cbIndent->currentText(), "4 Spaces");
        // As the counts after Close show, index 2 leaves two recent entries and index 0 none;
        // index 1 of the caption combo puts the full path in the window title.
        dlg->cbRecent->setCurrentIndex(2);
        dlg->cbCaption->setCurrentIndex(1);
        dlg->edDefaultFolder->setText(QStringLiteral("/home/me/Layouts"));
    });
    EXPECT_EQ(recent.Count(), 2);
    EXPECT_EQ(main->Reopen1->actions().size(), 2);
    EXPECT_EQ(Stored().Files.DefaultFolder, "/home/me/Layouts/");

    nvtest::TempDir dir;
    const QString saved = QString::fromStdString((dir.path() / "four.nml").string());
    session.fileAnswers = {saved};
    ASSERT_TRUE(nvui::RunGuarded([&] { main->SaveDocument(true); }));
    const QString text = QString::fromUtf8(ReadFile(saved));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\n    <\\w"))));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\n  <\\w"))));
    EXPECT_TRUE(main->windowTitle().contains(saved)) << main->windowTitle().toStdString();

    Run([&] { dlg->cbRecent->setCurrentIndex(0); });
    EXPECT_EQ(recent.Count(), 0);
    EXPECT_TRUE(main->Reopen1->actions().isEmpty());
    EXPECT_FALSE(main->Reopen1->menuAction()->isVisible());
    // A fresh list with a larger limit, loaded from storage, is still empty: the cleared list was
    // saved, not only trimmed in memory.
    nv::TRecentList reloaded;
    reloaded.SetMaximumLength(10);
    reloaded.Load();
    EXPECT_EQ(reloaded.Count(), 0);
}

TEST_F(Preferences, ADefaultValueSetHereIsWhatANewGraphGets) {
    nvui::ScopedValueDialogAnswers answers(PickBlue());
    Run([&] {
        Choose(QStringLiteral("Default Values/Visual/Graph"));
        EXPECT_EQ(dlg->lblDefaultsTitle->text(), "Graph [Visual]");
        const int row = Row(QStringLiteral("Color"));
        ASSERT_GE(row, 0);
        // The ellipsis opens the colour dialog, whose PickBlue answer the cell shows as the colour
        // name clBlue.
        dlg->EllipsisRow(row);
        EXPECT_EQ(dlg->listDefaults->item(row, 1)->text(), "clBlue");
        Type(Row(QStringLiteral("Max")), QStringLiteral("250"));
    });
    // A new document, a form and then a Graph: the visual should carry both defaults set in the
    // dialog.
    ASSERT_TRUE(main->NewDocument());
    nv::TEdVisualNode* added = nullptr;
    ASSERT_TRUE(nvui::RunGuarded([&] {
        main->AddForm();
        added = main->Commands().AddVisual("Graph");
    }));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Param(*added, "Color"), "clBlue");
    EXPECT_EQ(Param(*added, "Max"), "250");
    const QByteArray file = ReadFile(UserFile(nv::kDVVisualFileName));
    // The visual defaults file writes each parameter on its own line, two spaces in and ended by
    // CR LF.
    EXPECT_TRUE(file.contains("  <parameter name=\"Color\" value=\"clBlue\"/>\r\n")) << file.toStdString();
}

TEST_F(Preferences, RangedDefaultsAreClampedAndStoredForForms) {
    // Typed in order into one cell: 300 comes back as 255, both x and 7 as 20 (x although the cell
    // held 255 just before), and 128 unchanged; the last value is what the file keeps.
    const std::pair<const char*, const char*> cases[] = {{"300", "255"}, {"x", "20"}, {"7", "20"}, {"128", "128"}};
    Run([&] {
        Choose(QStringLiteral("Default Values/Form"));
        const int row = Row(QStringLiteral("Alpha"));
        ASSERT_GE(row, 0);
        for (const auto& [typed, stored] : cases) {
            Type(row, QString::fromLatin1(typed));
            EXPECT_EQ(dlg->listDefaults->item(row, 1)->text(), stored) << typed;
            EXPECT_EQ(main->FormEditorSupport().GetDefault("Alpha"), stored) << typed;
        }
    });
    EXPECT_TRUE(ReadFile(UserFile(nv::kDVFormFileName)).contains("<parameter name=\"Alpha\" value=\"128\"/>"));
}

TEST_F(Preferences, ExceptingEveryWindowTurnsAutomaticRollUpOff) {
    nvui::TToolWindow* windows[4] = {&session.Windows().SnipWin(), &session.Windows().veInspector(),
                                     &session.Windows().vePlugin(), &session.Windows().VariableWin()};
    // All four are shown first so the roll-up applied at Close has windows to act on.
    for (nvui::TToolWindow* window : windows) window->show();
    Run([&] {
        Choose(QStringLiteral("Tool Windows"));
        // The exception boxes stay disabled until automatic roll-up is on.
        EXPECT_FALSE(dlg->cbExcept[0]->isEnabled());
        dlg->cbAutoRollUp->click();
        EXPECT_TRUE(dlg->cbExcept[0]->isEnabled());
        dlg->cbExcept[1]->click();  // the inspector stays down
        dlg->cbSnapPalette->click();
    });
    EXPECT_TRUE(Stored().ToolWindows.AutoRollUp);
    EXPECT_FALSE(Stored().ToolWindows.Snapping.Palette);
    EXPECT_EQ(session.Windows().vePlugin().SnapTag(), 0);
    // Only the inspector, index 1 of windows and excepted by cbExcept[1], stays down.
    const bool down[4] = {false, true, false, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(windows[i]->RolledDown(), down[i]) << i;

    Run([&] {
        // Box 1 is still checked from the first Run, so this clicks 0, 2 and 3; once every window
        // is excepted the dialog turns automatic roll-up off and clears all four, as the checks
        // below expect.
        for (QCheckBox* box : dlg->cbExcept)
            if (!box->isChecked()) box->click();
        for (QCheckBox* box : dlg->cbExcept) EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(dlg->cbAutoRollUp->isChecked());
        EXPECT_FALSE(dlg->cbExcept[0]->isEnabled());
    });
    const nv::TOptions stored = Stored();
    EXPECT_FALSE(stored.ToolWindows.AutoRollUp);
    EXPECT_EQ(stored.ToolWindows.ARUExcept, nv::TARUExcept{});
    for (nvui::TToolWindow* window : windows) EXPECT_TRUE(window->RolledDown());
}

TEST_F(Preferences, ClosingWithoutChangesRewritesTheSameBytes) {
    // Something of every kind first, so each file has content to keep.
    Run([&] {
        Choose(QStringLiteral("Default Values/Form"));
        Type(Row(QStringLiteral("Alpha")), QStringLiteral("99"));
        Choose(QStringLiteral("Default Values/General/CPU Info"));
        ASSERT_GT(dlg->listDefaults->rowCount(), 0);
        Type(0, QStringLiteral("3"));
        Choose(QStringLiteral("Default Values/Visual/Graph"));
        Type(Row(QStringLiteral("Length")), QStringLiteral("44"));
        Choose(QStringLiteral("Object Inspector"));
        // Index 7 gives an indent of eight spaces, as the check after this Run shows.
        dlg->cbIndent->setCurrentIndex(7);
    });
    const char* names[3] = {nv::kDVGeneralFileName, nv::kDVVisualFileName, nv::kDVFormFileName};
    QByteArray before[3];
    // Dating the files a day back lets the second Close show that it wrote them even though their
    // bytes come out the same.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (int i = 0; i < 3; ++i) {
        before[i] = ReadFile(UserFile(names[i]));
        ASSERT_TRUE(before[i].contains("<parameter")) << names[i];
        fs::last_write_time(UserFile(names[i]).toStdString(), old);
    }
    const nv::TOptions options = Stored();
    ASSERT_EQ(options.Files.NMLIndent, std::string(8, ' '));

    Run([&] {
        for (const char* path : {"Grid", "Files", "Object Inspector", "Tool Windows", "Default Values/Form",
                                 "Default Values/General/CPU Info", "Default Values/Visual/Graph"})
            Choose(QString::fromLatin1(path));
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(fs::last_write_time(UserFile(names[i]).toStdString()), old) << names[i] << " was not written";
        EXPECT_EQ(ReadFile(UserFile(names[i])), before[i]) << names[i];
    }
    EXPECT_EQ(Stored(), options);
    EXPECT_TRUE(session.asked.empty()) << session.asked.front().text;
}

TEST_F(Preferences, AFileThatCannotBeWrittenIsToldOnceAndTheOptionsStay) {
    // A folder where the file should be: no user, not even root, writes it.
    fs::create_directories(UserFile(nv::kDVVisualFileName).toStdString());
    // Close writes the default-value files even without changes, as the test above shows; here the
    // visual one fails on the folder in its place.
    Run([&] { TypeInto(dlg->grids[0].SpacingX, QStringLiteral("33")); });
    // Exactly one message, naming the file; the spacing is still stored and applied to the
    // desktop.
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_NE(session.asked[0].text.find(nv::kDVVisualFileName), std::string::npos) << session.asked[0].text;
    EXPECT_EQ(Stored().Visual.GridSpacingX, 33);
    EXPECT_EQ(main->DesktopImage()->GridSpaceX(), 33);
}

}  // namespace
