/*
 * Builds tutorial scripts from body lines and runs them through the main window's tutorial list.
 * RunScript writes the lines to a file in a temporary folder, has the list add it, then runs the
 * last listed tutorial.
 */
#include "ScriptRun.h"

#include <gtest/gtest.h>
#include <fstream>

#include "nvui/mainwindow/MainWindow.h"

namespace nvuitest {

std::vector<std::string> TutorialScript(const std::vector<std::string>& body) {
    std::vector<std::string> lines{"VORLETTEDTUTORIAL1", "TUTORIALNAME", "Test script", "BEGIN"};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

void RunScript(EditorSession& session, const std::vector<std::string>& lines) {
    nvtest::TempDir folder;
    const std::filesystem::path file = folder.path() / "test.tss";
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
    }
    nvui::TveMain& main = session.Windows().veMain();
    nv::TTutorialList& runner = *main.Tutorials();
    if (!runner.AddTutorialFile(file.string())) {
        ADD_FAILURE() << "the runner did not list the script";
        return;
    }
    // The file just added is taken to be the last entry, so its index is the list's size minus
    // one.
    main.RunTutorial(static_cast<int>(runner.Tutorials().size()) - 1);
}

}  // namespace nvuitest
