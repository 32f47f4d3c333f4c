// One linear pass over a UTF-8 text that applies the well-formedness rules of
// XML 1.0 and reports what it passes to a sink: element starts with their
// attributes, element ends, runs of character data, comments, CDATA sections
// and processing instructions, each as the span of the text it occupies. The
// first fault throws TXmlFault (WellFormed.h) before the sink hears of
// anything after it.
//
// The sink's calls (all inline):
//   StartElement(name, size)          after "<" and the name
//   Attribute(name, size, value, end)  the raw value between its quotes
//   StartTagClosed(empty)             ">" (empty false) or "/>" (the element
//                                     ends there: no EndElement follows)
//   EndElement()                      the end tag of the innermost element
//   Text(begin, end)                  character data between two pieces of
//                                     markup inside the document element,
//                                     references included, raw
//   Comment(begin, end), CData(begin, end)  their content, raw
//   Instruction(target, size)         also outside the document element
// Comments and instructions outside the document element reach the sink too;
// the XML declaration, the document type and white space there do not.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "WellFormed.h"
#include "XmlChars.h"

namespace nv::detail::xml {

#define NV_INLINE [[gnu::always_inline]] inline

using uchar = unsigned char;

// What an ASCII byte may be, by bit. Bytes of 0x80 and above are in no class:
// they are decoded where they stand.
enum : uint8_t {
    kNameStart = 1,
    kNameChar = 2,
    kSpace = 4,
    kText = 8,      // character data, up to "<", "&" or "]"
    kAttr = 16,     // attribute value, up to "<", "&" or a quote
    kComment = 32,  // up to "-"
    kPi = 64,       // up to "?"
    kCData = 128,   // up to "]"
};

struct TClasses {
    uint8_t Of[256] = {};
    constexpr TClasses() {
        for (int c = 0x20; c < 0x80; ++c) Of[c] = kText | kAttr | kComment | kPi | kCData;
        for (int c : {'\t', '\n', '\r'}) Of[c] = kText | kAttr | kComment | kPi | kCData | kSpace;
        Of[int(' ')] |= kSpace;
        for (int c : {'<', '&', ']'}) Of[c] &= uint8_t(~kText);
        for (int c : {'<', '&', '"', '\''}) Of[c] &= uint8_t(~kAttr);
        Of[int('-')] &= uint8_t(~kComment);
        Of[int('?')] &= uint8_t(~kPi);
        Of[int(']')] &= uint8_t(~kCData);
        for (int c = 'a'; c <= 'z'; ++c) Of[c] |= kNameStart | kNameChar;
        for (int c = 'A'; c <= 'Z'; ++c) Of[c] |= kNameStart | kNameChar;
        for (int c = '0'; c <= '9'; ++c) Of[c] |= kNameChar;
        for (int c : {'_', ':'}) Of[c] |= kNameStart | kNameChar;
        for (int c : {'-', '.'}) Of[c] |= kNameChar;
    }
};
inline constexpr TClasses kClasses;

inline std::string CodePoint(uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    return buf;
}

template <class Sink>
class TXmlScanner {
public:
    // text must be followed by a zero byte (a std::string's data is).
    TXmlScanner(std::string_view text, Sink& sink)
        : begin_(reinterpret_cast<const uchar*>(text.data())), end_(begin_ + text.size()), p_(begin_), sink_(sink) {
        open_.reserve(32);  // deeper documents are rare: one allocation
    }

    void Run() {
        if (At("\xEF\xBB\xBF")) p_ += 3;
        if (At("<?xml") && p_ + 5 < end_ && (Is(p_[5], kSpace) || p_[5] == '?')) XmlDeclaration();
        bool root = false, doctype = false;
        for (;;) {
            SkipSpace();
            if (p_ == end_) break;
            if (*p_ != '<') {
                uint32_t cp;
                if (*p_ < 0x80 ? Is(*p_, kComment | kPi) : (DecodeUtf8(p_, end_, cp) && IsXmlChar(cp)))
                    Fail(p_, "Text is not allowed outside the document element");
                Unexpected(p_, "");
            }
            if (At("<!--")) {
                Comment();
            } else if (At("<?")) {
                Instruction();
            } else if (At("<!DOCTYPE")) {
                if (doctype || root)
                    Fail(p_, "A document type declaration is allowed only once, before the document element");
                Doctype();
                doctype = true;
            } else if (At("<![CDATA[")) {
                Fail(p_, "Text is not allowed outside the document element");
            } else if (At("</")) {
                Fail(p_, "End tag without a start tag");
            } else if (root) {
                Fail(p_ + 1, "Only one top level element is allowed");
            } else {
                ++p_;
                StartTag();
                root = true;
                if (!open_.empty()) Content();
            }
        }
        if (!root) Fail(p_, "The document has no top level element");
    }

private:
    struct TName {
        const uchar* At;
        size_t Size;
        std::string_view View() const { return {reinterpret_cast<const char*>(At), Size}; }
        bool operator==(const TName& o) const {
            if (Size != o.Size) return false;
            for (size_t i = 0; i < Size; ++i)
                if (At[i] != o.At[i]) return false;
            return true;
        }
    };

    [[noreturn, gnu::cold, gnu::noinline]] void Fail(const uchar* at, std::string message) const {
        throw TXmlFault{size_t(at - begin_), std::move(message)};
    }

    // Fails at q, saying what stands there; where completes "Unexpected X".
    [[noreturn, gnu::cold, gnu::noinline]] void Unexpected(const uchar* q, const std::string& where) const {
        if (q == end_) Fail(q, "Unexpected end of file" + where);
        uint32_t cp = *q;
        if (*q >= 0x80 && !DecodeUtf8(q, end_, cp)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "Byte 0x%02X is not valid UTF-8", unsigned(*q));
            Fail(q, buf);
        }
        if (!IsXmlChar(cp)) Fail(q, "Character " + CodePoint(cp) + " is not allowed in XML");
        if (cp >= 0x20 && cp < 0x7F) Fail(q, std::string("Unexpected '") + char(cp) + "'" + where);
        Fail(q, "Unexpected character " + CodePoint(cp) + where);
    }

    static bool Is(uchar c, uint8_t cls) { return kClasses.Of[c] & cls; }

    template <size_t N>
    NV_INLINE bool At(const char (&literal)[N]) const {
        return size_t(end_ - p_) >= N - 1 && std::memcmp(p_, literal, N - 1) == 0;
    }
    // Names are short: compared here rather than by a call.
    NV_INLINE static bool SameBytes(const uchar* a, const uchar* b, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    bool AtText(const char* literal) const {
        const size_t n = std::strlen(literal);
        return size_t(end_ - p_) >= n && std::memcmp(p_, literal, n) == 0;
    }

    // Past the bytes of class Cls from q on; the string's terminating zero is
    // in no class. A byte at a time: the runs between marks are short, and
    // vector compares only lengthen the chain of dependent steps (measured:
    // sixteen bytes at a time made the scan of a layout a third slower).
    template <uint8_t Cls>
    NV_INLINE static const uchar* Skip(const uchar* q) {
        while (Is(*q, Cls)) ++q;
        return q;
    }

    NV_INLINE size_t SkipSpace() {
        const uchar* from = p_;
        p_ = Skip<kSpace>(p_);
        return size_t(p_ - from);
    }

    // Passes over c; otherwise fails, where and name completing the message.
    NV_INLINE void Expect(char c, const char* where, const TName* name = nullptr) {
        if (p_ == end_ || *p_ != uchar(c)) Unexpected(p_, where + (name ? " '" + std::string(name->View()) + "'" : ""));
        ++p_;
    }

    // Passes over characters of class cls and over legal characters of 0x80
    // and above; stops at any other byte or the end.
    template <uint8_t Cls>
    NV_INLINE void Pass() {
        for (;;) {
            p_ = Skip<Cls>(p_);
            if (*p_ < 0x80) return;
            uint32_t cp;
            const size_t n = DecodeUtf8(p_, end_, cp);
            if (!n || !IsXmlChar(cp)) Unexpected(p_, "");
            p_ += n;
        }
    }

    // A name at the current place; what names the place for the message.
    NV_INLINE TName Name(const char* what) {
        const uchar* start = p_;
        uint32_t cp;
        size_t n;
        if (Is(*p_, kNameStart)) {
            ++p_;
        } else if (p_ < end_ && *p_ >= 0x80 && (n = DecodeUtf8(p_, end_, cp)) && IsNonAsciiNameStart(cp)) {
            p_ += n;
        } else {
            Unexpected(p_, std::string(", expected ") + what);
        }
        for (;;) {
            p_ = Skip<kNameChar>(p_);
            if (p_ < end_ && *p_ >= 0x80 && (n = DecodeUtf8(p_, end_, cp)) && IsNonAsciiNameChar(cp)) {
                p_ += n;
                continue;
            }
            return {start, size_t(p_ - start)};
        }
    }

    void XmlDeclaration() {
        p_ += 5;
        SkipSpace();
        const uchar* value = PseudoAttribute("version", true);
        const size_t size = size_t(p_ - 1 - value);
        bool ok = size >= 3 && value[0] == '1' && value[1] == '.';
        for (size_t i = 2; ok && i < size; ++i) ok = value[i] >= '0' && value[i] <= '9';
        if (!ok) Fail(value, "Unsupported XML version");
        size_t space = SkipSpace();
        if (space && (value = PseudoAttribute("encoding", false))) {
            ok = (value[0] | 0x20) >= 'a' && (value[0] | 0x20) <= 'z';
            for (const uchar* q = value + 1; ok && q < p_ - 1; ++q) ok = Is(*q, kNameChar) && *q != ':';
            if (!ok) Fail(value, "Invalid encoding name in the XML declaration");
            space = SkipSpace();
        }
        if (space && (value = PseudoAttribute("standalone", false))) {
            const std::string_view v(reinterpret_cast<const char*>(value), size_t(p_ - 1 - value));
            if (v != "yes" && v != "no") Fail(value, "standalone must be \"yes\" or \"no\"");
            SkipSpace();
        }
        if (!At("?>")) Unexpected(p_, " in the XML declaration");
        p_ += 2;
    }

    // name = "value" of the XML declaration: the start of the value, p_ after
    // its closing quote. Null when an optional name is not there.
    const uchar* PseudoAttribute(const char* name, bool required) {
        if (!AtText(name)) {
            if (required) Unexpected(p_, std::string(", expected ") + name + " in the XML declaration");
            return nullptr;
        }
        p_ += std::strlen(name);
        SkipSpace();
        Expect('=', " in the XML declaration");
        SkipSpace();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) Unexpected(p_, ", expected a quoted value");
        const uchar quote = *p_++;
        const uchar* value = p_;
        while (p_ < end_ && *p_ != quote && *p_ != '?' && *p_ != '<') ++p_;
        if (p_ == end_ || *p_ != quote || p_ == value) Unexpected(p_, " in the XML declaration");
        ++p_;
        return value;
    }

    void Doctype() {
        p_ += 9;
        if (!SkipSpace()) Unexpected(p_, " after <!DOCTYPE");
        Name("the document type's name");
        if (SkipSpace()) {
            if (At("SYSTEM") || At("PUBLIC")) {
                const bool isPublic = *p_ == 'P';
                p_ += 6;
                if (!SkipSpace()) Unexpected(p_, " in the document type declaration");
                if (isPublic) {
                    Literal(true);
                    if (!SkipSpace()) Unexpected(p_, " in the document type declaration");
                }
                Literal(false);
                SkipSpace();
            }
        }
        if (p_ < end_ && *p_ == '[')
            Fail(p_, "A document type declaration with an internal subset is not supported");
        Expect('>', " in the document type declaration");
    }

    // A quoted system or public identifier.
    void Literal(bool publicId) {
        if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) Unexpected(p_, ", expected a quoted identifier");
        const uchar quote = *p_++;
        for (;;) {
            if (p_ == end_) Unexpected(p_, " in the identifier");
            const uchar c = *p_;
            if (c == quote) break;
            if (publicId) {
                if (!(c < 0x80 && (Is(c, kNameChar) || (c && std::strchr(" \r\n-'()+,./:=?;!*#@$_%", c)))))
                    Unexpected(p_, " in a public identifier");
                ++p_;
            } else if (c < 0x80) {
                if (!Is(c, kComment | kPi)) Unexpected(p_, "");
                ++p_;
            } else {
                Pass<0>();
            }
        }
        ++p_;
    }

    void Comment() {
        const uchar* start = p_;
        p_ += 4;
        for (;;) {
            Pass<kComment>();
            if (p_ == end_) Fail(start, "Comment is not closed");
            if (*p_ != '-') Unexpected(p_, "");
            if (p_ + 1 < end_ && p_[1] == '-') {
                if (p_ + 2 < end_ && p_[2] == '>') {
                    sink_.Comment(start + 4, p_);
                    p_ += 3;
                    return;
                }
                Fail(p_, "'--' is not allowed inside a comment");
            }
            ++p_;
        }
    }

    void Instruction() {
        const uchar* start = p_;
        p_ += 2;
        const TName target = Name("the target name of a processing instruction");
        if (target.Size == 3 && (target.At[0] | 0x20) == 'x' && (target.At[1] | 0x20) == 'm' &&
            (target.At[2] | 0x20) == 'l')
            Fail(target.At, target.View() == "xml" ? "The XML declaration is allowed only at the start of the file"
                                                   : "The target name '" + std::string(target.View()) +
                                                         "' is reserved");
        if (At("?>")) {
            p_ += 2;
            sink_.Instruction(target.At, target.Size);
            return;
        }
        if (!SkipSpace()) Unexpected(p_, " after the target name of a processing instruction");
        for (;;) {
            Pass<kPi>();
            if (p_ == end_) Fail(start, "Processing instruction is not closed");
            if (*p_ != '?') Unexpected(p_, "");
            ++p_;
            if (p_ < end_ && *p_ == '>') {
                ++p_;
                sink_.Instruction(target.At, target.Size);
                return;
            }
        }
    }

    void CData() {
        const uchar* start = p_;
        p_ += 9;
        for (;;) {
            Pass<kCData>();
            if (p_ == end_) Fail(start, "CDATA section is not closed");
            if (*p_ != ']') Unexpected(p_, "");
            if (At("]]>")) {
                sink_.CData(start + 9, p_);
                p_ += 3;
                return;
            }
            ++p_;
        }
    }

    // An entity or character reference at "&".
    NV_INLINE void Reference() {
        const uchar* amp = p_++;
        if (p_ < end_ && *p_ == '#') {
            ++p_;
            const bool hex = p_ < end_ && *p_ == 'x';
            if (hex) ++p_;
            const uchar* digits = p_;
            uint32_t cp = 0;
            for (; p_ < end_; ++p_) {
                int d;
                if (*p_ >= '0' && *p_ <= '9') d = *p_ - '0';
                else if (hex && (*p_ | 0x20) >= 'a' && (*p_ | 0x20) <= 'f') d = (*p_ | 0x20) - 'a' + 10;
                else break;
                cp = cp * (hex ? 16 : 10) + uint32_t(d);
                if (cp > 0x10FFFF) cp = 0x110000;  // stays too large
            }
            if (p_ == digits || p_ == end_ || *p_ != ';') Fail(amp, "Invalid character reference");
            ++p_;
            if (!IsXmlChar(cp))
                Fail(amp, "Invalid character reference " +
                              std::string(reinterpret_cast<const char*>(amp), size_t(p_ - amp)));
            return;
        }
        if (p_ == end_ || !(Is(*p_, kNameStart) || *p_ >= 0x80)) Fail(amp, "A '&' must begin a reference such as &amp;");
        const TName name = Name("an entity name");
        if (p_ == end_ || *p_ != ';') Fail(amp, "A '&' must begin a reference such as &amp;");
        ++p_;
        const std::string_view n = name.View();
        if (n != "amp" && n != "lt" && n != "gt" && n != "quot" && n != "apos")
            Fail(amp, "Reference to undefined entity '" + std::string(n) + "'");
    }

    // After "<": the name, the attributes and ">" or "/>". An element that
    // is not empty is pushed on the open elements.
    NV_INLINE void StartTag() {
        const TName name = Name("an element name after '<'");
        sink_.StartElement(name.At, name.Size);
        if (attributeCount_ == kFewAttributes) attributeSet_.clear();
        attributeCount_ = 0;
        for (;;) {
            const size_t space = SkipSpace();
            if (p_ < end_ && *p_ == '>') {
                ++p_;
                open_.push_back(name);
                sink_.StartTagClosed(false);
                return;
            }
            if (p_ < end_ && *p_ == '/') {
                ++p_;
                Expect('>', " after '/' in a start tag");
                sink_.StartTagClosed(true);
                return;
            }
            if (!space || p_ == end_) Unexpected(p_, " in the start tag of '" + std::string(name.View()) + "'");
            Attribute(name);
        }
    }

    NV_INLINE void Attribute(const TName& element) {
        const TName name = Name("an attribute name");
        // Few attributes are compared one by one; many go through a set.
        bool twice = false;
        if (attributeCount_ < kFewAttributes) {
            for (size_t i = 0; i < attributeCount_; ++i) twice = twice || attributes_[i] == name;
            attributes_[attributeCount_++] = name;
            if (attributeCount_ == kFewAttributes)
                for (const TName& a : attributes_) attributeSet_.insert(a.View());
        } else {
            twice = !attributeSet_.insert(name.View()).second;
        }
        if (twice)
            Fail(name.At, "Attribute '" + std::string(name.View()) + "' appears twice in element '" +
                              std::string(element.View()) + "'");
        SkipSpace();
        Expect('=', " after attribute", &name);
        SkipSpace();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            Unexpected(p_, ", expected the quoted value of attribute '" + std::string(name.View()) + "'");
        const uchar quote = *p_++;
        const uchar* value = p_;
        for (;;) {
            Pass<kAttr>();
            if (p_ == end_) Fail(name.At, "The value of attribute '" + std::string(name.View()) + "' is not closed");
            const uchar c = *p_;
            if (c == quote) {
                sink_.Attribute(name.At, name.Size, value, p_);
                ++p_;
                return;
            }
            if (c == '"' || c == '\'') {
                ++p_;
            } else if (c == '<') {
                Fail(p_, "'<' is not allowed in an attribute value");
            } else if (c == '&') {
                Reference();
            } else {
                Unexpected(p_, "");
            }
        }
    }

    // After "</". The open element's name is compared in place: a name that
    // goes on past it is another name.
    NV_INLINE void EndTag() {
        const TName& open = open_.back();
        const uchar* after = p_ + open.Size;
        uint32_t cp;
        size_t n;
        if (size_t(end_ - p_) < open.Size || !SameBytes(p_, open.At, open.Size) || Is(*after, kNameChar) ||
            (*after >= 0x80 && (n = DecodeUtf8(after, end_, cp)) && IsNonAsciiNameChar(cp)))
            Fail(Name("an element name after '</'").At, "Start-end tags mismatch");
        p_ = after;
        SkipSpace();
        Expect('>', " in the end tag of", &open);
        open_.pop_back();
        sink_.EndElement();
    }

    // The content of the document element, up to its end tag. Each run of
    // character data (references and all) reaches the sink whole, before the
    // markup that ends it.
    void Content() {
        const uchar* text = p_;
        for (;;) {
            Pass<kText>();
            if (p_ == end_) Fail(p_, "Element '" + std::string(open_.back().View()) + "' is not closed");
            switch (*p_) {
            case '<': {
                if (p_ != text) sink_.Text(text, p_);
                const uchar next = p_ + 1 < end_ ? p_[1] : 0;
                if (next == '/') {
                    p_ += 2;
                    EndTag();
                    if (open_.empty()) return;
                } else if (next == '!') {
                    if (At("<!--")) Comment();
                    else if (At("<![CDATA[")) CData();
                    else Fail(p_, "'<!' must begin a comment or a CDATA section here");
                } else if (next == '?') {
                    Instruction();
                } else {
                    ++p_;
                    StartTag();
                }
                text = p_;
                break;
            }
            case '&': Reference(); break;
            case ']':
                if (At("]]>")) Fail(p_, "']]>' is not allowed in text");
                ++p_;
                break;
            default: Unexpected(p_, "");
            }
        }
    }

    const uchar* begin_;
    const uchar* end_;
    const uchar* p_;
    std::vector<TName> open_;
    static constexpr size_t kFewAttributes = 16;
    TName attributes_[kFewAttributes];
    size_t attributeCount_ = 0;
    std::unordered_set<std::string_view> attributeSet_;
    Sink& sink_;
};

// A sink that wants nothing: the check alone.
struct TNoXmlSink {
    void StartElement(const uchar*, size_t) {}
    void Attribute(const uchar*, size_t, const uchar*, const uchar*) {}
    void StartTagClosed(bool) {}
    void EndElement() {}
    void Text(const uchar*, const uchar*) {}
    void Comment(const uchar*, const uchar*) {}
    void CData(const uchar*, const uchar*) {}
    void Instruction(const uchar*, size_t) {}
};

#undef NV_INLINE

}  // namespace nv::detail::xml
