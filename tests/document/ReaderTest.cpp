// Reading NML into nodes: vocabulary, values, kept and dropped items, failures.
#include <gtest/gtest.h>

#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Fakes.h"

using namespace nv;
using namespace nvtest;

namespace {

// A compact picture of a subtree: kind names with the node's own data.
std::string Dump(const TEdRawNode& n) {
    // Every node starts with its kind name. Kinds with their own fields add them in parentheses,
    // container kinds add their element name in angle brackets, and children follow in square
    // brackets separated by spaces. The document root prints as Undefined<#document>.
    std::string s = NodeTypeName(n.NodeType());
    switch (n.NodeType()) {
    case ntNML: s += "(" + static_cast<const TEdNMLNode&>(n).FVersion + ")"; break;
    case ntForm: s += "(" + static_cast<const TEdFormNode&>(n).FFormName + ")"; break;
    case ntVisual: s += "(" + static_cast<const TEdVisualNode&>(n).FPluginName + ")"; break;
    case ntParameter: {
        const auto& p = static_cast<const TEdParameterNode&>(n);
        s += "(" + p.FName + "=" + p.FValue + ")";
        break;
    }
    case ntText: s += "(" + static_cast<const TEdTextNode&>(n).FText + ")"; break;
    case ntSensor: {
        const auto& x = static_cast<const TEdSensorNode&>(n);
        // A sensor prints five fields: plug-in, sensor, update, dedicated as yes or no, and id.
        s += "(" + x.FPluginName + "|" + x.FSensorName + "|" + x.FUpdate + "|" + (x.FDedicated ? "yes" : "no") + "|" +
             x.FID + ")";
        break;
    }
    case ntComment: s += "(" + static_cast<const TEdCommentNode&>(n).FText + ")"; break;
    case ntExecute: s += "(" + static_cast<const TEdExecuteNode&>(n).FCommand + ")"; break;
    case ntEventHandler: s += "(" + static_cast<const TEdEventHandlerNode&>(n).FTrigger + ")"; break;
    case ntAction: s += "(" + static_cast<const TEdActionNode&>(n).FModifier + ")"; break;
    case ntDisplay:
    case ntContent:
    case ntEvents:
    case ntUndefined: s += "<" + n.FName + ">"; break;
    // Other kinds add nothing beyond their kind name.
    default: break;
    }
    if (n.ChildCount()) {
        s += "[";
        // The recursion goes as deep as the tree.
        for (int i = 0; i < n.ChildCount(); ++i) s += (i ? " " : "") + Dump(*n.GetChild(i));
        s += "]";
    }
    return s;
}

std::string DumpText(const std::string& xml) {
    // A default context has no services, so reading makes no panels and the tree is structure
    // only.
    auto tree = ReadDocumentText(xml, TDocumentContext());
    return Dump(*tree->Root());
}

}  // namespace

TEST(Reader, TheSmallDocument) {
    // The desktop starts at x = 100, so the form's left of 20 puts its panel at 120.
    FakeServices s;
    s.Desktop.G = {100, 0, 800, 600};
    auto tree = ReadDocument(nvtest::fixturesDir() / "document" / "small-read.nml", s.Context());
    // The sensor shows the defaults: update 1, not dedicated, and an empty id.
    EXPECT_EQ(Dump(*tree->Root()),
              "Undefined<#document>[NML(1.4)[Display<display>[Form(Clock)[ParameterBlock[Parameter(left=20)] "
              "Content<content>[Visual(Graph)[Content<content>[Text(CPU ) Sensor(CPU Info|Percent Usage|1|no|)]]]]]]]");
    // Reading alone does not mark the tree modified.
    EXPECT_FALSE(tree->Modified());
    ASSERT_EQ(s.Forms.Panels.size(), 1u);
    EXPECT_EQ(s.Forms.Panels[0]->Left, 120);
    ASSERT_EQ(s.Forms.Panels[0]->Visuals.Panels.size(), 1u);
    EXPECT_EQ(s.Forms.Panels[0]->Visuals.Panels[0]->ClassId, MakeGuid(0xA1));
    // A visual panel made while reading is not marked new.
    EXPECT_FALSE(s.Forms.Panels[0]->Visuals.Panels[0]->IsNew);
    ASSERT_EQ(s.Vars.Items.size(), 1u);
    // The sensor item is bound to the first plug-in in s.Gen.
    EXPECT_EQ(s.Vars.Items[0]->Plugin, s.Gen.Plugins[0].get());
}

// Element and attribute names match without regard to case, and of Name and name the later value
// wins. Outside parameters an unknown element is dropped with its subtree; inside them any
// element, and even a comment, becomes a parameter. A text split by a comment reads as empty. A
// sensor name is cut at its dots into plug-in and sensor, and only the first two parts appear.
// dedicated is yes only for the word yes in any case, and an empty update stays empty instead of
// the default 1.
TEST(Reader, Vocabulary) {
    struct {
        const char* xml;
        const char* tree;
    } cases[] = {
        // spelling of names
        {"<Nml VERSION=\"2\"><Display/></Nml>", "NML(2)[Display<Display>]"},
        {"<nml><DISPLAY><FORM Name=\"a\" name=\"b\"/></DISPLAY></nml>", "NML()[Display<DISPLAY>[Form(b)]]"},
        // unknown elements are skipped with their subtree, but are parameters inside parameters
        {"<nml><form><foo><form/></foo><parameters><foo>1</foo></parameters></form></nml>",
         "NML()[Form()[ParameterBlock[Parameter(foo=1)]]]"},
        // comments among parameters become parameters named #comment
        {"<nml><form><parameters><!-- x --><left>5</left></parameters></form></nml>",
         "NML()[Form()[ParameterBlock[Parameter(#comment=) Parameter(left=5)]]]"},
        // text values
        {"<nml><form><content><visual name=\"Graph\"><content><text></text><text> a </text>"
         "<text>a<!--b-->c</text><text><![CDATA[x<y]]></text></content></visual></content></form></nml>",
         "NML()[Form()[Content<content>[Visual(Graph)[Content<content>[Text() Text( a ) Text() Text(x<y)]]]]]"},
        // linked parameters
        {"<nml><form><parameters><left><sensor name=\"A.B\"/></left></parameters></form></nml>",
         "NML()[Form()[ParameterBlock[Parameter(left=)[Sensor(A|B|1|no|)]]]]"},
        {"<nml><form><parameters><left>\n<sensor name=\"A.B\"/>\n</left></parameters></form></nml>",
         "NML()[Form()[ParameterBlock[Parameter(left=)[Sensor(A|B|1|no|)]]]]"},
        {"<nml><form><parameters><left><!--c--></left><top><b/>x</top></parameters></form></nml>",
         "NML()[Form()[ParameterBlock[Parameter(left=) Parameter(top=)]]]"},
        // sensor names and attributes
        {"<nml><sensor name=\"Disk.C:.Free\" UPDATE=\"Min00\" dedicated=\"yEs\" Id=\"d\"/></nml>",
         "NML()[Sensor(Disk|C:|Min00|yes|d)]"},
        {"<nml><sensor name=\"NoDot\" update=\"\" dedicated=\"1\"/></nml>", "NML()[Sensor(NoDot|||no|)]"},
        // events
        {"<nml><events><eventhandler trigger=\"OnMouseLeftDown\"><action modifier=\"Ctrl\">"
         "<execute>run &amp; go</execute></action></eventhandler></events></nml>",
         "NML()[Events<events>[EventHandler(OnMouseLeftDown)[Action(Ctrl)[Execute(run & go)]]]]"},
        {"<nml><execute>\n<sensor name=\"A.B\"/>\n</execute><execute><sensor name=\"C.D\"/></execute></nml>",
         "NML()[Execute()[Sensor(A|B|1|no|)] Execute()[Sensor(C|D|1|no|)]]"},
        // two displays are both read
        {"<nml><display/><!--between--><display/></nml>",
         "NML()[Display<display> Comment(between) Display<display>]"},
    };
    // A parameter holding a sensor gets an empty value and the sensor as its child, with the white
    // space around it ignored. One holding only a comment, or an element beside text, gets an
    // empty value and no child. The loop strips the document prefix and the root's final bracket
    // before comparing.
    for (const auto& c : cases) {
        std::string dump = DumpText(c.xml);
        std::string prefix = "Undefined<#document>[";
        ASSERT_EQ(dump.rfind(prefix, 0), 0u) << c.xml;
        EXPECT_EQ(dump.substr(prefix.size(), dump.size() - prefix.size() - 1), c.tree) << c.xml;
    }
}

// The declaration, the document type and processing instructions leave no node, while a comment
// before the root stays beside it.
TEST(Reader, DeclarationAndInstructionsAreDropped) {
    EXPECT_EQ(DumpText("<?xml version=\"1.0\"?>\n<!DOCTYPE nml>\n<!--top--><nml><?pi x?></nml>"),
              "Undefined<#document>[Comment(top) NML()]");
}

// Only part of each parser message is fixed. The "&" inside the comment of the last case passes,
// and only the one in the text after it is refused.
TEST(Reader, SyntaxErrors) {
    struct {
        const char* xml;
        const char* parserMessage;
    } cases[] = {
        {"<nml>\n<display>\n</nml>", "Start-end tags mismatch (line 3, column 3)"},
        {"<nml>\n  <form name=\"a></form>\n</nml>", "(line 2"},
        {"", "The document has no top level element"},
        {"<!-- only a comment -->", "The document has no top level element"},
        {"<nml/>\n<nml/>", "Only one top level element is allowed (line 2, column 2)"},
        {"<nml/>text", "Text is not allowed outside the document element"},
        {"<nml><text>A & B</text></nml>", "A '&' must begin a reference"},
        {"<nml><text>&nbsp;</text></nml>", "Reference to undefined entity 'nbsp'"},
        {"<nml><text>&#0;</text></nml>", "Invalid character reference &#0;"},
        {"<nml><!-- a & b --><text>&</text></nml>", "A '&' must begin a reference"},
    };
    for (const auto& c : cases) {
        try {
            ReadDocumentText(c.xml, TDocumentContext());
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ENmlSyntaxError& e) {
            EXPECT_NE(e.ParserMessage().find(c.parserMessage), std::string::npos)
                << c.xml << " -> " << e.ParserMessage();
            // The full text is compared exactly, so it fixes the wording, the CRLF pairs around
            // the parser message, and the lack of a final line end.
            EXPECT_EQ(std::string(e.what()), "Your NML config contains a syntax error.\r\n\r\nThe XML Engine provided "
                                             "this information:\r\n" +
                                                 e.ParserMessage() + "\r\n\r\nLoading Aborted.");
        }
    }
}

// Every rule of well-formedness refuses its input with the place of the
// first fault; the DOM parser alone lets most of these pass.
TEST(Reader, NotWellFormedIsRefusedWhereTheFaultIs) {
    using namespace std::string_literals;
    struct {
        std::string xml;
        const char* message;
        int line, column;
    } cases[] = {
        // attributes
        {"<nml>\n<form name=\"a\" name=\"b\"/>\n</nml>", "Attribute 'name' appears twice in element 'form'", 2, 16},
        {"<nml version=\"1<2\"/>", "'<' is not allowed in an attribute value", 1, 16},
        {"<nml a=\"1\"b=\"2\"/>", "Unexpected 'b' in the start tag of 'nml'", 1, 11},
        {"<nml a=1/>", "Unexpected '1', expected the quoted value of attribute 'a'", 1, 8},
        {"<nml a=\"\xC3\xA9\" a=\"x\"/>", "Attribute 'a' appears twice", 1, 12},  // columns count characters
        // one document element, only comments, instructions and white space around it
        {"<nml/>\r\n<nml/>", "Only one top level element is allowed", 2, 2},
        {"<nml/>\ntext", "Text is not allowed outside the document element", 2, 1},
        {"x<nml/>", "Text is not allowed outside the document element", 1, 1},
        {"<nml/></nml>", "End tag without a start tag", 1, 7},
        {"<nml/><![CDATA[x]]>", "Text is not allowed outside the document element", 1, 7},
        // characters
        {"<nml>\n<text>a\0b</text></nml>"s, "Character U+0000 is not allowed in XML", 2, 8},
        {"<nml/>\n\0<junk"s, "Character U+0000 is not allowed in XML", 2, 1},
        {"<nml>\x01</nml>", "Character U+0001 is not allowed in XML", 1, 6},
        {"<nml>\xEF\xBF\xBE</nml>", "Character U+FFFE is not allowed in XML", 1, 6},
        {"<nml>\xFF</nml>", "Byte 0xFF is not valid UTF-8", 1, 6},
        {"<nml>\xED\xA0\x80</nml>", "Byte 0xED is not valid UTF-8", 1, 6},  // a surrogate
        {"<nml><!-- \x0B --></nml>", "Character U+000B is not allowed in XML", 1, 11},
        // names
        {"<1nml/>", "Unexpected '1', expected an element name after '<'", 1, 2},
        {"<nml\xC3\x97/>", "Unexpected character U+00D7 in the start tag of 'nml'", 1, 5},
        {"<nml \xE2\x80\x90=\"x\"/>", "Unexpected character U+2010, expected an attribute name", 1, 6},
        // tags
        {"<nml>\n<display>\n</nml>", "Start-end tags mismatch", 3, 3},
        {"<nml>\n<Display></display></nml>", "Start-end tags mismatch", 2, 12},
        {"<nml>\n<display>", "Element 'display' is not closed", 2, 10},
        {"<nml></nml >x", "Text is not allowed outside the document element", 1, 13},
        // references
        {"<nml><text>A & B</text></nml>", "A '&' must begin a reference such as &amp;", 1, 14},
        {"<nml a=\"&nbsp;\"/>", "Reference to undefined entity 'nbsp'", 1, 9},
        {"<nml><text>&#xD800;</text></nml>", "Invalid character reference &#xD800;", 1, 12},
        {"<nml><text>&#65</text></nml>", "Invalid character reference", 1, 12},
        {"<nml><text>&#X41;</text></nml>", "Invalid character reference", 1, 12},
        // comments, CDATA sections, instructions
        {"<nml><!-- a -- b --></nml>", "'--' is not allowed inside a comment", 1, 13},
        {"<nml><!-- a ---></nml>", "'--' is not allowed inside a comment", 1, 13},
        {"<nml>a]]>b</nml>", "']]>' is not allowed in text", 1, 7},
        {"<nml><![CDATA[x</nml>", "CDATA section is not closed", 1, 6},
        {"<nml><!DOCTYPE nml></nml>", "'<!' must begin a comment or a CDATA section here", 1, 6},
        {"<nml><?xml version=\"1.0\"?></nml>", "The XML declaration is allowed only at the start of the file", 1, 8},
        {" <?xml version=\"1.0\"?><nml/>", "The XML declaration is allowed only at the start of the file", 1, 4},
        {"<?XML x?><nml/>", "The target name 'XML' is reserved", 1, 3},
        {"<nml><?pi x", "Processing instruction is not closed", 1, 6},
        // declaration and document type
        {"<?xml version=\"2.0\"?><nml/>", "Unsupported XML version", 1, 16},
        {"<?xml encoding=\"UTF-8\"?><nml/>", "Unexpected 'e', expected version in the XML declaration", 1, 7},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><nml/>", "standalone must be \"yes\" or \"no\"", 1, 33},
        {"<!DOCTYPE nml [<!ENTITY x \"y\">]><nml>&x;</nml>",
         "A document type declaration with an internal subset is not supported", 1, 15},
        {"<nml/><!DOCTYPE nml>", "A document type declaration is allowed only once, before the document element", 1, 7},
        // encodings
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<nml/>",
         "The encoding 'windows-1252' is not supported: save the file as UTF-8", 1, 31},
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<nml>\xC3\xA9</nml>",
         "The file declares the encoding US-ASCII but holds other characters", 2, 6},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><nml/>",
         "does not match the file's byte-order mark (UTF-8)", 1, 31},
        {"\xFF\xFE<\0n\0m\0l\0/\0>\0\0\xD8"s, "The UTF-16 text holds an unpaired surrogate", 1, 7},
    };
    // The s suffix keeps embedded nul bytes in the std::string, where a char pointer would end at
    // them. The UTF-16 case counts its column 7 in characters after the byte-order mark, since
    // "<nml/>" is six characters.
    for (const auto& c : cases) {
        try {
            ReadDocumentText(c.xml, TDocumentContext());
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ENmlSyntaxError& e) {
            EXPECT_NE(e.ParserMessage().find(c.message), std::string::npos) << c.xml << " -> " << e.ParserMessage();
            EXPECT_EQ(e.Line, c.line) << c.xml << " -> " << e.ParserMessage();
            // A character reference needs its semicolon and a lowercase x for hex, so "&#65" and
            // "&#X41;" are both refused at their "&", column 12.
            EXPECT_EQ(e.Column, c.column) << c.xml << " -> " << e.ParserMessage();
            // The position must also appear in the message as " (line L, column C)", the same form
            // the tool prints.
            const std::string at = " (line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ")";
            // A declaration preceded by even one space is refused, and the position given is its
            // target name at column 4.
            EXPECT_NE(e.ParserMessage().find(at), std::string::npos) << e.ParserMessage();
        }
    }
}

// Well-formed rarities read as the plain document would.
TEST(Reader, WellFormedVariantsRead) {
    using namespace std::string_literals;
    // All five inputs must give this tree. The version text ends in a two-byte UTF-8 sequence that
    // the Latin-1, UTF-16 and reference forms each spell differently.
    const char* plain = "Undefined<#document>[NML(1\xC3\xA9)[Text(A)]]";
    // The cases cover hex references with leading zeros, single quotes and a space inside an end
    // tag, a declared Latin-1 file, a document type with a public id and instructions, and
    // little-endian UTF-16 after a byte-order mark. In the UTF-16 literal, "\0001" is the escape
    // \000 followed by 1, because an octal escape takes up to three digits.
    const std::string cases[] = {
        "<nml version=\"1&#xE9;\"><text>&#x000000041;</text></nml>",
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes' ?>\r\n<nml version='1\xC3\xA9'><text>A</text></nml >",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><nml version=\"1\xE9\"><text>A</text></nml>",
        "<!DOCTYPE nml PUBLIC \"-//x//y\" 'nml.dtd'><?xml-stylesheet href=\"a\"?><nml version=\"1\xC3\xA9\">"
        "<text>A</text><?pi?></nml><!--end--> ",
        "\xFF\xFE<\0n\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0\"\0001\0\xE9\0\"\0>\0<\0t\0e\0x\0t\0>\0A\0<\0/\0t\0e\0x\0t\0>\0"
        "<\0/\0n\0m\0l\0>\0"s,
    };
    for (const std::string& xml : cases) {
        std::string dump = DumpText(xml);
        const size_t comment = dump.find(" Comment(end)");
        // " Comment(end)" is 13 characters. Only the fourth case has a trailing comment, and it is
        // removed so that case compares with the rest.
        if (comment != std::string::npos) dump.erase(comment, 13);
        EXPECT_EQ(dump, plain) << xml;
    }
}

// Five thousand nested elements must end in a syntax error thrown by the reader rather than in a
// stack overflow.
TEST(Reader, DeepNestingIsRefusedNotOverflowed) {
    std::string xml;
    for (int i = 0; i < 5000; ++i) xml += "<content>";
    for (int i = 0; i < 5000; ++i) xml += "</content>";
    EXPECT_THROW(ReadDocumentText(xml, TDocumentContext()), ENmlSyntaxError);
}

TEST(Reader, ReferencesAreDecodedWithAmpersandsInComments) {
    // An "&" in a comment or CDATA section is no reference; the values around
    // it are still decoded.
    EXPECT_EQ(DumpText("<nml version=\"&#x31;&amp;2\"><!-- R&D --><text>&lt;&#233;&gt;</text>"
                       "<text><![CDATA[&]]></text></nml>"),
              "Undefined<#document>[NML(1&2)[Comment( R&D ) Text(<\xC3\xA9>) Text(&)]]");
    // Without the comment and the CDATA section, the same references decode the same way, decimal
    // and hex alike.
    EXPECT_EQ(DumpText("<nml version=\"&#x31;&amp;2\"><text>&lt;&#233;&gt;</text></nml>"),
              "Undefined<#document>[NML(1&2)[Text(<\xC3\xA9>)]]");
}

// Each failure leaves no live object behind and gives no tree.
TEST(Reader, FailuresReleaseWhatWasMadeLive) {
    // Each case fails after panels or sensor items were made: a visual outside any form, a plug-in
    // that is not installed following one that is, and a non-integer alpha. The exception carries
    // the kind and the message, nothing is reported through messages, and every object made must
    // be gone.
    struct {
        const char* xml;
        const char* kind;
        const char* message;
    } cases[] = {
        {"<nml><display><form><parameters><alpha>1</alpha></parameters><content><sensor name=\"CPU Info.Threads\"/>"
         "</content></form><visual name=\"Graph\"/></display></nml>",
         "EDocumentError", "Theoretical Error - Visual node has no parent form\r\nLocation: TEdVisualNode.SetupSelf"},
        {"<nml><display><form><content><visual name=\"Graph\"><content><sensor name=\"CPU Info.Threads\"/></content>"
         "</visual><visual name=\"NotInstalled\"/></content></form></display></nml>",
         "EDllError", "Unable to create visual plug-in instance"},
        {"<nml><display><form><content><visual name=\"Graph\"/></content><parameters><alpha>half</alpha>"
         "</parameters></form></display></nml>",
         "EConvertError", "'half' is not a valid integer value"},
    };
    // A fresh FakeServices for each case keeps the counts to that case alone.
    for (const auto& c : cases) {
        FakeServices s;
        try {
            ReadDocumentText(c.xml, s.Context());
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.kindName(), c.kind);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(s.NothingLive()) << c.xml;
        // Created above zero proves the failure came after something was made, so the release is
        // really exercised.
        EXPECT_GT(s.Forms.Created, 0) << c.xml;
        EXPECT_EQ(s.Forms.Created, s.Forms.Deleted);
        EXPECT_EQ(s.Vars.Added, s.Vars.Removed);
        EXPECT_TRUE(s.Messages.Errors.empty()) << s.Messages.Errors.front();
    }
}

TEST(Reader, HeadlessReadingNeedsNoPlugins) {
    // Without panels nothing is applied or repaired, and no visual fails.
    auto tree = ReadDocumentText("<nml><display><form><parameters><alpha>x</alpha><left>1.5</left></parameters>"
                                 "<content><visual name=\"Unknown\"/></content></form></display></nml>",
                                 TDocumentContext());
    // With no services, the alpha "x" and the unknown plug-in cause no failure, and left keeps its
    // text "1.5" as written.
    auto* form = static_cast<TEdFormNode*>(tree->GetDisplayNode()->GetChild(0));
    EXPECT_EQ(form->GetParameters()->FindParameter("left")->FValue, "1.5");
}

// LoadFragment appends the children of the fragment's root: two forms and a comment give three
// children, and the tree becomes modified.
TEST(Reader, FragmentsAreAppendedAllOrNothing) {
    FakeServices s;
    auto tree = CreateEmptyDocument(s.Context());
    TedDisplayNode* display = tree->GetDisplayNode();
    LoadFragment(*display, "<nml><form name=\"a\"/><!--c--><form name=\"b\"/></nml>");
    EXPECT_EQ(display->ChildCount(), 3);
    EXPECT_TRUE(tree->Modified());
    EXPECT_EQ(s.Forms.Panels.size(), 2u);

    tree->SetModified(false);
    // The missing plug-in fails after Graph's panel was made. Nothing is appended, the flag stays
    // clear, and that panel is released; forms a and b have no visuals, so the live count must be
    // 0.
    EXPECT_THROW(LoadFragment(*display, "<nml><form name=\"c\"><content><visual name=\"Graph\"/><visual name=\"Gone\"/>"
                                        "</content></form></nml>"),
                 EDllError);
    EXPECT_EQ(display->ChildCount(), 3);
    EXPECT_FALSE(tree->Modified());
    EXPECT_EQ(s.Forms.Panels.size(), 2u);
    EXPECT_EQ(s.Forms.LiveVisuals(), 0u);

    // An unclosed element fails during parsing and also leaves the display as it was.
    EXPECT_THROW(LoadFragment(*display, "<nml><form>"), ENmlSyntaxError);
    EXPECT_EQ(display->ChildCount(), 3);
}

// A path that cannot be opened throws EFileError, not a syntax error.
TEST(Reader, MissingFile) {
    EXPECT_THROW(ReadDocument(std::filesystem::path("/nonexistent/x.nml"), TDocumentContext()), EFileError);
}
