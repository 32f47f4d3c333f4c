/*
 * Reads /proc/meminfo on each sensor read, parses the lines it needs into byte figures and derives
 * the requested sensor from them. ParseMeminfo turns the text into a TMeminfo and fills gaps left
 * by optional lines with fallbacks. Read then picks one figure and converts amounts into the unit
 * chosen by the Unit parameter, or returns a plain percentage.
 */
#include "Memory.h"

#include <nv2/NV2PlugInTypes.h>
#include <nvsysread/Numbers.h>
#include <nvsysread/Text.h>

namespace memory {

namespace {

using nvsys::TParamSpec;
using nvsys::TReading;

// Each value is the position of the same-named sensor in kSpec's list, and Read switches on these
// values, so the enum and the list must keep the same order.
enum TSensorIndex : int32_t {
    kUsed,
    kAvailable,
    kFree,
    kTotal,
    kCached,
    kPercentUsed,
    kSwapUsed,
    kSwapTotal,
    kSwapPercent,
};

constexpr const char* kMeminfo = "/proc/meminfo";

const TParamSpec kUnit{nvsys::kUnitName, "MiB", "Unit of the amount: Bytes, KiB, MiB or GiB (1 KiB = 1024 bytes)"};
const TParamSpec kDecimal{nvsys::kDecimalName, "0", nvsys::kDecimalDescription};

// The percentage sensors take only the decimal parameter, since their value has no byte unit.
const nvsys::TPlugInSpec kSpec{
    "Memory",
    100,
    470,
    "https://updates.norvane.example/plugins/NV2Gen_Memory.upd",
    {{"Programmed By", "VorlettEd developers"},
     {"Created", "2025"},
     {"Source", "/proc/meminfo"},
     {"Notes", "Used is Total less Available; Cached counts buffers, page cache and reclaimable kernel memory"}},
    {
        {"Used", 0, {kUnit, kDecimal}},
        {"Available", 0, {kUnit, kDecimal}},
        {"Free", 0, {kUnit, kDecimal}},
        {"Total", 0, {kUnit, kDecimal}},
        {"Cached", 0, {kUnit, kDecimal}},
        {"Percent Used", 0, {kDecimal}},
        {"Swap Used", 0, {kUnit, kDecimal}},
        {"Swap Total", 0, {kUnit, kDecimal}},
        {"Swap Percent", 0, {kDecimal}},
    }};

// The figures of /proc/meminfo in bytes.
struct TMeminfo {
    double Total = 0, Free = 0, Available = 0, Cached = 0, SwapTotal = 0, SwapFree = 0;
};

// A "Key:  1234 kB" line in bytes; empty when the line is missing or garbled.
std::optional<double> BytesOf(std::string_view text, std::string_view key) {
    auto field = nvsys::FieldAfterKey(text, key);
    if (!field) return std::nullopt;
    std::string_view number = *field;
    double scale = 1.0;
    // A value ending in kB is in kibibytes, so "16384 kB" becomes 16384 × 1024 = 16777216 bytes,
    // and a value without the suffix is taken as bytes. The size test needs at least one character
    // before the suffix, so a bare "kB" is parsed whole and fails.
    if (number.size() > 2 && number.substr(number.size() - 2) == "kB") {
        number.remove_suffix(2);
        scale = 1024.0;
    }
    auto value = nvsys::ParseUnsigned(number);
    if (!value) return std::nullopt;
    return static_cast<double>(*value) * scale;
}

// Parses what the sensors need; the text of what is missing in `missing`.
std::optional<TMeminfo> ParseMeminfo(std::string_view text, std::string& missing) {
    TMeminfo m;
    auto total = BytesOf(text, "MemTotal");
    auto free = BytesOf(text, "MemFree");
    if (!total || !free) {
        missing = std::string("MemTotal or MemFree is missing from ") + kMeminfo;
        return std::nullopt;
    }
    m.Total = *total;
    m.Free = *free;
    // Buffers, Cached and SReclaimable are optional, and a missing one adds 0 to Cached.
    const double buffers = BytesOf(text, "Buffers").value_or(0);
    const double cached = BytesOf(text, "Cached").value_or(0);
    const double reclaimable = BytesOf(text, "SReclaimable").value_or(0);
    m.Cached = buffers + cached + reclaimable;
    // Kernels before 3.14 do not estimate what is available: free memory and
    // what the kernel can drop at once stand in for it.
    m.Available = BytesOf(text, "MemAvailable").value_or(m.Free + m.Cached);
    // The fallback sum can exceed MemTotal, and Used is Total minus Available, so this clamp keeps
    // Used from going negative.
    if (m.Available > m.Total) m.Available = m.Total;
    m.SwapTotal = BytesOf(text, "SwapTotal").value_or(0);
    // Without a SwapFree line all swap counts as free, so swap used comes out as 0.
    m.SwapFree = BytesOf(text, "SwapFree").value_or(m.SwapTotal);
    return m;
}

// A zero whole gives 0 instead of dividing by zero, so a machine without swap shows 0 percent.
double Percent(double part, double whole) { return whole > 0 ? part * 100.0 / whole : 0.0; }

}  // namespace

TMemory::TMemory() : TSystemPlugIn(kSpec) {}

std::string TMemory::PickList(int32_t, std::string_view param) {
    // Only the Unit parameter has choices, and any other parameter gets an empty list.
    return nv::SameTextAscii(param, nvsys::kUnitName) ? nvsys::kByteUnitChoices : "";
}

TReading TMemory::Read(int32_t sensor, const nvsys::TParams& params) {
    const auto source = Files().Read(kMeminfo);
    if (!source.Present()) return TReading::Missing(std::string(kMeminfo) + " is missing");
    std::string missing;
    const auto m = ParseMeminfo(*source.Text, missing);
    if (!m) return TReading::Missing(missing);

    // For example, Total 16 GiB and Available 10 GiB give Used 6 GiB and Percent Used 37.5.
    const double used = m->Total - m->Available;
    // A SwapFree above SwapTotal gives 0, so swap used is never negative.
    const double swapUsed = m->SwapTotal > m->SwapFree ? m->SwapTotal - m->SwapFree : 0.0;
    double bytes = 0;
    switch (sensor) {
        case kUsed: bytes = used; break;
        case kAvailable: bytes = m->Available; break;
        case kFree: bytes = m->Free; break;
        case kTotal: bytes = m->Total; break;
        case kCached: bytes = m->Cached; break;
        // Percentages return before the unit conversion below, which applies only to byte amounts.
        case kPercentUsed: return TReading::Of(Percent(used, m->Total));
        case kSwapUsed: bytes = swapUsed; break;
        case kSwapTotal: bytes = m->SwapTotal; break;
        case kSwapPercent: return TReading::Of(Percent(swapUsed, m->SwapTotal));
        default: return TReading::Missing("no such sensor");
    }
    return TReading::Of(nvsys::InByteUnit(bytes, ByteUnitOf(params, sensor)));
}

}  // namespace memory
