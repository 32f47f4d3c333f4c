// nvregsvr and nvplugin run as programs against a registry of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>
#include <string>

#include <nvplatform/Registry.hpp>

#include "TempDir.h"

namespace {

// Result of one program run. exitCode stays -1 when popen fails or the child ends without a normal
// exit, such as by a signal, so those cases differ from every real exit status.
struct ToolRun {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Single-quotes an argument for the shell that popen starts. Each embedded quote becomes '\''
// (close the quote, add an escaped quote, reopen), so the shell sees it literally. Example: it's
// becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Joins the quoted program and arguments into one command and adds 2>&1, so standard error reaches
// the same pipe as standard output. It reads the pipe to its end before pclose waits for the
// child, so the child cannot block on a full pipe.
ToolRun run(const std::string& program, std::initializer_list<std::string> args) {
    std::string command = quoted(program);
    for (const auto& a : args) command += " " + quoted(a);
    command += " 2>&1";
    ToolRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    // pclose gives the wait status. WEXITSTATUS only means something when WIFEXITED holds;
    // otherwise -1 is kept.
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ToolRun nvplugin(std::initializer_list<std::string> args) { return run(NVPLUGIN_EXE, args); }

// Every program answers --version with its name and the project's version,
// the editor without a display (a window-system connection would fail here).
TEST(CommandLines, VersionHelpAndUnknownOptions) {
    // setenv's final 1 overwrites any inherited value. These changes stay in this test process, so
    // programs started later by other tests also run with no display variables.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Pairs of executable and the exact name it must print. The editor is added only when its
    // build defines VORLETTED_EXE.
    std::vector<std::pair<std::string, std::string>> programs = {
        {NVPLUGIN_EXE, "nvplugin"}, {NVREGSVR_EXE, "nvregsvr"}, {NMLTOOL_EXE, "nmltool"}};
#ifdef VORLETTED_EXE
    programs.emplace_back(VORLETTED_EXE, "vorletted");
    const ToolRun help = run(VORLETTED_EXE, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.output;
    // rfind with position 0 is a starts-with test: the help text must begin with the usage line,
    // not merely contain it.
    EXPECT_EQ(help.output.rfind("Usage: vorletted", 0), 0u) << help.output;
    // Each unknown option, long or short, comes after a file path and must exit with 2. The output
    // must name that option and repeat the usage text.
    for (const char* wrong : {"--bogus", "-x"}) {
        const ToolRun r = run(VORLETTED_EXE, {"/x.nml", wrong});
        EXPECT_EQ(r.exitCode, 2) << wrong << ": " << r.output;
        EXPECT_NE(r.output.find(wrong), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Usage: vorletted"), std::string::npos) << r.output;
    }
#endif
    for (const auto& [program, name] : programs) {
        const ToolRun r = run(program, {"--version"});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output;
        // Adjacent literals merge at compile time, so the expected text is the name, a blank, the
        // version and one newline. Because standard error shares the pipe, the program may print
        // nothing else at all.
        EXPECT_EQ(r.output, name + " " NV_PROGRAM_VERSION "\n");
    }
}
ToolRun nvregsvr(std::initializer_list<std::string> args) { return run(NVREGSVR_EXE, args); }

// Class ids that the test plug-ins register. The list output and the removal message use this
// upper-case braced form.
const std::string kGenClsid = "{3C9E2A41-5B6D-4E7F-8091-A2B3C4D5E6F7}";
const std::string kVisClsid = "{7D1F3B52-6C8E-4F90-A1B2-C3D4E5F60718}";

// What another process wrote, read afresh.
nv::RegistryKey openFresh(HKEY root, const std::string& path) {
    // The reset comes before every open because the tool processes changed the registry after this
    // process may already have read it.
    NvRegistryReset();
    return nv::RegistryKey::open(root, path);
}

bool classRegistered(const std::string& clsid) {
    // A class counts as registered exactly when its InprocServer32 key under CLSID opens.
    return openFresh(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32").valid();
}

TEST(NvPlugin, InstallListAndRemoveUnderTheRightKind) {
    nvtest::TempRegistry registry;
    // The list that runs first must report no plug-ins, so each test starts from an empty registry
    // of its own.
    ToolRun r = nvplugin({"list"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("no plug-ins are installed"), std::string::npos) << r.output;

    r = nvplugin({"install", TOOL_GEN_PLUGIN});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("installed General plug-in \"Tool Test Sensors\" " + kGenClsid), std::string::npos)
        << r.output;
    r = nvplugin({"install", TOOL_VIS_PLUGIN});  // found through its registration, not NvGetServerClassId
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("installed Visual plug-in \"Tool Test Visual\""), std::string::npos) << r.output;

    r = nvplugin({"list"});
    EXPECT_EQ(r.exitCode, 0);
    // Exact list format: one line per plug-in, with kind, class id, name and required core version
    // separated by tabs. The fourth column matches the RequiredCoreVersion value read below.
    EXPECT_EQ(r.output, "General\t" + kGenClsid + "\tTool Test Sensors\t300\n"
                        "Visual\t" + kVisClsid + "\tTool Test Visual\t420\n");

    // The editor's view of it: the list entry and the class registration.
    auto entry = openFresh(HKEY_CURRENT_USER, "\\software\\The Norvane Project\\CertifiedPlugins\\General\\" + kGenClsid);
    ASSERT_TRUE(entry.valid());
    EXPECT_EQ(entry.readString(""), "Tool Test Sensors");
    EXPECT_EQ(entry.readDword("RequiredCoreVersion"), 300u);
    // Closed before the checks below reset the registry again.
    entry.close();
    EXPECT_TRUE(classRegistered(kGenClsid));
    EXPECT_TRUE(classRegistered(kVisClsid));

    // Removal by name ignores case: "tool test VISUAL" removes "Tool Test Visual". It also takes
    // the class registration away, not just the list entry.
    r = nvplugin({"remove", "tool test VISUAL"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(classRegistered(kVisClsid)) << "remove also unregisters the server";
    r = nvplugin({"list"});
    EXPECT_EQ(r.output, "General\t" + kGenClsid + "\tTool Test Sensors\t300\n");

    // A class id in lower case matches the stored upper-case id.
    r = nvplugin({"remove", "{3c9e2a41-5b6d-4e7f-8091-a2b3c4d5e6f7}"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(classRegistered(kGenClsid));
    r = nvplugin({"list"});
    EXPECT_EQ(r.output.find("General"), std::string::npos) << r.output;

    // Removing an id that is already gone fails with exit 6 and a worded message rather than
    // succeeding silently.
    r = nvplugin({"remove", kGenClsid});
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_NE(r.output.find("no installed plug-in has the class id"), std::string::npos) << r.output;
}

// What went wrong in words, with the code after it: never a bare number.
TEST(NvPlugin, APlugInThatGivesNoNameIsToldInWords) {
    nvtest::TempRegistry registry;
    // The variable is set only around this one install. With it, the test plug-in answers GetName
    // with success but no text, as the expected message shows.
    setenv("NV_TOOLGEN_NO_NAME", "1", 1);
    const ToolRun r = nvplugin({"install", TOOL_GEN_PLUGIN});
    unsetenv("NV_TOOLGEN_NO_NAME");
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("the plug-in gave no name: GetName answered success (0x00000000) without a text"),
              std::string::npos)
        << r.output;
    // The output must not use the "with 0x" form, so the hexadecimal code appears only inside the
    // worded sentence.
    EXPECT_EQ(r.output.find("with 0x"), std::string::npos) << r.output;
}

TEST(NvPlugin, RefusesWhatIsNotAPlugInLibrary) {
    nvtest::TempRegistry registry;
    nvtest::TempDir dir;
    // A text file with a library's extension: the name alone must not get it loaded.
    const std::string textFile = (dir.path() / "notes.so").string();
    std::ofstream(textFile) << "not a library\n";

    ToolRun r = nvplugin({"install", textFile});
    // Exit 2 covers both a file that cannot load and a file that does not exist. Only the wording
    // tells them apart.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("cannot load " + textFile), std::string::npos) << r.output;

    r = nvplugin({"install", (dir.path() / "missing.so").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no such file"), std::string::npos) << r.output;

#ifdef NOT_A_PLUGIN_SERVER
    // A real server whose class has no plug-in interface: refused, and its
    // registration taken back.
    r = nvplugin({"install", NOT_A_PLUGIN_SERVER});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_NE(r.output.find("implements no plug-in interface"), std::string::npos) << r.output;
    EXPECT_FALSE(classRegistered("{5E1A8F20-7C3B-4D61-9A0E-2B4C6D8E0F11}"));
#endif
    r = nvplugin({"list"});
    EXPECT_NE(r.output.find("no plug-ins are installed"), std::string::npos) << r.output;

    // Each malformed command line exits 1 with the usage text: no words, an unknown verb, install
    // with no file, or list with an extra word. This differs from install with a missing file,
    // which gives 2.
    for (auto args : {std::initializer_list<std::string>{}, {"frobnicate"}, {"install"}, {"list", "extra"}}) {
        r = nvplugin(args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("usage: nvplugin"), std::string::npos) << r.output;
    }
}

// The plug-in list as the editor reads it: every kind's entries.
bool pluginListEmpty() {
    // A kind whose key does not exist counts as empty. Any subkey under any of the three kinds
    // makes the list non-empty.
    for (const char* kind : {"General", "Visual", "NMLX"}) {
        auto list = openFresh(HKEY_CURRENT_USER, std::string("\\software\\The Norvane Project\\CertifiedPlugins\\") + kind);
        if (list.valid() && !list.subKeyNames().empty()) return false;
    }
    return true;
}

// Sets NVTEST_THROW for the tools started while it lives.
struct ThrowIn {
    // The variable belongs to the whole process and is inherited by each tool started meanwhile.
    // The destructor unsets it even when an ASSERT leaves the test early.
    explicit ThrowIn(const char* where) { setenv("NVTEST_THROW", where, 1); }
    ~ThrowIn() { unsetenv("NVTEST_THROW"); }
};

const std::string kThrowerClsid = "{9A4C2E61-3B5D-4F70-8192-A3B4C5D6E7F8}";

TEST(NvPlugin, ACutShortLibraryIsRefusedByName) {
    nvtest::TempRegistry registry;
    nvtest::TempDir dir;
    std::ifstream in(TOOL_GEN_PLUGIN, std::ios::binary);
    // Reads the whole library as bytes. The extra parentheses around the first iterator keep the
    // line from parsing as a function declaration.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t size : {size_t(2048), size_t(4096), size_t(16384)}) {
        // Guards that the real library is longer than the cut. Otherwise the copy would be whole
        // and could load.
        ASSERT_GT(whole.size(), size);
        const std::string cut = (dir.path() / ("cut-" + std::to_string(size) + ".so")).string();
        std::ofstream(cut, std::ios::binary).write(whole.data(), std::streamsize(size));
        // Both tools must refuse each truncated copy with exit 2 and the same "cut short" wording
        // after the file name.
        for (bool install : {true, false}) {
            ToolRun r = install ? nvplugin({"install", cut}) : nvregsvr({cut});
            EXPECT_EQ(r.exitCode, 2) << r.output;
            EXPECT_NE(r.output.find("cannot load " + cut + ": the file is cut short"), std::string::npos) << r.output;
        }
    }
    // A failed install and a failed registration must leave no plug-in list entries behind.
    EXPECT_TRUE(pluginListEmpty());
}

TEST(NvPlugin, ExceptionsOutOfPlugInCodeFailTheInstallAndTakeItBack) {
    nvtest::TempRegistry registry;
    struct Case {
        const char* where;
        int exitCode;
        const char* says;
    } cases[] = {
        {"register", 4, "DllRegisterServer threw an exception: registration broke down"},
        {"register unregister", 4, "DllRegisterServer threw an exception: registration broke down"},
        {"factory", 5, "cannot create the object"},
    };
    for (const Case& c : cases) {
        // Lives for one loop turn only, so each case's value is unset before the next one is set.
        ThrowIn throwing(c.where);
        ToolRun r = nvplugin({"install", TOOL_THROWING_PLUGIN});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.where << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.where << ": " << r.output;
        // No "terminate" text: the tool must catch the exception rather than end through
        // std::terminate.
        EXPECT_EQ(r.output.find("terminate"), std::string::npos) << r.output;
        // This holds in every case, including "register unregister", where the value also names
        // unregistering.
        EXPECT_FALSE(classRegistered(kThrowerClsid)) << c.where << ": the registration stays behind";
        EXPECT_TRUE(pluginListEmpty()) << c.where;
    }
    // Outside the loop this stays set to the end of the test. nvregsvr alone must report the same
    // exception, also with exit 4.
    ThrowIn throwing("register");
    ToolRun r = nvregsvr({TOOL_THROWING_PLUGIN});
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_NE(r.output.find("DllRegisterServer threw an exception"), std::string::npos) << r.output;
}

TEST(NvPlugin, APlugInListThatCannotBeSavedFailsTheInstall) {
    nvtest::TempRegistry registry;
    // The user's hive is a folder: it can neither be read nor written, even by root.
    std::filesystem::create_directory(registry.dir() / "HKEY_CURRENT_USER.reg");
    ToolRun r = nvplugin({"install", TOOL_GEN_PLUGIN});
    // Exit 7, and the message names the hive path. Nothing may claim the plug-in was installed.
    EXPECT_EQ(r.exitCode, 7) << r.output;
    EXPECT_NE(r.output.find((registry.dir() / "HKEY_CURRENT_USER.reg").string()), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("installed General plug-in"), std::string::npos) << r.output;
    EXPECT_FALSE(classRegistered(kGenClsid)) << "a failed install takes its registration back";
}

TEST(NvRegSvr, RegistersUnregistersAndExplainsFailures) {
    nvtest::TempRegistry registry;
    ToolRun r = nvregsvr({TOOL_GEN_PLUGIN});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("DllRegisterServer"), std::string::npos);
    EXPECT_TRUE(classRegistered(kGenClsid));
    // Registration writes only class keys. The plug-in list key does not even exist afterwards.
    EXPECT_FALSE(openFresh(HKEY_CURRENT_USER, "\\software\\The Norvane Project\\CertifiedPlugins").valid())
        << "registering a server does not install the plug-in";

    // The /u switch unregisters the same library, and its class key disappears.
    r = nvregsvr({"/u", TOOL_GEN_PLUGIN});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(classRegistered(kGenClsid));

    nvtest::TempDir dir;
    const std::string textFile = (dir.path() / "plain.txt").string();
    std::ofstream(textFile) << "plain text\n";
    r = nvregsvr({textFile});
    EXPECT_EQ(r.exitCode, 2);
    // Errors are prefixed with the program name.
    EXPECT_NE(r.output.find("nvregsvr: cannot load " + textFile), std::string::npos) << r.output;

#ifdef NOT_A_SERVER_LIBRARY
    r = nvregsvr({NOT_A_SERVER_LIBRARY});
    // Exit 3 is for a library that loads but lacks the export. It falls between a load failure (2)
    // and a registration that threw (4).
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("has no export DllRegisterServer"), std::string::npos) << r.output;
#endif

    // With no arguments at all, the exit code is 1 with the usage text, like nvplugin.
    r = nvregsvr({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("usage: nvregsvr"), std::string::npos) << r.output;
}

}  // namespace
