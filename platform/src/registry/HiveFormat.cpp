/*
 * Reads and writes a REGEDIT4-style text form of one key tree. parseHive runs a Parser over the
 * text line by line. After the header, each "[root\a\b]" line selects or creates a key, or deletes
 * it when written with '-'. The "name"=data and @=data lines that follow set or delete values on
 * that key, in quoted, dword: or hex/hex(type): form. The first bad line stops parsing and reports
 * its line number and reason through ParseError. formatHive writes the tree back with the header
 * and every key depth-first, quoting text so that readQuoted decodes the same bytes.
 */
#include "HiveFormat.hpp"

#include <cstdint>

#include <nvplatform/registry.h>

namespace nvreg {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The trailing '\r' is also dropped, so CRLF lines read like LF ones.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isSpace(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && sameName(s.substr(0, prefix.size()), prefix);
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing quote.
bool readQuoted(std::string_view s, size_t& pos, std::string& out, std::string& why) {
    // The caller must have s[pos] == '"'. The increment steps over that quote.
    out.clear();
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (pos >= s.size())
            break;
        char e = s[pos++];
        switch (e) {
        case '\\': out.push_back('\\'); break;
        case '"': out.push_back('"'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'x': {
            // Exactly two hex digits must follow: "\x0a" gives byte 10.
            int hi = pos < s.size() ? hexDigit(s[pos]) : -1;
            int lo = pos + 1 < s.size() ? hexDigit(s[pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                why = "bad \\x escape in quoted text";
                return false;
            }
            out.push_back(static_cast<char>(hi * 16 + lo));
            pos += 2;
            break;
        }
        default:
            why = std::string("unknown escape \\") + e + " in quoted text";
            return false;
        }
    }
    // Reached when the text ends before a closing quote or right after a backslash.
    why = "quoted text without its closing quote";
    return false;
}

// Reads comma-separated bytes of one or two hex digits, with optional spaces, such as "0a, 1,ff".
// Blank input gives zero bytes, and a trailing comma such as "01," fails.
bool parseHexBytes(std::string_view s, std::string& out, std::string& why) {
    out.clear();
    size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < s.size() && isSpace(s[pos]))
            ++pos;
    };
    skipSpace();
    if (pos == s.size())
        return true;
    for (;;) {
        skipSpace();
        int v = 0, digits = 0;
        // At most two digits make one byte, so "abc" reads "ab" and then fails on 'c' as a bad
        // separator.
        while (pos < s.size() && digits < 2 && hexDigit(s[pos]) >= 0) {
            v = v * 16 + hexDigit(s[pos++]);
            ++digits;
        }
        if (digits == 0) {
            why = "bad byte in hex data";
            return false;
        }
        out.push_back(static_cast<char>(v));
        skipSpace();
        if (pos == s.size())
            return true;
        if (s[pos] != ',') {
            why = "bad separator in hex data";
            return false;
        }
        ++pos;
    }
}

// Carries the read position, the line count and the key that value lines apply to. Each value line
// depends on the last [key] line before it.
class Parser {
public:
    Parser(std::string_view text, std::string_view rootName, Key& root)
        : text_(text), rootName_(rootName), root_(root) {}

    bool run(ParseError* err) {
        // Drops a leading UTF-8 byte order mark.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            text_.remove_prefix(3);
        bool headerSeen = false;
        std::string_view line;
        while (nextLine(line)) {
            line = trim(line);
            // Blank and ';' lines are skipped everywhere, including before the header.
            if (line.empty() || line.front() == ';')
                continue;
            if (!headerSeen) {
                if (!sameName(line, kHeader))
                    return fail(err, "the file does not start with REGEDIT4");
                headerSeen = true;
                continue;
            }
            bool ok = false;
            if (line.front() == '[')
                ok = section(line);
            else if (line.front() == '"' || line.front() == '@')
                ok = value(line);
            else
                why_ = "line is neither a [key] nor a \"value\"";
            // section() and value() leave their reason in why_.
            if (!ok)
                return fail(err, why_);
        }
        // Without a header only blank lines and comments were seen: an empty hive.
        return true;
    }

private:
    // When the text ends with '\n', no extra empty line is produced. lineNo_ also counts
    // continuation lines consumed by value(), so an error reports the line where reading stopped.
    bool nextLine(std::string_view& line) {
        if (pos_ >= text_.size())
            return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++lineNo_;
        return true;
    }

    bool fail(ParseError* err, const std::string& message) {
        if (err) {
            err->line = lineNo_;
            err->message = message;
        }
        return false;
    }

    bool section(std::string_view line) {
        // run() passes only non-empty lines starting with '[', so a lone "[" fails on the bracket
        // test.
        if (line.back() != ']' || line.size() < 2) {
            why_ = "[key] line without its closing bracket";
            return false;
        }
        std::string_view inner = line.substr(1, line.size() - 2);
        bool remove = false;
        if (!inner.empty() && inner.front() == '-') {
            remove = true;
            inner.remove_prefix(1);
        }
        // "[root]" leaves path empty, which addresses the root itself.
        size_t slash = inner.find('\\');
        std::string_view head = inner.substr(0, slash);
        if (!sameName(head, rootName_)) {
            why_ = "key outside " + std::string(rootName_);
            return false;
        }
        KeyPath path;
        if (slash != std::string_view::npos) {
            std::string_view rest = inner.substr(slash + 1);
            size_t start = 0;
            for (;;) {
                size_t end = rest.find('\\', start);
                // An npos count takes the rest of the text, which handles the last part.
                std::string_view part = rest.substr(start, end == std::string_view::npos ? end : end - start);
                if (!validKeyName(part)) {
                    why_ = "invalid key name in [key] line";
                    return false;
                }
                path.emplace_back(part);
                // Depth is checked as each part is added, so a too-deep path fails before anything
                // is created.
                if (path.size() > kMaxKeyDepth) {
                    why_ = "keys nested too deeply";
                    return false;
                }
                if (end == std::string_view::npos)
                    break;
                start = end + 1;
            }
        }
        if (remove) {
            // "[-root]" empties the tree but keeps the root.
            if (path.empty())
                root_.clear();
            else
                deleteKeyTree(root_, path);
            // Value lines after a deletion fail until the next [key] line.
            current_ = nullptr;
            return true;
        }
        current_ = createKey(root_, path);
        return true;
    }

    bool value(std::string_view line) {
        if (!current_) {
            why_ = "value line outside a [key]";
            return false;
        }
        size_t pos = 0;
        std::string name;
        // '@' and a quoted empty name ("") both give an empty name.
        if (line.front() == '@') {
            pos = 1;
        } else if (!readQuoted(line, pos, name, why_)) {
            return false;
        }
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != '=') {
            why_ = "value without '='";
            return false;
        }
        ++pos;
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        std::string_view data = line.substr(pos);
        if (data == "-") {
            current_->deleteValue(name);
            return true;
        }
        if (!data.empty() && data.front() == '"') {
            std::string text;
            size_t p = 0;
            if (!readQuoted(data, p, text, why_))
                return false;
            // Only spaces, tabs or '\r' may follow the closing quote.
            if (!trim(data.substr(p)).empty()) {
                why_ = "text after the closing quote";
                return false;
            }
            current_->setValue(name, REG_SZ, std::move(text));
            return true;
        }
        if (startsWithNoCase(data, "dword:")) {
            // The limit of 8 digits keeps v within 32 bits. "dword:2a" gives v = 42, stored below
            // as 2a 00 00 00 (least significant byte first).
            std::string_view digits = trim(data.substr(6));
            if (digits.empty() || digits.size() > 8) {
                why_ = "dword needs 1 to 8 hex digits";
                return false;
            }
            uint32_t v = 0;
            for (char c : digits) {
                int d = hexDigit(c);
                if (d < 0) {
                    why_ = "bad hex digit in dword";
                    return false;
                }
                v = v * 16 + static_cast<uint32_t>(d);
            }
            std::string bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<char>((v >> (8 * i)) & 0xff);
            current_->setValue(name, REG_DWORD, std::move(bytes));
            return true;
        }
        if (startsWithNoCase(data, "hex")) {
            uint32_t type = REG_BINARY;
            size_t p = 3;
            // "hex(7):" gives type 7. A plain "hex:" keeps REG_BINARY.
            if (p < data.size() && data[p] == '(') {
                ++p;
                uint32_t t = 0;
                int digits = 0;
                while (p < data.size() && hexDigit(data[p]) >= 0 && digits < 8) {
                    t = t * 16 + static_cast<uint32_t>(hexDigit(data[p++]));
                    ++digits;
                }
                // A ninth digit stops the loop on a non-')' character, so it fails here.
                if (digits == 0 || p >= data.size() || data[p] != ')') {
                    why_ = "bad hex(type) prefix";
                    return false;
                }
                ++p;
                type = t;
            }
            if (p >= data.size() || data[p] != ':') {
                why_ = "bad hex value prefix";
                return false;
            }
            std::string joined(trim(data.substr(p + 1)));
            // A trailing backslash continues the byte list on the next line.
            while (!joined.empty() && joined.back() == '\\') {
                joined.pop_back();
                std::string_view next;
                if (!nextLine(next)) {
                    why_ = "hex data continues past the end of the file";
                    return false;
                }
                // "01,02,\" followed by "03" joins to "01,02,03".
                joined += trim(next);
            }
            std::string bytes;
            if (!parseHexBytes(joined, bytes, why_))
                return false;
            current_->setValue(name, type, std::move(bytes));
            return true;
        }
        why_ = "unknown kind of value data";
        return false;
    }

    // A view into the caller's text, which must outlive the parser.
    std::string_view text_;
    std::string_view rootName_;
    // Changed in place as lines are read, so a failed parse keeps the changes made by earlier
    // lines.
    Key& root_;
    // Null before the first [key] line and after each deletion.
    Key* current_ = nullptr;
    size_t pos_ = 0;
    size_t lineNo_ = 0;
    std::string why_;
};

// Length of the valid UTF-8 sequence at s[i], 0 when it is not one.
size_t utf8Length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

// Writes control bytes, 0x7f and invalid UTF-8 bytes as \xNN, so byte 0x01 becomes "\x01" and a
// lone 0xc3 becomes "\xc3". Valid multibyte sequences are copied as they are.
void appendQuoted(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
            ++i;
        } else {
            size_t n = utf8Length(s, i);
            if (n == 0) {
                out += "\\x";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
        }
    }
    out.push_back('"');
}

void appendHex(std::string& out, const std::string& bytes) {
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (i > 0) {
            out.push_back(',');
            // After every 25 bytes the line ends with ",\" and continues indented. The parser
            // trims that indent and joins the lines.
            if (i % 25 == 0)
                out += "\\\n  ";
        }
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
}

// An empty name is written as '@'. A REG_DWORD value that is not 4 bytes long falls through to
// hex(type): with its raw bytes, so its type and data still read back.
void appendValue(std::string& out, const Value& v) {
    static const char hex[] = "0123456789abcdef";
    if (v.name.empty())
        out.push_back('@');
    else
        appendQuoted(out, v.name);
    out.push_back('=');
    if (v.type == REG_SZ) {
        appendQuoted(out, v.data);
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t x = 0;
        // Rebuilds the number from least-significant-first bytes and always prints 8 digits.
        for (int i = 3; i >= 0; --i)
            x = (x << 8) | static_cast<unsigned char>(v.data[i]);
        out += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            out.push_back(hex[(x >> shift) & 15]);
    } else if (v.type == REG_BINARY) {
        out += "hex:";
        appendHex(out, v.data);
    } else {
        out += "hex(";
        bool any = false;
        // The type is printed without leading zeros and with at least one digit: 7 gives "hex(7):"
        // and 0 gives "hex(0):".
        for (int shift = 28; shift >= 0; shift -= 4) {
            unsigned d = (v.type >> shift) & 15;
            if (d || any || shift == 0) {
                out.push_back(hex[d]);
                any = true;
            }
        }
        out += "):";
        appendHex(out, v.data);
    }
    out.push_back('\n');
}

void appendKey(std::string& out, std::string& path, const Key& key, bool isRoot) {
    // The root gets a [key] line only when it has values. Every subkey gets one even when empty,
    // so empty keys survive being read back.
    if (!isRoot || !key.values.empty()) {
        out += "\n[";
        out += path;
        out += "]\n";
        for (const auto& v : key.values)
            appendValue(out, v);
    }
    for (const auto& [name, child] : key.subKeys) {
        const size_t keep = path.size();
        path.push_back('\\');
        path += name;
        appendKey(out, path, *child, false);
        // path is shared across the recursion and restored after each child.
        path.resize(keep);
    }
}

}  // namespace

// root is not cleared first, so the parsed lines are applied on top of its current contents.
bool parseHive(std::string_view text, std::string_view rootName, Key& root, ParseError* err) {
    Parser p(text, rootName, root);
    return p.run(err);
}

std::string formatHive(std::string_view rootName, const Key& root) {
    std::string out(kHeader);
    out.push_back('\n');
    std::string path(rootName);
    appendKey(out, path, root, true);
    return out;
}

}  // namespace nvreg
