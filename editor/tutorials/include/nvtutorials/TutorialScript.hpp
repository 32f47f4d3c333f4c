// Reading tutorial scripts (".tss"): 8-bit text, one command per line, CR LF
// or LF line ends. Keywords match the whole line or a fixed-length prefix,
// ignoring letter case unless noted; arguments keep their case.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// A script line as written, with its 1-based number in the file so that
// errors can name it.
struct TScriptLine {
    std::string Text;
    int Number = 0;
};

struct TtssProcedure {
    std::string Name;
    std::vector<TScriptLine> Body;
};

// "REQUIREDGENERAL:" / "REQUIREDVISUAL:" lines of the header.
struct TScriptRequirement {
    bool Visual = false;
    std::string Name;
    int Line = 0;
};

struct TTutorialScript {
    std::string Name;
    std::string Description;
    std::string Author;
    std::vector<TScriptRequirement> Requirements;
    std::vector<TtssProcedure> Procedures;  // in the order defined
    std::vector<TScriptLine> Body;          // from the BEGIN line itself to the end
};

// A script that cannot run; the text is what the user is shown.
class ETutorialScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view TutorialMarker = "VORLETTEDTUTORIAL1";
inline constexpr std::string_view NoBeginMessage = "Unable to locate BEGIN statement in the tutorial script.";

// Splits 8-bit text into lines at CR LF, LF or a lone CR; a final line end
// does not start another line.
std::vector<std::string> SplitScriptLines(std::string_view text);

// The file's lines; throws ETutorialScriptError when it cannot be read.
std::vector<std::string> ReadScriptFile(const std::string& path);

// True when the first line is the marker (any letter case).
bool IsTutorialScript(const std::vector<std::string>& lines);

// The line after the first "TUTORIALNAME" line, or empty.
std::string TutorialNameOf(const std::vector<std::string>& lines);

// Reads marker, header, procedures and body. Throws ETutorialScriptError for
// a file without the marker, a header keyword with no line after it, a
// procedure without "ENDPROCEDURE", no BEGIN line, or a PAUSE: whose argument
// is not a number of milliseconds, so that nothing of such a script runs; the
// message names the line by its number and text.
TTutorialScript ParseTutorialScript(const std::vector<std::string>& lines);

// A decimal number of digits only (no sign), with blanks before or after it
// allowed, that fits an int.
bool ParseScriptNumber(std::string_view text, int& value);

}  // namespace nv
