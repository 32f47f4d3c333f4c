// Command line, failure report, message boxes and version texts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <stdexcept>

#include "nv2/Exception.h"
#include "nvqthost/CommandLine.h"
#include "nvqthost/ExceptionReport.h"
#include "nvqthost/MessageBoxes.h"
#include "nvqthost/Version.h"

namespace {

TEST(CommandLine, SwitchesInAnyCaseEveryOtherSlashWordIsALayoutUnknownOptionsAreErrors) {
    struct Case {
        QStringList arguments;
        bool debug;
        bool noSplash;
        QStringList files;
        bool error = false;
        bool help = false;
        bool version = false;
    } cases[] = {
        {{}, false, false, {}},
        {{"/DEBUG"}, true, false, {}},
        {{"/nosplash"}, false, true, {}},
        {{"/NoSplash", "/debug"}, true, true, {}},
        {{"--no-splash", "--debug"}, true, true, {}},
        // A path is never a switch, even one short enough to look like one.
        {{"/x.nml", "/DEBUGX", "file.nml"}, false, false, {"/x.nml", "/DEBUGX", "file.nml"}},
        {{"/home/me/a.nml", "/NOSPLASH", "b c.nml"}, false, true, {"/home/me/a.nml", "b c.nml"}},
        {{"--", "--debug", "/NOSPLASH"}, false, false, {"--debug", "/NOSPLASH"}},
        // Qt's own options and their values are left to the application object.
        {{"-platform", "offscreen", "-style=fusion", "-reverse", "a.nml"}, false, false, {"a.nml"}},
        {{"-nosplash", "a.nml"}, false, false, {"a.nml"}, true},
        {{"--bogus"}, false, false, {}, true},
        {{"--help"}, false, false, {}, false, true},
        {{"--version", "/DEBUG"}, true, false, {}, false, false, true},
    };
    for (const Case& c : cases) {
        const nvui::TCommandLine parsed = nvui::ParseCommandLine(c.arguments);
        // The joined arguments go with every failed expectation, so the row of the table that
        // broke can be told apart from the others.
        const std::string where = c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.debug, c.debug) << where;
        EXPECT_EQ(parsed.noSplash, c.noSplash) << where;
        EXPECT_EQ(parsed.files, c.files) << where;
        // The error is a message text, and only whether it is empty is compared, so any wording
        // passes. The single-dash "-nosplash" row must fail even though "/nosplash" and
        // "--no-splash" are accepted.
        EXPECT_EQ(!parsed.error.isEmpty(), c.error) << where;
        EXPECT_EQ(parsed.help, c.help) << where;
        EXPECT_EQ(parsed.version, c.version) << where;
    }
}

// The kind name returned here is what the report prints after "Error:", as the expected "Error:
// EFake" texts below check.
class EFake : public nv::Exception {
public:
    using nv::Exception::Exception;
    const char* kindName() const noexcept override { return "EFake"; }
};

TEST(ExceptionReport, TextsForParseErrorsAndOtherFailures) {
    // With the flag true, the given message is embedded between the syntax-error wording and
    // "Loading Aborted.", and every line ends in CRLF.
    EXPECT_EQ(nvui::ExceptionReportText("EXmlParse", "unexpected end at offset 12", true),
              "Your NML config contains a syntax error.\r\n\r\nThe XML Engine provided this information:\r\n"
              "unexpected end at offset 12\r\n\r\nLoading Aborted.");
    EXPECT_EQ(nvui::ExceptionReportText(std::make_exception_ptr(EFake("plug-in refused"))),
              "Error: EFake\r\nMessage: plug-in refused");
    // A standard exception is reported under its qualified type name, and a thrown non-exception
    // such as the int 42 falls back to "Unknown" with a fixed message.
    EXPECT_EQ(nvui::ExceptionReportText(std::make_exception_ptr(std::out_of_range("index 7"))),
              "Error: std::out_of_range\r\nMessage: index 7");
    EXPECT_EQ(nvui::ExceptionReportText(std::make_exception_ptr(42)),
              "Error: Unknown\r\nMessage: An unknown failure occurred.");
}

// An object whose event handler fails, as a command might.
class Failing : public QObject {
public:
    // Only QEvent::User throws. Every other event goes to the base class, so the object keeps
    // handling ordinary events.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw EFake("handler failed");
        return QObject::event(e);
    }
};

TEST(ExceptionReport, FailureInAnEventHandlerIsReportedAndTheLoopGoesOn) {
    std::vector<std::string> shown;
    nvui::ScopedMessageAnswerer answerer([&](nvui::MsgKind kind, const std::string& text, nvui::MsgButtons) {
        EXPECT_EQ(kind, nvui::MsgKind::Error);
        shown.push_back(text);
        return nvui::MsgAnswer::Ok;
    });
    Failing failing;
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    // One processEvents call delivers both posted events. Two reports show that the first throw
    // was reported and did not stop delivery of the second.
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Error: EFake\r\nMessage: handler failed");

    // RunGuarded gives false and shows one report when the callable throws, and true when it
    // returns. The empty callable adds no message, so the count only reaches 3.
    EXPECT_FALSE(nvui::RunGuarded([] { throw std::runtime_error("command failed"); }));
    EXPECT_TRUE(nvui::RunGuarded([] {}));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], "Error: std::runtime_error\r\nMessage: command failed");
}

// The answerer replies for the user. Trace: Cancel given to a Yes/No box comes back as No, Yes
// given to an Ok-only box comes back as Ok, and Ok given to a Yes/No/Cancel box comes back as
// Cancel.
TEST(MessageBoxes, AnswererRepliesAndAnswersABoxCannotGiveFallBack) {
    std::vector<std::string> asked;
    nvui::MsgAnswer reply = nvui::MsgAnswer::Yes;
    nvui::ScopedMessageAnswerer answerer([&](nvui::MsgKind, const std::string& text, nvui::MsgButtons) {
        asked.push_back(text);
        return reply;
    });
    EXPECT_EQ(nvui::AskYesNoCancel("Configuration has been changed, Save ?"), nvui::MsgAnswer::Yes);
    reply = nvui::MsgAnswer::Cancel;
    EXPECT_EQ(nvui::AskYesNo("Delete?"), nvui::MsgAnswer::No);
    reply = nvui::MsgAnswer::Yes;
    EXPECT_EQ(nvui::ShowMessage(nvui::MsgKind::Information, "Done", nvui::MsgButtons::Ok), nvui::MsgAnswer::Ok);
    reply = nvui::MsgAnswer::Ok;
    EXPECT_EQ(nvui::AskYesNoCancel("Sure?"), nvui::MsgAnswer::Cancel);
    // All four calls reach the answerer, including the three whose reply was replaced by a
    // fallback.
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0], "Configuration has been changed, Save ?");
}

// While the inner answerer is alive it takes every question. When it is destroyed the outer one
// answers again, and outerCalls staying at 1 shows the outer was not asked during the inner scope.
TEST(MessageBoxes, ScopedAnswerersNestAndRestore) {
    int outerCalls = 0;
    nvui::ScopedMessageAnswerer outer([&](nvui::MsgKind, const std::string&, nvui::MsgButtons) {
        ++outerCalls;
        return nvui::MsgAnswer::No;
    });
    {
        nvui::ScopedMessageAnswerer inner(
            [](nvui::MsgKind, const std::string&, nvui::MsgButtons) { return nvui::MsgAnswer::Yes; });
        EXPECT_EQ(nvui::AskYesNo("inner"), nvui::MsgAnswer::Yes);
    }
    EXPECT_EQ(nvui::AskYesNo("outer"), nvui::MsgAnswer::No);
    EXPECT_EQ(outerCalls, 1);
}

TEST(Version, CoreVersionAndFileVersionTexts) {
    EXPECT_EQ(nvui::CoreVersionText(850), "0.8.5.0");
    EXPECT_EQ(nvui::CoreVersionText(1234), "1.2.3.4");
    EXPECT_EQ(nvui::CoreVersionText(7), "0.0.0.7");
    EXPECT_EQ(nvui::ProgramFileVersion().split('.').size(), 4);
}

}  // namespace
