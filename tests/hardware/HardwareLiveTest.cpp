// The hardware plug-in on this machine, through libsensors. A machine (or a
// container) without /sys/class/hwmon has no chips: the sensors then answer
// "n/a" and say so, which is what these tests check there.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HardwareTestSupport.h"

namespace {

using namespace nvtest;
namespace fs = std::filesystem;

// Every temperature input of the hwmon folders, in degrees Celsius.
std::vector<double> HwmonTemperatures() {
    std::vector<double> values;
    std::error_code error;
    // The error_code overload yields no entries instead of throwing when /sys/class/hwmon or a
    // chip folder cannot be read, so a machine without hwmon gives an empty list.
    for (const auto& chip : fs::directory_iterator("/sys/class/hwmon", error)) {
        for (const auto& file : fs::directory_iterator(chip.path(), error)) {
            const std::string name = file.path().filename().string();
            // Keeps names that start with temp and contain _input, such as temp1_input;
            // temp1_label or temp1_max are skipped.
            if (name.rfind("temp", 0) != 0 || name.find("_input") == std::string::npos) continue;
            double milli = 0;
            // The files hold thousandths of a degree, so 52875 becomes 52.875; a file whose text
            // does not parse as a number adds nothing.
            if (std::ifstream(file.path()) >> milli) values.push_back(milli / 1000.0);
        }
    }
    return values;
}

TEST(HardwareLiveTest, TemperaturesAgreeWithTheHwmonFilesOrSayThereAreNone) {
    SystemRoot live = SystemRoot::Live();
    StartedPlugIn p(kHardwareFile, kHardwareClsid);
    const PollAnswer a = p.Poll(Temperature, "Decimal=-3");
    ASSERT_EQ(a.hr, S_OK);
    const std::vector<double> files = HwmonTemperatures();
    // Kind 1 is a text answer. The plug-in found no chip, so its error must name the hwmon folder
    // and the files must list no temperatures; GTEST_SKIP then ends the test as skipped.
    if (a.kind == 1) {
        EXPECT_EQ(a.strValue, "n/a");
        EXPECT_NE(p.LastError().find("/sys/class/hwmon"), std::string::npos) << p.LastError();
        EXPECT_TRUE(files.empty()) << "hwmon lists temperatures that libsensors did not find";
        GTEST_SKIP() << "no temperature sensors on this machine: " << p.LastError();
    }
    // libsensors' configuration may correct a reading slightly.
    bool near = false;
    // Passes when any hwmon reading lies within 5 degrees of the answer; with no files, near stays
    // false and the expectation fails.
    for (double v : files) near = near || std::abs(v - a.numValue) <= 5.0;
    EXPECT_TRUE(near) << "libsensors answered " << a.numValue;
    EXPECT_NE(p.Editor(Temperature, "Chip").second, "Auto");
}

TEST(HardwareLiveTest, BatteryAgreesWithItsCapacityFileOrSaysThereIsNone) {
    SystemRoot live = SystemRoot::Live();
    StartedPlugIn p(kHardwareFile, kHardwareClsid);
    const std::string choices = p.Editor(BatteryPercent, "Battery").second;
    if (choices == "All") {
        const PollAnswer a = p.Poll(BatteryPercent);
        EXPECT_EQ(a.strValue, "n/a");
        EXPECT_EQ(p.LastError(), "No battery (/sys/class/power_supply)");
        GTEST_SKIP() << "no battery on this machine";
    }
    // Choices look like All|BAT0|BAT1: skipping the four characters of All| and reading up to the
    // next bar gives BAT0. With a single battery, find returns npos and substr takes the rest of
    // the string.
    const std::string first = choices.substr(4, choices.find('|', 4) - 4);
    double capacity = -1;
    std::ifstream("/sys/class/power_supply/" + first + "/capacity") >> capacity;
    // capacity stays -1 when the capacity file is absent or does not parse, and then only the
    // status text is checked.
    if (capacity >= 0) {
        EXPECT_NEAR(p.Number(BatteryPercent, ("Battery=" + first).c_str()), capacity, 1.0);
    }
    EXPECT_FALSE(p.Text(BatteryStatus, ("Battery=" + first).c_str()).empty());
}

}  // namespace
