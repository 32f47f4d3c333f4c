/*
 * Converts between unit names and the enums of Units.h, and scales byte counts and rates. Each
 * table is indexed by enum value, so its order must match the enum's.
 */
#include "nvsysread/Units.h"

#include <nv2/NV2PlugInTypes.h>

namespace nvsys {

namespace {
constexpr const char* kByteNames[] = {"Bytes", "KiB", "MiB", "GiB"};
constexpr double kByteFactors[] = {1.0, 1024.0, 1024.0 * 1024.0, 1024.0 * 1024.0 * 1024.0};
constexpr const char* kRateNames[] = {"B/s", "KiB/s", "MiB/s", "bit/s", "Kbit/s", "Mbit/s"};
// Bytes per second to the unit: divide by the first, multiply by the second.
constexpr double kRateDivisors[] = {1.0, 1024.0, 1024.0 * 1024.0, 1.0 / 8.0, 1000.0 / 8.0, 1e6 / 8.0};

// Only spaces are trimmed. The position of the first matching name becomes the enum value.
template <typename E, size_t N>
std::optional<E> ParseName(std::string_view text, const char* const (&names)[N]) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    for (size_t i = 0; i < N; ++i)
        if (nv::SameTextAscii(text, names[i])) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::optional<TByteUnit> ParseByteUnit(std::string_view text) { return ParseName<TByteUnit>(text, kByteNames); }
std::optional<TRateUnit> ParseRateUnit(std::string_view text) { return ParseName<TRateUnit>(text, kRateNames); }

const char* ByteUnitName(TByteUnit unit) { return kByteNames[static_cast<size_t>(unit)]; }
const char* RateUnitName(TRateUnit unit) { return kRateNames[static_cast<size_t>(unit)]; }

double InByteUnit(double bytes, TByteUnit unit) { return bytes / kByteFactors[static_cast<size_t>(unit)]; }
// 1000 bytes/s is 8 Kbit/s (1000 / 125) and 8000 bit/s (1000 / 0.125).
double InRateUnit(double bytesPerSecond, TRateUnit unit) {
    return bytesPerSecond / kRateDivisors[static_cast<size_t>(unit)];
}

}  // namespace nvsys
