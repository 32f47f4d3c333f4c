// The user's folders and the user's copies of files beside the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <nvoptions/UserFiles.hpp>

#include "TempDir.h"

namespace {

using namespace nv;

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
public:
    // Records the previous value, if any, before changing it, so the destructor can restore the
    // exact earlier state.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // A variable that was unset before is removed again rather than left empty.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Kept as a pointer, so the given string must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// An XDG variable set to an absolute path becomes the base of the vorletted folder. Unset, empty
// or relative values fall back under HOME: for example, HOME=/home/u gives
// /home/u/.config/vorletted for Config.
TEST(UserFiles, FoldersFollowTheXdgVariablesAndFallBackUnderHome) {
    struct Case {
        TUserFolder kind;
        const char* variable;
        std::optional<std::string> value;
        std::string expected;
    } cases[] = {
        {TUserFolder::Config, "XDG_CONFIG_HOME", "/x/conf", "/x/conf/vorletted"},
        {TUserFolder::Config, "XDG_CONFIG_HOME", std::nullopt, "/home/u/.config/vorletted"},
        {TUserFolder::Config, "XDG_CONFIG_HOME", "", "/home/u/.config/vorletted"},
        // A relative value is not allowed by the XDG rules and is passed over.
        {TUserFolder::Config, "XDG_CONFIG_HOME", "rel/conf", "/home/u/.config/vorletted"},
        {TUserFolder::Data, "XDG_DATA_HOME", "/x/data", "/x/data/vorletted"},
        {TUserFolder::Data, "XDG_DATA_HOME", std::nullopt, "/home/u/.local/share/vorletted"},
        {TUserFolder::State, "XDG_STATE_HOME", "/x/state", "/x/state/vorletted"},
        {TUserFolder::State, "XDG_STATE_HOME", std::nullopt, "/home/u/.local/state/vorletted"},
    };
    ScopedEnv home("HOME", "/home/u");
    for (const Case& c : cases) {
        // Destroyed at the end of each iteration, so no case sees the previous case's value.
        ScopedEnv variable(c.variable, c.value);
        EXPECT_EQ(UserFolder(c.kind).string(), c.expected) << c.variable << "=" << c.value.value_or("(unset)");
    }
}

// Readable returns the user's copy only once it exists, and otherwise the shipped path, even for a
// missing file. Writable creates the nested deep/vorletted folder before returning a path in it.
// BesideProgram keeps the shipped folder as given and bases the user folder on the XDG variable
// for the kind, with Config when no kind is given.
TEST(UserFiles, TheUsersCopyIsReadFirstAndWrittenInAFolderCreatedForIt) {
    nvtest::TempDir shipped, home;
    const TFileLocations files{shipped.path(), home.path() / "deep" / "vorletted"};
    std::ofstream(shipped.path() / "a.xml") << "shipped";
    EXPECT_EQ(files.Readable("a.xml"), shipped.path() / "a.xml");
    EXPECT_EQ(files.Readable("none.xml"), shipped.path() / "none.xml");

    const std::filesystem::path own = files.Writable("a.xml");
    EXPECT_EQ(own, files.user / "a.xml");
    EXPECT_TRUE(std::filesystem::is_directory(files.user));
    std::ofstream(own) << "mine";
    EXPECT_EQ(files.Readable("a.xml"), own);

    ScopedEnv config("XDG_CONFIG_HOME", home.str());
    EXPECT_EQ(BesideProgram(shipped.path()).user, home.path() / "vorletted");
    EXPECT_EQ(BesideProgram(shipped.path(), TUserFolder::Data).shipped, shipped.path());
}

}  // namespace
