// Writing nodes as NML text, and round trips of whole documents.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Fakes.h"
#include "TempDir.h"

using namespace nv;
using namespace nvtest;

namespace {

// The file is read in binary so CR LF pairs and any byte-order mark reach the comparison
// unchanged.
std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path Fixture(const char* name) { return nvtest::fixturesDir() / "document" / name; }

// Reads xml headless and writes it back with the given indent unit.
std::string Format(const std::string& xml, const std::string& unit = "  ") {
    // Only the indent option is set and no other services are given, so the document is read
    // headless.
    FakeOptions options;
    options.Indent = unit;
    TDocumentContext ctx;
    ctx.Options = &options;
    auto tree = ReadDocumentText(xml, ctx);
    // GetXML output is brought to CR LF line ends so it can be compared with files and with
    // Lines().
    return NormalizeLineEnds(tree->GetXML());
}

// Each line, including the last, ends in CR LF, which matches what NormalizeLineEnds produces.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

}  // namespace

TEST(Writer, TheSmallDocumentsByteForByte) {
    // The written form reads back and writes to exactly the same bytes, and
    // the unindented document is written in the same layout.
    std::string written = ReadBytes(Fixture("small-written.nml"));
    // Formatting the written form again must leave it unchanged, so writing is idempotent on its
    // own output.
    EXPECT_EQ(Format(written), written);
    EXPECT_EQ(Format(ReadBytes(Fixture("small-read.nml"))), ReadBytes(Fixture("small-read.expected.nml")));
}

TEST(Writer, RichDocumentRoundTrip) {
    std::string expected = ReadBytes(Fixture("rich.expected.nml"));
    EXPECT_EQ(Format(ReadBytes(Fixture("rich.nml"))), expected);
    EXPECT_EQ(Format(expected), expected);
    // The byte-order mark and the CR LF line ends of the input leave no trace: the output starts
    // directly with "<nml" and is laid out like any other input.
    EXPECT_EQ(Format(ReadBytes(Fixture("bom-crlf.nml"))),
              Lines({"<nml version=\"1.4\">", "  <display>", "    <form name=\"x\">", "      <parameters>",
                     "        <left>1</left>", "      </parameters>", "    </form>", "  </display>", "</nml>"}));
}

// Each case reads markup headless with the default two-space unit. Missing attributes are written
// empty (version, name, trigger, modifier), and sensors are given update="1" and dedicated="no".
TEST(Writer, NodeTexts) {
    struct {
        const char* xml;
        std::string text;
    } cases[] = {
        // empty parameters are left out, but the block still writes its lines
        {"<nml><form><parameters><a></a><b/></parameters></form></nml>",
         Lines({"<nml version=\"\">", "  <form name=\"\">", "    <parameters>", "    </parameters>", "  </form>",
                "</nml>"})},
        // a parameter holding a sensor writes the sensor and not its own value
        {"<nml><parameters><p>\n<sensor name=\"A.\" id=\"7\"/>\n</p></parameters></nml>",
         Lines({"<nml version=\"\">", "  <parameters>", "    <p>",
                "      <sensor name=\"A.\" update=\"1\" dedicated=\"no\" id=\"7\">", "      </sensor>", "    </p>",
                "  </parameters>", "</nml>"})},
        // execute on one line, or around its sensor
        {"<nml><execute>cmd /c</execute><execute>x<sensor name=\"B.C\"/></execute></nml>",
         Lines({"<nml version=\"\">", "  <execute>cmd /c</execute>", "  <execute>",
                "    <sensor name=\"B.C\" update=\"1\" dedicated=\"no\">", "    </sensor>", "  </execute>", "</nml>"})},
        // a display without forms, an empty text, generic spelling kept
        {"<NML><Display></Display><Content><text/></Content></NML>",
         Lines({"<nml version=\"\">", "  <Display>", "  </Display>", "  <Content>", "    <text></text>",
                "  </Content>", "</nml>"})},
        // a text with a lone line feed gets CR LF
        {"<nml><text>a\nb</text></nml>", Lines({"<nml version=\"\">", "  <text>a", "b</text>", "</nml>"})},
        // events and comments
        {"<nml><events><!--e--><eventhandler><action><execute/></action></eventhandler></events></nml>",
         Lines({"<nml version=\"\">", "  <events>", "    <!--e-->", "    <eventhandler trigger=\"\">",
                "      <action modifier=\"\">", "        <execute></execute>", "      </action>",
                "    </eventhandler>", "  </events>", "</nml>"})},
    };
    // The input markup is printed with any failure so the failing case can be found.
    for (const auto& c : cases) EXPECT_EQ(Format(c.xml), c.text) << c.xml;
}

// The unit is repeated once per nesting level; the nml element itself is never indented.
TEST(Writer, IndentUnit) {
    std::string text = Format("<nml><display><form/></display></nml>", "    ");
    EXPECT_EQ(text, Lines({"<nml version=\"\">", "    <display>", "        <form name=\"\">", "        </form>",
                           "    </display>", "</nml>"}));
}

// Element text escapes <, & and > and writes CR as &#13;, while keeping quotes, apostrophes and
// tabs. Attributes also escape the double quote and the tab. An existing entity such as "&amp;" is
// escaped again, and non-ASCII bytes pass through.
TEST(Writer, Escaping) {
    struct {
        const char* value;  // as held by the node
        const char* text;   // as written in element content
        const char* attribute;
    } cases[] = {
        {"plain value", "plain value", "plain value"},
        {"a<b", "a&lt;b", "a&lt;b"},
        {"x & y", "x &amp; y", "x &amp; y"},
        {"1 > 0", "1 &gt; 0", "1 &gt; 0"},
        {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it's", "it's"},
        {"&amp;", "&amp;amp;", "&amp;amp;"},
        {"tab\there", "tab\there", "tab&#9;here"},
        {"cr\rhere", "cr&#13;here", "cr&#13;here"},
        {"Grüße €", "Grüße €", "Grüße €"},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh tree. A single node's GetXML has no leading indent and ends in CR
        // LF, and an element without children writes its closing tag on its own line.
        TedNV2Tree tree;
        auto* text = static_cast<TEdTextNode*>(tree.CreateRoot().AddChild(ntText));
        text->FText = c.value;
        EXPECT_EQ(text->GetXML(), std::string("<text>") + c.text + "</text>\r\n");
        auto* form = static_cast<TEdFormNode*>(tree.Root()->AddChild(ntForm));
        form->FFormName = c.value;
        EXPECT_EQ(form->GetXML(), std::string("<form name=\"") + c.attribute + "\">\r\n</form>\r\n");
    }
}

// Whatever the nodes hold, saving and reading back gives the same values.
TEST(Writer, WhatIsSavedReadsBackTheSame) {
    // The values cover empty and blank strings, markup characters, every kind of line end, a tab,
    // a CDATA terminator, an entity-like text, non-ASCII text and a trailing line feed.
    const char* values[] = {"", " ", "a<b>&c\"d'e", "line1\nline2", "crlf\r\nend", "lone\rcr", "\ttab",
                            "]]>", "&#10;", "Ünïcødé ✓", "trailing \n"};
    for (const char* v : values) {
        TedNV2Tree tree;
        auto* nml = static_cast<TEdNMLNode*>(tree.CreateRoot().AddChild(ntNML));
        nml->SetVersion(v);
        auto* form = static_cast<TEdFormNode*>(nml->AddChild(ntForm));
        form->FFormName = v;
        auto* block = static_cast<TEdParameterBlockNode*>(form->AddChild(ntParameterBlock));
        // The "x" prefix keeps the value non-empty, because empty parameters are left out when
        // written (see NodeTexts); the "i" prefix on the sensor id keeps the id attribute present
        // in the same way.
        block->AddParameter("p", std::string("x") + v);
        auto* text = static_cast<TEdTextNode*>(form->AddChild(ntText));
        text->FText = v;
        auto* sensor = static_cast<TEdSensorNode*>(form->AddChild(ntSensor));
        sensor->FPluginName = "P";
        sensor->FSensorName = "S";
        sensor->FUpdate = v;
        sensor->FID = std::string("i") + v;

        // The text is brought to CR LF before reading back, as it would be when saved.
        auto back = ReadDocumentText(NormalizeLineEnds(tree.GetXML()), TDocumentContext());
        auto* nml2 = static_cast<TEdNMLNode*>(back->Root()->GetChild(0));
        EXPECT_EQ(nml2->FVersion, v);
        auto* form2 = static_cast<TEdFormNode*>(nml2->GetChild(0));
        EXPECT_EQ(form2->FFormName, v);
        EXPECT_EQ(form2->GetParameters()->FindParameter("p")->FValue, std::string("x") + v);
        auto* text2 = static_cast<TEdTextNode*>(form2->GetChild(1));
        if (*v) {
            EXPECT_EQ(text2->FText, v);
        }
        // The sensor is still child 2, so the text node exists after reading back even when its
        // text was empty.
        auto* sensor2 = static_cast<TEdSensorNode*>(form2->GetChild(2));
        EXPECT_EQ(sensor2->FUpdate, v);
        EXPECT_EQ(sensor2->FID, std::string("i") + v);
    }
}

// With the second argument true, the content element is written as an empty "Content" placeholder
// instead of its children, while parameters are still written in full.
TEST(Writer, ContentPlaceholder) {
    auto tree = ReadDocumentText("<nml><display><form name=\"F\"><parameters><left>1</left></parameters>"
                                 "<content><visual name=\"G\"><content><text>t</text></content></visual></content>"
                                 "</form></display></nml>",
                                 TDocumentContext());
    TEdRawNode* form = tree->GetDisplayNode()->GetChild(0);
    // The first argument is the prefix of the outermost line, and nested lines add the default
    // two-space unit to it.
    EXPECT_EQ(form->GetXML("    ", true),
              Lines({"    <form name=\"F\">", "      <parameters>", "        <left>1</left>", "      </parameters>",
                     "      <Content>", "      </Content>", "    </form>"}));
    // Child 1 of the form is its content node, and child 0 of that is the visual.
    TEdRawNode* visual = form->GetChild(1)->GetChild(0);
    EXPECT_EQ(visual->GetXML("", true), Lines({"<visual name=\"G\">", "  <Content>", "  </Content>", "</visual>"}));
    // The flag is not passed on: the visual inside a form written without it keeps its content.
    EXPECT_NE(form->GetXML().find("<text>t</text>"), std::string::npos);
}

// The VisualID attribute follows name and appears only because FVisualID is set here; the other
// tests, with no id, write only name.
TEST(Writer, VisualIdIsWrittenWhenSet) {
    TedNV2Tree tree;
    auto* visual = static_cast<TEdVisualNode*>(tree.CreateRoot().AddChild(ntVisual));
    visual->FPluginName = "G";
    visual->FVisualID = "v1";
    EXPECT_EQ(visual->GetXML(), Lines({"<visual name=\"G\" VisualID=\"v1\">", "</visual>"}));
}

// GetXML must not change the tree: two calls give the same text, the tree stays unmodified and the
// services log gains no entries.
TEST(Writer, GetXMLChangesNothing) {
    FakeServices s;
    auto tree = ReadDocument(Fixture("rich.nml"), s.Context());
    size_t log = s.Log.size();
    std::string once = tree->GetXML();
    EXPECT_EQ(tree->GetXML(), once);
    EXPECT_FALSE(tree->Modified());
    EXPECT_EQ(s.Log.size(), log);
}

// GetFileText must equal GetXML with normalized line ends even when comment and text nodes hold
// lone LF, lone CR or mixed line ends. A new text node is added on each pass, so the tree grows
// across the loop.
TEST(Writer, FileTextIsGetXMLWithCrLfLineEnds) {
    auto tree = ReadDocument(Fixture("rich.nml"), TDocumentContext());
    EXPECT_EQ(tree->GetFileText(), NormalizeLineEnds(tree->GetXML()));
    auto* comment = static_cast<TEdCommentNode*>(tree->Root()->GetChild(0));
    for (const char* text : {"a\nb", "a\r\nb\rc\n", "\r", "plain"}) {
        comment->FText = text;
        auto* textNode = static_cast<TEdTextNode*>(tree->Root()->AddChild(ntText));
        textNode->FText = text;
        EXPECT_EQ(tree->GetFileText(), NormalizeLineEnds(tree->GetXML())) << text;
    }
}

// Every CR LF, lone CR and lone LF becomes CR LF. A non-empty text without a final break gets one,
// and empty text stays empty. In "a\n\r" the LF and the following CR are two separate line ends.
TEST(Writer, LineEnds) {
    EXPECT_EQ(NormalizeLineEnds(""), "");
    EXPECT_EQ(NormalizeLineEnds("a"), "a\r\n");
    EXPECT_EQ(NormalizeLineEnds("a\r\nb\rc\nd\r\n"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(NormalizeLineEnds("\n\n"), "\r\n\r\n");
    EXPECT_EQ(NormalizeLineEnds("a\n\r"), "a\r\n\r\n");
}

// The saved bytes equal the expected fixture and read back to the same XML. The fixture starts
// with a comment, so the "<!--" check also rules out anything placed before it.
TEST(WriteDocument, SavesUtf8WithoutDeclarationAndReadsBack) {
    TempDir dir;
    auto path = dir.path() / "out.nml";
    auto tree = ReadDocument(Fixture("rich.nml"), TDocumentContext());
    tree->WriteDocument(path);
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, ReadBytes(Fixture("rich.expected.nml")));
    EXPECT_EQ(bytes.rfind("<!--", 0), 0u);  // no byte-order mark, no declaration
    auto again = ReadDocument(path, TDocumentContext());
    EXPECT_EQ(again->GetXML(), tree->GetXML());
    // Only the file itself is left in the folder.
    int entries = 0;
    // Counting the folder's entries shows no temporary file is left next to the saved one.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// An empty tree writes zero bytes, consistent with NormalizeLineEnds("") adding no line end.
TEST(WriteDocument, EmptyDocumentGivesAnEmptyFile) {
    TempDir dir;
    TedNV2Tree tree;
    tree.CreateRoot();
    tree.WriteDocument(dir.path() / "empty.nml");
    EXPECT_EQ(ReadBytes(dir.path() / "empty.nml"), "");
}

// A missing parent folder throws EFileError. When the target is a folder, the error names the
// target, and the count below shows that only the folder remains, with no temporary file left.
TEST(WriteDocument, FailureLeavesTheOldFileAndNoLitter) {
    TempDir dir;
    auto tree = CreateEmptyDocument(TDocumentContext());
    // Missing folder.
    EXPECT_THROW(tree->WriteDocument(dir.path() / "missing" / "a.nml"), EFileError);
    // The target is a folder: the rename fails after the data was written.
    std::filesystem::create_directory(dir.path() / "taken.nml");
    try {
        tree->WriteDocument(dir.path() / "taken.nml");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("taken.nml"), std::string::npos);
    }
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Saving through a symbolic link replaces the file it points to: the link stays a link, the real
// file gets the new text and its 0640 mode is kept.
TEST(WriteDocument, ReplacesAnExistingFileKeepingItsPermissionsAndLinks) {
    TempDir dir;
    auto real = dir.path() / "real.nml";
    std::ofstream(real) << "old";
    std::filesystem::permissions(real, std::filesystem::perms(0640));
    std::filesystem::create_symlink("real.nml", dir.path() / "link.nml");
    auto tree = CreateEmptyDocument(TDocumentContext());
    tree->WriteDocument(dir.path() / "link.nml");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.nml"));
    EXPECT_EQ(ReadBytes(real), tree->GetXML());
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
}

// A save killed half-way leaves its hidden temporary file; the next save of
// that file removes such leftovers, but never the file of a save still at
// work (it holds it locked) nor anything that is not a leftover of this file.
TEST(WriteDocument, RemovesTheTemporaryFilesOfKilledSavesOfTheSameFile) {
    namespace fs = std::filesystem;
    // Leftovers are named "." + file name + ".tmp-" + six letters or digits. The kept names each
    // break one part of that pattern: another file, five characters, no leading dot, an extra
    // suffix, an underscore.
    TempDir dir;
    const fs::path target = dir.path() / "layout.nml";
    auto create = [&](const char* name) { std::ofstream(dir.path() / name) << "half a layout"; };
    create(".layout.nml.tmp-Ab12Cd");  // a killed save's
    const char* kept[] = {".other.nml.tmp-Ab12Cd", ".layout.nml.tmp-Ab12C", "layout.nml.tmp-Ab12Cd",
                          ".layout.nml.tmp-Ab12Cd.bak", ".layout.nml.tmp-Ab_2Cd"};
    for (const char* name : kept) create(name);
    // A directory and a symbolic link whose names fit the pattern must survive too, so only
    // regular files are removed.
    fs::create_directory(dir.path() / ".layout.nml.tmp-Dir123");
    fs::create_symlink("layout.nml.tmp-Ab12Cd", dir.path() / ".layout.nml.tmp-Link12");

    // A save at work: another process holds its temporary file.
    const fs::path working = dir.path() / ".layout.nml.tmp-Work12";
    create(".layout.nml.tmp-Work12");
    // The pipe makes the parent wait until the child holds its lock, so the save below cannot run
    // before the lock exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int fd = ::open(working.c_str(), O_RDWR);
        // The child reports 'y' only if it opened the file and took an exclusive flock on it.
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) _exit(1);
        // The child never returns into the test and holds the lock until it is killed; _exit above
        // also avoids running the test framework's exit code in the child.
        for (;;) pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    auto tree = CreateEmptyDocument(TDocumentContext());
    // This save must remove the unlocked leftover while keeping the locked file and every name
    // that does not match the pattern.
    tree->WriteDocument(target);
    EXPECT_EQ(ReadBytes(target), tree->GetFileText());
    EXPECT_FALSE(fs::exists(dir.path() / ".layout.nml.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(working)) << "a save at work keeps its file";
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir.path() / ".layout.nml.tmp-Dir123"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / ".layout.nml.tmp-Link12"));

    // Killed mid-save: its file is a leftover for the next save.
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The kernel releases the flock when the killed child exits, so the second save treats the
    // formerly working file as a leftover and removes it.
    tree->WriteDocument(target);
    EXPECT_FALSE(fs::exists(working));
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
}
