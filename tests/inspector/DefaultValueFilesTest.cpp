/*
 * Tests how the three default-value lists (visual plug-ins, general plug-ins with their sensors,
 * and the form) read, write and round-trip their XML files. Each test builds a fresh Lists, whose
 * constructor describes two visual and two general sample plug-ins, then loads text or files and
 * checks the defaults that result. The expectations fix the rules. Root names match exactly.
 * Parameter and element names ignore case. A file only changes parameters already described.
 * Output uses CRLF and leaves out empty elements. A broken file changes nothing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nvdoc/Errors.h>
#include <nvinspector/EditorSupportLists.hpp>
#include <nvinspector/Errors.hpp>
#include <nvoptions/TextFile.hpp>

#include "Samples.h"
#include "TempDir.h"

namespace {

using namespace nv;

// The order of the Build arguments fixes the plug-in indices the tests use: visual 0 is the graph
// and 1 the text plug-in, general 0 is the CPU and 1 the disk plug-in.
struct Lists {
    TVisEditorSupportList visual;
    TGenEditorSupportList general;
    TFormEditorSupportList form;
    Lists() {
        visual.Build({nvtest::GraphPlugin(), nvtest::TextPlugin()});
        general.Build({nvtest::CpuPlugin(), nvtest::DiskPlugin()});
    }
    // Scans the plug-in's parameters for an exact, case-sensitive name and returns its default;
    // <missing> lets a test see that a parameter was never described.
    std::string VisualDefault(int plugin, const char* name) const {
        for (const auto& e : visual.Items(plugin).Items())
            if (e.Name == name) return e.DefaultValue;
        return "<missing>";
    }
};

// Binary mode writes the text byte for byte, so the line endings a test gives reach the file as
// they are.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(DefaultValueFiles, VisualFileAppliesByNameIgnoringCaseButPluginNamesExactly) {
    Lists l;
    l.visual.LoadDefaultsText(R"(<?xml version="1.0"?>
<!-- user defaults -->
<DVVisual>
 <PLUGIN name="Graph">
  <Parameter name="max" value="250"/>
  <parameter name="Length" value="60"/>
  <parameter name="NotDescribed" value="1"/>
  <parameter name="Avg"/>
  <other name="Color" value="clRed"/>
 </PLUGIN>
 <plugin name="graph"><parameter name="Border" value="clRed"/></plugin>
 <plugin name="Missing"><parameter name="Max" value="1"/></plugin>
 <plugin name="Text"><parameter name="Align" value="Left"/></plugin>
</DVVisual>)");
    // The file wrote max in lower case and still set Max, as the parameter element was also
    // written in mixed case.
    EXPECT_EQ(l.VisualDefault(0, "Max"), "250");
    EXPECT_EQ(l.VisualDefault(0, "Length"), "60");
    EXPECT_EQ(l.VisualDefault(0, "Avg"), "clYellow") << "a parameter without value is skipped";
    // An <other> element is not read as a parameter, so Color keeps its described default.
    EXPECT_EQ(l.VisualDefault(0, "Color"), "clLime");
    EXPECT_EQ(l.VisualDefault(0, "Border"), "clGray") << "plug-in names match exactly";
    EXPECT_EQ(l.VisualDefault(0, "NotDescribed"), "<missing>") << "files never add parameters";
    // The plug-in named Missing is passed over without error, and the text plug-in at index 1
    // still takes its value.
    EXPECT_EQ(l.VisualDefault(1, "Align"), "Left");
}

TEST(DefaultValueFiles, TheRootIsFoundByItsExactName) {
    Lists l;
    // A root written dvvisual is not recognised, so Max keeps its described 100; a form list
    // likewise ignores a file rooted in DVVisual, keeping Alpha at 255.
    l.visual.LoadDefaultsText("<dvvisual><plugin name=\"Graph\"><parameter name=\"Max\" value=\"1\"/></plugin></dvvisual>");
    EXPECT_EQ(l.VisualDefault(0, "Max"), "100");
    l.form.LoadDefaultsText("<DVVisual><parameter name=\"Alpha\" value=\"1\"/></DVVisual>");
    EXPECT_EQ(l.form.GetDefault("Alpha"), "255");
}

TEST(DefaultValueFiles, GeneralAndFormFiles) {
    Lists l;
    // Unlike visual plug-in names, the general file's cpu info and PERCENT USAGE differ in case
    // from the described names and still apply. The Unknown sensor is passed over.
    l.general.LoadDefaultsText(R"(<DVGeneral>
 <plugin name="cpu info">
  <sensor name="PERCENT USAGE">
  <parameter name="decimal" value="2"/>
  </sensor>
  <sensor name="Unknown"><parameter name="Decimal" value="9"/></sensor>
  <sensor name="C:.Free"><parameter name="Unit" value="GB"/></sensor>
 </plugin>
 <plugin name="Disk"><parameter name="Drive" value="D"/></plugin>
</DVGeneral>)");
    EXPECT_EQ(l.general.Items(0).Sensor(0).Find("Decimal").DefaultValue, "2");
    // The sensor written as C:.Free is matched to the CPU plug-in's sensor 3, whose Unit becomes
    // GB.
    EXPECT_EQ(l.general.Items(0).Sensor(3).Find("Unit").DefaultValue, "GB");
    EXPECT_EQ(l.general.Items(1).Sensor(0).Find("Drive").DefaultValue, "C") << "parameters sit inside a sensor";

    // color matches the form parameter Color despite case; the count check makes sure the load
    // left the form list at seven entries.
    l.form.LoadDefaultsText("<DVForm><parameter name=\"color\" value=\"Red\"/><PARAMETER name=\"Left\" value=\"9\"/></DVForm>");
    EXPECT_EQ(l.form.GetDefault("Color"), "Red");
    EXPECT_EQ(l.form.Count(), 7);
}

TEST(DefaultValueFiles, WrittenExactlyAndWithoutEmptyElements) {
    Lists l;
    // Clear every default of the text plug-in and of the CPU plug-in's sensors
    // but the first: they must leave no element behind.
    for (const auto& e : l.visual.Items(1).Items()) l.visual.Items(1).SetDefault(e.Name, "");
    l.general.Items(0).Sensor(0).SetDefault("Decimal", "");
    l.general.Items(0).Sensor(3).SetDefault("Unit", "");
    l.general.Items(1).Sensor(0).SetDefault("Drive", "");
    // Every form default is cleared first and only Alpha and Color are set, so the form file lists
    // just those two.
    for (const auto& e : l.form.Items()) l.form.SetDefault(e.Name, "");
    l.form.SetDefault("Alpha", "200");
    l.form.SetDefault("Color", "Red");

    // The graph plug-in's parameters come out in the list's own order with their described
    // defaults; the text plug-in, with every default empty, writes no plugin element at all.
    EXPECT_EQ(l.visual.DefaultsText(),
              "<DVVisual>\r\n"
              " <plugin name=\"Graph\">\r\n"
              "  <parameter name=\"Length\" value=\"100\"/>\r\n"
              "  <parameter name=\"Max\" value=\"100\"/>\r\n"
              "  <parameter name=\"Background\" value=\"clBlack\"/>\r\n"
              "  <parameter name=\"Border\" value=\"clGray\"/>\r\n"
              "  <parameter name=\"Color\" value=\"clLime\"/>\r\n"
              "  <parameter name=\"Avg\" value=\"clYellow\"/>\r\n"
              "  <parameter name=\"Secondary\" value=\"NONE\"/>\r\n"
              " </plugin>\r\n"
              "</DVVisual>\r\n");
    // The CPU plug-in keeps only sensor 0's ProcessorNumber once Decimal is cleared, while the
    // emptied sensor 3 and disk plug-in write nothing; names are spelled as described, CPU Info
    // and Percent Usage.
    EXPECT_EQ(l.general.DefaultsText(),
              "<DVGeneral>\r\n"
              " <plugin name=\"CPU Info\">\r\n"
              "  <sensor name=\"Percent Usage\">\r\n"
              "  <parameter name=\"ProcessorNumber\" value=\"All\"/>\r\n"
              "  </sensor>\r\n"
              " </plugin>\r\n"
              "</DVGeneral>\r\n");
    EXPECT_EQ(l.form.DefaultsText(),
              "<DVForm>\r\n"
              " <parameter name=\"Alpha\" value=\"200\"/>\r\n"
              " <parameter name=\"Color\" value=\"Red\"/>\r\n"
              "</DVForm>\r\n");

    // A list that was never built still writes its root element, empty.
    TGenEditorSupportList none;
    EXPECT_EQ(none.DefaultsText(), "<DVGeneral>\r\n</DVGeneral>\r\n");
}

TEST(DefaultValueFiles, ReservedCharactersAreEscapedAndReadBack) {
    // Covers each character the writer escapes: <, >, & and the double quote as entities, CR, LF
    // and tab as numeric references, while the apostrophe stays as it is.
    const std::string tricky = "a<b & \"c\" > 'd'\r\n\tend";
    Lists written;
    written.visual.Items(0).SetDefault("Max", tricky);
    written.general.Items(0).Sensor(0).SetDefault("Decimal", tricky);
    written.form.SetDefault("Name", tricky);
    EXPECT_NE(written.form.DefaultsText().find("a&lt;b &amp; &quot;c&quot; &gt; 'd'&#13;&#10;&#9;end"),
              std::string::npos);

    // Reading each written text back must restore the value exactly, so escaping and unescaping
    // agree for all three kinds of list.
    Lists read;
    read.visual.LoadDefaultsText(written.visual.DefaultsText());
    read.general.LoadDefaultsText(written.general.DefaultsText());
    read.form.LoadDefaultsText(written.form.DefaultsText());
    EXPECT_EQ(read.VisualDefault(0, "Max"), tricky);
    EXPECT_EQ(read.general.Items(0).Sensor(0).Find("Decimal").DefaultValue, tricky);
    EXPECT_EQ(read.form.GetDefault("Name"), tricky);
}

TEST(DefaultValueFiles, FilesRoundTripThroughTheFolder) {
    nvtest::TempDir dir;
    Lists written;
    written.visual.Items(0).SetDefault("Color", "$00FF00");
    written.general.Items(1).Sensor(0).SetDefault("Drive", "E");
    written.form.SetDefault("WindowMode", "AlwaysOnTop");
    // The save must create all three files, DVGeneral.xml, DVVisual.xml and DVForm.xml, in the
    // given folder.
    SaveDefaultValueFiles(TFileLocations{dir.path(), dir.path()}, written.general, written.visual, written.form);
    for (auto name : {"DVGeneral.xml", "DVVisual.xml", "DVForm.xml"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;

    Lists read;
    // An empty error list means every file loaded.
    EXPECT_TRUE(LoadDefaultValueFiles(TFileLocations{dir.path(), dir.path()}, read.general, read.visual, read.form).empty());
    EXPECT_EQ(read.VisualDefault(0, "Color"), "$00FF00");
    EXPECT_EQ(read.general.Items(1).Sensor(0).Find("Drive").DefaultValue, "E");
    EXPECT_EQ(read.form.GetDefault("WindowMode"), "AlwaysOnTop");
}

TEST(DefaultValueFiles, TheUsersCopiesAreReadBeforeTheShippedOnesAndTheShippedOnesNeverWritten) {
    nvtest::TempDir shipped, user;
    const TFileLocations files{shipped.path(), user.path()};
    const std::string shippedForm = "<DVForm><parameter name=\"Alpha\" value=\"10\"/></DVForm>";
    const std::string shippedVisual = "<DVVisual><plugin name=\"Graph\"><parameter name=\"Max\" value=\"50\"/>"
                                      "</plugin></DVVisual>";
    WriteText(shipped.path() / "DVForm.xml", shippedForm);
    WriteText(shipped.path() / "DVVisual.xml", shippedVisual);
    WriteText(user.path() / "DVForm.xml", "<DVForm><parameter name=\"Alpha\" value=\"20\"/></DVForm>");

    Lists l;
    // For each file the user's folder is tried before the shipped one: DVForm comes from the
    // user's copy, DVVisual exists only as the shipped file.
    EXPECT_TRUE(LoadDefaultValueFiles(files, l.general, l.visual, l.form).empty());
    EXPECT_EQ(l.form.GetDefault("Alpha"), "20") << "the user's copy wins";
    EXPECT_EQ(l.VisualDefault(0, "Max"), "50") << "without a user's copy the shipped file is read";

    l.form.SetDefault("Alpha", "30");
    // Saving must leave both shipped files byte for byte and create no DVGeneral.xml there; a
    // fresh load then sees the new Alpha of 30 while Max stays 50.
    SaveDefaultValueFiles(files, l.general, l.visual, l.form);
    EXPECT_EQ(ReadWholeFile(shipped.path() / "DVForm.xml"), shippedForm);
    EXPECT_EQ(ReadWholeFile(shipped.path() / "DVVisual.xml"), shippedVisual);
    EXPECT_FALSE(std::filesystem::exists(shipped.path() / "DVGeneral.xml"));
    Lists read;
    EXPECT_TRUE(LoadDefaultValueFiles(files, read.general, read.visual, read.form).empty());
    EXPECT_EQ(read.form.GetDefault("Alpha"), "30");
    EXPECT_EQ(read.VisualDefault(0, "Max"), "50");
}

TEST(DefaultValueFiles, MissingFilesAreSkipped) {
    nvtest::TempDir dir;
    Lists l;
    // LoadDefaults returns false for a file that is not there instead of throwing, and the
    // combined loader reports no error for it.
    EXPECT_FALSE(l.visual.LoadDefaults(dir.path() / "DVVisual.xml"));
    EXPECT_TRUE(LoadDefaultValueFiles(TFileLocations{dir.path(), dir.path()}, l.general, l.visual, l.form).empty());
    EXPECT_EQ(l.VisualDefault(0, "Max"), "100");
}

TEST(DefaultValueFiles, ABrokenFileIsReportedAppliesNothingAndTheOthersStillLoad) {
    nvtest::TempDir dir;
    // The fourth line holds the unquoted value=x, so the error must name both the file and that
    // line.
    const std::string broken =
        "<DVVisual>\r\n <plugin name=\"Graph\">\r\n  <parameter name=\"Max\" value=\"7\"/>\r\n"
        "  <parameter name=\"Length\" value=x/>\r\n </plugin>\r\n</DVVisual>\r\n";
    WriteText(dir.path() / "DVVisual.xml", broken);
    WriteText(dir.path() / "DVForm.xml", "<DVForm><parameter name=\"Alpha\" value=\"99\"/></DVForm>");

    Lists l;
    try {
        l.visual.LoadDefaults(dir.path() / "DVVisual.xml");
        FAIL() << "no error";
    } catch (const EDefaultValuesError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("DVVisual.xml"), std::string::npos) << message;
        EXPECT_NE(message.find("line 4"), std::string::npos) << message;
    }
    EXPECT_EQ(l.VisualDefault(0, "Max"), "100") << "nothing of a broken file is applied";

    // The combined loader collects the failure as one message instead of throwing, and still
    // applies DVForm.xml from the same folder.
    const auto errors = LoadDefaultValueFiles(TFileLocations{dir.path(), dir.path()}, l.general, l.visual, l.form);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("DVVisual.xml"), std::string::npos);
    EXPECT_EQ(l.form.GetDefault("Alpha"), "99");
    EXPECT_EQ(ReadWholeFile(dir.path() / "DVVisual.xml"), broken) << "the file itself is left alone";
}

TEST(DefaultValueFiles, OddInputsNeverCrash) {
    Lists l;
    // Empty text, an unclosed tag, an unclosed root, a byte-order mark before the root, two roots,
    // and a NUL inside a form root; the length 18 keeps the NUL and the closing tag in the string.
    const std::vector<std::string> texts{"", "<", "<DVVisual>", "\xEF\xBB\xBF<DVVisual/>", "<a/><b/>",
                                         std::string("<DVForm>\0</DVForm>", 18)};
    for (const std::string& text : texts) {
        // Each input may load or throw EDefaultValuesError; any other exception escapes the loop
        // and fails the test.
        try {
            l.visual.LoadDefaultsText(text);
            l.form.LoadDefaultsText(text);
            l.general.LoadDefaultsText(text);
        } catch (const EDefaultValuesError&) {
        }
    }
    // Alpha still at 255 shows that none of these inputs set a form default.
    EXPECT_EQ(l.form.GetDefault("Alpha"), "255");
}

TEST(DefaultValueFiles, AFailedWriteRaisesAndKeepsTheOldFile) {
    nvtest::TempDir dir;
    Lists l;
    // Saving into a folder that does not exist throws EFileError.
    EXPECT_THROW(l.form.SaveDefaults(dir.path() / "missing" / "DVForm.xml"), EFileError);
    // A folder in the way of the file: the write fails, the folder stays.
    std::filesystem::create_directory(dir.path() / "DVForm.xml");
    EXPECT_THROW(l.form.SaveDefaults(dir.path() / "DVForm.xml"), EFileError);
    // The failed save must neither remove nor replace what already sits at that path.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "DVForm.xml"));
}

}  // namespace
