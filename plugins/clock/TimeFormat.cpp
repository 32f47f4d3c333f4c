/*
 * Writes a struct tm through the clock's %-tokens, using English month and weekday names whatever
 * the locale. It also writes uptime seconds as days plus an hh:mm:ss clock. Numeric tokens go
 * through Number and named ones through NameOf.
 */
#include "TimeFormat.h"

#include <cmath>
#include <cstdio>

namespace clockplug {

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void Number(std::string& out, long value, int width) {
    char text[24];
    // The width is a minimum: 7 at width 2 gives 07, 7 at width 1 gives 7, and year 12345 at width
    // 4 stays whole.
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    out += text;
}

// Names of an index that a broken time could put out of range.
const char* NameOf(const char* const* names, int count, int index) {
    return index >= 0 && index < count ? names[index] : "?";
}

}  // namespace

std::string FormatTime(std::string_view format, const std::tm& t) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        // The character after % is consumed here, so %% and each token take two characters of the
        // format.
        const char token = format[++i];
        switch (token) {
            case 'H': Number(out, t.tm_hour, 2); break;
            // Hour 0 gives 12, hour 13 gives 01, and hour 12 stays 12.
            case 'I': Number(out, t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, 2); break;
            case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
            case 'M': Number(out, t.tm_min, 2); break;
            case 'S': Number(out, t.tm_sec, 2); break;
            case 'Y': Number(out, 1900L + t.tm_year, 4); break;
            // The second modulo keeps years before 0 in range: year -1 gives -1 % 100 = -1, then
            // 99.
            case 'y': Number(out, ((1900L + t.tm_year) % 100 + 100) % 100, 2); break;
            case 'm': Number(out, t.tm_mon + 1, 2); break;
            case 'B': out += NameOf(kMonths, 12, t.tm_mon); break;
            case 'b': out.append(NameOf(kMonths, 12, t.tm_mon), 0, 3); break;
            case 'd': Number(out, t.tm_mday, 2); break;
            case 'e': Number(out, t.tm_mday, 1); break;
            case 'A': out += NameOf(kWeekdays, 7, t.tm_wday); break;
            case 'a': out.append(NameOf(kWeekdays, 7, t.tm_wday), 0, 3); break;
            case 'j': Number(out, t.tm_yday + 1, 3); break;
            // A null tm_zone writes nothing.
            case 'Z': out += t.tm_zone ? t.tm_zone : ""; break;
            case 'z': {
                const long offset = t.tm_gmtoff;
                // tm_gmtoff is seconds east of UTC: -19800 gives 330 minutes, written as -0530.
                const long minutes = (offset < 0 ? -offset : offset) / 60;
                out += offset < 0 ? '-' : '+';
                Number(out, minutes / 60, 2);
                Number(out, minutes % 60, 2);
                break;
            }
            case '%': out += '%'; break;
            default:
                out += '%';
                out += token;
                break;
        }
    }
    return out;
}

std::string UptimeText(double seconds) {
    // NaN, infinities and negative values are written as zero time.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto total = static_cast<long long>(seconds);
    const long long days = total / 86400;
    char clock[32];
    // For 273906 seconds: 3 days, then 76 hours % 24 = 04, 4565 minutes % 60 = 05 and 6 seconds,
    // written as 3 days, 04:05:06.
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", total / 3600 % 24, total / 60 % 60, total % 60);
    if (days == 0) return clock;
    return std::to_string(days) + (days == 1 ? " day, " : " days, ") + clock;
}

}  // namespace clockplug
