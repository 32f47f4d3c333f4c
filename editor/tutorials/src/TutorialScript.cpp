/*
 * Reads a tutorial script file, splits it into lines and parses those lines into a
 * TTutorialScript. ReadScriptFile loads the raw bytes and hands them to SplitScriptLines.
 * ParseTutorialScript then checks the marker line and scans the header (requirements, name,
 * description, author, procedures) until BEGIN. From BEGIN on, every line is the body, and PAUSE
 * lines are validated last. Each failure is raised as ETutorialScriptError, with a 1-based line
 * number where one applies.
 */
#include <nvtutorials/TutorialScript.hpp>

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

#include "ScriptText.h"

namespace nv {

using tss::EqualsNoCase;
using tss::StartsNoCase;

// LF, CR and CRLF each end one line, so "a\r\n\nb" gives "a", "", "b". A last line without a break
// is kept, and a trailing break adds no empty line.
std::vector<std::string> SplitScriptLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            // CRLF is stepped over as one break; otherwise the LF would close an extra empty line.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> ReadScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ETutorialScriptError("Unable to read the tutorial script " + path + ".");
    // The file is read in binary mode so that CR bytes reach the splitter unchanged.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw ETutorialScriptError("Unable to read the tutorial script " + path + ".");
    return SplitScriptLines(text);
}

bool IsTutorialScript(const std::vector<std::string>& lines) {
    // The whole first line must equal the marker, ignoring case; an empty file is not a script.
    return !lines.empty() && EqualsNoCase(lines.front(), TutorialMarker);
}

// The first line reading TUTORIALNAME anywhere in the file wins, and the line after it is the
// name, or empty if the keyword is the last line.
std::string TutorialNameOf(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (EqualsNoCase(lines[i], "TUTORIALNAME")) return i + 1 < lines.size() ? lines[i + 1] : std::string();
    return {};
}

// Only spaces are trimmed, so " 300 " gives 300, while "-5", "+5" and "3a" fail. A value too large
// for int fails through from_chars' error. On failure, value is left untouched.
bool ParseScriptNumber(std::string_view text, int& value) {
    // Blanks around the number are allowed ("PAUSE: 300"); the number is digits only.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    // A non-space exists here, so find_last_not_of cannot return npos.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.front() < '0' || text.front() > '9') return false;
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

namespace {

std::string LineError(int number, const std::string& text) {
    return "Tutorial script error.\r\nLine " + std::to_string(number) + ": " + text;
}

void CheckPause(const TScriptLine& line) {
    constexpr std::string_view prefix = "PAUSE:";
    int ms = 0;
    // Only lines beginning with PAUSE: (in any case) are checked; every other line passes.
    if (StartsNoCase(line.Text, prefix) && !ParseScriptNumber(std::string_view(line.Text).substr(prefix.size()), ms))
        throw ETutorialScriptError(LineError(line.Number, line.Text) +
                                   "\r\nPAUSE: needs a whole number of milliseconds, such as PAUSE:300.");
}

}  // namespace

TTutorialScript ParseTutorialScript(const std::vector<std::string>& lines) {
    if (!IsTutorialScript(lines)) throw ETutorialScriptError("The file is not a tutorial script.");
    TTutorialScript script;
    const auto lineAt = [&](std::size_t i) { return TScriptLine{lines[i], static_cast<int>(i) + 1}; };
    // The keyword's own line is consumed with the one after it, so that a name
    // such as "Begin" is not read as a keyword.
    const auto nextLine = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= lines.size())
            throw ETutorialScriptError(LineError(static_cast<int>(i) + 1, lines[i] + " is not followed by a line."));
        return lines[++i];
    };
    // begin still equal to lines.size() means no BEGIN has been seen yet; this also ends the
    // header loop.
    std::size_t begin = lines.size();
    // Scanning starts at index 1 to skip the marker line.
    for (std::size_t i = 1; i < lines.size() && begin == lines.size(); ++i) {
        const std::string& line = lines[i];
        // These two prefixes are matched case-sensitively, unlike the other keywords, and the rest
        // of the line is kept as is. The flag is true for a visual requirement.
        if (line.rfind("REQUIREDGENERAL:", 0) == 0) {
            script.Requirements.push_back({false, line.substr(16), static_cast<int>(i) + 1});
        } else if (line.rfind("REQUIREDVISUAL:", 0) == 0) {
            script.Requirements.push_back({true, line.substr(15), static_cast<int>(i) + 1});
        } else if (EqualsNoCase(line, "TUTORIALNAME")) {
            script.Name = nextLine(i);
        } else if (EqualsNoCase(line, "DESCRIPTION")) {
            script.Description = nextLine(i);
        } else if (EqualsNoCase(line, "AUTHOR")) {
            script.Author = nextLine(i);
        } else if (EqualsNoCase(line, "BEGIN")) {
            begin = i;
        } else if (StartsNoCase(line, "PROCEDURE ")) {
            // The name is everything after the 10-character "PROCEDURE ". The inner loop leaves i
            // on ENDPROCEDURE, so the outer ++i resumes after it.
            TtssProcedure procedure{line.substr(10), {}};
            const std::size_t first = i;
            for (++i; i < lines.size() && !EqualsNoCase(lines[i], "ENDPROCEDURE"); ++i)
                procedure.Body.push_back(lineAt(i));
            if (i >= lines.size())
                throw ETutorialScriptError(LineError(static_cast<int>(first) + 1,
                                                     "the procedure " + procedure.Name + " has no ENDPROCEDURE."));
            script.Procedures.push_back(std::move(procedure));
        }
    }
    // A BEGIN that appears only inside a procedure body is consumed as body text, so it also ends
    // here.
    if (begin == lines.size()) throw ETutorialScriptError(std::string(NoBeginMessage));
    // The body starts with the BEGIN line itself.
    for (std::size_t i = begin; i < lines.size(); ++i) script.Body.push_back(lineAt(i));
    // PAUSE lines are checked only after the whole parse, so structural errors are reported first.
    for (const TScriptLine& line : script.Body) CheckPause(line);
    for (const TtssProcedure& procedure : script.Procedures)
        for (const TScriptLine& line : procedure.Body) CheckPause(line);
    return script;
}

}  // namespace nv
