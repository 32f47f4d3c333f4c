// nmltool format, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "TempDir.h"

namespace {

// Reads in binary mode so that the CRLF line ends the tool writes compare byte for byte with the
// fixtures.
std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// status is the tool's exit code, or -1 when it could not be started; out holds everything the
// tool wrote to standard output.
struct ToolRun {
    int status;
    std::string out;
};

// Runs nmltool with the arguments (shell-quoted here), standard error
// captured into err when given.
ToolRun Tool(const std::string& args, const std::filesystem::path* err = nullptr) {
    // Only the program path is quoted here, and the whole line goes through the shell, so every
    // path inside args must already be wrapped by Q.
    std::string cmd = "'" + (nvtest::binDir() / "nmltool").string() + "' " + args;
    // The shell's 2> truncates the file on each run, so one err file can be reused and holds only
    // the latest run's messages.
    if (err) cmd += " 2>'" + err->string() + "'";
    ToolRun r{-1, {}};
    // popen runs the line through the shell; the loop then reads standard output until fread
    // returns 0 at its end.
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    // A run that ended by a signal also counts as -1, which no test expects.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string Q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

std::filesystem::path Fixture(const char* name) { return nvtest::fixturesDir() / "document" / name; }

}  // namespace

// With one path the formatted text goes to standard output; with a second path it goes to that
// file and standard output stays empty.
TEST(NmlTool, FormatsToStandardOutputAndToAFile) {
    ToolRun r = Tool("format " + Q(Fixture("rich.nml")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, ReadBytes(Fixture("rich.expected.nml")));

    nvtest::TempDir dir;
    auto out = dir.path() / "out.nml";
    r = Tool("format " + Q(Fixture("small-read.nml")) + " " + Q(out));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(out), ReadBytes(Fixture("small-read.expected.nml")));
}

TEST(NmlTool, IndentOption) {
    // With indent 4, display sits one level deep at four spaces and form at eight, with CRLF line
    // ends.
    ToolRun r = Tool("format --indent 4 " + Q(Fixture("small-read.nml")));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\r\n    <display>\r\n        <form name=\"Clock\">\r\n"), std::string::npos);
    // Both the "=" spelling and an option placed after the path are accepted; indent 0 leaves
    // every line flush left.
    r = Tool("format " + Q(Fixture("small-read.nml")) + " --indent=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\r\n<display>\r\n<form name=\"Clock\">\r\n"), std::string::npos);
}

TEST(NmlTool, MalformedInputExitsOneAndKeepsTheOutput) {
    nvtest::TempDir dir;
    auto bad = dir.path() / "bad.nml";
    std::ofstream(bad) << "<nml>\n<display>\n</nml>\n";
    auto out = dir.path() / "out.nml";
    std::ofstream(out) << "precious";
    auto err = dir.path() / "err.txt";
    ToolRun r = Tool("format " + Q(bad) + " " + Q(out), &err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadBytes(out), "precious");
    // Standard error gets LF line ends and a final line end, unlike the CRLF text the exception
    // itself carries in ReaderTest.
    EXPECT_EQ(ReadBytes(err), "Your NML config contains a syntax error.\n\nThe XML Engine provided this information:\n"
                              "Start-end tags mismatch (line 3, column 3)\n\nLoading Aborted.\n");
}

// A visual directly under display passes the syntax check but fails when the document is built:
// exit 1, nothing on standard output, and the error's kind, message and location on standard
// error.
TEST(NmlTool, OtherFailures) {
    nvtest::TempDir dir;
    auto err = dir.path() / "err.txt";
    auto outside = dir.path() / "outside.nml";
    std::ofstream(outside) << "<nml><display><visual name=\"x\"/></display></nml>";
    ToolRun r = Tool("format " + Q(outside), &err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(err),
              "Error: EDocumentError\nMessage: Theoretical Error - Visual node has no parent form\n"
              "Location: TEdVisualNode.SetupSelf\n");

    // A missing input and an output in a directory that does not exist both exit 1, and the first
    // names the file in its message.
    EXPECT_EQ(Tool("format " + Q(dir.path() / "missing.nml"), &err).status, 1);
    EXPECT_NE(ReadBytes(err).find("missing.nml"), std::string::npos);
    EXPECT_EQ(Tool("format " + Q(Fixture("rich.nml")) + " " + Q(dir.path() / "no" / "dir.nml"), &err).status, 1);

    // Usage errors.
    EXPECT_EQ(Tool("", &err).status, 2);
    // Exit 2 marks usage errors: no command, no input, three paths, a non-numeric or negative
    // indent, and an unknown command.
    EXPECT_EQ(Tool("format", &err).status, 2);
    EXPECT_EQ(Tool("format a b c", &err).status, 2);
    EXPECT_EQ(Tool("format --indent x " + Q(Fixture("rich.nml")), &err).status, 2);
    EXPECT_EQ(Tool("format --indent -1 " + Q(Fixture("rich.nml")), &err).status, 2);
    EXPECT_EQ(Tool("frobnicate", &err).status, 2);
}

// Text that is not UTF-8 is refused like any other malformed layout, with
// its line and column (characters, not bytes), and never written out; a
// layout that declares another encoding is read in it.
TEST(NmlTool, InvalidUtf8IsRefusedWithItsLineAndColumn) {
    nvtest::TempDir dir;
    auto out = dir.path() / "out.nml";
    auto err = dir.path() / "err.txt";
    // Columns count characters. In the first case "<form name=\"" is 12 characters and the
    // two-byte sequence before 0xFF is column 13, so 0xFF is column 14 although it is the
    // fifteenth byte of the line.
    const struct {
        const char* what;
        std::string text;
        const char* where;
    } cases[] = {
        {"a lone byte in a name", "<nml version=\"1.4\">\n<display>\n<form name=\"\xC3\xA4\xFF\"></form>\n</display>\n</nml>\n",
         "Byte 0xFF is not valid UTF-8 (line 3, column 14)"},
        {"a cut sequence in a text", "<nml version=\"1.4\">\r\n<display><!-- \xE2\x82 --></display></nml>",
         "Byte 0xE2 is not valid UTF-8 (line 2, column 15)"},
        {"an overlong form", "<nml version=\"1.4\"><display><form name=\"\xC0\xAF\"/></display></nml>",
         "Byte 0xC0 is not valid UTF-8 (line 1, column 41)"},
        {"a surrogate", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nml version=\"1.4\"><display>\xED\xA0\x80</display></nml>",
         "Byte 0xED is not valid UTF-8 (line 2, column 29)"},
    };
    for (const auto& c : cases) {
        auto bad = dir.path() / "bad.nml";
        // Binary mode writes the bytes unchanged. The output file is reset on each round so that
        // every case shows, on its own, that a refused file is never written.
        std::ofstream(bad, std::ios::binary) << c.text;
        std::ofstream(out) << "precious";
        ToolRun r = Tool("format " + Q(bad) + " " + Q(out), &err);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(ReadBytes(out), "precious") << c.what;
        EXPECT_EQ(ReadBytes(err), "Your NML config contains a syntax error.\n\nThe XML Engine provided this information:\n" +
                                      std::string(c.where) + "\n\nLoading Aborted.\n")
            << c.what;
    }

    // A file that declares ISO-8859-1 is read in that encoding, so each single high byte of the
    // name comes out as a two-byte UTF-8 sequence.
    auto latin = dir.path() / "latin.nml";
    std::ofstream(latin, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><nml version=\"1.4\"><display><form name=\"\xE9t\xE9\"></form>"
           "</display></nml>";
    ToolRun r = Tool("format " + Q(latin), &err);
    // If the run fails, the tool's messages are shown to explain why.
    EXPECT_EQ(r.status, 0) << ReadBytes(err);
    EXPECT_NE(r.out.find("<form name=\"\xC3\xA9t\xC3\xA9\">"), std::string::npos) << r.out;
}
