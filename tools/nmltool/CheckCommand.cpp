// nmltool check [--format text|json] FILE...
// Lists every problem of the layouts, without a display, against the
// plug-ins installed for this user; then a count (text format).
#include <cstdint>
#include <cstdio>
#include <iostream>

#include <nvchecks/LayoutCheck.hpp>
#include <nvoptions/Options.hpp>
#include <nvsession/EditorSession.hpp>
#include <nvsession/Headless.hpp>

#include "Commands.h"
#include "ConsoleBoxes.h"

namespace nmltool {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t Utf8SequenceAt(const std::string& text, size_t i) {
    // byte(k) answers 0 past the end of text, so a sequence cut short by the end fails the
    // continuation test instead of reading beyond the string.
    const auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const auto follows = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
    const unsigned c = byte(0);
    if (c < 0x80) return 1;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be at least A0 to refuse overlong forms, and after ED at
        // most 9F to refuse surrogates; ED A0 80 (U+D800) answers 0.
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return byte(1) >= low && byte(1) <= high && follows(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After F0 the second byte must be at least 90 to refuse overlong forms, and after F4 at
        // most 8F to stay within U+10FFFF; F4 90 80 80 answers 0.
        const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return byte(1) >= low && byte(1) <= high && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

// A JSON string: quotes, backslashes and control characters escaped; bytes
// that are not UTF-8 (a file name may hold any) become U+FFFD.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = Utf8SequenceAt(text, i);
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Valid multi-byte sequences are copied as they are, since JSON strings may hold any
        // non-ASCII character unescaped.
        if (n > 1) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    return out + "\"";
}

// Counted(1, "error") gives "1 error" and Counted(0, "warning") gives "0 warnings".
std::string Counted(size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

int RunCheck(const Args& args) {
    std::vector<std::string> files;
    bool json = false;
    // --format may be given more than once; the last valid one decides.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string format;
        if (a == "--format") {
            if (i + 1 >= args.size()) {
                std::cerr << "nmltool check: --format needs text or json\n";
                return Usage();
            }
            format = args[++i];
        } else if (a.rfind("--format=", 0) == 0) {
            format = a.substr(9);
        } else if (a == "--") {
            // Everything after "--" is a file, even names that begin with a dash.
            files.insert(files.end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            std::cerr << "nmltool check: unknown option " << a << '\n';
            return Usage();
        } else {
            files.push_back(a);
            // The continue skips the format check below, which only the two --format branches
            // reach.
            continue;
        }
        if (format != "text" && format != "json") {
            std::cerr << "nmltool check: --format takes text or json, not \"" << format << "\"\n";
            return Usage();
        }
        json = format == "json";
    }
    if (files.empty()) {
        std::cerr << "nmltool check: needs at least one layout\n";
        return Usage();
    }

    // The plug-ins are loaded as the editor loads them; one that fails is
    // reported, and the layouts are checked against the others.
    TConsoleBoxes boxes("check");
    nv::THeadlessTime time;
    nv::TFixedDesktopServices desktop(1, 1);
    nv::TOptions options;
    nv::TEditorSession session(nv::HeadlessServices(boxes, time, desktop, &options));
    // Each kind of plug-in is loaded in its own try, so a failure among the visual ones still lets
    // the general ones load.
    for (void (nv::TEditorSession::*load)(const nv::TProgressCallback&) :
         {&nv::TEditorSession::LoadVisualPlugIns, &nv::TEditorSession::LoadGeneralPlugIns}) {
        try {
            (session.*load)({});
        } catch (const std::exception& e) {
            std::cerr << "nmltool check: a plug-in could not be loaded: " << e.what() << '\n';
        }
    }
    // The catalog points into session, so it is only usable while session lives.
    nv::TCheckCatalog catalog;
    catalog.Visuals = &session.VisEditorSupport();
    catalog.Generals = &session.GenEditorSupport();
    catalog.Forms = &session.FormEditorSupport();

    size_t errors = 0, warnings = 0;
    // All output is gathered into one string and written once, so a short write shows in fwrite's
    // count.
    std::string out = json ? "[" : "";
    bool first = true;
    for (const std::string& file : files) {
        for (const nv::TProblem& p : nv::CheckLayoutFile(file, catalog)) {
            (p.Severity == nv::TSeverity::Error ? errors : warnings) += 1;
            const std::string line = std::to_string(p.Line), column = std::to_string(p.Column);
            if (json) {
                // The first entry follows the bracket on a new line; each later one is separated
                // by a comma.
                out += first ? "\n" : ",\n";
                out += "  {\"file\": " + JsonString(file) + ", \"line\": " + line + ", \"column\": " + column +
                       ", \"severity\": \"" + nv::SeverityName(p.Severity) + "\", \"message\": " +
                       JsonString(p.Message) + "}";
            } else {
                out += file + ":" + line + ":" + column + ": " + nv::SeverityName(p.Severity) + ": " + p.Message + "\n";
            }
            first = false;
        }
    }
    // JSON with no problems gives "[]"; text gives for example "2 errors, 1 warning".
    out += json ? (first ? "]\n" : "\n]\n") : Counted(errors, "error") + ", " + Counted(warnings, "warning") + "\n";
    // fflush is checked too, so a write error still held in stdout's buffer also gives exit status
    // 1.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::perror("nmltool check: writing to standard output");
        return 1;
    }
    // Warnings alone still give exit status 0.
    return errors > 0 ? 1 : 0;
}

}  // namespace nmltool
