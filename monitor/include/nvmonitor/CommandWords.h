// An execute's command as a program and its arguments, split the way a POSIX
// shell splits words, but never given to a shell: nothing is expanded
// ($VAR, ~, *, $(...)), and |, ;, &, < and > are ordinary characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nvmon {

struct TCommandWords {
    std::vector<std::string> Words;  // the program first; empty for a blank command
    std::string Error;               // not empty: the command cannot be split
};

// Blanks (space, tab, line breaks) separate words. Inside '...' every
// character stands for itself; inside "..." a backslash keeps the next
// character literally when it is one of \ " $ ` (a backslash before a line
// break drops both), and stands for itself otherwise; outside quotes a
// backslash keeps the next character literally. '' and "" make an empty
// word. An open quote, or a backslash at the very end, is an error.
TCommandWords SplitCommand(std::string_view command);

}  // namespace nvmon
