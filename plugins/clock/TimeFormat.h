// The Format parameter of the clock's Time and Date sensors: text with
// %-tokens, written with English names whatever the user's locale.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace clockplug {

// What the parameter description and the README list.
inline constexpr const char* kFormatTokens =
    "%H hour 00-23, %I hour 01-12, %p AM/PM, %M minute, %S second, %Y year, %y year 00-99, %m month 01-12, "
    "%B month name, %b month abbreviated, %d day 01-31, %e day 1-31, %A weekday name, %a weekday abbreviated, "
    "%j day of the year, %Z time zone, %z offset +hhmm, %% a percent sign; other text is shown as written";

// format with the tokens above filled from t (a local time with tm_gmtoff and
// tm_zone set, as localtime_r gives it). A "%" before any other character,
// or at the end, is kept as written.
std::string FormatTime(std::string_view format, const std::tm& t);

// "3 days, 04:05:06", "1 day, 00:00:10", "04:05:06": whole seconds.
std::string UptimeText(double seconds);

}  // namespace clockplug
