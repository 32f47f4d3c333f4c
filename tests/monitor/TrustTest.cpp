// Trust before commands: one question listing every command, the answer
// kept per canonical path and content, asked again when the file changed.
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include <nvmonitor/FormWindow.h>
#include <nvmonitor/TrustDialog.h>
#include <nvmonitor/TrustStore.h>

#include "MonitorFixture.h"

namespace montest {
namespace {

using TCommands = nvmon::TLayoutPlayer::TCommands;

class MonitorTrust : public MonitorTest {
protected:
    void ClickForm() {
        ASSERT_FALSE(app_->Player().Windows().empty());
        QTest::mouseClick(app_->Player().Windows().front(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    std::string WithCommands(const std::string& extra = {}) {
        return Layout(Form("Cmd", Place(0, 0, 100, 100),
                           Graph(50, 50, 40, 40, {}, Events("OnMouseRightDown", "Alt", "htop")),
                           Events("OnMouseLeftDown", "None", "xterm -e top") + extra));
    }
};

TEST_F(MonitorTrust, AskedOnceKeptAndAskedAgainAfterTheFileChanged) {
    const std::filesystem::path file = WriteLayout("trust.nml", WithCommands());
    StartMonitor(file);
    nvmon::TTrustDialog* question = app_->Player().TrustQuestion();
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(app_->Player().Commands(), TCommands::Asking);
    ASSERT_EQ(question->listCommands->count(), 2);
    EXPECT_EQ(question->listCommands->item(0)->text(),
              QStringLiteral("OnMouseRightDown, Alt, on the visual \"Graph\" on the form \"Cmd\": htop"));
    EXPECT_EQ(question->listCommands->item(1)->text(),
              QStringLiteral("OnMouseLeftDown, None, on the form \"Cmd\": xterm -e top"));
    EXPECT_FALSE(question->btnAllow->accessibleName().isEmpty());
    EXPECT_FALSE(question->btnBlock->accessibleName().isEmpty());
    EXPECT_FALSE(question->listCommands->accessibleName().isEmpty());
    // The layout plays meanwhile, its commands not yet.
    ClickForm();
    EXPECT_TRUE(launcher_.Starts.empty());
    // Ending the monitor with the question open is no answer: asked again.
    app_.reset();
    StartMonitor(file);
    question = app_->Player().TrustQuestion();
    ASSERT_TRUE(question);

    QTest::mouseClick(question->btnAllow, Qt::LeftButton);
    EXPECT_EQ(app_->Player().Commands(), TCommands::Allowed);
    EXPECT_FALSE(app_->Player().TrustQuestion());
    ClickForm();
    EXPECT_EQ(launcher_.Lines(), (std::vector<std::string>{"xterm -e top"}));

    // The next run of the program knows the answer for this content.
    app_.reset();
    StartMonitor(file);
    EXPECT_FALSE(app_->Player().TrustQuestion());
    EXPECT_EQ(app_->Player().Commands(), TCommands::Allowed);

    // Changed content, even by a comment: asked again; blocked, the commands
    // stay off, also across a reload of the same content.
    WriteLayout("trust.nml", WithCommands() + "<!-- changed -->\n");
    app_->Reload();
    question = app_->Player().TrustQuestion();
    ASSERT_TRUE(question);
    QTest::mouseClick(question->btnBlock, Qt::LeftButton);
    EXPECT_EQ(app_->Player().Commands(), TCommands::Blocked);
    launcher_.Starts.clear();
    ClickForm();
    app_->Reload();
    EXPECT_FALSE(app_->Player().TrustQuestion());
    ClickForm();
    EXPECT_TRUE(launcher_.Starts.empty());
}

TEST_F(MonitorTrust, ALayoutWithoutCommandsAsksNothingAndTheAnswerIsPerFile) {
    StartMonitor(WriteLayout("plain.nml", Layout(Form("P", Place(0, 0, 50, 50)))));
    EXPECT_FALSE(app_->Player().TrustQuestion());
    EXPECT_EQ(app_->Player().Commands(), TCommands::None);

    // The same content under another name is another layout.
    nvmon::TTrustStore store(home_.path() / "config" / "vorletted" / "trusted-layouts");
    const std::string text = WithCommands();
    const std::filesystem::path first = WriteLayout("first.nml", text);
    const std::filesystem::path second = WriteLayout("second.nml", text);
    std::string error;
    ASSERT_TRUE(store.Keep(std::filesystem::canonical(first).string(), nvmon::ContentHash(text), true, &error));
    EXPECT_EQ(store.Lookup(std::filesystem::canonical(first).string(), nvmon::ContentHash(text)),
              nvmon::TTrust::Allowed);
    EXPECT_EQ(store.Lookup(std::filesystem::canonical(second).string(), nvmon::ContentHash(text)),
              nvmon::TTrust::Unknown);
    // A store that does not read loses nothing else and asks again.
    {
        std::ofstream out(store.File(), std::ios::app);
        out << "garbage line\nallow nothex /x\n";
    }
    EXPECT_EQ(store.Lookup(std::filesystem::canonical(first).string(), nvmon::ContentHash(text)),
              nvmon::TTrust::Allowed);
    // A path with a line break stays one entry.
    ASSERT_TRUE(store.Keep("/odd\nname.nml", nvmon::ContentHash("x"), false, &error));
    EXPECT_EQ(store.Lookup("/odd\nname.nml", nvmon::ContentHash("x")), nvmon::TTrust::Refused);
    EXPECT_EQ(store.Lookup("/odd", nvmon::ContentHash("x")), nvmon::TTrust::Unknown);

    app_.reset();
    StartMonitor(second);
    ASSERT_TRUE(app_->Player().TrustQuestion());
    // Closing the question is no permission.
    app_->Player().TrustQuestion()->close();
    EXPECT_EQ(app_->Player().Commands(), TCommands::Blocked);
}

}  // namespace
}  // namespace montest
