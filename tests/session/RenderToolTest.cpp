// nmltool render: the layout drawn into a PNG file without a display.
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "BigEndian.h"
#include "SessionTestSupport.h"

namespace {

using sessiontest::BigEndian;
using sessiontest::Delivered;
using sessiontest::Fixture;
using sessiontest::ReadBytes;

// Runs nmltool from beside the test binaries with stderr discarded. The shell status is decoded,
// and a run ended by a signal gives -1.
int RunRender(const std::string& arguments) {
    const std::string command = (nvtest::binDir() / "nmltool").string() + " render " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard error of one run, with its exit code.
std::pair<int, std::string> RunRenderForErrors(const std::string& arguments) {
    // Redirections apply left to right: stderr is joined to the pipe first, then stdout goes to
    // /dev/null, so only stderr is read.
    const std::string command = (nvtest::binDir() / "nmltool").string() + " render " + arguments + " 2>&1 >/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, output};
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(RenderTool, SaysWhatIsWrongWithTheLayoutPath) {
    nvtest::TempRegistry registry;
    nvtest::TempDir dir;
    ASSERT_TRUE(std::filesystem::exists(nvtest::binDir() / "nmltool")) << "nmltool is built with the tests";
    const std::string png = (dir.path() / "out.png").string();
    // A folder where the layout file belongs fails with exit code 1 and a one-line message naming
    // the path.
    auto [rc, output] = RunRenderForErrors(dir.path().string() + " " + png);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(output, "nmltool render: " + dir.path().string() + " is a folder, not a layout file\n");
    const std::string missing = (dir.path() / "missing.nml").string();
    std::tie(rc, output) = RunRenderForErrors(missing + " " + png);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(output, "nmltool render: " + missing + " does not exist\n");
}

TEST(RenderTool, DrawsTheLayoutIntoAPngAndRefusesWhatItCannotRead) {
    nvtest::TempRegistry registry;  // the tool reads the same registry
    nvtest::TempDir dir;
    // The delivered plug-ins are registered into the temporary registry, so the tool finds them
    // under the names given.
    Delivered cpu("NV2Gen_CPUinfo"), graph("NV2Vis_Graph");
    ASSERT_TRUE(cpu.handle && graph.handle && std::filesystem::exists(nvtest::binDir() / "nmltool"))
        << "nmltool and the delivered plug-ins must be built beside the tests";
    ASSERT_TRUE(cpu.Register(nv::TPlugInKind::General, "CPU Info"));
    ASSERT_TRUE(graph.Register(nv::TPlugInKind::Visual, "Graph"));

    const auto whole = dir.path() / "whole.png";
    // --desktop sets the picture to 640 by 480. The IHDR width and height sit at bytes 16 and 20,
    // after 8 signature bytes, 4 length bytes and 4 type bytes.
    ASSERT_EQ(RunRender(Fixture("cpu-graph.nml").string() + " " + whole.string() + " --seconds 1 --desktop 640x480"), 0);
    std::string png = ReadBytes(whole);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(png, 16), 640u);
    EXPECT_EQ(BigEndian(png, 20), 480u);

    const auto cropped = dir.path() / "cropped.png";
    // --crop cuts the picture down to the form, which is 300 by 200 in cpu-graph.nml.
    ASSERT_EQ(RunRender(Fixture("cpu-graph.nml").string() + " " + cropped.string() + " --seconds 0 --crop"), 0);
    png = ReadBytes(cropped);
    EXPECT_EQ(BigEndian(png, 16), 300u);
    EXPECT_EQ(BigEndian(png, 20), 200u);

    // A visual whose plug-in is not installed is drawn as a placeholder.
    const auto placeholder = dir.path() / "placeholder.png";
    EXPECT_EQ(RunRender(Fixture("missing-plugin.nml").string() + " " + placeholder.string() + " --seconds 0"), 0);
    EXPECT_EQ(ReadBytes(placeholder).substr(12, 4), "IHDR");

    const auto none = dir.path() / "none.png";
    // An unreadable layout exits with 1 and leaves no output file; a negative --seconds exits with
    // 2.
    EXPECT_EQ(RunRender(Fixture("malformed.nml").string() + " " + none.string()), 1);
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(RunRender(Fixture("cpu-graph.nml").string() + " " + none.string() + " --seconds -3"), 2);
}

}  // namespace
