// Autosave and recovery: a modified layout is written to the recovery folder
// after the interval without touching the document; a save removes it; the
// option 0 switches it off; at start-up "Recover" gives back the autosave byte
// for byte, "Discard" removes it and "Later" keeps it; and an editor killed
// in the middle of an edit leaves its last autosave behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <nvoptions/Options.hpp>
#include <nvplatform/Registry.hpp>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/preferences/PrefDlg.h"
#include "nvui/recovery/Autosave.h"
#include "nvui/recovery/RecoveryDlg.h"
#include "nvui/recovery/RecoveryStore.h"

namespace nvuitest {
namespace {

namespace fs = std::filesystem;

// Reads the whole file unchanged; a file that does not exist reads as an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// An environment variable for the life of the object.
class ScopedEnv {
public:
    // name_ keeps the caller's pointer, so the name must outlive the object; every use here passes
    // a string literal.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was unset, so the destructor removes it instead of setting an empty
    // value.
    std::optional<std::string> previous_;
};

// Runs `act` on the recovery dialog once it shows (it is modal: the start-up
// that shows it waits for it). Keep the timer until the session goes.
std::unique_ptr<QTimer> WhenRecoveryShows(EditorSession& session, std::function<void(nvui::TRecoveryDlg&)> act) {
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, timer, [&session, timer, act] {
        // Polls every 10 ms from the event loop; ticks before the session has started, or before
        // the dialog is visible, do nothing.
        if (!session.Started()) return;
        nvui::TRecoveryDlg& dialog = session.Windows().RecoveryDlg();
        if (!dialog.isVisible()) return;
        // Stopped before act, so act runs once even when its button clicks spin nested loops that
        // would tick the timer again.
        timer->stop();
        act(dialog);
    });
    timer->start(10);
    return poll;
}

class Recovery : public ::testing::Test {
protected:
    // The same place the process test reaches through XDG_STATE_HOME: vorletted/recovery under the
    // state home.
    fs::path RecoveryFolder() const { return session.stateHome.path() / "vorletted" / "recovery"; }
    // The two-forms fixture as a layout of the test's own.
    fs::path CopyLayout(const char* name = "layout.nml") {
        // A copy in the test's own folder, so its bytes and times can change without touching the
        // fixture.
        const fs::path file = files.path() / name;
        fs::copy_file(nvtest::fixturesDir() / "ui" / "two-forms.nml", file);
        return file;
    }
    nvui::TveMain& Main() { return session.Windows().veMain(); }

    EditorSession session;
    nvtest::TempDir files;
};

TEST_F(Recovery, AutosaveWritesAfterTheIntervalAndASaveRemovesIt) {
    // One second, which the timer shows as an interval of 1000 ms; without the variable it is a
    // minute.
    ScopedEnv seconds("VORLETTED_AUTOSAVE_SECONDS", "1");
    const fs::path layout = CopyLayout();
    ASSERT_TRUE(session.Start({QStringLiteral("/NOSPLASH"), QString::fromStdString(layout.string())}));
    nvui::TveMain& main = Main();
    nvui::TAutosave& autosave = session.Windows().Autosave();
    const fs::path target = autosave.Store().FileFor(layout.string());
    EXPECT_EQ(target.parent_path(), RecoveryFolder());
    EXPECT_FALSE(autosave.Timer()->isActive()) << "nothing to keep while unmodified";

    ASSERT_NE(main.AddForm(), nullptr);
    ASSERT_TRUE(main.Tree()->Modified());
    // The undo depth before the autosave, to show the autosave adds no step.
    const size_t steps = main.Commands().History().Stack().Count();
    EXPECT_TRUE(autosave.Timer()->isActive());
    EXPECT_EQ(autosave.Timer()->interval(), 1000);
    EXPECT_FALSE(fs::exists(target)) << "written only once the interval has passed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(target); }, 5000));

    // The autosave holds the tree's file text, while the document stays modified and keeps its own
    // file name.
    EXPECT_EQ(ReadBytes(target), main.Tree()->GetFileText());
    EXPECT_TRUE(main.Tree()->Modified());
    EXPECT_EQ(main.CurrentFile().toStdString(), layout.string());
    EXPECT_EQ(main.Commands().History().Stack().Count(), steps);
    EXPECT_TRUE(session.asked.empty()) << session.asked.front().text;
    const std::vector<nvui::TRecoveryEntry> entries = autosave.Store().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Original, layout.string());

    // Saving removes the file and the store's entry and stops the timer until the next edit.
    ASSERT_TRUE(nvui::RunGuarded([&] { main.SaveDocument(false); }));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(autosave.Store().Entries().empty());
    EXPECT_FALSE(autosave.Timer()->isActive());
}

TEST_F(Recovery, TheIntervalIsAMinuteByDefaultAndZeroOnTheFilesPageSwitchesItOff) {
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = Main();
    nvui::TAutosave& autosave = session.Windows().Autosave();
    ASSERT_NE(main.AddForm(), nullptr);
    EXPECT_TRUE(autosave.Timer()->isActive());
    EXPECT_EQ(autosave.Timer()->interval(), 60 * 1000);

    nvui::TPrefDlg& preferences = session.Windows().PrefDlg();
    // Runs inside the modal loop that trigger() starts; a value of 0 shows as Off.
    QTimer::singleShot(0, &preferences, [&preferences] {
        preferences.seAutosave->setValue(0);
        EXPECT_EQ(preferences.seAutosave->text(), "Off");
        preferences.btnClose->click();
    });
    main.Preferences1->trigger();
    EXPECT_EQ(main.Session().Options().Files.AutosaveMinutes, 0u);
    // The zero reaches both the session's options and the stored registry value.
    EXPECT_EQ(nv::RegistryKey::open(HKEY_CURRENT_USER, nv::kOptionsKey).readDword("Files.AutosaveMinutes"), 0u);
    EXPECT_FALSE(autosave.Timer()->isActive());
    // With the interval at 0 a new edit does not start the timer.
    ASSERT_NE(main.AddForm(), nullptr);
    EXPECT_FALSE(autosave.Timer()->isActive());
}

TEST_F(Recovery, RecoverOpensTheAutosaveAsAModifiedLayoutThatSavesByteForByte) {
    const fs::path layout = CopyLayout();
    const fs::path gone = files.path() / "gone.nml";
    const fs::path saved = CopyLayout("saved-later.nml");
    // The file's bytes before any edit, to show Recover writes nothing by itself.
    const std::string original = ReadBytes(layout);
    // An edit of the layout, as an autosave holds it.
    ASSERT_TRUE(session.Start({QStringLiteral("/NOSPLASH"), QString::fromStdString(layout.string())}));
    // AddForm makes the tree text differ from the file, which is what the autosaves hold.
    ASSERT_NE(Main().AddForm(), nullptr);
    const std::string autosaved = Main().Tree()->GetFileText();
    ASSERT_NE(autosaved, original);

    // Three autosaves with the same text: for the layout, for a file that never existed, and for a
    // layout saved after its autosave.
    nvui::TRecoveryStore store(RecoveryFolder());
    store.Write(store.FileFor(layout.string()), layout.string(), autosaved);
    store.Write(store.FileFor(gone.string()), gone.string(), autosaved);
    store.Write(store.FileFor(saved.string()), saved.string(), autosaved);
    // The layout was saved after its autosave: nothing to offer there.
    fs::last_write_time(saved, fs::file_time_type::clock::now() + std::chrono::hours(1));
    fs::last_write_time(layout, fs::file_time_type::clock::now() - std::chrono::hours(1));

    std::vector<QString> offered;
    const auto poll = WhenRecoveryShows(session, [&](nvui::TRecoveryDlg& dialog) {
        for (int i = 0; i < dialog.lvRecovery->count(); ++i) offered.push_back(dialog.lvRecovery->item(i)->text());
        // The row is picked by its index in Entries(), so the list's rows and Entries() must be in
        // the same order.
        for (int i = 0; i < int(dialog.Entries().size()); ++i)
            if (dialog.Entries()[size_t(i)].Original == layout.string()) dialog.lvRecovery->setCurrentRow(i);
        dialog.btnRecover->click();
    });
    // Start again on the same session object, as a new run finding the three autosaves.
    ASSERT_TRUE(session.Start());  // a new run of the editor
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offered.empty() && !session.Windows().RecoveryDlg().isVisible(); }, 5000));
    ASSERT_EQ(offered.size(), 2u);
    for (const QString& line : offered) EXPECT_FALSE(line.contains(QStringLiteral("saved-later"))) << line.toStdString();

    nvui::TveMain& main = Main();
    EXPECT_EQ(main.CurrentFile().toStdString(), layout.string());
    EXPECT_EQ(main.windowTitle(), "Vorlett Ed :: layout.nml");
    EXPECT_TRUE(main.Tree()->Modified());
    EXPECT_TRUE(main.actionSave->isEnabled());
    EXPECT_EQ(ReadBytes(layout), original) << "recovering writes nothing until the user saves";
    // Undoing back to where the recovered layout started leaves it modified:
    // it is still not what the file holds.
    ASSERT_NE(main.AddForm(), nullptr);
    // Back to the recovered text, which still differs from the file on disk.
    main.Commands().History().Undo();
    EXPECT_TRUE(main.Tree()->Modified());

    ASSERT_TRUE(nvui::RunGuarded([&] { main.SaveDocument(false); }));
    // The save writes the autosaved bytes unchanged.
    EXPECT_EQ(ReadBytes(layout), autosaved);
    EXPECT_FALSE(fs::exists(store.FileFor(layout.string()))) << "the save removes the recovered autosave";
    EXPECT_TRUE(fs::exists(store.FileFor(gone.string()))) << "not chosen: kept for later";
}

TEST_F(Recovery, DiscardRemovesAnAutosaveAndLaterKeepsTheRest) {
    nvui::TRecoveryStore first(RecoveryFolder());
    // Both stores write for an untitled layout; FileFor gives each its own file, as the ASSERT_NE
    // checks.
    first.Write(first.FileFor(""), "", ReadBytes(nvtest::fixturesDir() / "ui" / "two-forms.nml"));
    nvui::TRecoveryStore second(RecoveryFolder());  // another editor's untitled layout
    QTest::qWait(5);
    second.Write(second.FileFor(""), "", ReadBytes(nvtest::fixturesDir() / "ui" / "form-at-100.nml"));
    ASSERT_NE(first.FileFor(""), second.FileFor(""));

    bool done = false;
    const auto poll = WhenRecoveryShows(session, [&](nvui::TRecoveryDlg& dialog) {
        EXPECT_EQ(dialog.lvRecovery->count(), 2);
        // Row 0 is the first store's entry: discarding it deletes that file.
        EXPECT_TRUE(dialog.lvRecovery->item(0)->text().startsWith(QStringLiteral("Untitled")));
        dialog.lvRecovery->setCurrentRow(0);
        dialog.btnDiscard->click();
        EXPECT_TRUE(dialog.isVisible()) << "one is left to decide on";
        EXPECT_EQ(dialog.lvRecovery->count(), 1);
        // Later closes the dialog and leaves the remaining autosave in place.
        dialog.btnLater->click();
        done = true;
    });
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_FALSE(fs::exists(first.FileFor("")));
    EXPECT_TRUE(fs::exists(second.FileFor("")));
    // Neither entry was recovered, so the editor starts untitled and unmodified.
    EXPECT_FALSE(Main().Tree()->Modified());
    EXPECT_EQ(Main().windowTitle(), "Vorlett Ed :: Untitled");
}

// The real program, killed while it holds a modified layout, leaves the text
// of its last autosave; a new editor recovers exactly that.
TEST(RecoveryProcess, AnEditorKilledWithSigkillLeavesItsLastAutosaveByteForByte) {
    nvtest::TempDir childHome;
    // Built over the child's state home, so Entries() lists what the child writes.
    const nvui::TRecoveryStore store(childHome.path() / "vorletted" / "recovery");
    // A layout left by an earlier run: the child recovers it (without a
    // person to answer) and so holds a modified, untitled layout.
    const std::string layoutText = ReadBytes(nvtest::fixturesDir() / "ui" / "two-forms.nml");
    const nvui::TRecoveryStore earlier(store.Folder());
    earlier.Write(earlier.FileFor(""), "", layoutText);
    std::string autosaved;
    {
        EditorSession session;  // the registry the child uses
        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Offscreen, and with state, config and data all under childHome.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(childHome.str()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString((childHome.path() / "config").string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((childHome.path() / "data").string()));
        environment.insert(QStringLiteral("VORLETTED_AUTOSAVE_SECONDS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("VORLETTED_RECOVERY"), QStringLiteral("recover"));
        editor.setProcessEnvironment(environment);
        // The child's error output goes to the test's own.
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QString::fromStdString((nvtest::binDir() / "vorletted").string()), {QStringLiteral("/NOSPLASH")});
        ASSERT_TRUE(editor.waitForStarted(10000));
        // Matched against each entry's Pid to tell the child's autosave from the earlier one.
        const long pid = long(editor.processId());
        // The child's own autosave replaces the one it recovered.
        std::vector<nvui::TRecoveryEntry> entries;
        const bool written = QTest::qWaitFor(
            [&] {
                entries = store.Entries();
                // One entry owned by the child: the earlier entry is gone and the child's autosave
                // is in its place.
                return entries.size() == 1 && entries[0].Pid == pid;
            },
            30000);
        ::kill(pid_t(pid), SIGKILL);
        ASSERT_TRUE(editor.waitForFinished(10000));
        ASSERT_TRUE(written) << "the child wrote no autosave of its own";
        EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(entries[0].Original, "");
        EXPECT_FALSE(fs::exists(earlier.FileFor(""))) << "the recovered autosave was taken over";
        // Text names the autosave file, read here before the session below starts.
        autosaved = ReadBytes(entries[0].Text);

        // The same text read here is what the child held.
        ASSERT_TRUE(session.Start());
        nvui::TveMain& main = session.Windows().veMain();
        // The untitled layout opened from the same text in this process gives the bytes the child
        // autosaved.
        ASSERT_TRUE(nvui::RunGuarded([&] { main.Session().OpenText(layoutText, ""); }));
        EXPECT_EQ(autosaved, main.Tree()->GetFileText());
    }

    // An editor started over the child's folder recovers it exactly.
    nvtest::TempDir files;
    const fs::path target = files.path() / "recovered.nml";
    EditorSession next;
    // Set before next.Start so the editor started below looks in the child's recovery folder;
    // declared after next, it is restored first.
    ScopedEnv state("XDG_STATE_HOME", childHome.str());
    const auto poll = WhenRecoveryShows(next, [](nvui::TRecoveryDlg& dialog) { dialog.btnRecover->click(); });
    ASSERT_TRUE(next.Start());
    // Recovery is done once the tree reports modified, as it does for a recovered layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.Windows().veMain().Tree()->Modified(); }, 5000));
    nvui::TveMain& recovered = next.Windows().veMain();
    EXPECT_EQ(recovered.windowTitle(), "Vorlett Ed :: Untitled");
    // An untitled layout asks for a file name, which fileAnswers supplies.
    next.fileAnswers = {QString::fromStdString(target.string())};
    ASSERT_TRUE(nvui::RunGuarded([&] { recovered.SaveDocument(false); }));
    EXPECT_EQ(ReadBytes(target), autosaved);
    // The save removes the recovered autosave, leaving the child's folder with no entries.
    EXPECT_TRUE(store.Entries().empty());
}

}  // namespace
}  // namespace nvuitest
