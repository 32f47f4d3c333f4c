// nmltool render: the layout drawn into a PNG file without a display.
#include <cstdlib>

#include "SessionTestSupport.h"

namespace {

using sessiontest::Delivered;
using sessiontest::Fixture;
using sessiontest::ReadBytes;

uint32_t BigEndian(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

int RunRender(const std::string& arguments) {
    const std::string command = (nvtest::binDir() / "nmltool").string() + " render " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RenderTool, DrawsTheLayoutIntoAPngAndRefusesWhatItCannotShow) {
    nvtest::TempRegistry registry;  // the tool reads the same registry
    nvtest::TempDir dir;
    Delivered cpu("NV2Gen_CPUinfo"), graph("NV2Vis_Graph");
    if (!cpu.handle || !graph.handle || !std::filesystem::exists(nvtest::binDir() / "nmltool"))
        GTEST_SKIP() << "nmltool or the delivered plug-ins are not built";
    ASSERT_TRUE(cpu.Register(nv::TPlugInKind::General, "CPU Info"));
    ASSERT_TRUE(graph.Register(nv::TPlugInKind::Visual, "Graph"));

    const auto whole = dir.path() / "whole.png";
    ASSERT_EQ(RunRender(Fixture("cpu-graph.nml").string() + " " + whole.string() + " --seconds 1 --desktop 640x480"), 0);
    std::string png = ReadBytes(whole);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(png, 16), 640u);
    EXPECT_EQ(BigEndian(png, 20), 480u);

    const auto cropped = dir.path() / "cropped.png";
    ASSERT_EQ(RunRender(Fixture("cpu-graph.nml").string() + " " + cropped.string() + " --seconds 0 --crop"), 0);
    png = ReadBytes(cropped);
    EXPECT_EQ(BigEndian(png, 16), 300u);
    EXPECT_EQ(BigEndian(png, 20), 200u);

    const auto none = dir.path() / "none.png";
    EXPECT_EQ(RunRender(Fixture("missing-plugin.nml").string() + " " + none.string()), 1);
    EXPECT_EQ(RunRender(Fixture("malformed.nml").string() + " " + none.string()), 1);
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(RunRender(Fixture("cpu-graph.nml").string() + " " + none.string() + " --seconds -3"), 2);
}

}  // namespace
