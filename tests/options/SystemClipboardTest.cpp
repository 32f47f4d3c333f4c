/*
 * Checks the clipboard wrappers over an installed ISystemClipboard. Text is set and read through
 * it. Reading when there is no text reports a message through the installed callback and returns
 * empty text. Failing to set, or having no clipboard installed, produces no message.
 */
#include <gtest/gtest.h>

#include <nvoptions/SystemClipboard.hpp>

namespace {

// In-memory clipboard whose SetText fails when opens is false, keeping the earlier content.
struct FakeClipboard : nv::ISystemClipboard {
    std::optional<std::string> content;
    bool opens = true;
    bool SetText(const std::string& text) override {
        if (!opens) return false;
        content = text;
        return true;
    }
    std::optional<std::string> Text() override { return content; }
};

// Each test installs the clipboard with a message collector and uninstalls both afterwards, so no
// test sees another's clipboard.
struct ClipboardTest : ::testing::Test {
    FakeClipboard clipboard;
    std::vector<std::string> messages;
    void SetUp() override {
        nv::InstallSystemClipboard(&clipboard, [this](const std::string& m) { messages.push_back(m); });
    }
    void TearDown() override { nv::InstallSystemClipboard(nullptr, {}); }
};

TEST_F(ClipboardTest, TextGoesAndComesBack) {
    nv::SetClipboardText("<nml>\r\n</nml>");
    EXPECT_EQ(nv::GetClipboardText(), "<nml>\r\n</nml>");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ClipboardTest, NoTextShowsTheMessageAndGivesEmptyText) {
    EXPECT_EQ(nv::GetClipboardText(), "");
    EXPECT_EQ(messages, std::vector<std::string>{"There is no text in the Clipboard!"});
}

// After uninstalling, setting is ignored and reading returns empty text.
TEST_F(ClipboardTest, FailuresToSetAreSilent) {
    clipboard.content = "old";
    clipboard.opens = false;
    nv::SetClipboardText("new");
    EXPECT_EQ(nv::GetClipboardText(), "old");
    nv::InstallSystemClipboard(nullptr, {});
    nv::SetClipboardText("x");
    EXPECT_EQ(nv::GetClipboardText(), "");
}

}  // namespace
