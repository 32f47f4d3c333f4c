// TNV2GEN_Hardware: the general plug-in for hardware sensors and batteries:
// temperatures, fans, voltages and power of the chips `sensors` lists
// (libsensors), and the charge, time left and state of the batteries
// (/sys/class/power_supply).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nvsysread/SystemPlugIn.h>

#include "ChipCatalog.h"
#include "PowerSupply.h"

namespace hardware {

extern const nvsys::TPlugInSpec kHardwareSpec;

// Sensor numbers, in the order of the table.
enum THardwareSensor : int32_t {
    hsTemperature,
    hsFan,
    hsVoltage,
    hsPower,
    hsBatteryPercent,
    hsBatteryTimeLeft,
    hsBatteryStatus,
};

class TNV2GEN_Hardware final : public nvsys::TSystemPlugIn {
public:
    TNV2GEN_Hardware() : TSystemPlugIn(kHardwareSpec) {}
    ~TNV2GEN_Hardware() override;

protected:
    nvsys::TReading Read(int32_t sensor, const nvsys::TParams& params) override;
    std::string PickList(int32_t sensor, std::string_view param) override;
    void Started() override;
    void Stopping() override;

private:
    TChipCatalog& Catalog();
    nvsys::TReading ReadChip(int32_t sensor, const nvsys::TParams& params);
    nvsys::TReading ReadBattery(int32_t sensor, const nvsys::TParams& params);
    // The batteries the Battery parameter names: one, or all with "All";
    // empty with why set when there is none now.
    std::vector<TBattery> Batteries(std::string_view battery, std::string& why);
    std::string BatteryFolder(std::string_view battery);

    TPowerSupplies& Supplies();

    std::unique_ptr<TChipCatalog> catalog_;
    std::unique_ptr<TPowerSupplies> supplies_;
};

}  // namespace hardware
