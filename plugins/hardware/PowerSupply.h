// Batteries as /sys/class/power_supply describes them: each battery's
// uevent file holds all its figures in one read.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nvsysread/FileCache.h>

namespace hardware {

inline constexpr const char* kPowerSupplyFolder = "/sys/class/power_supply";
// The Battery value that means every battery together.
inline constexpr const char* kAllBatteries = "All";

struct TBattery {
    std::string Name;    // "BAT0"
    std::string Status;  // as the kernel writes it: "Charging", "Discharging", "Full", "Not charging", "Unknown"
    std::optional<double> Capacity;    // percent, as the firmware reports it
    std::optional<double> EnergyNow;   // watt-hours (from energy, or charge times voltage)
    std::optional<double> EnergyFull;  // watt-hours
    std::optional<double> Power;       // watts flowing in or out, unsigned
    std::optional<double> SecondsToEmpty;  // the driver's own estimate, where it gives one
    std::optional<double> SecondsToFull;
};

// The power supplies of a tree, read through its file cache. A supply's type
// never changes while it is there: it is read once, from the uevent where
// the kernel writes it there, else from the type file.
class TPowerSupplies {
public:
    explicit TPowerSupplies(nvsys::TFileCache& files) : files_(files) {}

    // The battery called name; empty when there is no such battery now
    // (removed, or the supply is not present).
    std::optional<TBattery> Read(std::string_view name);
    // The names of the supplies of type Battery, in name order.
    std::vector<std::string> Batteries();

private:
    const std::string& TypeOf(const std::string& name);

    nvsys::TFileCache& files_;
    std::map<std::string, std::string, std::less<>> types_;
    std::string folder_;
};

// Charge in percent: the firmware's capacity for one battery; the energy of
// all over their full energy for several (capacities averaged when a battery
// gives no energy).
std::optional<double> ChargePercent(const std::vector<TBattery>& batteries);

// "Charging" when any charges, else "Discharging" when any discharges, else
// "Full" when all are, else the first one's status.
std::string CombinedStatus(const std::vector<TBattery>& batteries);

// Seconds until empty while discharging, until full while charging, 0 when
// neither; empty when the rate is not known yet.
std::optional<double> SecondsLeft(const std::vector<TBattery>& batteries);

}  // namespace hardware
