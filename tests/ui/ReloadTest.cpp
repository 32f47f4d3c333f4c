// Reload when the open layout's file changes on disk: an unmodified layout is
// read again (also after a program replaced the file by renaming a new one
// over it), keeping the selection and starting a new history; a modified one
// asks once, and No keeps the editor's version until the next change; a file
// that does not read keeps the layout; the editor's own saves go unnoticed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EditorFixture.h"
#include "nvdoc/Nodes.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/recovery/ReloadOnChange.h"

namespace nvuitest {
namespace {

namespace fs = std::filesystem;

// The two forms of the fixture with the second one ("Right") at `left`, and
// a third form when asked.
std::string Layout(int left, bool third = false) {
    std::ostringstream text;
    text << "<nml version=\"1.4\">\n<display>\n"
         << "<form name=\"Left\">\n<parameters>\n<left>20</left>\n<top>30</top>\n</parameters>\n</form>\n"
         << "<form name=\"Right\">\n<parameters>\n<left>" << left << "</left>\n<top>30</top>\n</parameters>\n</form>\n";
    if (third) text << "<form name=\"Third\">\n<parameters>\n<left>5</left>\n<top>300</top>\n</parameters>\n</form>\n";
    text << "</display>\n</nml>\n";
    return text.str();
}

// As editors and version-control tools save: a new file renamed over the old.
void ReplaceAtomically(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
    }
    fs::rename(temporary, file);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Reload : public ::testing::Test {
protected:
    void SetUp() override {
        file = files.path() / "watched.nml";
        ReplaceAtomically(file, Layout(400));
        ASSERT_TRUE(session.Start({QStringLiteral("/NOSPLASH"), QString::fromStdString(file.string())}));
        main = &session.Windows().veMain();
        ASSERT_EQ(main->CurrentFile().toStdString(), file.string());
        reloaded = std::make_unique<QSignalSpy>(&session.Windows().ReloadOnChange(), &nvui::TReloadOnChange::reloaded);
    }
    nv::TEdRawNode* Form(int index) { return main->Tree()->GetDisplayNode()->GetChild(index); }
    // Waits for a reload; false when none came.
    bool WaitForReload(int count) {
        return QTest::qWaitFor([&] { return reloaded->count() >= count; }, 5000);
    }
    // Gives a change that should go unnoticed the time a noticed one takes.
    void Settle() { QTest::qWait(600); }

    EditorSession session;
    nvtest::TempDir files;
    fs::path file;
    nvui::TveMain* main = nullptr;
    std::unique_ptr<QSignalSpy> reloaded;
};

TEST_F(Reload, AnUnmodifiedLayoutIsReadAgainAfterEachRenameKeepingTheSelection) {
    // A history to lose: an edit, saved.
    ASSERT_NE(main->AddForm(), nullptr);
    ASSERT_TRUE(nvui::RunGuarded([&] { main->SaveDocument(false); }));
    ASSERT_GT(main->Commands().History().Stack().Count(), 0u);
    main->Selection().Select(*Form(1));
    Settle();
    EXPECT_EQ(reloaded->count(), 0) << "the editor's own save is no change from outside";

    ReplaceAtomically(file, Layout(500));
    ASSERT_TRUE(WaitForReload(1));
    EXPECT_TRUE(Contains(main->Tree()->GetXML(), "<left>500</left>"));
    EXPECT_FALSE(main->Tree()->Modified());
    EXPECT_EQ(main->Commands().History().Stack().Count(), 0u);
    EXPECT_FALSE(main->actionUndo->isEnabled());
    ASSERT_EQ(main->Selection().Count(), 1);
    EXPECT_EQ(main->Selection().Items(0), Form(1));
    EXPECT_TRUE(Contains(Form(1)->GetXML(), "Right"));
    EXPECT_EQ(main->CurrentFile().toStdString(), file.string());
    EXPECT_TRUE(session.asked.empty()) << session.asked.front().text;

    // The watch follows the file that was renamed into place.
    ReplaceAtomically(file, Layout(600, true));
    ASSERT_TRUE(WaitForReload(2));
    EXPECT_TRUE(Contains(main->Tree()->GetXML(), "<left>600</left>"));
    EXPECT_TRUE(Contains(main->Tree()->GetXML(), "Third"));
    EXPECT_EQ(main->Selection().Items(0), Form(1));
}

TEST_F(Reload, AModifiedLayoutAsksOnceAndNoKeepsItUntilTheNextChange) {
    ASSERT_NE(main->AddForm(), nullptr);
    const std::string edited = main->Tree()->GetXML();

    ReplaceAtomically(file, Layout(500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.asked.empty(); }, 5000));
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].text, nvui::TReloadOnChange::kQuestion);
    EXPECT_EQ(session.asked[0].buttons, nvui::MsgButtons::YesNo);
    // The fixture answers No.
    EXPECT_EQ(main->Tree()->GetXML(), edited);
    EXPECT_TRUE(main->Tree()->Modified());
    Settle();
    EXPECT_EQ(session.asked.size(), 1u) << "no second question for the same change";
    EXPECT_EQ(reloaded->count(), 0);

    session.answers = {nvui::MsgAnswer::Yes};
    ReplaceAtomically(file, Layout(700));
    ASSERT_TRUE(WaitForReload(1));
    EXPECT_EQ(session.asked.size(), 2u);
    EXPECT_TRUE(Contains(main->Tree()->GetXML(), "<left>700</left>"));
    EXPECT_FALSE(main->Tree()->Modified());
}

TEST_F(Reload, AFileThatNoLongerReadsKeepsTheLayoutAndSaysWhereItFails) {
    const std::string before = main->Tree()->GetXML();
    ReplaceAtomically(file, "<nml version=\"1.4\">\n<display>\n<form name=\"Broken\">\n</display>\n</nml>\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->StatusPanel0->text().contains(QStringLiteral("does not read")); },
                                5000));
    const QString status = main->StatusPanel0->text();
    EXPECT_TRUE(status.contains(QStringLiteral("line 4")) && status.contains(QStringLiteral("column"))) << status.toStdString();
    EXPECT_EQ(main->Tree()->GetXML(), before);
    EXPECT_EQ(main->CurrentFile().toStdString(), file.string());
    EXPECT_EQ(reloaded->count(), 0);
    EXPECT_TRUE(session.asked.empty()) << session.asked.front().text;

    // Mended on disk, it reads again.
    ReplaceAtomically(file, Layout(800));
    ASSERT_TRUE(WaitForReload(1));
    EXPECT_TRUE(Contains(main->Tree()->GetXML(), "<left>800</left>"));
}

}  // namespace
}  // namespace nvuitest
