// Tutorial scripts written by a test and run the way Help -> Tutorials runs
// them: the runner lists the file, the main window runs it with the real host.
#pragma once

#include <string>
#include <vector>

#include "EditorFixture.h"

namespace nvuitest {

// The marker, a name and BEGIN, then the body lines.
std::vector<std::string> TutorialScript(const std::vector<std::string>& body);
// Writes the lines (CR LF ends) to a file of its own and runs it; returns
// when the run has ended.
void RunScript(EditorSession& session, const std::vector<std::string>& lines);

}  // namespace nvuitest
