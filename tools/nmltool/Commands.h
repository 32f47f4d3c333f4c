// Subcommands of nmltool. Each takes the arguments after its name and answers
// the exit status: 0 success, 1 the layout could not be read or written,
// 2 wrong usage.
#pragma once

#include <string>
#include <vector>

namespace nmltool {

using Args = std::vector<std::string>;

struct Command {
    const char* Name;
    const char* Usage;  // arguments after the name
    const char* Summary;
    int (*Run)(const Args& args);
};

int RunFormat(const Args& args);
int RunRender(const Args& args);
// 0 when no layout has an error, 1 when one has, 2 wrong usage.
int RunCheck(const Args& args);

// Prints a failure of the document core the way the editor reports it.
void ReportException(const std::exception& e);
// Prints the usage of every command to standard error; answers 2.
int Usage();

}  // namespace nmltool
