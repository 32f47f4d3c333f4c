// The parameters of one Prometheus poll, read from the sensor's NAME=value
// text. Every poll carries its own parameters: two sensors of one object
// never see each other's Server or Query.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prometheus {

inline constexpr const char* kDefaultServer = "http://localhost:9090";
inline constexpr const char* kDefaultLabel = "instance";
inline constexpr int32_t kDefaultTimeoutMs = 2000;
inline constexpr int32_t kMinTimeoutMs = 100;
inline constexpr int32_t kMaxTimeoutMs = 60000;
inline constexpr int kDecimalLimit = 37;

struct TSensorParams {
    std::string Server = kDefaultServer;
    std::string Query;
    std::string Label = kDefaultLabel;
    int32_t TimeoutMs = kDefaultTimeoutMs;
    int8_t Decimal = -2;  // two digits after the point
};

// Reads "Server=...|Query=...|Label=...|Timeout=...|Decimal=...". A query
// holds "=" and "|" of its own (label matchers, regular expressions), so a
// pair ends only where "|" is followed by a parameter name and a single "="
// (not "==" or "=~"); the text of Server, Query and Label runs to that point.
// Timeout and Decimal end at a second "=", as numbers in every plug-in's
// parameters do. Names ignore case, unknown names are skipped; a missing or
// empty value keeps its default, a number that is not one keeps its default,
// and numbers are held to their ranges (Timeout 100 .. 60000 ms, Decimal
// -37 .. 37).
TSensorParams ParseSensorParams(std::string_view text);

}  // namespace prometheus
