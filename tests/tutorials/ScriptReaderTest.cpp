// Reading tutorial scripts: line ends, the marker, the header and the
// mistakes that must keep a script from running at all.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nvtutorials/TutorialList.hpp>
#include <nvtutorials/TutorialScript.hpp>

#include "FakeTutorialHost.h"
#include "TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// Path of a script in the tutorials fixture folder. A name with no file gives a path that does not
// exist, which one case relies on.
std::string Fixture(const char* name) {
    return (nvtest::fixturesDir() / "tutorials" / name).string();
}

TEST(ScriptReader, SplitsAtEveryLineEndAndKeepsTheBytes) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\rB\r\n\r\nC", {"A", "B", "", "C"}},
        {"\n", {""}},
        {"  SHOWHINT \t\n", {"  SHOWHINT \t"}},
        {std::string("caf\xe9\0x\n", 7), {std::string("caf\xe9\0x", 6)}},
    };
    // CR LF, LF and a lone CR each end a line, and a CR followed by LF counts once. A final line
    // without an ending is kept. A trailing ending adds no empty line, and an empty text gives no
    // lines. Blanks, the byte 0xE9 and a NUL pass through unchanged. The explicit length 7 keeps
    // the NUL from ending the literal.
    for (const auto& c : cases) EXPECT_EQ(nv::SplitScriptLines(c.text), c.lines) << c.text;
}

TEST(ScriptReader, ListsOnlyFilesThatStartWithTheMarker) {
    nvtest::FakeTutorialHost host;
    nv::TTutorialList list(host);
    // With nothing listed, the menu is disabled.
    EXPECT_FALSE(list.BuildTutorialMenu().Enabled);
    // The marker matches without regard to case but must be on the very first line. Empty and
    // missing files are refused, while a script with no name is still listed.
    EXPECT_TRUE(list.AddTutorialFile(Fixture("lowercase-marker.tss")));
    EXPECT_FALSE(list.AddTutorialFile(Fixture("blank-first-line.tss")));
    EXPECT_FALSE(list.AddTutorialFile(Fixture("empty.tss")));
    EXPECT_FALSE(list.AddTutorialFile(Fixture("no-such-file.tss")));
    EXPECT_TRUE(list.AddTutorialFile(Fixture("no-name.tss")));
    EXPECT_TRUE(list.AddTutorialFile(Fixture("adding-a-sensor.tss")));
    // Broken scripts are listed; running them says what is wrong.
    EXPECT_TRUE(list.AddTutorialFile(Fixture("dangling-author.tss")));

    const nv::TTutorialMenu menu = list.BuildTutorialMenu();
    EXPECT_TRUE(menu.Enabled);
    // Captions come from the script names and are empty for two of them. Refused files take no
    // slot, so index 2 is the third accepted file.
    EXPECT_EQ(menu.Captions, (Lines{"Lower-case marker", "", "Adding a sensor", ""}));
    EXPECT_EQ(list.Tutorials()[2].FileName, Fixture("adding-a-sensor.tss"));
    // Listing reads files but never calls the host.
    EXPECT_TRUE(host.Log.empty());
}

TEST(ScriptReader, ReadsHeaderProceduresAndBody) {
    const nv::TTutorialScript script = nv::ParseTutorialScript(nv::ReadScriptFile(Fixture("adding-a-sensor.tss")));
    EXPECT_EQ(script.Name, "Adding a sensor");
    EXPECT_EQ(script.Description, "Shows how a sensor is added to a visual object.");
    EXPECT_EQ(script.Author, "Example author");
    ASSERT_EQ(script.Requirements.size(), 1u);
    EXPECT_EQ(script.Requirements[0].Name, "CPUPlugin");
    EXPECT_FALSE(script.Requirements[0].Visual);
    ASSERT_EQ(script.Procedures.size(), 1u);
    EXPECT_EQ(script.Procedures[0].Name, "WrongPlugin");
    ASSERT_EQ(script.Procedures[0].Body.size(), 3u);
    EXPECT_EQ(script.Procedures[0].Body[2].Text, "SHOWHINT");
    EXPECT_EQ(script.Procedures[0].Body[2].Number, 12);
    // Numbers are the file's own lines counted from 1, in procedures as in the body. The body runs
    // from the BEGIN line through END, both included.
    ASSERT_EQ(script.Body.size(), 10u);
    EXPECT_EQ(script.Body.front().Text, "BEGIN");
    EXPECT_EQ(script.Body.front().Number, 14);
    EXPECT_EQ(script.Body.back().Text, "END");
}

TEST(ScriptReader, HeaderKeywordsFollowTheirCaseRules) {
    const nv::TTutorialScript script = nv::ParseTutorialScript(Lines{
        "VorlettedTutorial1", "tutorialname", "Begin", "requiredgeneral:Nothing", "REQUIREDVISUAL:Graph",
        "procedure  Twice", "x", "endprocedure", "begin", "TUTORIALNAME", "After begin"});
    // The name line is taken as the name, not as the BEGIN it spells.
    EXPECT_EQ(script.Name, "Begin");
    // The lower-case requiredgeneral: line is not taken as a requirement. Only the upper-case
    // REQUIREDVISUAL counts.
    ASSERT_EQ(script.Requirements.size(), 1u);
    EXPECT_TRUE(script.Requirements[0].Visual);
    ASSERT_EQ(script.Procedures.size(), 1u);
    // The name is everything after the first blank following PROCEDURE, so the second blank stays
    // in it.
    EXPECT_EQ(script.Procedures[0].Name, " Twice");
    // Lower-case begin starts the body. That line, the TUTORIALNAME after it and the last line
    // make three, so header keywords after BEGIN are only body lines.
    EXPECT_EQ(script.Body.size(), 3u);
}

// Second line of every PAUSE error, added after the offending line's text.
const std::string kPauseNeeds = "\r\nPAUSE: needs a whole number of milliseconds, such as PAUSE:300.";

// Numbers may have blanks around them, as script writers line them up; the
// number itself is digits only.
TEST(ScriptReader, NumbersAllowBlanksAroundThem) {
    const struct {
        const char* text;
        int value;  // -1: refused
    } cases[] = {
        {"300", 300}, {" 300", 300}, {"300  ", 300}, {"  7 ", 7}, {"0", 0},
        {"", -1}, {"   ", -1}, {"3 00", -1}, {"+3", -1}, {"-3", -1}, {"3ms", -1}, {"\t3", -1}, {"99999999999", -1},
    };
    for (const auto& c : cases) {
        int value = -1;
        const bool parsed = nv::ParseScriptNumber(c.text, value);
        EXPECT_EQ(parsed, c.value >= 0) << '"' << c.text << '"';
        if (c.value >= 0) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
    // The number is checked while parsing, even in a lower-case pause inside a procedure. The
    // line's text is kept as written, trailing blank included.
    const nv::TTutorialScript script =
        nv::ParseTutorialScript({"VORLETTEDTUTORIAL1", "PROCEDURE P", "pause: 20", "ENDPROCEDURE", "BEGIN", "PAUSE: 300 "});
    EXPECT_EQ(script.Body.back().Text, "PAUSE: 300 ");
}

TEST(ScriptReader, RefusesScriptsThatCannotRun) {
    const struct {
        Lines lines;
        std::string message;
    } cases[] = {
        {{"BEGIN"}, "The file is not a tutorial script."},
        {{"VORLETTEDTUTORIAL1", "CAPTION:x"}, "Unable to locate BEGIN statement in the tutorial script."},
        {{"VORLETTEDTUTORIAL1", "DESCRIPTION"}, "Tutorial script error.\r\nLine 2: DESCRIPTION is not followed by a line."},
        {{"VORLETTEDTUTORIAL1", "PROCEDURE P", "BEGIN", "END"},
         "Tutorial script error.\r\nLine 2: the procedure P has no ENDPROCEDURE."},
        {{"VORLETTEDTUTORIAL1", "BEGIN", "PAUSE:-5"}, "Tutorial script error.\r\nLine 3: PAUSE:-5" + kPauseNeeds},
        {{"VORLETTEDTUTORIAL1", "BEGIN", "pause: 5 0"}, "Tutorial script error.\r\nLine 3: pause: 5 0" + kPauseNeeds},
        {{"VORLETTEDTUTORIAL1", "BEGIN", "PAUSE:  "}, "Tutorial script error.\r\nLine 3: PAUSE:  " + kPauseNeeds},
        {{"VORLETTEDTUTORIAL1", "PROCEDURE P", "PAUSE:99999999999", "ENDPROCEDURE", "BEGIN"},
         "Tutorial script error.\r\nLine 3: PAUSE:99999999999" + kPauseNeeds},
    };
    for (const auto& c : cases) {
        try {
            nv::ParseTutorialScript(c.lines);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const nv::ETutorialScriptError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// A script with a mistake anywhere shows one message and touches nothing:
// not the controls before the mistake, not the extended hints.
TEST(ScriptReader, MalformedScriptLeavesTheEditorAsItWas) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"no-begin.tss", "Error: Unable to locate BEGIN statement in the tutorial script."},
        {"bad-pause.tss",
         "Error: Tutorial script error.\r\nLine 4: PAUSE:soon\r\nPAUSE: needs a whole number of milliseconds, such as "
         "PAUSE:300."},
        {"dangling-author.tss", "Error: Tutorial script error.\r\nLine 2: AUTHOR is not followed by a line."},
    };
    // Each file gets a fresh host and list. The log must hold only the one error, so not even
    // ExtendedHints 0 is written before the script is refused, and extended hints stay on.
    for (const auto& c : cases) {
        nvtest::FakeTutorialHost host;
        host.ExtendedHintsOn = true;
        host.Components["vemain.button1"] = {"Button1", "TButton", true};
        nv::TTutorialList list(host);
        host.Runner = &list;
        ASSERT_TRUE(list.AddTutorialFile(Fixture(c.file)));
        list.RunTutorial(0);
        EXPECT_EQ(host.Log, Lines{c.message}) << c.file;
        EXPECT_TRUE(host.ExtendedHintsOn);
    }
}

}  // namespace
