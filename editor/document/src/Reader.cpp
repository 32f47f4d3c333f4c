#include "nvdoc/Reader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace nv {

namespace {

// References are decoded by the parser when every "&" of the text starts a
// valid one (parse_escapes is added); otherwise by DecodeAll.
constexpr unsigned kParseFlags = pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_eol |
                                 pugi::parse_wconv_attribute | pugi::parse_cdata | pugi::parse_pi |
                                 pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;

class TPosition {
public:
    explicit TPosition(std::string_view text) : text_(text) {}
    // "message (line L, column C)" for a byte offset into the text.
    [[noreturn]] void Raise(const std::string& message, ptrdiff_t offset) const {
        int line = 0, column = 0;
        std::string full = message;
        if (offset >= 0 && size_t(offset) <= text_.size()) {
            line = 1;
            size_t lineStart = 0;
            for (size_t i = 0; i < size_t(offset); ++i)
                if (text_[i] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
            column = int(size_t(offset) - lineStart) + 1;
            full += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
        }
        ENmlSyntaxError e(full);
        e.Line = line;
        e.Column = column;
        throw e;
    }

private:
    std::string_view text_;
};

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool IsXmlChar(uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Replaces the references of text by their characters. False with a message
// for a bare "&", an unknown entity or a character reference to no character.
bool DecodeReferences(const char* text, std::string& out, std::string& error) {
    out.clear();
    const char* p = text;
    while (*p) {
        const char* amp = std::strchr(p, '&');
        if (!amp) {
            out.append(p);
            break;
        }
        out.append(p, size_t(amp - p));
        const char* semi = std::strchr(amp, ';');
        if (!semi || semi == amp + 1) {
            error = "A '&' must begin a reference such as &amp;";
            return false;
        }
        std::string_view name(amp + 1, size_t(semi - amp - 1));
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name[0] == '#') {
            bool hex = name.size() > 1 && name[1] == 'x';
            std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            bool ok = !digits.empty() && digits.size() <= 8;
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) {
                    ok = false;
                    break;
                }
                cp = cp * (hex ? 16 : 10) + uint32_t(d);
            }
            if (!ok || !IsXmlChar(cp)) {
                error = "Invalid character reference &" + std::string(name) + ";";
                return false;
            }
            AppendUtf8(out, cp);
        } else {
            bool plausibleName = name.find_first_of(" \t\n\r&<") == std::string_view::npos;
            error = plausibleName ? "Reference to undefined entity '" + std::string(name) + "'"
                                  : "A '&' must begin a reference such as &amp;";
            return false;
        }
        p = semi + 1;
    }
    return true;
}

bool IsXmlWhite(const char* s) {
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

// True when every "&" of the raw text begins a well-formed reference, so the
// parser's own decoding gives the right text. A false answer is no error yet:
// the "&" may sit in a comment, a CDATA section or an instruction.
bool AllReferencesValid(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    std::string scratch, error;
    while ((p = static_cast<const char*>(std::memchr(p, '&', size_t(end - p))))) {
        const char* q = p + 1;
        while (q < end && q - p < 12 && *q != ';' && *q != '&' && *q != '<') ++q;
        if (q >= end || *q != ';') return false;
        std::string ref(p, size_t(q - p + 1));
        if (!DecodeReferences(ref.c_str(), scratch, error)) return false;
        p = q + 1;
    }
    return true;
}

// The checks of well-formedness the DOM parser leaves out at the top level.
void CheckTopLevel(pugi::xml_document& doc, const TPosition& pos) {
    int elements = 0;
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_element) {
            if (++elements > 1) pos.Raise("Only one top level element is allowed", top.offset_debug());
        } else if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) {
            if (top.type() == pugi::node_cdata || !IsXmlWhite(top.value()))
                pos.Raise("Text is not allowed outside the document element", top.offset_debug());
        }
    }
    if (elements == 0) pos.Raise("The document has no top level element", -1);
}

// Decodes the references of every text and attribute value of a document
// parsed without decoding; raises for a bare "&" or an unknown entity.
void DecodeAll(pugi::xml_document& doc, const TPosition& pos) {
    std::string decoded, error;
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                if (!std::strchr(a.value(), '&')) continue;
                if (!DecodeReferences(a.value(), decoded, error)) pos.Raise(error, node.offset_debug());
                a.set_value(decoded.c_str());
            }
        } else if (node.type() == pugi::node_pcdata && std::strchr(node.value(), '&')) {
            if (!DecodeReferences(node.value(), decoded, error)) pos.Raise(error, node.offset_debug());
            node.set_value(decoded.c_str());
        }
        // Next node in document order.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            if (node.type() == pugi::node_document) node = pugi::xml_node();
        }
        if (node) node = node.next_sibling();
    }
}

}  // namespace

void TNmlDocument::LoadText(std::string_view text) {
    doc_.reset();
    TPosition pos(text);
    const bool referencesValid = AllReferencesValid(text);
    const unsigned flags = kParseFlags | (referencesValid ? pugi::parse_escapes : 0u);
    pugi::xml_parse_result r = doc_.load_buffer(text.data(), text.size(), flags, pugi::encoding_auto);
    if (!r) {
        doc_.reset();
        pos.Raise(r.description(), r.offset);
    }
    try {
        CheckTopLevel(doc_, pos);
        if (!referencesValid) DecodeAll(doc_, pos);
    } catch (...) {
        doc_.reset();
        throw;
    }
}

void TNmlDocument::LoadFile(const std::filesystem::path& fileName) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        throw EFileError("Cannot open file \"" + fileName.string() + "\": it is a folder");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EFileError("Cannot open file \"" + fileName.string() + "\": " + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw EFileError("Cannot read file \"" + fileName.string() + "\"");
    LoadText(buffer.view());
}

pugi::xml_node TNmlDocument::DocumentElement() const { return doc_.document_element(); }

void TNmlDocument::Close() { doc_.reset(); }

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
