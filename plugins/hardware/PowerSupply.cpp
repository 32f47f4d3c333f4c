/*
 * Reads battery figures from each power supply's uevent file and keeps a per-name cache of supply
 * types, so the type file is read at most once while a supply stays listed. Read turns the
 * kernel's micro-unit fields into watt-hours and watts, deriving energy from charge times voltage
 * when a driver gives only charge. Batteries lists the supplies of type Battery and drops cached
 * types of supplies that left. ChargePercent, CombinedStatus and SecondsLeft then merge one or
 * more such readings into single figures.
 */
#include "PowerSupply.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nvsysread/Text.h>

namespace hardware {

namespace {

// Accepts a leading integer and ignores anything after it, so "5000000" gives 5e6; empty or
// non-numeric text gives empty.
std::optional<double> Number(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return static_cast<double>(value);
}

// Keeps name to a single entry directly under the power_supply folder, so it can never reach
// another path.
bool ValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool Is(const TBattery& b, std::string_view status) { return b.Status == status; }

}  // namespace

// Returns a reference into types_, which stays valid until that entry is erased in Read or
// Batteries.
const std::string& TPowerSupplies::TypeOf(const std::string& name) {
    auto found = types_.find(name);
    if (found == types_.end()) {
        std::string type;
        files_.ReadLine(std::string(kPowerSupplyFolder) + "/" + name + "/type", type);
        found = types_.emplace(name, std::move(type)).first;
    }
    return found->second;
}

std::optional<TBattery> TPowerSupplies::Read(std::string_view name) {
    if (!ValidName(name)) return std::nullopt;
    // folder_ is reused as the path buffer, so repeated reads need no new allocation.
    folder_.assign(kPowerSupplyFolder).append(1, '/').append(name).append("/uevent");
    const nvsys::TFileCache::TSource source = files_.Read(folder_);
    // A missing uevent also clears the cached type, so a later supply with the same name is typed
    // afresh.
    if (!source.Present()) {
        // Gone: what comes back under this name may be another supply.
        if (auto known = types_.find(name); known != types_.end()) types_.erase(known);
        return std::nullopt;
    }

    TBattery battery;
    battery.Name.assign(name);
    std::optional<std::string_view> type;
    bool present = true;
    // Micro-units of the kernel: µWh, µW, µAh, µA, µV.
    std::optional<double> energyNow, energyFull, powerNow, chargeNow, chargeFull, currentNow, voltageNow,
        voltageDesign;
    std::string_view text = *source.Text;
    std::string_view line;
    while (nvsys::NextLine(text, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        constexpr std::string_view prefix = "POWER_SUPPLY_";
        if (key.substr(0, prefix.size()) != prefix) continue;
        key.remove_prefix(prefix.size());
        if (key == "TYPE") type = value;
        else if (key == "STATUS") battery.Status.assign(value);
        else if (key == "PRESENT") present = value != "0";
        else if (key == "CAPACITY") battery.Capacity = Number(value);
        else if (key == "ENERGY_NOW") energyNow = Number(value);
        else if (key == "ENERGY_FULL") energyFull = Number(value);
        else if (key == "POWER_NOW") powerNow = Number(value);
        else if (key == "CHARGE_NOW") chargeNow = Number(value);
        else if (key == "CHARGE_FULL") chargeFull = Number(value);
        else if (key == "CURRENT_NOW") currentNow = Number(value);
        else if (key == "VOLTAGE_NOW") voltageNow = Number(value);
        else if (key == "VOLTAGE_MIN_DESIGN") voltageDesign = Number(value);
        else if (key == "TIME_TO_EMPTY_NOW") battery.SecondsToEmpty = Number(value);
        else if (key == "TIME_TO_FULL_NOW") battery.SecondsToFull = Number(value);
    }
    // Older kernels leave the type out of uevent: the type file tells.
    if (type) {
        // Only the first type seen is stored; later uevent reads do not overwrite it.
        if (auto known = types_.find(name); known == types_.end()) types_.emplace(std::string(name), std::string(*type));
    } else {
        type = TypeOf(battery.Name);
    }
    // Anything that is not a battery, or a battery the kernel marks absent, reads as no battery.
    if (*type != "Battery" || !present) return std::nullopt;
    if (battery.Status.empty()) battery.Status = "Unknown";

    // Charge-counting batteries: watt-hours from ampere-hours at the voltage.
    const std::optional<double> volts = voltageNow ? voltageNow : voltageDesign;
    // Example: 3,000,000 µAh at 12,000,000 µV gives 3e6 × 1.2e7 / 1e12 = 36 Wh.
    constexpr double kMicro2 = 1e12;  // µAh × µV = 1e-12 Wh
    if (energyNow) battery.EnergyNow = *energyNow / 1e6;
    else if (chargeNow && volts) battery.EnergyNow = *chargeNow * *volts / kMicro2;
    if (energyFull) battery.EnergyFull = *energyFull / 1e6;
    else if (chargeFull && volts) battery.EnergyFull = *chargeFull * *volts / kMicro2;
    // The sign is dropped, so Power is only a magnitude; the direction comes from Status.
    if (powerNow) battery.Power = std::fabs(*powerNow) / 1e6;
    else if (currentNow && volts) battery.Power = std::fabs(*currentNow) * *volts / kMicro2;
    return battery;
}

// A failed listing makes every cached type be forgotten and returns no names.
std::vector<std::string> TPowerSupplies::Batteries() {
    std::vector<std::string> names;
    const std::vector<std::string>* supplies = files_.List(kPowerSupplyFolder);
    // Supplies no longer listed are forgotten.
    for (auto it = types_.begin(); it != types_.end();) {
        // std::binary_search needs the cache's listing in ascending order.
        if (supplies && std::binary_search(supplies->begin(), supplies->end(), it->first))
            ++it;
        else
            it = types_.erase(it);
    }
    if (!supplies) return names;
    for (const std::string& name : *supplies)
        if (TypeOf(name) == "Battery") names.push_back(name);
    return names;
}

// With one battery the firmware capacity wins over energy; either result is clamped to 0–100.
std::optional<double> ChargePercent(const std::vector<TBattery>& batteries) {
    if (batteries.empty()) return std::nullopt;
    if (batteries.size() == 1) {
        const TBattery& b = batteries.front();
        if (b.Capacity) return std::clamp(*b.Capacity, 0.0, 100.0);
        if (b.EnergyNow && b.EnergyFull && *b.EnergyFull > 0) return std::clamp(*b.EnergyNow / *b.EnergyFull * 100.0, 0.0, 100.0);
        return std::nullopt;
    }
    // Example: batteries at 30 of 50 Wh and 10 of 40 Wh give 40 / 90 = 44.4%; if either lacks
    // energy, capacities of 80 and 60 average to 70.
    double now = 0.0, full = 0.0, capacities = 0.0;
    bool energies = true;
    int counted = 0;
    for (const TBattery& b : batteries) {
        if (b.EnergyNow && b.EnergyFull) {
            now += *b.EnergyNow;
            full += *b.EnergyFull;
        } else {
            energies = false;
        }
        if (b.Capacity) {
            capacities += *b.Capacity;
            ++counted;
        }
    }
    if (energies && full > 0) return std::clamp(now / full * 100.0, 0.0, 100.0);
    if (counted > 0) return std::clamp(capacities / counted, 0.0, 100.0);
    return std::nullopt;
}

// Charging outranks Discharging, so one charging and one discharging battery report Charging; a
// mix such as Full with Not charging takes the first battery's status.
std::string CombinedStatus(const std::vector<TBattery>& batteries) {
    if (batteries.empty()) return "Unknown";
    for (const char* status : {"Charging", "Discharging"})
        if (std::any_of(batteries.begin(), batteries.end(), [&](const TBattery& b) { return Is(b, status); }))
            return status;
    if (std::all_of(batteries.begin(), batteries.end(), [](const TBattery& b) { return Is(b, "Full"); }))
        return "Full";
    return batteries.front().Status;
}

// A single battery's driver estimate is used when it has one; otherwise the time is computed from
// energy and power.
std::optional<double> SecondsLeft(const std::vector<TBattery>& batteries) {
    const std::string status = CombinedStatus(batteries);
    const bool discharging = status == "Discharging";
    if (!discharging && status != "Charging") return 0.0;
    if (batteries.size() == 1) {
        const TBattery& b = batteries.front();
        if (discharging && b.SecondsToEmpty) return *b.SecondsToEmpty;
        if (!discharging && b.SecondsToFull) return *b.SecondsToFull;
    }
    // Energy still to go over the rate of all batteries that move it. A
    // battery that idles while the other one works counts with its energy.
    double energy = 0.0, power = 0.0;
    for (const TBattery& b : batteries) {
        // One battery without the needed energy figure makes the whole result empty.
        if (!b.EnergyNow || (!discharging && !b.EnergyFull)) return std::nullopt;
        energy += discharging ? *b.EnergyNow : std::max(0.0, *b.EnergyFull - *b.EnergyNow);
        if (b.Power && (Is(b, "Charging") || Is(b, "Discharging"))) power += *b.Power;
    }
    if (power <= 0.0) return std::nullopt;
    // Example: discharging, 30 Wh at 15 W gives 30 / 15 × 3600 = 7200 s; charging from 30 to 50 Wh
    // at 10 W also gives 7200 s.
    return energy / power * 3600.0;
}

}  // namespace hardware
