// The hardware plug-in over the fixture trees of a laptop (hwmon chips of
// several buses, two batteries), a server (many chips, an old driver layout,
// no battery) and a container (neither): chip and feature names as `sensors`
// shows them, values and units, pick lists, batteries, and sources that go
// away and come back.
#include <memory>
#include <string>

#include "HardwareTestSupport.h"

namespace {

using namespace nvtest;
namespace fs = std::filesystem;

class HardwareTest : public testing::Test {
protected:
    // A fresh copy of the machine's tree, and the plug-in started on it.
    StartedPlugIn& Start(const std::string& machine) {
        plug.reset();
        tree.reset();
        tree = std::make_unique<SystemRoot>("");
        CopyTree(machine, *tree);
        plug = std::make_unique<StartedPlugIn>(kHardwareFile, kHardwareClsid);
        return *plug;
    }
    // Expects the poll to answer "n/a" with S_OK and error as the last error.
    void ExpectMissing(int32_t sensor, const std::string& params, const std::string& error) const {
        SCOPED_TRACE(params);
        const PollAnswer a = plug->Poll(sensor, params.c_str());
        EXPECT_EQ(a.hr, S_OK);
        EXPECT_EQ(a.kind, 1);
        EXPECT_EQ(a.strValue, "n/a");
        EXPECT_EQ(plug->LastError(), error);
    }
    void WriteBattery(const std::string& name, const std::string& uevent) const {
        tree->Write("sys/class/power_supply/" + name + "/uevent", uevent);
    }

    std::unique_ptr<SystemRoot> tree;
    std::unique_ptr<StartedPlugIn> plug;
};

TEST_F(HardwareTest, DescribesItsSensorsAndTheirParameters) {
    StartedPlugIn& p = Start("laptop");
    const char* text = nullptr;
    ASSERT_EQ(p->GetName(&text), S_OK);
    EXPECT_STREQ(text, "Hardware");
    const char* names[] = {"Temperature", "Fan", "Voltage", "Power", "Battery Percent", "Battery Time Left",
                           "Battery Status"};
    const std::vector<std::string> params[] = {
        {"Chip=Auto", "Feature=Auto", "Unit=°C", "Decimal=0"},
        {"Chip=Auto", "Feature=Auto", "Decimal=0"},
        {"Chip=Auto", "Feature=Auto", "Decimal=-2"},
        {"Chip=Auto", "Feature=Auto", "Decimal=-1"},
        {"Battery=All", "Decimal=0"},
        {"Battery=All", "Unit=Minutes", "Decimal=0"},
        {"Battery=All"},
    };
    int32_t count = -1;
    ASSERT_EQ(p->GetSensorCount(&count), S_OK);
    ASSERT_EQ(count, 7);
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        uint8_t kind = 0xEE;
        ASSERT_EQ(p->GetSensor(i, &text, &kind), S_OK);
        EXPECT_STREQ(text, names[i]);
        EXPECT_EQ(kind, i == BatteryStatus ? 1 : 0);
        ASSERT_EQ(p->GetDefaultParamCount(i, &count), S_OK);
        std::vector<std::string> got;
        for (int32_t j = 0; j < count; ++j) {
            const char *name = nullptr, *value = nullptr, *description = nullptr;
            ASSERT_EQ(p->GetDefaultParam(i, j, &name, &value, &description), S_OK);
            EXPECT_STRNE(description, "");
            got.push_back(std::string(name) + "=" + value);
        }
        EXPECT_EQ(got, params[i]);
    }
}

// Chips by the names `sensors` gives them (bus and address from the device
// link), features by their labels; each pick list holds what the sensor's
// kind can read, once.
TEST_F(HardwareTest, PickListsNameChipsAndFeaturesAsTheSensorsToolDoes) {
    struct Case {
        const char* machine;
        int32_t sensor;
        const char* param;
        std::string choices;
    };
    const Case cases[] = {
        {"laptop", Temperature, "Chip",
         "Auto|acpitz-acpi-0|k10temp-pci-00c3|nvme-pci-0400|thinkpad-isa-0000|amdgpu-pci-0500"},
        {"laptop", Temperature, "feature", "Auto|temp1|Tctl|Tccd1|Composite|Sensor 1|Sensor 2|temp2|edge"},
        {"laptop", Fan, "Chip", "Auto|thinkpad-isa-0000"},
        {"laptop", Fan, "Feature", "Auto|fan1|fan2"},
        {"laptop", Voltage, "Chip", "Auto|amdgpu-pci-0500|BAT0-acpi-0"},
        {"laptop", Voltage, "Feature", "Auto|vddgfx|vddnb|in0"},
        {"laptop", Power, "Chip", "Auto|amdgpu-pci-0500"},
        {"laptop", Power, "Feature", "Auto|PPT"},
        {"laptop", Temperature, "Unit", "°C|°F"},
        {"laptop", BatteryTimeLeft, "Unit", "Minutes|Hours|Seconds"},
        {"laptop", BatteryStatus, "Battery", "All|BAT0|BAT1"},  // not the mains supply
        {"server", Temperature, "Chip", "Auto|nct6798-isa-0290|coretemp-isa-0000|jc42-i2c-0-18"},
        {"server", Voltage, "Feature", "Auto|Vcore|+5V|AVCC|+3.3V"},
        {"server", Power, "Chip", "Auto|power_meter-acpi-0"},
        {"server", BatteryPercent, "Battery", "All"},
        {"container", Temperature, "Chip", "Auto"},
        {"container", Fan, "Feature", "Auto"},
        {"container", BatteryPercent, "Battery", "All"},
    };
    std::string machine;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + std::to_string(c.sensor) + " " + c.param);
        if (machine != c.machine) Start(machine = c.machine);
        EXPECT_EQ(plug->Editor(c.sensor, c.param), std::make_pair(1, c.choices));
    }
    EXPECT_EQ(plug->Editor(Temperature, "Decimal").first, 0);
}

TEST_F(HardwareTest, ReadsChipFeaturesInTheirUnits) {
    struct Case {
        const char* machine;
        int32_t sensor;
        const char* params;
        double expected;
    };
    const Case cases[] = {
        {"laptop", Temperature, "Chip=k10temp-pci-00c3|Feature=Tctl|Decimal=-3", 52.875},
        {"laptop", Temperature, "Chip=k10temp-pci-00c3|Feature=Tctl|Unit=°F|Decimal=-3", 127.175},
        {"laptop", Temperature, "Chip=k10temp-pci-00c3|Feature=Tctl|Unit=f|Decimal=-3", 127.175},
        {"laptop", Temperature, "", 45},                                   // the first chip's first temperature
        {"laptop", Temperature, "Chip=nvme-pci-0400|Decimal=-2", 38.85},   // that chip's first
        {"laptop", Temperature, "Feature=edge", 47},                       // the first chip that has it
        {"laptop", Temperature, "Chip=thinkpad-isa-0000|Feature=temp2", 47},
        {"laptop", Fan, "", 2650},
        {"laptop", Fan, "Chip=thinkpad-isa-0000|Feature=fan2", 0},
        {"laptop", Voltage, "Feature=vddgfx|Decimal=-3", 1.193},
        {"laptop", Voltage, "Chip=BAT0-acpi-0", 12.43},
        {"laptop", Power, "Decimal=-3", 8.123},  // the average where there is one, as `sensors` shows
        {"server", Temperature, "Chip=coretemp-isa-0000|Feature=Core 3", 58},
        {"server", Temperature, "Chip=jc42-i2c-0-18|Decimal=-2", 31.25},  // files in the device's folder
        {"server", Fan, "Feature=fan3", 987},
        {"server", Voltage, "Feature=+3.3V", 3.36},
        {"server", Power, "", 212.5},
    };
    std::string machine;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.params);
        if (machine != c.machine) Start(machine = c.machine);
        EXPECT_DOUBLE_EQ(plug->Number(c.sensor, c.params), c.expected);
    }
}

// A feature's file is read once a pass, however many sensors show it.
TEST_F(HardwareTest, AFeatureIsReadOncePerPass) {
    StartedPlugIn& p = Start("laptop");
    const char* tctl = "Chip=k10temp-pci-00c3|Feature=Tctl|Decimal=-3";
    EXPECT_DOUBLE_EQ(p.Number(Temperature, tctl), 52.875);
    tree->Write("sys/class/hwmon/hwmon1/temp1_input", "61250\n");
    EXPECT_DOUBLE_EQ(p.Number(Temperature, tctl), 52.875);
    p.NextPass();
    EXPECT_DOUBLE_EQ(p.Number(Temperature, tctl), 61.25);
}

TEST_F(HardwareTest, BatteriesOneByOneAndTogether) {
    StartedPlugIn& p = Start("laptop");
    struct Case {
        int32_t sensor;
        const char* params;
        double expected;
    };
    // BAT0 counts energy and discharges at 7.5 W; BAT1 counts charge
    // (1.8 of 2 Ah at 12 V) and idles.
    const Case cases[] = {
        {BatteryPercent, "Battery=BAT0", 70},
        {BatteryPercent, "Battery=bat1", 90},
        {BatteryPercent, "Decimal=-3", 76.757},             // 56.8 of 74 Wh
        {BatteryTimeLeft, "Battery=BAT0|Decimal=-1", 281.6}, // 35.2 Wh at 7.5 W
        {BatteryTimeLeft, "Battery=BAT0|Unit=Hours|Decimal=-4", 4.6933},
        {BatteryTimeLeft, "Battery=BAT0|Unit=Seconds", 16896},
        {BatteryTimeLeft, "Decimal=-1", 454.4},             // both batteries' energy at BAT0's rate
        {BatteryTimeLeft, "Battery=BAT1", 0},               // neither charging nor discharging
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_DOUBLE_EQ(p.Number(c.sensor, c.params), c.expected);
    }
    EXPECT_EQ(p.Text(BatteryStatus, "Battery=BAT0"), "Discharging");
    EXPECT_EQ(p.Text(BatteryStatus, "Battery=BAT1"), "Not charging");
    EXPECT_EQ(p.Text(BatteryStatus), "Discharging");

    // Charging, with the driver's own estimate; then full.
    WriteBattery("BAT0",
                 "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_PRESENT=1\n"
                 "POWER_SUPPLY_ENERGY_NOW=40000000\nPOWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_POWER_NOW=20000000\n"
                 "POWER_SUPPLY_TIME_TO_FULL_NOW=2700\nPOWER_SUPPLY_CAPACITY=80\n");
    p.NextPass();
    EXPECT_DOUBLE_EQ(p.Number(BatteryTimeLeft, "Battery=BAT0"), 45);
    EXPECT_DOUBLE_EQ(p.Number(BatteryTimeLeft, "Decimal=-1"), 37.2);  // (10 + 2.4) Wh to go at 20 W
    EXPECT_EQ(p.Text(BatteryStatus), "Charging");
    WriteBattery("BAT0",
                 "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Full\nPOWER_SUPPLY_ENERGY_NOW=50000000\n"
                 "POWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_POWER_NOW=0\n");
    p.NextPass();
    EXPECT_DOUBLE_EQ(p.Number(BatteryPercent, "Battery=BAT0"), 100);  // from the energies: no capacity line
    EXPECT_EQ(p.Text(BatteryStatus, "Battery=BAT0"), "Full");
    EXPECT_EQ(p.Number(BatteryTimeLeft, "Battery=BAT0"), 0);

    // Discharging before the firmware reports a rate: not known yet.
    WriteBattery("BAT0",
                 "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_ENERGY_NOW=50000000\n"
                 "POWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_POWER_NOW=0\n");
    p.NextPass();
    ExpectMissing(BatteryTimeLeft, "Battery=BAT0", "Battery BAT0 reports no rate of charge yet");
}

TEST_F(HardwareTest, MissingSourcesSayWhatIsMissing) {
    struct Case {
        const char* machine;
        int32_t sensor;
        const char* params;
        const char* error;
    };
    const Case cases[] = {
        {"container", Temperature, "", "No hardware sensor chips (/sys/class/hwmon)"},
        {"container", Power, "Chip=amdgpu-pci-0500", "No hardware sensor chips (/sys/class/hwmon)"},
        {"container", BatteryPercent, "", "No battery (/sys/class/power_supply)"},
        {"server", BatteryStatus, "", "No battery (/sys/class/power_supply)"},
        {"server", BatteryTimeLeft, "Battery=BAT0", "No battery \"BAT0\" (/sys/class/power_supply)"},
        {"laptop", BatteryPercent, "Battery=AC", "No battery \"AC\" (/sys/class/power_supply)"},
        {"laptop", BatteryPercent, "Battery=../../etc", "No battery \"../../etc\" (/sys/class/power_supply)"},
        {"laptop", Temperature, "Chip=coretemp-isa-0000", "No sensor chip \"coretemp-isa-0000\" (/sys/class/hwmon)"},
        {"laptop", Temperature, "Chip=amdgpu-pci-0500|Feature=junction",
         "Chip \"amdgpu-pci-0500\" has no temperature \"junction\""},
        {"laptop", Fan, "Chip=amdgpu-pci-0500", "Chip \"amdgpu-pci-0500\" has no fan sensor"},
        {"laptop", Fan, "Feature=fan9", "No chip with the fan \"fan9\" (/sys/class/hwmon)"},
        {"server", Temperature, "Feature=Tctl", "No chip with the temperature \"Tctl\" (/sys/class/hwmon)"},
    };
    std::string machine;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.params);
        if (machine != c.machine) Start(machine = c.machine);
        ExpectMissing(c.sensor, c.params, c.error);
    }
}

// A chip whose driver went away answers "n/a" and a value again when it is
// back, also under another hwmon number (found by a new look at the chips,
// at most every few seconds).
TEST_F(HardwareTest, AChipThatGoesAwayIsFoundAgainWhenItReturns) {
    StartedPlugIn& p = Start("laptop");
    const char* composite = "Chip=nvme-pci-0400|Feature=Composite|Decimal=-2";
    EXPECT_DOUBLE_EQ(p.Number(Temperature, composite), 38.85);

    tree->Remove("sys/class/hwmon/hwmon2");
    p.NextPass();
    ExpectMissing(Temperature, composite, "No sensor chip \"nvme-pci-0400\" (/sys/class/hwmon)");
    EXPECT_EQ(p.Editor(Temperature, "Chip").second,
              "Auto|acpitz-acpi-0|k10temp-pci-00c3|thinkpad-isa-0000|amdgpu-pci-0500");
    EXPECT_DOUBLE_EQ(p.Number(Temperature, "Chip=k10temp-pci-00c3|Decimal=-3"), 52.875);  // the others go on

    fs::copy(SystemFixture("hardware/laptop/sys/class/hwmon/hwmon2"), tree->path() / "sys/class/hwmon/hwmon7",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    tree->Write("sys/class/hwmon/hwmon7/temp1_input", "40100\n");
    p.NextPass(5000);
    EXPECT_DOUBLE_EQ(p.Number(Temperature, composite), 40.1);
}

TEST_F(HardwareTest, ABatteryThatGoesAwayAnswersNotAvailableUntilItReturns) {
    StartedPlugIn& p = Start("laptop");
    EXPECT_DOUBLE_EQ(p.Number(BatteryPercent, "Battery=BAT1"), 90);

    // Taken out: ThinkPads keep the supply and say it is not present.
    WriteBattery("BAT1", "POWER_SUPPLY_NAME=BAT1\nPOWER_SUPPLY_PRESENT=0\n");
    p.NextPass();
    ExpectMissing(BatteryPercent, "Battery=BAT1", "No battery \"BAT1\" (/sys/class/power_supply)");
    EXPECT_DOUBLE_EQ(p.Number(BatteryPercent), 70);  // All: the one left

    // Other drivers remove the supply.
    tree->Remove("sys/class/power_supply/BAT1");
    tree->Remove("sys/class/power_supply/BAT0");
    p.NextPass();
    ExpectMissing(BatteryStatus, "", "No battery (/sys/class/power_supply)");
    ExpectMissing(BatteryPercent, "Battery=BAT0", "No battery \"BAT0\" (/sys/class/power_supply)");

    tree->Restore("hardware/laptop", "sys/class/power_supply/BAT0");
    tree->Restore("hardware/laptop", "sys/class/power_supply/BAT1");
    p.NextPass();
    EXPECT_DOUBLE_EQ(p.Number(BatteryPercent, "Battery=BAT1"), 90);
    EXPECT_EQ(p.Text(BatteryStatus), "Discharging");
    EXPECT_EQ(p.Editor(BatteryStatus, "Battery").second, "All|BAT0|BAT1");
}

}  // namespace
