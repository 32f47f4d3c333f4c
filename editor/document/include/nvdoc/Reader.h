// Reading NML text into document nodes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "Errors.h"
#include "Services.h"
#include "Tree.h"

namespace nv {

// A parsed XML document that keeps white-space text nodes and comments, for
// readers that walk a DOM (templates, the clipboard, imports). Only a
// well-formed XML 1.0 document is parsed: the text is checked first, since
// the DOM parser alone lets many faults pass. The NML readers below do not
// need it: they check and make nodes in one pass over the text.
class TNmlDocument {
public:
    // Parses text, replacing what the document held; raises ENmlSyntaxError
    // with the message, line and column of the first fault. The text is
    // UTF-8, UTF-16 with a byte-order mark, or declared ISO-8859-1/US-ASCII.
    void LoadText(std::string_view text);
    // Reads and parses a file; raises EFileError when it cannot be read.
    void LoadFile(const std::filesystem::path& fileName);
    // The document node, and its element (empty before a successful load).
    pugi::xml_node Document() const { return doc_; }
    pugi::xml_node DocumentElement() const;
    // The document's text in UTF-8 as it was read (empty before a load):
    // the offsets of the DOM's nodes point into it.
    const std::string& Text() const { return text_; }
    // Frees the DOM and its text.
    void Close();

private:
    std::string text_;
    pugi::xml_document doc_;
};

// The kind of node the reader makes of an XML node under a node of kind
// ownerKind: an element of the vocabulary its kind, a comment ntComment, and
// inside a parameter block every node but text ntParameter. ntUndefined for
// what the reader skips: text, and other elements with all they hold.
TNodeType ClassifyXmlNode(pugi::xml_node node, TNodeType ownerKind);

// Where the markup of a parsed node starts ("<" of an element, "<!--" of a
// comment) as a byte offset into the parsed text;
// TEdRawNode::kNoSourceOffset when unknown.
uint32_t SourceOffsetOf(pugi::xml_node node);

// Elements nested deeper than this are refused (ENmlSyntaxError) while the
// tree is built.
inline constexpr int kMaxLoadDepth = 1000;

// Reads a layout into a new tree, the open document staying untouched. The
// text is checked and read in one pass; no node is made live before the
// whole text has proved well-formed. On any failure (syntax, a visual outside
// a form, a plug-in that cannot be created, a bad alpha value, ...) the live
// objects created so far are released and the error is raised; no tree is
// returned. The new tree is not modified.
std::unique_ptr<TedNV2Tree> ReadDocument(const std::filesystem::path& fileName, const TDocumentContext& context);
// The text is read where it stands; the other forms copy it once first.
std::unique_ptr<TedNV2Tree> ReadDocumentText(const std::string& text, const TDocumentContext& context);
std::unique_ptr<TedNV2Tree> ReadDocumentText(std::string_view text, const TDocumentContext& context);
std::unique_ptr<TedNV2Tree> ReadDocumentText(const char* text, const TDocumentContext& context);
// The layout an already parsed document's text holds (changes made to its
// DOM are not seen: edit its text and use ReadDecodedDocumentText).
std::unique_ptr<TedNV2Tree> ReadDocument(const TNmlDocument& parsed, const TDocumentContext& context);
// Reads text that is UTF-8 already (TNmlDocument::Text(), or an edit of it):
// an encoding its declaration names is not applied a second time.
std::unique_ptr<TedNV2Tree> ReadDecodedDocumentText(const std::string& text, const TDocumentContext& context);

// Reads a fragment (text whose document element is a wrapper, usually "nml")
// and appends the wrapper's children to target. All or nothing: on failure
// the children added so far are dismantled and removed, the tree's modified
// flag is restored, and the error raised.
void LoadFragment(TEdRawNode& target, std::string_view text);

// Checks that text is well-formed and answers the name of its document
// element as spelled; raises ENmlSyntaxError as the readers do.
std::string ReadWrapperName(std::string_view text);
// Appends the children of text's document element to target, each made live
// before the next one (LoadChildren). Unlike LoadFragment, what was appended
// before a failure stays.
void LoadChildrenText(TEdRawNode& target, std::string_view text);

}  // namespace nv
