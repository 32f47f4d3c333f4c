#include "nvdoc/Reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "WellFormed.h"
#include "nvdoc/TextPosition.h"

namespace nv {

namespace {

// The text is checked to be well-formed before it is parsed, so every
// reference in it is one the parser decodes.
constexpr unsigned kParseFlags = pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_eol |
                                 pugi::parse_wconv_attribute | pugi::parse_cdata | pugi::parse_pi |
                                 pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment |
                                 pugi::parse_escapes;

// Raises ENmlSyntaxError with "message (line L, column C)" for a byte offset
// into text.
[[noreturn]] void RaiseAt(std::string_view text, const std::string& message, size_t offset) {
    const TTextPosition at = TextPositionAt(text, offset);
    ENmlSyntaxError e(message + " (line " + std::to_string(at.Line) + ", column " + std::to_string(at.Column) + ")");
    e.Line = at.Line;
    e.Column = at.Column;
    throw e;
}

}  // namespace

void TNmlDocument::LoadText(std::string_view text, std::string* source) {
    Close();
    try {
        detail::DecodeToUtf8(text, text_);
        detail::CheckWellFormed(text_);
    } catch (const detail::TXmlFault& fault) {
        const std::string decoded = std::move(text_);
        Close();
        RaiseAt(decoded, fault.Message, fault.Offset);
    }
    if (source) *source = text_;
    // The parser works in the document's own copy of the text.
    const pugi::xml_parse_result r =
        doc_.load_buffer_inplace(text_.data(), text_.size(), kParseFlags, pugi::encoding_utf8);
    if (!r) {
        const std::string decoded = std::move(text_);
        Close();
        RaiseAt(decoded, r.description(), size_t(std::max<ptrdiff_t>(r.offset, 0)));
    }
}

void TNmlDocument::LoadFile(const std::filesystem::path& fileName, std::string* source) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        throw EFileError("Cannot open file \"" + fileName.string() + "\": it is a folder");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EFileError("Cannot open file \"" + fileName.string() + "\": " + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw EFileError("Cannot read file \"" + fileName.string() + "\"");
    LoadText(buffer.view(), source);
}

pugi::xml_node TNmlDocument::DocumentElement() const { return doc_.document_element(); }

void TNmlDocument::Close() {
    doc_.reset();
    text_.clear();
    text_.shrink_to_fit();
}

std::unique_ptr<TedNV2Tree> ReadDocument(const TNmlDocument& parsed, const TDocumentContext& context) {
    auto tree = std::make_unique<TedNV2Tree>(context);
    try {
        tree->CreateRoot().SetupSelf(parsed.Document());
    } catch (...) {
        // Release what the partial tree made live; the first failure is the
        // one to report.
        try {
            tree->Dismantle();
        } catch (...) {
        }
        throw;
    }
    tree->SetModified(false);
    return tree;
}

std::unique_ptr<TedNV2Tree> ReadDocumentText(std::string_view text, const TDocumentContext& context) {
    TNmlDocument doc;
    doc.LoadText(text);
    return ReadDocument(doc, context);
}

std::unique_ptr<TedNV2Tree> ReadDocument(const std::filesystem::path& fileName, const TDocumentContext& context) {
    TNmlDocument doc;
    doc.LoadFile(fileName);
    return ReadDocument(doc, context);
}

void LoadFragment(TEdRawNode& target, std::string_view text) {
    TNmlDocument doc;
    doc.LoadText(text);
    const int before = target.ChildCount();
    TedNV2Tree* tree = target.Tree();
    const bool wasModified = tree && tree->Modified();
    try {
        target.LoadChildren(doc.DocumentElement());
    } catch (...) {
        while (target.ChildCount() > before) {
            try {
                target.DeleteChild(target.ChildCount() - 1);
            } catch (...) {
            }
        }
        if (tree) tree->SetModified(wasModified);
        throw;
    }
}

}  // namespace nv
