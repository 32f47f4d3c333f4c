#include "nvdoc/Reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ReadNodes.h"
#include "WellFormed.h"
#include "XmlScanner.h"
#include "nvdoc/TextPosition.h"

namespace nv {

namespace {

// The DOM of other readers: the text is checked to be well-formed before it
// is parsed, so every reference in it is one the parser decodes.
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

// The text of raw in UTF-8, converted into converted when it is not UTF-8
// already; raises ENmlSyntaxError for an encoding that is not honoured.
std::string_view Decode(std::string_view raw, std::string& converted) {
    try {
        return detail::DecodeText(raw, converted);
    } catch (const detail::TXmlFault& fault) {
        // The fault's offset is into the text being converted, or into raw.
        RaiseAt(converted.empty() ? raw : std::string_view(converted), fault.Message, fault.Offset);
    }
}

// Scans text (raw bytes followed by a zero byte) into nodes for tree; raises
// ENmlSyntaxError at the first fault.
void Scan(std::string_view raw, detail::TReadTarget target, TedNV2Tree* tree, TEdRawNode* owner, TReadNodes& nodes,
          bool decoded = false) {
    std::string converted;
    const std::string_view text = decoded ? raw : Decode(raw, converted);
    try {
        detail::ScanNml(text, target, tree, owner, nodes);
    } catch (const detail::TXmlFault& fault) {
        RaiseAt(text, fault.Message, fault.Offset);
    }
}

std::string ReadFile(const std::filesystem::path& fileName) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        throw EFileError("Cannot open file \"" + fileName.string() + "\": it is a folder");
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
    if (!file) throw EFileError("Cannot open file \"" + fileName.string() + "\": " + std::strerror(errno));
    // Straight into a text of the file's size; a file that is still growing,
    // or has no size, is read on in pieces.
    std::string text;
    size_t expected = 0;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > 0) expected = size_t(size);
        std::rewind(file.get());
    }
    text.resize(expected);
    size_t got = expected ? std::fread(text.data(), 1, expected, file.get()) : 0;
    text.resize(got);
    if (got == expected && !std::ferror(file.get())) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
    }
    if (std::ferror(file.get())) throw EFileError("Cannot read file \"" + fileName.string() + "\"");
    return text;
}

std::unique_ptr<TedNV2Tree> ReadTree(const std::string& text, const TDocumentContext& context, bool decoded = false) {
    auto tree = std::make_unique<TedNV2Tree>(context);
    // A layout's nodes take about four times its text.
    tree->Arena().Expect(text.size() * 4);
    TEdRootNode& root = tree->CreateRoot();
    root.FName = "#document";
    // After the tree: the nodes that never reached it go first.
    TReadNodes nodes;
    Scan(text, detail::TReadTarget::Document, tree.get(), &root, nodes, decoded);
    try {
        TReadChildren top(nodes);
        root.SetupSelf(top);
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

detail::TReadTarget FragmentFor(const TEdRawNode& target) {
    return target.NodeType() == ntParameterBlock ? detail::TReadTarget::FragmentOfParameters
                                                 : detail::TReadTarget::Fragment;
}

}  // namespace

// ---------------------------------------------------------------- TNmlDocument

void TNmlDocument::LoadText(std::string_view text) {
    Close();
    std::string converted;
    const std::string_view decoded = Decode(text, converted);
    if (decoded.data() == converted.data())
        text_ = std::move(converted);
    else
        text_.assign(decoded);
    try {
        detail::CheckWellFormed(text_);
    } catch (const detail::TXmlFault& fault) {
        const std::string kept = std::move(text_);
        Close();
        RaiseAt(kept, fault.Message, fault.Offset);
    }
    // The parser works in a copy: the text stays as read.
    const pugi::xml_parse_result r = doc_.load_buffer(text_.data(), text_.size(), kParseFlags, pugi::encoding_utf8);
    if (!r) {
        const std::string kept = std::move(text_);
        Close();
        RaiseAt(kept, r.description(), size_t(std::max<ptrdiff_t>(r.offset, 0)));
    }
}

void TNmlDocument::LoadFile(const std::filesystem::path& fileName) { LoadText(ReadFile(fileName)); }

pugi::xml_node TNmlDocument::DocumentElement() const { return doc_.document_element(); }

void TNmlDocument::Close() {
    doc_.reset();
    text_.clear();
    text_.shrink_to_fit();
}

// ---------------------------------------------------------------- documents

std::unique_ptr<TedNV2Tree> ReadDocumentText(const std::string& text, const TDocumentContext& context) {
    return ReadTree(text, context);
}

std::unique_ptr<TedNV2Tree> ReadDocumentText(std::string_view text, const TDocumentContext& context) {
    // The scan needs a zero byte after the text.
    return ReadTree(std::string(text), context);
}

std::unique_ptr<TedNV2Tree> ReadDocumentText(const char* text, const TDocumentContext& context) {
    return ReadTree(std::string(text), context);
}

std::unique_ptr<TedNV2Tree> ReadDocument(const std::filesystem::path& fileName, const TDocumentContext& context) {
    return ReadTree(ReadFile(fileName), context);
}

std::unique_ptr<TedNV2Tree> ReadDocument(const TNmlDocument& parsed, const TDocumentContext& context) {
    return ReadTree(parsed.Text(), context, true);
}

std::unique_ptr<TedNV2Tree> ReadDecodedDocumentText(const std::string& text, const TDocumentContext& context) {
    return ReadTree(text, context, true);
}

// ---------------------------------------------------------------- fragments

void LoadFragment(TEdRawNode& target, std::string_view text) {
    TReadNodes nodes;
    Scan(std::string(text), FragmentFor(target), target.Tree(), &target, nodes);
    const int before = target.ChildCount();
    TedNV2Tree* tree = target.Tree();
    const bool wasModified = tree && tree->Modified();
    try {
        TReadChildren top(nodes);
        target.LoadChildren(top);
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

std::string ReadWrapperName(std::string_view text) {
    const std::string copy(text);
    std::string converted;
    const std::string_view decoded = Decode(copy, converted);
    // The check alone, remembering the first element's name.
    struct TFirstName : detail::xml::TNoXmlSink {
        std::string Name;
        bool Seen = false;
        void StartElement(const unsigned char* name, size_t size) {
            if (!Seen) Name.assign(reinterpret_cast<const char*>(name), size);
            Seen = true;
        }
    };
    TFirstName sink;
    try {
        detail::xml::TXmlScanner<TFirstName>(decoded, sink).Run();
    } catch (const detail::TXmlFault& fault) {
        RaiseAt(decoded, fault.Message, fault.Offset);
    }
    return sink.Name;
}

void LoadChildrenText(TEdRawNode& target, std::string_view text) {
    TReadNodes nodes;
    Scan(std::string(text), FragmentFor(target), target.Tree(), &target, nodes);
    TReadChildren top(nodes);
    target.LoadChildren(top);
}

}  // namespace nv
