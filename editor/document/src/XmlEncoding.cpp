// The document's bytes as UTF-8, from its byte-order mark and declared encoding.
#include "nvdoc/Conversions.h"
#include <cstdint>
#include <cstring>

#include <nv2/NV2PlugInTypes.h>

#include "WellFormed.h"

namespace nv::detail {

namespace {

// XML white space: the four characters the S production allows.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The encoding named by the XML declaration at the start of text (after a
// byte-order mark), with its offset; empty when none is declared. The
// declaration's grammar is checked later with the rest of the document.
std::string_view DeclaredEncoding(std::string_view text, size_t& offset) {
    // A UTF-8 byte-order mark is skipped; rfind at offset 0 is a starts-with test. "<?xml" must
    // then be followed by white space to count as a declaration.
    size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    if (text.compare(i, 5, "<?xml") != 0 || i + 5 >= text.size() || !IsSpace(text[i + 5])) return {};
    i += 5;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        const size_t name = i;
        while (i < text.size() && ((text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z')) ++i;
        // Pseudo-attribute names are ASCII letters only, so any other byte, such as the "?" that
        // closes the declaration, ends the search with no encoding found.
        if (i == name) return {};
        const std::string_view pseudo = text.substr(name, i - name);
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') return {};
        ++i;
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return {};
        // The value ends at the next quote of the same kind it opened with.
        const size_t end = text.find(text[i], i + 1);
        if (end == std::string_view::npos) return {};
        if (pseudo == "encoding") {
            // For <?xml version="1.0" encoding="UTF-16"?>, the value starts at offset 30, and
            // faults about the encoding point there.
            offset = i + 1;
            return text.substr(i + 1, end - i - 1);
        }
        i = end + 1;
    }
    return {};
}

void DecodeUtf16(std::string_view raw, bool bigEndian, std::string& utf8) {
    utf8.reserve(raw.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t units = raw.size() / 2;
    auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? uint32_t(p[2 * i] << 8 | p[2 * i + 1]) : uint32_t(p[2 * i + 1] << 8 | p[2 * i]);
    };
    for (size_t i = 0; i < units; ++i) {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // The fault offset is into the UTF-8 written so far, which is the text DecodeText
            // would have answered.
            throw TXmlFault{utf8.size(), "The UTF-16 text holds an unpaired surrogate"};
        }
        AppendUtf8(utf8, cp);
    }
    // An odd trailing byte is found only after all the whole units have been decoded.
    if (raw.size() % 2) throw TXmlFault{utf8.size(), "The UTF-16 text ends in half a character"};
}

}  // namespace

std::string_view DecodeText(std::string_view raw, std::string& converted) {
    converted.clear();
    const bool le = raw.rfind("\xFF\xFE", 0) == 0, be = raw.rfind("\xFE\xFF", 0) == 0;
    if (le || be) {
        // The two-byte mark is dropped before decoding, so converted starts at the first
        // character.
        DecodeUtf16(raw.substr(2), be, converted);
        size_t at = 0;
        const std::string_view declared = DeclaredEncoding(converted, at);
        // Either the generic name or the one naming this byte order is accepted, and so is no
        // declaration at all.
        if (!declared.empty() && !SameTextAscii(declared, "UTF-16") && !SameTextAscii(declared, be ? "UTF-16BE" : "UTF-16LE"))
            throw TXmlFault{at, "The declared encoding '" + std::string(declared) +
                                    "' does not match the file's byte-order mark (UTF-16)"};
        return converted;
    }
    size_t at = 0;
    const std::string_view declared = DeclaredEncoding(raw, at);
    // With no declaration, or a declared UTF-8, raw is answered unchanged, mark included; the
    // scanner skips the mark itself.
    if (declared.empty() || SameTextAscii(declared, "UTF-8")) return raw;
    const std::string name(declared);
    // A UTF-8 mark together with any other declared encoding is refused.
    if (raw.rfind("\xEF\xBB\xBF", 0) == 0)
        throw TXmlFault{at, "The declared encoding '" + name + "' does not match the file's byte-order mark (UTF-8)"};
    if (SameTextAscii(name, "US-ASCII")) {
        // Every byte is checked, and the fault points at the first byte of 0x80 or above.
        for (size_t i = 0; i < raw.size(); ++i)
            if (static_cast<unsigned char>(raw[i]) >= 0x80)
                throw TXmlFault{i, "The file declares the encoding US-ASCII but holds other characters"};
        return raw;
    }
    if (SameTextAscii(name, "ISO-8859-1")) {
        // Bytes of 0x80 and above take two UTF-8 bytes each, so an eighth more than the input size
        // is reserved up front.
        converted.reserve(raw.size() + raw.size() / 8);
        // Each byte becomes the code point of the same value: 0xE9 becomes U+00E9, written as C3
        // A9.
        for (char c : raw) AppendUtf8(converted, static_cast<unsigned char>(c));
        return converted;
    }
    // Any other encoding fails at the offset of the declared name.
    throw TXmlFault{at, "The encoding '" + name + "' is not supported: save the file as UTF-8"};
}

}  // namespace nv::detail
