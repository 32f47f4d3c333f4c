// nmltool format IN [OUT] [--indent N]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Conversions.h>
#include <nvdoc/Errors.h>
#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "Commands.h"

namespace nmltool {

namespace {

// The one option the writer reads; snapping has no meaning without a display.
class TIndentOptions : public nv::IDocumentOptions {
public:
    explicit TIndentOptions(int blanks) : indent_(size_t(blanks), ' ') {}
    std::string NMLIndent() const override { return indent_; }
    bool SnapToGrid() const override { return false; }
    void SetSnapToGrid(bool) override {}

private:
    std::string indent_;
};

constexpr int kMaxIndent = 64;

// The length of the UTF-8 sequence at p (shortest form, no surrogates, at
// most U+10FFFF), or 0 when the bytes there are no such sequence.
std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    if (p[0] < 0x80) return 1;
    std::size_t n;
    uint32_t cp, min;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) n = 2, cp = p[0] & 0x1Fu, min = 0x80;
    else if (p[0] >= 0xE0 && p[0] <= 0xEF) n = 3, cp = p[0] & 0x0Fu, min = 0x800;
    else if (p[0] >= 0xF0 && p[0] <= 0xF4) n = 4, cp = p[0] & 0x07u, min = 0x10000;
    else return 0;
    if (std::size_t(end - p) < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (p[i] & 0x3Fu);
    }
    return cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : n;
}

// The encoding the XML declaration names, or empty.
std::string DeclaredEncoding(std::string_view text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);
    if (text.rfind("<?xml", 0) != 0) return {};
    text = text.substr(0, text.find("?>"));
    const std::size_t at = text.find("encoding");
    if (at == std::string_view::npos) return {};
    const std::size_t open = text.find_first_of("\"'", at);
    if (open == std::string_view::npos) return {};
    const std::size_t close = text.find(text[open], open + 1);
    return close == std::string_view::npos ? std::string() : std::string(text.substr(open + 1, close - open - 1));
}

// A layout in UTF-8 (no UTF-16 byte-order mark, no other encoding declared)
// must be valid UTF-8 throughout; what is not is refused as malformed, with
// its line and column, and never written out again.
void CheckUtf8(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return;  // the reader reports a file it cannot open
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) return;
    const std::string declared = DeclaredEncoding(text);
    if (!declared.empty() && !nv::SameTextAscii(declared, "UTF-8")) return;
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    int line = 1, column = 1;
    for (const unsigned char* p = begin + (text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0); p < end;) {
        const std::size_t n = Utf8Length(p, end);
        if (n == 0) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", unsigned(*p));
            nv::ENmlSyntaxError e(std::string("Byte ") + byte + " is not valid UTF-8 (line " + std::to_string(line) +
                                  ", column " + std::to_string(column) + ")");
            e.Line = line;
            e.Column = column;
            throw e;
        }
        // Lines end at LF, CR or CR LF; columns count characters.
        if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) {
            ++line;
            column = 1;
        } else if (*p != '\r') {
            ++column;
        }
        p += n;
    }
}

}  // namespace

int RunFormat(const Args& args) {
    std::vector<std::string> files;
    int indent = 2;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        if (a == "--indent") {
            if (i + 1 >= args.size()) {
                std::cerr << "nmltool format: --indent needs a number\n";
                return Usage();
            }
            value = args[++i];
        } else if (a.rfind("--indent=", 0) == 0) {
            value = a.substr(9);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            std::cerr << "nmltool format: unknown option " << a << '\n';
            return Usage();
        } else {
            files.push_back(a);
            continue;
        }
        bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || !nv::TryStrToInt(value, indent) || indent > kMaxIndent) {
            std::cerr << "nmltool format: --indent takes a number of blanks from 0 to " << kMaxIndent << '\n';
            return Usage();
        }
    }
    if (files.empty() || files.size() > 2) return Usage();

    TIndentOptions options(indent);
    nv::TDocumentContext context;
    context.Options = &options;

    // Read fully before anything is written, so a bad layout leaves OUT as it was.
    CheckUtf8(files[0]);
    nv::TNmlDocument parsed;
    parsed.LoadFile(files[0]);
    std::unique_ptr<nv::TedNV2Tree> tree = nv::ReadDocument(parsed, context);
    parsed.Close();

    if (files.size() == 2 && files[1] != "-") {
        tree->WriteDocument(files[1]);
        return 0;
    }
    std::string text = tree->GetFileText();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::perror("nmltool format: writing to standard output");
        return 1;
    }
    return 0;
}

}  // namespace nmltool
