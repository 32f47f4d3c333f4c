// The template list on disk: the user's folder and the shipped one, saving
// only what changed, distinct file names, deleting and hiding.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <nvtemplates/TemplateFolders.hpp>
#include <nvtemplates/TemplateList.hpp>

#include "TempDir.h"

namespace {

using namespace nv;
namespace fs = std::filesystem;

// The file name comes from TemplateFileName, so it matches the name the list itself would pick for
// this kind and screen name.
TTemplate Sample(const std::string& kind, const std::string& screen, const std::string& body = "    <x/>\r\n") {
    TTemplate t;
    t.Information = {"1/1/2025", "Ann", "", screen, kind};
    t.ActualNML = body;
    t.FileName = TemplateFileName(kind, screen);
    return t;
}

// Binary mode keeps the CRLF line ends that WriteTemplateText produces.
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Screen names in list order, which is how these tests compare lists.
std::vector<std::string> Names(const TTemplateList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.GetEntry(i).Information.ScreenName);
    return names;
}

// Sorted so the result does not depend on directory order. directory_iterator throws for a missing
// folder, so this is only called after a save has created it.
std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class TemplateListTest : public ::testing::Test {
protected:
    // Two readable templates in the program's folder, written in the same format the list reads.
    void SetUp() override {
        fs::create_directories(shipped);
        WriteFile(shipped / "template_Form_CPU.xml", WriteTemplateText(Sample("Form", "CPU")));
        WriteFile(shipped / "template_Visual_Graph.xml", WriteTemplateText(Sample("Visual", "Graph")));
    }
    nvtest::TempDir dir;
    fs::path shipped = dir.path() / "program" / "templates";
    // The user's folder is not created here, so the tests can see when the list creates it.
    fs::path user = dir.path() / "data" / "vorletted" / "templates";
};

TEST_F(TemplateListTest, AddedTemplatesAreWrittenToTheUsersFolderOnlyOnceAndReadBeforeTheShippedOnes) {
    TTemplateList list(user);
    // LoadFolders reads the user's folder and then the given shipped folder; a user's folder that
    // does not exist yet gives no reports.
    EXPECT_TRUE(list.LoadFolders(shipped).empty());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"CPU", "Graph"}));
    EXPECT_TRUE(list.IsShipped(0));
    // Nothing changed: nothing is written, not even the folder.
    EXPECT_TRUE(list.SaveAll().empty());
    // A save with no pending entries leaves the user's folder uncreated.
    EXPECT_FALSE(fs::exists(user));

    // AddEntry returns the index of the new entry, which stays pending until a save succeeds.
    const int added = list.AddEntry();
    list.SetEntry(added, Sample("Sensor", "Load"));
    EXPECT_TRUE(list.IsPending(added));
    EXPECT_TRUE(list.SaveAll().empty());
    EXPECT_EQ(Files(user), std::vector<std::string>{"template_Sensor_Load.xml"});
    EXPECT_EQ(Files(shipped).size(), 2u) << "the program's folder is never written";
    // Written once: a file that went away is not written again.
    fs::remove(user / "template_Sensor_Load.xml");
    EXPECT_TRUE(list.SaveAll().empty());
    EXPECT_FALSE(fs::exists(user / "template_Sensor_Load.xml"));

    // The user's copy of a shipped template takes its place.
    WriteFile(user / "template_Form_CPU.xml", WriteTemplateText(Sample("Form", "My CPU")));
    // A file in the user's folder with the same name as a shipped one takes that shipped entry's
    // place, at index 0.
    TTemplateList next(user);
    EXPECT_TRUE(next.LoadFolders(shipped).empty());
    EXPECT_EQ(Names(next), (std::vector<std::string>{"My CPU", "Graph"}));
    EXPECT_FALSE(next.IsShipped(0));
    EXPECT_TRUE(next.IsShipped(1));
}

// Names that are already taken get " (2)", " (3)" and so on. A taken name is one used by a shipped
// file, by a user's file the list could not read, or by an entry saved earlier.
TEST_F(TemplateListTest, TemplatesThatWouldShareAFileGetDistinctNames) {
    fs::create_directories(user);
    // A file the list could not read is not overwritten either.
    WriteFile(user / "template_Form_Twin (3).xml", "not a template");
    TTemplateList list(user);
    // The one report is for the unreadable "Twin (3)" file.
    EXPECT_EQ(list.LoadFolders(shipped).size(), 1u);
    // Different bodies let each of the three saved twins be told apart after reloading.
    for (int i = 0; i < 3; ++i) list.SetEntry(list.AddEntry(), Sample("Form", "Twin", "    <n" + std::to_string(i) + "/>\r\n"));
    // A shipped name is taken as well.
    list.SetEntry(list.AddEntry(), Sample("Form", "CPU"));
    // A name that leads out of the folder stays inside it.
    list.SetEntry(list.AddEntry(), Sample("Form", "../../escape"));
    EXPECT_TRUE(list.SaveAll().empty());
    // Sorted bytewise: '.' (0x2E) sorts before 'C' and 'T', and "Twin (" before "Twin." because a
    // space (0x20) is below '.'. The third twin skips "(3)", which is taken, and gets "(4)".
    EXPECT_EQ(Files(user), (std::vector<std::string>{"template_Form_.._.._escape.xml", "template_Form_CPU (2).xml",
                                                      "template_Form_Twin (2).xml", "template_Form_Twin (3).xml",
                                                      "template_Form_Twin (4).xml", "template_Form_Twin.xml"}));
    EXPECT_EQ(ReadFile(user / "template_Form_Twin (3).xml"), "not a template");

    TTemplateList again(user);
    // Reads only the user's folder, so the count of each body shows that each twin has a file of
    // its own.
    again.LoadFolder(user);
    std::vector<std::string> bodies;
    for (int i = 0; i < again.Count(); ++i) bodies.push_back(again.GetEntry(i).ActualNML);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "    <n" + std::to_string(i) + "/>\r\n"), 1);
}

// A regular file in the path makes creating the folder fail.
TEST_F(TemplateListTest, AFolderThatCannotBeCreatedIsReportedAndTheTemplateWaits) {
    WriteFile(dir.path() / "file", "");
    TTemplateList list(dir.path() / "file" / "templates");
    list.SetEntry(list.AddEntry(), Sample("Form", "CPU"));
    const std::vector<std::string> failures = list.SaveAll();
    ASSERT_EQ(failures.size(), 1u);
    // The failure text has two CRLF-separated lines, the second naming the folder.
    EXPECT_EQ(failures[0], "Unable to create the template directory\r\nFolder: " + (dir.path() / "file" / "templates").string());
    EXPECT_TRUE(list.IsPending(0));
    // SetFolder points the list at another user's folder, and the entry that is still pending is
    // saved there.
    list.SetFolder(user);
    EXPECT_TRUE(list.SaveAll().empty());
    EXPECT_TRUE(fs::exists(user / "template_Form_CPU.xml"));
}

// Deleting a saved user's entry removes its file. Deleting a shipped entry only hides it, and the
// hiding lasts into the next list that reads the same folders.
TEST_F(TemplateListTest, DeletingRemovesTheUsersFileAndHidesAShippedTemplate) {
    TTemplateList list(user);
    list.LoadFolders(shipped);
    list.SetEntry(list.AddEntry(), Sample("Sensor", "Mine"));
    list.SaveAll();
    ASSERT_EQ(Names(list), (std::vector<std::string>{"CPU", "Graph", "Mine"}));

    list.DeleteEntry(2);
    EXPECT_FALSE(fs::exists(user / "template_Sensor_Mine.xml"));
    list.DeleteEntry(0);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Graph"});
    // The program's folder keeps the shipped file.
    EXPECT_TRUE(fs::exists(shipped / "template_Form_CPU.xml"));
    // A template never saved leaves nothing behind.
    list.SetEntry(list.AddEntry(), Sample("Form", "Draft"));
    // The Draft was never saved, so no file is written or removed for it.
    list.DeleteEntry(1);
    EXPECT_TRUE(list.SaveAll().empty());

    TTemplateList next(user);
    EXPECT_TRUE(next.LoadFolders(shipped).empty());
    EXPECT_EQ(Names(next), std::vector<std::string>{"Graph"});
    // With only one entry, index 1 is out of range, and GetEntry throws ETemplateError.
    EXPECT_THROW(next.GetEntry(1), ETemplateError);
}

// Hiding a shipped template needs the user's folder. When that folder cannot be created,
// DeleteEntry throws and the list keeps both entries.
TEST_F(TemplateListTest, ADeletionThatCannotBeRecordedKeepsTheTemplate) {
    WriteFile(dir.path() / "file", "");
    TTemplateList list(dir.path() / "file" / "templates");
    list.LoadFolders(shipped);
    EXPECT_THROW(list.DeleteEntry(0), ETemplateError);
    EXPECT_EQ(list.Count(), 2);
}

TEST(TemplateFoldersTest, UserFolderFollowsXdgDataHome) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The old value is copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", "/tmp/somewhere", 1);
    EXPECT_EQ(UserTemplateFolder(), fs::path("/tmp/somewhere/vorletted/templates"));
    setenv("XDG_DATA_HOME", "relative", 1);
    // A relative XDG_DATA_HOME is ignored, and the folder falls back to $HOME/.local/share.
    EXPECT_EQ(UserTemplateFolder(), fs::path(std::getenv("HOME")) / ".local/share/vorletted/templates");
    // Restores the environment, including removing the variable if it was not set before.
    if (previous) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ShippedTemplateFolder("/opt/vorletted"), fs::path("/opt/vorletted/templates"));
}

}  // namespace
