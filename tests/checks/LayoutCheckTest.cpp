// Checking layouts against a catalog of installed plug-ins written by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nvchecks/LayoutCheck.hpp>

#include "TempDir.h"

namespace {

using nv::TCheckCatalog;
using nv::TProblem;
using nv::TSeverity;

// This builds a parameter with the given name and default. The other two fields stay empty and
// zero.
nv::TExInfo Param(const char* name, const char* value = "") { return nv::TExInfo{name, value, "", 0}; }

// A visual plug-in "Graph" and a general plug-in "CPU Info" with two sensors.
struct Catalog {
    // The catalog mirrors what installed plug-ins would answer. Graph has four parameters, each
    // with an editor, and CPU Info has two sensors.
    Catalog() {
        nv::TVisPluginDescription graph;
        graph.PluginName = "Graph";
        graph.Parameters = {Param("Length", "30"), Param("Color", "clRed"), Param("Secondary", "NONE"),
                            Param("Level", "5")};
        graph.EditorSupport.Available = true;
        graph.EditorSupport.Editors = {{"Length", nv::vekFreeText, ""},
                                       {"Color", nv::vekColor, ""},
                                       {"Secondary", nv::vekPickList, "NONE|AVERAGE|EXTRA"},
                                       {"Level", nv::vekIntegerRange, "0|10"}};
        // Build is given the descriptions to list. The lists are held as members, so the catalog's
        // pointers below stay valid.
        visuals.Build(std::vector<nv::TVisPluginDescription>{graph});

        nv::TGenPluginDescription cpu;
        cpu.PluginName = "CPU Info";
        cpu.SensorNames = {"Percent Usage", "Processes"};
        // SensorParameters and SensorEditorSupport are indexed like SensorNames. Percent Usage has
        // Decimal and ProcessorNumber, with a pick list 0|1 for ProcessorNumber, while Processes
        // has no parameters.
        cpu.SensorParameters = {{Param("Decimal", "0"), Param("ProcessorNumber", "0")}, {}};
        nv::TValueEditorAnswers usage;
        usage.Available = true;
        usage.Editors = {{"ProcessorNumber", nv::vekPickList, "0|1"}};
        cpu.SensorEditorSupport = {usage, {}};
        generals.Build(std::vector<nv::TGenPluginDescription>{cpu});

        // The catalog points at this object's own lists, so it is only usable while this Catalog
        // lives.
        catalog.Visuals = &visuals;
        catalog.Generals = &generals;
        catalog.Forms = &forms;
    }
    nv::TVisEditorSupportList visuals;
    nv::TGenEditorSupportList generals;
    nv::TFormEditorSupportList forms;
    TCheckCatalog catalog;
};

// "line:column: severity: message", one per problem.
std::string Lines(const std::vector<TProblem>& problems) {
    std::string out;
    for (const TProblem& p : problems)
        out += std::to_string(p.Line) + ":" + std::to_string(p.Column) + ": " + nv::SeverityName(p.Severity) + ": " +
               p.Message + "\n";
    return out;
}

// The file is read in binary so its bytes, line ends included, are compared exactly as stored.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path Fixture(const char* name) { return nvtest::fixturesDir() / "checks" / name; }

// Each kind of fault once, at its place; the rest of the layout is still
// checked after a fault that would stop the editor's reading.
TEST(LayoutCheck, FindsEveryFaultOfTheFixtureAtItsPlace) {
    Catalog c;
    // The expected file holds the exact text of Lines for the faulty fixture. The clean fixture
    // must give nothing.
    EXPECT_EQ(Lines(nv::CheckLayoutFile(Fixture("faults.nml"), c.catalog)), ReadBytes(Fixture("faults.expected")));
    EXPECT_EQ(Lines(nv::CheckLayoutFile(Fixture("clean.nml"), c.catalog)), "");
}

// Where a problem is reported: the attribute that holds the value (also on
// a later line of the tag, and the last of two spellings), the element
// otherwise; columns count characters, not bytes; line ends of every kind
// and a byte-order mark are taken as the reader takes them.
TEST(LayoutCheck, PositionsCountLinesAndCharactersAsTheReaderDoes) {
    // Each text names the uninstalled Gauge, so the only thing that varies is where the error is
    // placed.
    Catalog c;
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Worked columns: with "<nml><display><form>" being 20 characters and "<visual " 8, name
    // starts at 29. NAME="Graph" adds 13, putting the second name at 42. ä and € add 2 characters
    // (5 bytes), giving 31, not 34.
    const std::string missing = "error: visual plug-in \"Gauge\" is not installed\n";
    // More worked positions: CR LF and a lone CR each end one line, so the fourth line's " <visual
    // " puts name at column 10. A byte-order mark adds no column (29). A parser error keeps the
    // parser's own position.
    const Case cases[] = {
        {"attribute on the next line", "<nml><display><form>\n<visual\n   name=\"Gauge\"/></form></display></nml>",
         "3:4: " + missing},
        {"the last spelling counts", "<nml><display><form><visual NAME=\"Graph\" name=\"Gauge\"/></form></display></nml>",
         "1:42: " + missing},
        {"characters before it", "<nml><display><form>\xC3\xA4\xE2\x82\xAC<visual name=\"Gauge\"/></form></display></nml>",
         "1:31: " + missing},
        {"CR LF and lone CR", "<nml>\r\n<display>\r<form>\r\n <visual name=\"Gauge\"/></form></display></nml>",
         "4:10: " + missing},
        {"byte-order mark", "\xEF\xBB\xBF<nml><display><form><visual name=\"Gauge\"/></form></display></nml>",
         "1:29: " + missing},
        {"not well-formed", "<nml>\n  <display>\n  </nml>",
         "3:5: error: Start-end tags mismatch (line 3, column 5)\n"},
    };
    // The case name is printed on failure to show which layout broke.
    for (const Case& k : cases) EXPECT_EQ(Lines(nv::CheckLayoutText(k.text, c.catalog)), k.expected) << k.name;
}

// The places of elements follow what the reader reads: a visual hidden where
// the reader never looks is not "outside a form", but dropped.
TEST(LayoutCheck, PlacesFollowWhatTheReaderReads) {
    // An empty expected text means no problem is reported for that layout.
    Catalog c;
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Worked cases: the visual in an event is placed at its '<', 15 + 8 = 23 characters in, so
    // column 24. <NML> in upper case still counts as the nml element. In the markup case, <old>
    // inside a doctype, a comment, a processing instruction, CDATA or a quoted '>' is no element,
    // so only the last <old> is reported.
    const Case cases[] = {
        {"visual inside an unknown element",
         "<nml><display/><old><visual name=\"Graph\"/></old></nml>",
         "1:16: warning: element <old> is not part of NML; it is dropped when the layout is saved\n"},
        {"visual inside a text",
         "<nml><display><form><content><visual name=\"Graph\"><content><text><visual/></text></content></visual>"
         "</content></form></display></nml>",
         "1:66: warning: element <visual> inside <text> is not read; it is dropped when the layout is saved\n"},
        {"visual as a parameter", "<nml><display/><parameters><visual>1</visual></parameters></nml>", ""},
        {"visual in an event", "<nml><display/><events><visual name=\"Graph\"/></events></nml>",
         "1:24: error: visual \"Graph\" is not inside a form; the editor refuses the layout\n"},
        {"sensor in a parameter of a form",
         "<nml><display><form><parameters><alpha><sensor name=\"CPU Info.Processes\"/></alpha></parameters>"
         "</form></display></nml>",
         ""},
        {"sensor in a visual but not in its content",
         "<nml><display><form><visual name=\"Graph\"><sensor name=\"CPU Info.Processes\"/></visual></form>"
         "</display></nml>",
         "1:42: error: sensor \"CPU Info.Processes\" is neither in a visual's content nor in a parameter; its value "
         "reaches nothing\n"},
        {"no nml", "<layout/>",
         "1:1: error: the layout has no nml element\n"
         "1:1: warning: element <layout> is not part of NML; it is dropped when the layout is saved\n"},
        {"markup that is no element",
         "<?xml version=\"1.0\"?><!DOCTYPE nml SYSTEM \"a>b\"><nml note=\"x/>y\"><!-- <old> --><?pi <old> ?>"
         "<display/><events><eventhandler trigger=\"OnMouseMove\"><action><execute><![CDATA[<old/>]]></execute>"
         "</action></eventhandler></events><old a='>'/></nml>",
         "1:225: warning: element <old> is not part of NML; it is dropped when the layout is saved\n"},
        {"no display", "<NML>\n <x/></NML>",
         "1:1: error: the nml element has no display; no form can be shown or added\n"
         "2:2: warning: element <x> is not part of NML; it is dropped when the layout is saved\n"},
    };
    // The case name identifies the layout on failure.
    for (const Case& k : cases) EXPECT_EQ(Lines(nv::CheckLayoutText(k.text, c.catalog)), k.expected) << k.name;
}

// Without a catalog nothing is said about plug-ins, sensors or their
// parameters; what the editor itself reads is still checked.
TEST(LayoutCheck, WithoutPlugInListsOnlyTheEditorsOwnRulesApply) {
    // With an empty catalog, the unknown Gauge and the parameter Whatever pass unreported, but
    // alpha's range, Top's whole number and the update schedule are still checked.
    const std::string text =
        "<nml><display><form><parameters><alpha>300</alpha></parameters><content><visual name=\"Gauge\">"
        "<parameters><Top>1.5</Top><Whatever>x</Whatever></parameters><content>"
        "<sensor name=\"Disk.C:\" update=\"hourly\"/></content></visual></content></form></display></nml>";
    // Value positions point at the text. "<nml><display><form><parameters><alpha>" is 32
    // characters, so 300 is at 33, and 1.5 rounds to 2.
    EXPECT_EQ(Lines(nv::CheckLayoutText(text, TCheckCatalog())),
              "1:33: warning: \"300\" is outside the range of \"alpha\" (20 to 255)\n"
              "1:106: warning: \"1.5\" is not a whole number for \"Top\"; the editor rounds it to 2\n"
              "1:187: error: update \"hourly\" is neither a number of seconds nor a schedule (Min00, Hour00, "
              "Day00:00, Monday08:30); the sensor never polls\n");
}

TEST(LayoutCheck, AFileThatCannotBeReadIsOneError) {
    nvtest::TempDir dir;
    const auto problems = nv::CheckLayoutFile(dir.path() / "none.nml", TCheckCatalog());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Severity, TSeverity::Error);
    EXPECT_EQ(problems[0].Line, 1);
    EXPECT_NE(problems[0].Message.find("none.nml"), std::string::npos) << problems[0].Message;
}

TEST(LayoutCheck, QuotedValuesShowControlCharactersAndStayShort) {
    // Control characters are escaped (\n, \t, \x01). 70 characters are cut to 60 plus "...". A
    // valid two-byte UTF-8 character is kept as it is.
    EXPECT_EQ(nv::QuoteValue("a\nb\t\x01"), "\"a\\nb\\t\\x01\"");
    EXPECT_EQ(nv::QuoteValue(std::string(70, 'x')), "\"" + std::string(60, 'x') + "...\"");
    EXPECT_EQ(nv::QuoteValue("\xC3\xA4"), "\"\xC3\xA4\"");
}

}  // namespace
