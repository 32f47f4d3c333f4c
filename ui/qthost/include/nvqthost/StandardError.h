// Reports that belong in the program's log rather than in a box: one line
// (or a few) on standard error, prefixed with the program's name.
#pragma once

#include <string>

namespace nvui {

// Writes "<program>: <text>" and a line feed to standard error; the text's
// CR LF line breaks become line feeds.
void ReportOnStandardError(const std::string& text);

}  // namespace nvui
