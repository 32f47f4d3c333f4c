// Units of the system plug-ins' Unit parameter. Byte sizes are binary
// (KiB = 1024 bytes); bit rates are decimal (Kbit/s = 1000 bit/s), as
// networks count them.
#pragma once

#include <optional>
#include <string_view>

namespace nvsys {

enum class TByteUnit { Bytes, KiB, MiB, GiB };
inline constexpr const char* kByteUnitChoices = "Bytes|KiB|MiB|GiB";

enum class TRateUnit { BytesPerSecond, KiBPerSecond, MiBPerSecond, BitsPerSecond, KbitPerSecond, MbitPerSecond };
inline constexpr const char* kRateUnitChoices = "B/s|KiB/s|MiB/s|bit/s|Kbit/s|Mbit/s";

// A choice of the lists above, compared ignoring case ("kib", "MBIT/S"); empty
// for any other text.
std::optional<TByteUnit> ParseByteUnit(std::string_view text);
std::optional<TRateUnit> ParseRateUnit(std::string_view text);

const char* ByteUnitName(TByteUnit unit);
const char* RateUnitName(TRateUnit unit);

// bytes expressed in unit.
double InByteUnit(double bytes, TByteUnit unit);
// bytesPerSecond expressed in unit.
double InRateUnit(double bytesPerSecond, TRateUnit unit);

}  // namespace nvsys
