/*
 * Answers the clock plug-in's sensor reads by switching on the sensor index. Time and Date format
 * the local time, Unix time is given in fractional seconds, and uptime and the load averages come
 * from the leading fields of /proc/uptime and /proc/loadavg read through Files(). A reading that
 * cannot be made is answered as Missing with the reason.
 */
#include "Clock.h"

#include <chrono>
#include <ctime>
#include <string>

#include <nvsysread/Numbers.h>
#include <nvsysread/Text.h>

#include "TimeFormat.h"

namespace clockplug {

namespace {

using nvsys::TParamSpec;
using nvsys::TReading;

// The order must match the sensor rows of kSpec, since Read receives the row's index.
enum TSensorIndex : int32_t { kTime, kDate, kUnixTime, kUptime, kUptimeText, kLoad1, kLoad5, kLoad15 };

constexpr const char* kFormatName = "Format";
constexpr const char* kUptimeFile = "/proc/uptime";
constexpr const char* kLoadFile = "/proc/loadavg";

// Defined before the specs that keep its c_str pointer, so it is constructed first within this
// file and outlives them.
const std::string kFormatDescription = std::string("Text with tokens: ") + kFormatTokens;
const TParamSpec kTimeFormat{kFormatName, "%H:%M:%S", kFormatDescription.c_str()};
const TParamSpec kDateFormat{kFormatName, "%Y-%m-%d", kFormatDescription.c_str()};
const TParamSpec kWholeDecimal{nvsys::kDecimalName, "0", nvsys::kDecimalDescription};
const TParamSpec kLoadDecimal{nvsys::kDecimalName, "-2", nvsys::kDecimalDescription};

// The second field of each sensor row is 1 for exactly the three sensors that Read answers with
// text.
const nvsys::TPlugInSpec kSpec{
    "Clock",
    100,
    470,
    "https://updates.norvane.example/plugins/NV2Gen_Clock.upd",
    {{"Programmed By", "VorlettEd developers"},
     {"Created", "2025"},
     {"Source", "the system clock, /proc/uptime, /proc/loadavg"},
     {"Notes", "Uptime is in seconds; the load averages count runnable and waiting tasks"}},
    {
        {"Time", 1, {kTimeFormat}},
        {"Date", 1, {kDateFormat}},
        {"Unix Time", 0, {kWholeDecimal}},
        {"Uptime", 0, {kWholeDecimal}},
        {"Uptime Text", 1, {}},
        {"Load 1", 0, {kLoadDecimal}},
        {"Load 5", 0, {kLoadDecimal}},
        {"Load 15", 0, {kLoadDecimal}},
    }};

}  // namespace

TClock::TClock() : TSystemPlugIn(kSpec) {}

std::optional<double> TClock::Uptime() {
    const auto source = Files().Read(kUptimeFile);
    if (!source.Present()) return std::nullopt;
    // The first word is the seconds since boot; an empty file or a word ParseDouble rejects gives
    // no value.
    const auto first = nvsys::WordAt(*source.Text, 0);
    return first ? nvsys::ParseDouble(*first) : std::nullopt;
}

TReading TClock::Read(int32_t sensor, const nvsys::TParams& params) {
    switch (sensor) {
        case kTime:
        case kDate: {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            // localtime_r also fills tm_gmtoff and tm_zone, which FormatTime reads for %z and %Z.
            if (!localtime_r(&now, &local)) return TReading::Missing("The system clock gives no local time");
            return TReading::OfText(FormatTime(params.Get(kFormatName), local));
        }
        case kUnixTime: {
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            return TReading::Of(std::chrono::duration<double>(since).count());
        }
        case kUptime:
        case kUptimeText: {
            const auto seconds = Uptime();
            if (!seconds) return TReading::Missing(std::string(kUptimeFile) + " is missing or unreadable");
            return sensor == kUptime ? TReading::Of(*seconds) : TReading::OfText(UptimeText(*seconds));
        }
        case kLoad1:
        case kLoad5:
        case kLoad15: {
            const auto source = Files().Read(kLoadFile);
            // kLoad1, kLoad5 and kLoad15 read words 0, 1 and 2, the three averages the file begins
            // with.
            const auto word = source.Present() ? nvsys::WordAt(*source.Text, static_cast<size_t>(sensor - kLoad1))
                                               : std::nullopt;
            const auto load = word ? nvsys::ParseDouble(*word) : std::nullopt;
            if (!load) return TReading::Missing(std::string(kLoadFile) + " is missing or unreadable");
            return TReading::Of(*load);
        }
        default: return TReading::Missing("no such sensor");
    }
}

}  // namespace clockplug
