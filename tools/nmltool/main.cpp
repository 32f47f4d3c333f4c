// nmltool: layouts read, written, drawn and checked with the editor's own
// core, without a display.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include <nvdoc/Errors.h>

#include "Commands.h"

// In a sanitizer build: fontconfig keeps what it matched for each font face
// for the whole run (render draws text); LeakSanitizer would count those
// entries as leaks at exit.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NMLTOOL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(NMLTOOL_ADDRESS_SANITIZER)
// LeakSanitizer calls this hook at start-up to read extra suppression rules; the one rule here
// ignores any leak whose stack runs through the fontconfig library, so a render run in a sanitizer
// build does not fail at exit over those entries.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace nmltool {

namespace {

// Add new subcommands here.
const Command kCommands[] = {
    {"format", "IN [OUT] [--indent N]",
     "read a layout and write it back normalised (OUT defaults to standard output, N blanks per level, default 2)",
     RunFormat},
    {"render", "IN OUT.png [--seconds N] [--desktop WxH] [--crop]",
     "draw the layout as the editor shows it, after N seconds of live polling (default 2), on a desktop of "
     "WxH pixels (default 1920x1080), optionally cropped to the forms, into a PNG picture",
     RunRender},
    {"check", "[--format text|json] FILE...",
     "list every problem of the layouts against the installed plug-ins as FILE:LINE:COLUMN: error|warning: "
     "message, then a count (json: an array of objects with file, line, column, severity and message); exit "
     "code 0 when no layout has an error, 1 when one has",
     RunCheck},
};

// Drops each carriage return that stands directly before a line feed, so CRLF line ends in
// exception texts print as plain line feeds; a lone carriage return, or one at the very end, is
// kept. Example: "a\r\nb\r" becomes "a\nb\r".
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

// Prints one exception to standard error in one of three shapes, tried in this order: a syntax
// error prints its own text alone, any other nv::Exception gets an "Error:" line with its kind
// name and a "Message:" line, and any other std::exception gets a single "Error:" line.
void ReportException(const std::exception& e) {
    if (auto* syntax = dynamic_cast<const nv::ENmlSyntaxError*>(&e)) {
        std::cerr << WithLineFeeds(syntax->what()) << '\n';
    } else if (auto* ex = dynamic_cast<const nv::Exception*>(&e)) {
        std::cerr << "Error: " << ex->kindName() << "\nMessage: " << WithLineFeeds(ex->what()) << '\n';
    } else {
        std::cerr << "Error: " << WithLineFeeds(e.what()) << '\n';
    }
}

// Lists each entry of kCommands with its argument form and summary. It returns 2, the exit code
// for a wrong command line; main passes that on, except after a help request, where it answers 0.
int Usage() {
    std::cerr << "Usage:\n";
    for (const Command& c : kCommands) std::cerr << "  nmltool " << c.Name << ' ' << c.Usage << "\n      " << c.Summary << '\n';
    return 2;
}

}  // namespace nmltool

int main(int argc, char** argv) {
    using namespace nmltool;
    // With no command at all, only the usage text is printed and the exit code is 2.
    if (argc < 2) return Usage();
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        Usage();
        return 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::cout << "nmltool " NV_PROGRAM_VERSION "\n";
        return 0;
    }
    // The command name must match exactly, including case; every argument after it goes to the
    // command as Args.
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.Name) != 0) continue;
        Args args(argv + 2, argv + argc);
        // A std::exception escaping a command is reported and ends the run with exit code 1; an
        // exception of any other type is not caught here.
        try {
            return c.Run(args);
        } catch (const std::exception& e) {
            ReportException(e);
            return 1;
        }
    }
    // An unknown name is reported, followed by the usage text and exit code 2.
    std::cerr << "nmltool: unknown command \"" << argv[1] << "\"\n";
    return Usage();
}
