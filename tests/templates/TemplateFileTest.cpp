// The template file format and file names: what is read from good and broken
// files, what is written, and that whatever is written reads back.
#include <gtest/gtest.h>

#include <nvtemplates/Template.hpp>
#include <nvtemplates/TemplateList.hpp>

#include "TempDir.h"

namespace {

using namespace nv;

// Class IDs that the required lists hold; the good fixture lists one of each.
const std::string kGraph = "{06F41C22-D432-4328-9999-E224502C30A4}";
const std::string kCpu = "{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}";

std::filesystem::path Fixtures() { return nvtest::fixturesDir() / "templates"; }

// LoadFolder keeps each readable template file as an entry and returns one report string per
// template file it could not read.
TEST(TemplateFileTest, FolderOfGoodAndBrokenFilesLoadsTheGoodOnesAndNamesEachBrokenOneOnce) {
    TTemplateList list;
    const std::vector<std::string> reports = list.LoadFolder(Fixtures());

    struct Expected {
        std::string File, ScreenName, NmlType;
        size_t Visual, General;
    };
    // In file-name order; mytemplate.xml is no template file.
    const std::vector<Expected> expected = {
        {"TEMPLATE_sensor_lower.xml", "Lower", "sensor", 0, 1},
        {"Template_Visual_Gauge.xml", "Gauge", "Sensor", 0, 1},
        {"template_Form_Good.xml", "Good", "Form", 1, 1},
        {"template_Sensor_Escaped.xml", "Two\nLines", "Sensor", 0, 1},
        {"template_Visual_MissingPlugIn.xml", "Missing plug-in", "Visual", 2, 0},
    };
    // Five entries, sorted by byte value of the file name: 'T' (0x54) sorts before 't' (0x74), and
    // "TE" before "Te" because 'E' (0x45) is below 'e' (0x65). The lower-case "sensor" kind is
    // kept as it is written in the file.
    ASSERT_EQ(list.Count(), int(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        const TTemplate t = list.GetEntry(i);
        SCOPED_TRACE(t.FileName);
        EXPECT_EQ(t.FileName, expected[size_t(i)].File);
        EXPECT_EQ(t.Information.ScreenName, expected[size_t(i)].ScreenName);
        EXPECT_EQ(t.Information.NmlType, expected[size_t(i)].NmlType);
        EXPECT_EQ(t.Required.Visual.size(), expected[size_t(i)].Visual);
        EXPECT_EQ(t.Required.General.size(), expected[size_t(i)].General);
        // Entries read from disk have nothing left to save.
        EXPECT_FALSE(list.IsPending(i));
    }

    // Index 2 is template_Form_Good.xml in the order above.
    const TTemplate good = list.GetEntry(2);
    EXPECT_EQ(good.Required.Visual, std::vector<std::string>{kGraph});
    EXPECT_EQ(good.Required.General, std::vector<std::string>{kCpu});
    EXPECT_EQ(good.Information.Creator, "Ann");
    EXPECT_EQ(good.Information.Email, "ann@example.org");
    EXPECT_EQ(good.Information.CreationDate, "01/02/2024");
    // The body keeps its own indentation and CRLF line ends, without the ActualNML marker lines
    // around it.
    EXPECT_TRUE(good.ActualNML.starts_with("    <form name=\"Good\">\r\n      <parameters>\r\n"));
    EXPECT_TRUE(good.ActualNML.ends_with("      </content>\r\n    </form>\r\n"));

    const TTemplate escaped = list.GetEntry(3);
    // Entities in the attribute values come back as the characters they stand for.
    EXPECT_EQ(escaped.Information.Creator, "A & B <c>");
    EXPECT_EQ(escaped.Information.Email, "\"q\"@x");

    // A broken file is matched by its name appearing anywhere in a report, and must appear in
    // exactly one report.
    ASSERT_EQ(reports.size(), 3u);
    for (const char* broken : {"template_Form_BrokenBody.xml", "template_Form_NoMarkers.xml", "template_Form_NotXml.xml"})
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                                [&](const std::string& r) { return r.find(broken) != std::string::npos; }),
                  1)
            << broken;
}

// Fixes the exact bytes the writer produces: CRLF after every line, Information attributes in the
// order creator, email, screenname, creationdate, nmltype, and repeated Required entries kept.
TEST(TemplateFileTest, WrittenLineForLine) {
    TTemplate t;
    // The aggregate order here is creation date, creator, email, screen name, NML type.
    t.Information = {"3/4/2025", "Bob", "bob@example.org", "CPU", "Form"};
    t.Required.Visual = {kGraph, kGraph};
    t.Required.General = {kCpu};
    // The body is written between the markers exactly as given, because it already ends in CRLF.
    t.ActualNML = "    <form name=\"CPU\">\r\n    </form>\r\n";
    EXPECT_EQ(WriteTemplateText(t),
              "<VorlettEdReposFile>\r\n"
              "  <Information creator=\"Bob\" email=\"bob@example.org\" screenname=\"CPU\" creationdate=\"3/4/2025\" "
              "nmltype=\"Form\"/>\r\n"
              "  <Required>\r\n"
              "    <Visual guid=\"" + kGraph + "\"/>\r\n"
              "    <Visual guid=\"" + kGraph + "\"/>\r\n"
              "    <General guid=\"" + kCpu + "\"/>\r\n"
              "  </Required>\r\n"
              "  <ActualNML>\r\n"
              "    <form name=\"CPU\">\r\n"
              "    </form>\r\n"
              "  </ActualNML>\r\n"
              "</VorlettEdReposFile>\r\n");
}

// Each value is written into every Information field and a Required entry, read back, then written
// a second time.
TEST(TemplateFileTest, WhateverIsTypedReadsBackAndRewritingChangesNothing) {
    struct Case {
        std::string Typed, ReadBack;
    };
    // The NUL is appended as a separate char because a NUL inside a string literal would end the
    // std::string there.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"quote \" apostrophe ' amp & lt < gt >", "quote \" apostrophe ' amp & lt < gt >"},
        {"line\nbreak\r\nand\ttab", "line\nbreak\r\nand\ttab"},
        {"]]> <!-- --> &amp;", "]]> <!-- --> &amp;"},
        {"Grüße, 日本, 🙂", "Grüße, 日本, 🙂"},
        // XML cannot hold these characters; broken UTF-8 becomes U+FFFD.
        {std::string("bell\x07 nul") + '\0' + "end", "bell nulend"},
        {"bad \xC3 byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        TTemplate t;
        t.Information = {c.Typed, c.Typed, c.Typed, c.Typed, "Sensor"};
        t.Required.General = {c.Typed};
        // Without a final line end, the reader's body is this text plus one CRLF, as checked
        // below.
        t.ActualNML = "    <sensor name=\"CPU Info.Total Threads\"/>";  // no line end: one is added
        const std::string written = WriteTemplateText(t);
        // The file name is given separately because the text itself does not carry one.
        const TTemplate read = ReadTemplateText(written, "template_Sensor_x.xml");
        for (const std::string* value : {&read.Information.CreationDate, &read.Information.Creator,
                                         &read.Information.Email, &read.Information.ScreenName})
            EXPECT_EQ(*value, c.ReadBack);
        EXPECT_EQ(read.Required.General, std::vector<std::string>{c.ReadBack});
        EXPECT_EQ(read.ActualNML, t.ActualNML + "\r\n");
        // Equal output from the second write shows that already escaped text is not escaped again.
        EXPECT_EQ(WriteTemplateText(read), written) << "a second save must not grow the file";
    }
}

// Lone LF line ends are read as CRLF. Only the last closing marker ends the body, so the one
// inside the comment is kept.
TEST(TemplateFileTest, BodyMayUseOtherLineEndsAndKeepsInnerMarkerLines) {
    // Files edited by hand: LF line ends; a comment in the body holding a
    // marker line stays part of the body.
    const std::string text =
        "<VorlettEdReposFile>\n  <Information nmltype=\"Form\"/>\n  <ActualNML>\n    <form>\n    <!--\n"
        "  </ActualNML>\n    -->\n    </form>\n  </ActualNML>\n</VorlettEdReposFile>\n";
    const TTemplate t = ReadTemplateText(text, "template_Form_a.xml");
    EXPECT_EQ(t.ActualNML, "    <form>\r\n    <!--\r\n  </ActualNML>\r\n    -->\r\n    </form>\r\n");
    // Attributes that are left out read as empty strings, and a missing Required element gives
    // empty lists.
    EXPECT_EQ(t.Information.ScreenName, "");
    EXPECT_TRUE(t.Required.Visual.empty());
}

// A file name is "template_" + kind + "_" + screen name + ".xml". Path separators, the characters
// : * ? " < > |, tabs and newlines each become '_', while dots and non-ASCII letters stay.
TEST(TemplateFileTest, FileNamesStayInTheFolder) {
    struct Case {
        std::string Kind, Screen, Expected;
    };
    const std::vector<Case> cases = {
        {"Form", "CPU", "template_Form_CPU.xml"},
        {"Visual", "../../etc/passwd", "template_Visual_.._.._etc_passwd.xml"},
        {"Sensor", "a\\b:c*d?e\"f<g>h|i", "template_Sensor_a_b_c_d_e_f_g_h_i.xml"},
        {"Form", "tab\tnew\nline", "template_Form_tab_new_line.xml"},
        {"Form", "Grüße", "template_Form_Grüße.xml"},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateFileName(c.Kind, c.Screen), c.Expected) << c.Screen;

    // A long name is cut, never inside a character.
    std::string umlauts;
    // Each "ü" is two UTF-8 bytes, so this name is 240 bytes long.
    for (int i = 0; i < 120; ++i) umlauts += "ü";
    const std::string cut = TemplateFileName("Form", umlauts);
    const std::string stem = cut.substr(0, cut.size() - 4);
    // The 204-byte limit includes the four bytes of ".xml".
    EXPECT_LE(cut.size(), 204u);
    // After the prefix only two-byte characters remain, so an odd byte count means a character was
    // split.
    EXPECT_EQ((stem.size() - std::string("template_Form_").size()) % 2, 0u) << "cut inside a character";
    // Leading dots are removed, so the name cannot become a hidden file.
    EXPECT_EQ(SafeTemplateFileName("..hidden.xml"), "hidden.xml");

    // The "template_" prefix and the ".xml" extension match in any case, the kind must be Form,
    // Visual or Sensor followed by '_', and the screen-name part may be empty.
    for (const char* yes : {"template_form_x.xml", "TEMPLATE_VISUAL_x.XML", "Template_Sensor_.xml"})
        EXPECT_TRUE(IsTemplateFileName(yes)) << yes;
    for (const char* no : {"mytemplate.xml", "template_Form_x.txt", "template_Formx.xml", "template_Gauge_x.xml", ".xml"})
        EXPECT_FALSE(IsTemplateFileName(no)) << no;
}

}  // namespace
