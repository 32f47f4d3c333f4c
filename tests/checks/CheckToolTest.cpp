// nmltool check, run as a program against the delivered plug-ins registered
// in the test's own registry.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "InstalledPlugIn.h"
#include "TempDir.h"

namespace {

// The exit code stays -1 when the tool could not be started or did not exit normally, so it never
// matches the 0, 1 or 2 the tests expect.
struct ToolRun {
    int status = -1;
    std::string out;
};

// This wraps the text in single quotes for the shell. Each quote inside becomes '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// nmltool check with the arguments (already quoted); standard error dropped.
ToolRun Check(const std::string& args) {
    // The tool's own path is quoted as well, since the build directory may hold spaces. Standard
    // error is discarded so that out holds exactly the report lines compared below.
    const std::string cmd = Quoted((nvtest::binDir() / "nmltool").string()) + " check " + args + " 2>/dev/null";
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    // If popen fails, the result keeps status -1 and empty output.
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    // A run killed by a signal counts as -1, not as its raw wait status.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::filesystem::path Fixture(const std::string& folder, const std::string& name) {
    return nvtest::fixturesDir() / folder / name;
}

class CheckTool : public ::testing::Test {
protected:
    void SetUp() override {
        // An assertion failing in SetUp ends the test before its body, so a missing build shows as
        // this message rather than as odd output.
        ASSERT_TRUE(std::filesystem::exists(nvtest::binDir() / "nmltool")) << "nmltool is built with the tests";
        ASSERT_TRUE(cpu.ok() && graph.ok()) << "the delivered plug-ins must be built beside the tests";
    }
    // Members are built in declaration order, so the registry exists before cpu and graph are
    // installed and outlives them.
    nvtest::TempRegistry registry;  // the tool reads the same registry
    nvtest::TempDir dir;
    nvtest::InstalledPlugIn cpu{"NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info"};
    nvtest::InstalledPlugIn graph{"NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph"};
};

TEST_F(CheckTool, ListsTheProblemsOfEveryFileThenTheCount) {
    const std::string clean = Fixture("session", "cpu-graph.nml").string();
    ToolRun r = Check(Quoted(clean));
    EXPECT_EQ(r.status, 0);
    // A layout without problems prints only the count line and exits 0.
    EXPECT_EQ(r.out, "0 errors, 0 warnings\n");

    // A layout with one error and one warning, and one with a missing plug-in.
    const auto faulty = dir.path() / "faulty.nml";
    // This writes a layout with a fractional top and a sensor that CPU Info lacks.
    std::ofstream(faulty) << "<nml><display><form><parameters><top>1.5</top></parameters><content>\n"
                             "  <visual name=\"Graph\"><content><sensor name=\"CPU Info.Nothing\"/></content></visual>\n"
                             "</content></form></display></nml>\n";
    const std::string missing = Fixture("session", "missing-plugin.nml").string();
    r = Check(Quoted(faulty.string()) + " " + Quoted(missing) + " " + Quoted(clean));
    // Any error makes the exit code 1. Problems are printed file by file in argument order, and
    // one count sums all files, with "warning" in the singular for one.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, faulty.string() + ":1:33: warning: \"1.5\" is not a whole number for \"top\"; the editor rounds it to 2\n" +
                         faulty.string() + ":2:41: error: general plug-in \"CPU Info\" has no sensor \"Nothing\"\n" +
                         missing + ":12:17: error: visual plug-in \"Analog Clock\" is not installed\n" +
                         "2 errors, 1 warning\n");

    // Warnings alone leave the exit code at 0.
    const auto warned = dir.path() / "warned.nml";
    std::ofstream(warned) << "<nml><display><form><parameters><color>Blurple</color></parameters></form></display></nml>";
    r = Check(Quoted(warned.string()));
    // Warnings alone keep exit code 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, warned.string() + ":1:33: warning: \"Blurple\" does not read as a colour for \"color\"; white is "
                                       "used\n0 errors, 1 warning\n");
}

// The JSON is an array a parser reads back, whatever the names and messages
// hold: quotes, backslashes, control characters, bytes that are not UTF-8.
TEST_F(CheckTool, WritesJsonThatParsesBackExactly) {
    // The file name holds a quote, a backslash, a tab and a 0xFF byte that is not UTF-8.
    const auto file = dir.path() / "we\"ird\\na\tme\xFF.nml";
    // &quot; in the attribute is decoded, so the message below contains a literal quote.
    std::ofstream(file) << "<nml><display><form><content><visual name=\"Ga&quot;u\\ge\"/>"
                           "</content></form></display></nml>";
    const auto broken = dir.path() / "broken.nml";
    // A layout that is not well-formed still yields one problem, with its line.
    std::ofstream(broken) << "<nml>\n<display></nml>";
    ToolRun r = Check("--format json " + Quoted(file.string()) + " " + Quoted(broken.string()));
    EXPECT_EQ(r.status, 1);
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(r.out)) << r.out;
    ASSERT_TRUE(parsed.is_array());
    ASSERT_EQ(parsed.size(), 2u) << r.out;
    std::string shownName = file.string();
    // In the JSON, the invalid 0xFF byte appears as U+FFFD (EF BF BD), so the expected name is
    // rewritten the same way.
    shownName.replace(shownName.find('\xFF'), 1, "\xEF\xBF\xBD");
    EXPECT_EQ(parsed[0]["file"], shownName);
    EXPECT_EQ(parsed[0]["line"], 1);
    EXPECT_EQ(parsed[0]["column"], 38);
    EXPECT_EQ(parsed[0]["severity"], "error");
    EXPECT_EQ(parsed[0]["message"], "visual plug-in \"Ga\"u\\ge\" is not installed");
    EXPECT_EQ(parsed[1]["file"], broken.string());
    EXPECT_EQ(parsed[1]["line"], 2);
    EXPECT_EQ(parsed[1]["severity"], "error");

    // The --format=json spelling is accepted too. A clean file gives an empty array.
    r = Check("--format=json " + Quoted(Fixture("session", "cpu-graph.nml").string()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "[]\n");
}

TEST_F(CheckTool, WrongUsageAnswersTwo) {
    const std::string clean = Quoted(Fixture("session", "cpu-graph.nml").string());
    // No arguments, an unknown format, --format without a value and an unknown option each give
    // usage code 2.
    for (const std::string& args : {std::string(), "--format xml " + clean, std::string("--format"), "--fast " + clean})
        EXPECT_EQ(Check(args).status, 2) << args;
    // A file that cannot be read is an error of that file, not of the usage.
    ToolRun r = Check(Quoted((dir.path() / "none.nml").string()));
    // A missing file is reported at 1:1 of that file, with exit code 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind((dir.path() / "none.nml").string() + ":1:1: error: ", 0), 0u) << r.out;
}

}  // namespace
