// File commands: new, open, import, save, the save question and the recent list.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <sstream>

#include "EditorFixture.h"
#include "nvdoc/Nodes.h"
#include "nvoptions/Options.hpp"
#include "nvplatform/Registry.hpp"
#include "nvui/mainwindow/MainWindow.h"

namespace {

using nvui::MsgAnswer;
using nvuitest::EditorSession;
using TOpenMode = nvui::TveMain::TOpenMode;

// Builds the path of a file in the fixtures' ui folder.
QString fixture(const char* name) {
    return QString::fromStdString((nvtest::fixturesDir() / "ui" / name).string());
}

// Binary mode keeps the CRLF endings intact; a missing file gives an empty string.
std::string readBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Counts only the display node's children of form type; a missing display node gives 0.
int formCount(nvui::TveMain& main) {
    nv::TedDisplayNode* display = main.Tree()->GetDisplayNode();
    int forms = 0;
    for (int i = 0; display && i < display->ChildCount(); ++i)
        forms += display->GetChild(i)->NodeType() == nv::ntForm ? 1 : 0;
    return forms;
}

void modify(nvui::TveMain& main) {
    // Adding a form marks the tree modified. A failed ASSERT here ends only this helper, and the
    // calling test goes on.
    ASSERT_NE(main.Tree()->GetDisplayNode()->AddForm(10, 10), nullptr);
    ASSERT_TRUE(main.Tree()->Modified());
}

TEST(FileCommands, StartsWithANewUntitledDocument) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    ASSERT_NE(main.Tree(), nullptr);
    EXPECT_FALSE(main.Tree()->Modified());
    EXPECT_FALSE(main.actionSave->isEnabled());
    EXPECT_EQ(main.windowTitle(), "Vorlett Ed :: Untitled");
    EXPECT_EQ(main.Selection().Primary(), main.Tree()->Root());
    EXPECT_EQ(main.Tree()->GetXML(), "<nml version=\"1.4\">\r\n  <display>\r\n  </display>\r\n</nml>\r\n");
    modify(main);
    EXPECT_TRUE(main.actionSave->isEnabled());
}

TEST(FileCommands, SaveUntitledAsksForANameAndAddsTheExtension) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    nvtest::TempDir folder;
    // The chosen name keeps its .txt, and .nml is appended after it, which gives foo.txt.nml.
    const QString chosen = QString::fromStdString((folder.path() / "foo.txt").string());
    session.fileAnswers = {chosen};
    modify(main);
    main.actionSave->trigger();  // Ctrl+S on an untitled document asks
    EXPECT_EQ(session.fileDialogTitles, QStringList{"Save Config File ..."});
    EXPECT_EQ(main.CurrentFile(), chosen + ".nml");
    EXPECT_EQ(main.windowTitle(), "Vorlett Ed :: foo.txt.nml");
    EXPECT_FALSE(main.Tree()->Modified());
    EXPECT_FALSE(main.actionSave->isEnabled());
    EXPECT_EQ(readBytes(chosen + ".nml"), main.Tree()->GetXML());
    ASSERT_EQ(main.RecentList().Count(), 1);
    EXPECT_EQ(main.RecentList().Entries()[0].Path, chosen.toStdString());

    // Named now: Save writes without asking.
    modify(main);
    main.actionSave->trigger();
    // The count of dialog titles stays at 1, which shows that no second dialog was asked.
    EXPECT_EQ(session.fileDialogTitles.size(), 1);
    EXPECT_EQ(readBytes(chosen + ".nml"), main.Tree()->GetXML());
}

// The Save dialog of an untitled layout opens in the options' default
// folder, else in the user's home folder: never in the folder the editor
// happened to be started from.
TEST(FileCommands, TheSaveDialogStartsInTheDefaultFolderOrAtHome) {
    // Starting in startedIn lets the test tell the current folder apart from home and from the
    // default folder.
    nvtest::TempDir startedIn, defaultFolder;
    // The destructor restores the current folder and clears the default folder even when an ASSERT
    // ends the test early.
    struct Back {
        QString folder = QDir::currentPath();
        ~Back() {
            QDir::setCurrent(folder);
            nv::Options().Files.DefaultFolder.clear();
        }
    } back;
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(startedIn.str())));
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    const struct {
        const char* what;
        std::string folder;
        QString startsIn;
    } cases[] = {
        {"no default folder", "", QDir::homePath()},
        {"a default folder", defaultFolder.str(), QString::fromStdString(defaultFolder.str())},
        {"a default folder that is gone", (defaultFolder.path() / "gone").string(), QDir::homePath()},
    };
    for (const auto& c : cases) {
        nv::Options().Files.DefaultFolder = c.folder;
        // fileAnswers stays empty, so each dialog records its folder and is cancelled; the
        // document stays modified from case to case.
        session.fileDialogFolders.clear();
        modify(main);
        main.actionSave->trigger();  // untitled: the dialog asks, and is cancelled
        ASSERT_EQ(session.fileDialogFolders.size(), 1) << c.what;
        EXPECT_EQ(session.fileDialogFolders.front(), c.startsIn) << c.what;
        // Checks that the dialog never starts in the folder the editor was started from.
        EXPECT_NE(session.fileDialogFolders.front(), QDir::currentPath()) << c.what;
    }
}

TEST(FileCommands, SaveQuestionOnNew) {
    struct Case {
        MsgAnswer answer;
        bool dialogAnswered;
        bool replaced;
        bool saved;
    } cases[] = {
        {MsgAnswer::Cancel, false, false, false},
        {MsgAnswer::No, false, true, false},
        {MsgAnswer::Yes, true, true, true},
        {MsgAnswer::Yes, false, false, false},  // the save dialog cancelled: nothing is lost
    };
    for (const Case& c : cases) {
        EditorSession session;
        ASSERT_TRUE(session.Start());
        nvui::TveMain& main = session.Windows().veMain();
        nvtest::TempDir folder;
        const QString target = QString::fromStdString((folder.path() / "kept.nml").string());
        modify(main);
        session.answers = {c.answer};
        if (c.dialogAnswered) session.fileAnswers = {target};
        session.NewProject();
        // The two Yes cases differ only in the last digit of the trace.
        SCOPED_TRACE(int(c.answer) * 10 + c.dialogAnswered);
        ASSERT_EQ(session.asked.size(), 1u);
        EXPECT_EQ(session.asked[0].text, "Configuration has been changed, Save ?");
        EXPECT_EQ(session.asked[0].buttons, nvui::MsgButtons::YesNoCancel);
        // The single form is the one modify added; a replaced document has none.
        EXPECT_EQ(formCount(main), c.replaced ? 0 : 1);
        EXPECT_EQ(main.Tree()->Modified(), !c.replaced);
        EXPECT_EQ(QFile::exists(target), c.saved);
        if (c.saved) {
            EXPECT_NE(readBytes(target).find("<form"), std::string::npos);
        }
    }
}

TEST(FileCommands, SaveQuestionOnExit) {
    struct Case {
        MsgAnswer answer;
        bool ends;
    } cases[] = {{MsgAnswer::Cancel, false}, {MsgAnswer::No, true}, {MsgAnswer::Yes, true}};
    for (const Case& c : cases) {
        EditorSession session;
        ASSERT_TRUE(session.Start());
        nvui::TveMain& main = session.Windows().veMain();
        nvtest::TempDir folder;
        const QString target = QString::fromStdString((folder.path() / "exit.nml").string());
        // A file answer is queued in every case, but only the Yes answer reaches the save dialog.
        session.fileAnswers = {target};
        modify(main);
        // The spy counts applicationEnded emissions from this point on.
        QSignalSpy ended(&main, &nvui::TveMain::applicationEnded);
        session.answers = {c.answer};
        main.close();
        EXPECT_EQ(ended.count(), c.ends ? 1 : 0);
        EXPECT_EQ(main.Ended(), c.ends);
        EXPECT_EQ(QFile::exists(target), c.answer == MsgAnswer::Yes);
        EXPECT_EQ(main.Tree()->Modified(), c.answer != MsgAnswer::Yes);
        // Only Exit that goes through writes the layout.
        EXPECT_EQ(bool(nv::RegistryKey::open(HKEY_CURRENT_USER,
                                             "\\Software\\The Norvane Project\\Norvane2\\Editor\\Forms\\veMain")),
                  c.ends);
    }
}

TEST(FileCommands, OpenAskNothingWhenUnmodifiedAndMalformedKeepsTheDocument) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    ASSERT_TRUE(main.OpenFile(fixture("two-forms.nml"), TOpenMode::Open));
    EXPECT_TRUE(session.asked.empty());
    EXPECT_EQ(formCount(main), 2);
    EXPECT_EQ(main.windowTitle(), "Vorlett Ed :: two-forms.nml");
    EXPECT_FALSE(main.Tree()->Modified());

    // The tree pointer is compared, which shows that the same tree object survives the failed
    // load.
    const nv::TedNV2Tree* before = main.Tree();
    session.fileAnswers = {fixture("malformed.nml")};
    main.actionLoad->trigger();
    EXPECT_EQ(session.fileDialogTitles.last(), "Load NML Config ...");
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].kind, nvui::MsgKind::Error);
    // rfind with position 0 returning 0 is a prefix test.
    EXPECT_EQ(session.asked[0].text.rfind("Your NML config contains a syntax error.\r\n\r\n", 0), 0u);
    EXPECT_NE(session.asked[0].text.find("Loading Aborted."), std::string::npos);
    EXPECT_EQ(main.Tree(), before);
    EXPECT_EQ(formCount(main), 2);
    EXPECT_EQ(main.CurrentFile(), fixture("two-forms.nml"));

    // A file that is not there: nothing happens, nothing is said.
    EXPECT_FALSE(main.OpenFile(fixture("missing.nml"), TOpenMode::Open));
    // The count stays at 1: the missing file added no box.
    EXPECT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(main.Tree(), before);
}

TEST(FileCommands, ImportAppendsTheFormsAndKeepsTheName) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    ASSERT_TRUE(main.OpenFile(fixture("two-forms.nml"), TOpenMode::Open));
    // Importing the open file into itself appends its two forms, which makes four.
    session.fileAnswers = {fixture("two-forms.nml")};
    main.ImportNML1->trigger();
    EXPECT_EQ(session.fileDialogTitles.last(), "Import NML File into current Config ...");
    EXPECT_TRUE(session.asked.empty());
    EXPECT_EQ(formCount(main), 4);
    EXPECT_TRUE(main.Tree()->Modified());
    EXPECT_EQ(main.CurrentFile(), fixture("two-forms.nml"));

    // The import fails and reports one box, and the form count stays at four.
    EXPECT_FALSE(main.OpenFile(fixture("no-display.nml"), TOpenMode::Import));
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].text, "Could not find Display node in the import file. Nothing has been imported.");
    EXPECT_EQ(formCount(main), 4);
}

TEST(FileCommands, FailedWriteLeavesTheDocumentModified) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    nvtest::TempDir folder;
    const QString blocker = QString::fromStdString((folder.path() / "file").string());
    { std::ofstream(blocker.toStdString()) << "x"; }
    session.fileAnswers = {blocker + "/inside.nml"};  // a folder that is a file
    modify(main);
    main.SaveAs1->trigger();
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].kind, nvui::MsgKind::Error);
    // A prefix check on the error text.
    EXPECT_EQ(session.asked[0].text.rfind("Error: EFileError\r\nMessage: ", 0), 0u);
    EXPECT_TRUE(main.Tree()->Modified());
    EXPECT_TRUE(main.actionSave->isEnabled());
}

TEST(FileCommands, RecentListReopensAFile) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    nvtest::TempDir folder;
    const QString copy = QString::fromStdString((folder.path() / "copy.nml").string());
    ASSERT_TRUE(QFile::copy(fixture("two-forms.nml"), copy));
    ASSERT_TRUE(main.OpenFile(copy, TOpenMode::Open));
    // The new document pushes copy.nml into the recent list, which gives the Reopen menu one
    // entry.
    ASSERT_TRUE(main.NewDocument());  // copy.nml moves into the recent list
    ASSERT_EQ(main.Reopen1->actions().size(), 1);
    EXPECT_TRUE(main.Reopen1->menuAction()->isVisible());
    main.Reopen1->actions()[0]->trigger();
    // The reopen may run from a queued event, so this polls for up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.CurrentFile() == copy; }, 2000));
    EXPECT_EQ(formCount(main), 2);
}

TEST(FileCommands, CancellingAReopenAtTheSaveQuestionKeepsTheRecentEntry) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    nvtest::TempDir folder;
    const QString copy = QString::fromStdString((folder.path() / "copy.nml").string());
    ASSERT_TRUE(QFile::copy(fixture("two-forms.nml"), copy));
    ASSERT_TRUE(main.OpenFile(copy, TOpenMode::Open));
    ASSERT_TRUE(main.NewDocument());
    modify(main);
    session.answers = {MsgAnswer::Cancel};
    ASSERT_EQ(main.Reopen1->actions().size(), 1);
    main.Reopen1->actions()[0]->trigger();
    // The wait ends when the save question is asked; the extra processEvents lets the cancelled
    // reopen finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.asked.empty(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(session.asked.back().text, "Configuration has been changed, Save ?");
    // An empty current file means the untitled document is still open.
    EXPECT_TRUE(main.CurrentFile().isEmpty());
    ASSERT_EQ(main.RecentList().Count(), 1);
    EXPECT_EQ(main.RecentList().Entries()[0].Path, copy.toStdString());
    EXPECT_EQ(main.Reopen1->actions().size(), 1);
}

TEST(PlugInManager, EnabledOnlyForAnExistingProgramAndEndsWithoutSavingOptions) {
    // There are three cases: no program value, a path that does not exist, and a program that
    // exists. Only the last one enables the command.
    for (const char* path : {"", "/no/such/manager", "/bin/true"}) {
        EditorSession session;
        if (*path) {
            nv::RegistryKey key = nv::RegistryKey::create(HKEY_CURRENT_USER, nv::kPlugInManagementKey);
            // The program path is written as the key's default, unnamed value.
            key.writeString("", path);
        }
        ASSERT_TRUE(session.Start());
        nvui::TveMain& main = session.Windows().veMain();
        const bool exists = std::string(path) == "/bin/true";
        EXPECT_EQ(main.PlugInManager1->isEnabled(), exists) << path;
        if (!exists) continue;
        QSignalSpy ended(&main, &nvui::TveMain::applicationEnded);
        main.PlugInManager1->trigger();
        EXPECT_EQ(ended.count(), 1);
        EXPECT_TRUE(session.asked.empty());
        // Ending through the manager writes the form layouts but not the options.
        EXPECT_TRUE(nv::RegistryKey::open(HKEY_CURRENT_USER, "\\Software\\The Norvane Project\\Norvane2\\Editor\\Forms"));
        EXPECT_FALSE(nv::RegistryKey::open(HKEY_CURRENT_USER, nv::kOptionsKey));
    }
}

TEST(FileCommands, LastConfigAtStartUp) {
    struct Case {
        const char* lastConfig;  // null: no value
        int forms;
        bool reported;
    } cases[] = {{"two-forms.nml", 2, false}, {nullptr, 0, false}, {"missing.nml", 0, true}, {"malformed.nml", 0, true}};
    for (const Case& c : cases) {
        EditorSession session;
        // Loading the last configuration at start-up is switched on in saved options before Start
        // reads them.
        nv::SetDefaultOptions(nv::Options());
        nv::Options().Files.LoadLastOnStartup = true;
        ASSERT_TRUE(nv::SaveOptions(nv::Options()));
        if (c.lastConfig) {
            nv::RegistryKey key = nv::RegistryKey::create(HKEY_CURRENT_USER, "\\Software\\The Norvane Project\\Norvane2");
            key.writeString("LastConfig", fixture(c.lastConfig).toStdString());
        }
        ASSERT_TRUE(session.Start());
        nvui::TveMain& main = session.Windows().veMain();
        ASSERT_NE(main.Tree(), nullptr) << (c.lastConfig ? c.lastConfig : "none");
        EXPECT_EQ(formCount(main), c.forms);
        EXPECT_EQ(session.asked.size(), c.reported ? 1u : 0u);
        // No splash screen remains after start-up.
        EXPECT_EQ(main.Splash(), nullptr);
    }
}

TEST(FileCommands, LayoutNamedOnTheCommandLineOpensAtStartUp) {
    struct Case {
        const char* layout;
        int forms;
        bool reported;
    } cases[] = {{"two-forms.nml", 2, false}, {"missing.nml", 0, true}, {"malformed.nml", 0, true}};
    for (const Case& c : cases) {
        EditorSession session;
        // The layout path follows /NOSPLASH as a second argument.
        ASSERT_TRUE(session.Start({QStringLiteral("/NOSPLASH"), fixture(c.layout)}));
        nvui::TveMain& main = session.Windows().veMain();
        EXPECT_EQ(formCount(main), c.forms) << c.layout;
        EXPECT_EQ(session.asked.size(), c.reported ? 1u : 0u) << c.layout;
        // Only a layout that loaded becomes the current file; every case with no forms is a failed
        // load.
        EXPECT_EQ(main.CurrentFile().isEmpty(), c.forms == 0) << c.layout;
    }
}

}  // namespace
