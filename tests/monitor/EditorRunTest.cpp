// The editor's Tools -> "Run on Desktop" (F9): a modified layout asks to be
// saved first (Cancel runs nothing), an untitled one asks for a name, then
// the monitor found beside the editor plays the file.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <nvmonitor/InstanceChannel.h>

#include "EditorFixture.h"
#include "MonitorFixture.h"
#include "nvdoc/Nodes.h"
#include "nvui/mainwindow/MainWindow.h"

namespace {

using nvui::MsgAnswer;

// Asks the monitor of the layout to end; true when one played it. The
// monitor takes no request once it was asked to end.
bool QuitMonitorOf(const QString& layout, int waitMs) {
    const QString name = nvmon::InstanceName(QFileInfo(layout).canonicalFilePath());
    return QTest::qWaitFor(
        [&] { return nvmon::SendRequest(name, nvmon::TRequest::Quit) == nvmon::TSendResult::Done; }, waitMs);
}

TEST(RunOnDesktop, SavesFirstThenTheMonitorBesideTheEditorPlaysTheFile) {
    nvuitest::EditorSession session;
    ASSERT_TRUE(session.Start());
    nvtest::TempDir folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    montest::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.str());
    montest::ScopedEnv config("XDG_CONFIG_HOME", (folder.path() / "config").string());
    // The tests' program lies outside bin/: the monitor is found on the path.
    montest::ScopedEnv path("PATH", nvtest::binDir().string() + ":" + std::getenv("PATH"));
    nvui::TveMain& main = session.Windows().veMain();

    QAction* run = main.actionRunOnDesktop;
    ASSERT_TRUE(run);
    EXPECT_EQ(run->objectName(), QStringLiteral("actionRunOnDesktop"));
    EXPECT_EQ(run->text(), QStringLiteral("Run on Desktop"));
    EXPECT_EQ(run->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_FALSE(run->icon().isNull());
    EXPECT_TRUE(main.Tools1->actions().contains(run));
    QWidget* button = main.ToolBar1->widgetForAction(run);
    ASSERT_TRUE(button);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Run on Desktop"));

    // Untitled: the save dialog; cancelled, nothing runs.
    main.actionRunOnDesktop->trigger();
    EXPECT_EQ(session.fileDialogTitles, QStringList{QStringLiteral("Save Config File ...")});
    EXPECT_TRUE(main.CurrentFile().isEmpty());

    const QString file = QString::fromStdString((folder.path() / "desk.nml").string());
    session.fileAnswers = {file};
    ASSERT_NE(main.Tree()->GetDisplayNode()->AddForm(10, 10), nullptr);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F9);
    EXPECT_EQ(main.CurrentFile(), file);
    EXPECT_FALSE(main.Tree()->Modified());
    EXPECT_TRUE(QuitMonitorOf(file, 60000)) << "the monitor plays the saved file";

    // Modified again: the save question; Cancel runs nothing and saves nothing.
    ASSERT_NE(main.Tree()->GetDisplayNode()->AddForm(300, 10), nullptr);
    session.asked.clear();
    session.answers = {MsgAnswer::Cancel};
    main.actionRunOnDesktop->trigger();
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].text, "Configuration has been changed, Save ?");
    EXPECT_TRUE(main.Tree()->Modified());
    EXPECT_FALSE(QuitMonitorOf(file, 2000));

    // Yes: saved, and played.
    session.answers = {MsgAnswer::Yes};
    main.actionRunOnDesktop->trigger();
    EXPECT_FALSE(main.Tree()->Modified());
    EXPECT_TRUE(QuitMonitorOf(file, 60000));
}

}  // namespace
