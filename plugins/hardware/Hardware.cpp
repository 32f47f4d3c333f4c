/*
 * Answers the hardware plug-in's sensors: temperature, fan, voltage and power through a chip
 * catalog, and battery charge, time left and status through the power supplies. Both are made on
 * first use from Files() and dropped on Started and Stopping, so the next read builds them again
 * over the files' current root. Read sends sensor numbers up to hsPower to the catalog and the
 * rest to the batteries. PickList answers the editor's choices for each parameter.
 */
#include "Hardware.h"

#include <nv2/NV2PlugInTypes.h>
#include <nvsysread/Numbers.h>
#include <nvsysread/Root.h>

#include "SensorsChipReader.h"
#include "TreeChipReader.h"

namespace hardware {

namespace {

constexpr const char* kChipName = "Chip";
constexpr const char* kFeatureName = "Feature";
constexpr const char* kBatteryName = "Battery";

constexpr const char* kCelsius = "\xC2\xB0" "C";     // °C
constexpr const char* kFahrenheit = "\xC2\xB0" "F";  // °F
constexpr const char* kTemperatureUnits = "\xC2\xB0" "C|" "\xC2\xB0" "F";
constexpr const char* kTimeUnits = "Minutes|Hours|Seconds";

const nvsys::TParamSpec kChip{kChipName, kAuto,
                              "Sensor chip as the sensors tool lists it (coretemp-isa-0000 ...); Auto: the first "
                              "chip with such a sensor"};
const nvsys::TParamSpec kFeature{kFeatureName, kAuto,
                                 "Sensor of the chip as the sensors tool labels it (Core 0, fan1 ...); Auto: the "
                                 "chip's first one"};
const nvsys::TParamSpec kTemperatureUnit{nvsys::kUnitName, kCelsius, "Unit of the answer: \xC2\xB0" "C/\xC2\xB0" "F"};
const nvsys::TParamSpec kBattery{kBatteryName, kAllBatteries,
                                 "Battery as /sys/class/power_supply names it (BAT0 ...); All: every battery together"};
const nvsys::TParamSpec kTimeUnit{nvsys::kUnitName, "Minutes", "Unit of the answer: Minutes/Hours/Seconds"};

// Each sensor gives its own default digit count; the name and description are shared.
nvsys::TParamSpec Decimal(const char* digits) { return {nvsys::kDecimalName, digits, nvsys::kDecimalDescription}; }

TFeatureKind KindOf(int32_t sensor) {
    switch (sensor) {
        case hsFan: return TFeatureKind::Fan;
        case hsVoltage: return TFeatureKind::Voltage;
        case hsPower: return TFeatureKind::Power;
        // hsTemperature, and any sensor without its own case, is read as a temperature.
        default: return TFeatureKind::Temperature;
    }
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (nv::SameTextAscii(text, name)) return true;
    return false;
}

}  // namespace

// The plug-in's name, info pairs and sensors, each sensor with the parameters its Read looks up by
// name.
const nvsys::TPlugInSpec kHardwareSpec{
    "Hardware",
    100,
    470,
    "https://updates.norvane.example/plugins/NV2Gen_Hardware.upd",
    {
        {"Programmed By", "Norvane plug-in team"},
        {"Created", "2025"},
        {"Sources", "libsensors, /sys/class/power_supply"},
        {"Copyright", "Copyright (C) 2025 The Norvane Project"},
    },
    {
        {"Temperature", 0, {kChip, kFeature, kTemperatureUnit, Decimal("0")}},
        {"Fan", 0, {kChip, kFeature, Decimal("0")}},
        {"Voltage", 0, {kChip, kFeature, Decimal("-2")}},
        {"Power", 0, {kChip, kFeature, Decimal("-1")}},
        {"Battery Percent", 0, {kBattery, Decimal("0")}},
        {"Battery Time Left", 0, {kBattery, kTimeUnit, Decimal("0")}},
        {"Battery Status", 1, {kBattery}},
    },
};

TNV2GEN_Hardware::~TNV2GEN_Hardware() = default;

void TNV2GEN_Hardware::Started() {
    catalog_.reset();
    supplies_.reset();
}

void TNV2GEN_Hardware::Stopping() {
    catalog_.reset();
    supplies_.reset();
}

TPowerSupplies& TNV2GEN_Hardware::Supplies() {
    if (!supplies_) supplies_ = std::make_unique<TPowerSupplies>(Files());
    return *supplies_;
}

TChipCatalog& TNV2GEN_Hardware::Catalog() {
    if (!catalog_) {
        std::unique_ptr<TChipReader> reader;
        // libsensors reads the real /sys only; a fixture tree is read directly.
        if (nvsys::IsLiveRoot(Files().Root())) reader = TSensorsChipReader::Open();
        if (!reader) reader = std::make_unique<TTreeChipReader>(Files());
        catalog_ = std::make_unique<TChipCatalog>(std::move(reader), Files());
    }
    return *catalog_;
}

nvsys::TReading TNV2GEN_Hardware::Read(int32_t sensor, const nvsys::TParams& params) {
    return sensor <= hsPower ? ReadChip(sensor, params) : ReadBattery(sensor, params);
}

nvsys::TReading TNV2GEN_Hardware::ReadChip(int32_t sensor, const nvsys::TParams& params) {
    // The Chip and Feature parameters go to the catalog as written; empty or Auto picks the first
    // match.
    const TChipCatalog::TValue value = Catalog().Read(KindOf(sensor), params.Get(kChipName), params.Get(kFeatureName));
    if (!value.Found) return nvsys::TReading::Missing(value.Missing);
    if (sensor != hsTemperature) return nvsys::TReading::Of(value.Value);
    const std::string_view unit = params.Get(nvsys::kUnitName);
    // Fahrenheit is computed from the Celsius reading: 50 gives 50 * 9 / 5 + 32 = 122. Unit names
    // are compared ignoring case.
    if (IsOneOf(unit, {kFahrenheit, "F", "Fahrenheit", "degF"})) return nvsys::TReading::Of(value.Value * 9.0 / 5.0 + 32.0);
    // An unknown unit is noted, and the value is still answered in Celsius.
    if (!IsOneOf(unit, {kCelsius, "C", "Celsius", "degC"}))
        Note("Unknown unit \"" + std::string(unit) + "\": one of " + kTemperatureUnits);
    return nvsys::TReading::Of(value.Value);
}

// The folder of the battery a user named, whatever the case they wrote it in.
std::string TNV2GEN_Hardware::BatteryFolder(std::string_view battery) {
    // Matches the supplies' battery names ignoring case; an unknown name comes back unchanged.
    for (const std::string& name : Supplies().Batteries())
        if (nv::SameTextAscii(name, battery)) return name;
    return std::string(battery);
}

std::vector<TBattery> TNV2GEN_Hardware::Batteries(std::string_view battery, std::string& why) {
    std::vector<TBattery> batteries;
    // Empty or All means every battery that reads. Unreadable ones are skipped, and the reason is
    // set only when none is left.
    if (battery.empty() || nv::SameTextAscii(battery, kAllBatteries)) {
        for (const std::string& name : Supplies().Batteries())
            if (auto b = Supplies().Read(name)) batteries.push_back(std::move(*b));
        if (batteries.empty()) why = std::string("No battery (") + kPowerSupplyFolder + ")";
    } else {
        // The name as written is tried first, then the folder whose name matches it ignoring case,
        // so "bat0" finds BAT0.
        std::optional<TBattery> b = Supplies().Read(battery);
        if (!b) {
            const std::string folder = BatteryFolder(battery);
            if (folder != battery) b = Supplies().Read(folder);
        }
        if (b)
            batteries.push_back(std::move(*b));
        else
            why = "No battery \"" + std::string(battery) + "\" (" + kPowerSupplyFolder + ")";
    }
    return batteries;
}

nvsys::TReading TNV2GEN_Hardware::ReadBattery(int32_t sensor, const nvsys::TParams& params) {
    std::string why;
    const std::vector<TBattery> batteries = Batteries(params.Get(kBatteryName), why);
    if (batteries.empty()) return nvsys::TReading::Missing(why);
    // Messages name the single battery, or kAllBatteries when several were combined.
    const std::string& name = batteries.size() == 1 ? batteries.front().Name : std::string(kAllBatteries);
    switch (sensor) {
        case hsBatteryPercent: {
            const auto percent = ChargePercent(batteries);
            if (!percent) return nvsys::TReading::Missing("Battery " + name + " reports no charge");
            return nvsys::TReading::Of(*percent);
        }
        case hsBatteryTimeLeft: {
            // Seconds are converted per unit: 5400 seconds gives 90 Minutes or 1.5 Hours. An
            // unknown unit is noted and answered in minutes.
            const auto seconds = SecondsLeft(batteries);
            if (!seconds) return nvsys::TReading::Missing("Battery " + name + " reports no rate of charge yet");
            const std::string_view unit = params.Get(nvsys::kUnitName);
            if (nv::SameTextAscii(unit, "Seconds")) return nvsys::TReading::Of(*seconds);
            if (nv::SameTextAscii(unit, "Hours")) return nvsys::TReading::Of(*seconds / 3600.0);
            if (!nv::SameTextAscii(unit, "Minutes"))
                Note("Unknown unit \"" + std::string(unit) + "\": one of " + kTimeUnits);
            return nvsys::TReading::Of(*seconds / 60.0);
        }
        // Any other battery sensor answers the combined status as text.
        default: return nvsys::TReading::OfText(CombinedStatus(batteries));
    }
}

std::string TNV2GEN_Hardware::PickList(int32_t sensor, std::string_view param) {
    // The Chip and Feature lists come from the catalog for the sensor's kind, so a fan's Feature
    // list offers only fan labels.
    if (sensor <= hsPower && nv::SameTextAscii(param, kChipName)) return Catalog().ChipChoices(KindOf(sensor));
    if (sensor <= hsPower && nv::SameTextAscii(param, kFeatureName)) return Catalog().FeatureChoices(KindOf(sensor));
    if (sensor == hsTemperature && nv::SameTextAscii(param, nvsys::kUnitName)) return kTemperatureUnits;
    if (sensor == hsBatteryTimeLeft && nv::SameTextAscii(param, nvsys::kUnitName)) return kTimeUnits;
    if (nv::SameTextAscii(param, kBatteryName)) {
        std::string choices = kAllBatteries;
        // Names holding "|" are left out, since "|" separates choices.
        for (const std::string& name : Supplies().Batteries())
            if (name.find('|') == std::string::npos) choices += "|" + name;
        return choices;
    }
    return {};
}

}  // namespace hardware
