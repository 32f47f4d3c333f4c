/*
 * Turns a schedule text into a kind plus second, minute, hour or weekday fields, and tests whether
 * a wall-clock time falls on it. Keywords are matched on an upper-case copy, while numbers are
 * read from the original text at the same offsets. A text that fails to parse stays Never, which
 * IsDue rejects.
 */
#include "nvpolling/Schedule.h"

#include <array>
#include <optional>

#include <nv2/NV2PlugInTypes.h>

namespace nv {

namespace {

const std::array<const char*, 7> kWeekdays = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                              "FRIDAY", "SATURDAY", "SUNDAY"};

// A plain decimal number; nothing for anything else (signs, blanks, letters).
std::optional<int> Number(std::string_view text) {
    // At most 9 digits are read, so the int cannot overflow: 999999999 fits.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool StartsWith(const std::string& upper, std::string_view prefix) { return upper.compare(0, prefix.size(), prefix) == 0; }

// "HH:MM" split at the first ":"; an empty text means 00:00.
bool ParseTime(std::string_view text, int& hour, int& minute) {
    // A bare "Day" or weekday name means 00:00.
    if (text.empty()) {
        hour = minute = 0;
        return true;
    }
    size_t colon = text.find(':');
    // "Day12" has no colon and fails, and "Day8:5" gives 08:05. With "1:2:3" the minute part is
    // "2:3", which is not a number.
    if (colon == std::string_view::npos) return false;
    auto h = Number(text.substr(0, colon));
    auto m = Number(text.substr(colon + 1));
    if (!h || !m) return false;
    hour = *h;
    minute = *m;
    return true;
}

}  // namespace

TSchedule TSchedule::Parse(const std::string& text) {
    const std::string upper = UpperCaseAscii(text);
    const std::string_view rest(text);
    TSchedule s;
    if (StartsWith(upper, "MIN")) {
        // "Min" alone means second 0. Values are not range-checked here: "Min75" parses but never
        // matches a Second in 0..59.
        auto n = rest.size() == 3 ? std::optional<int>(0) : Number(rest.substr(3));
        if (n) {
            s.FKind = TKind::Minute;
            s.FSecond = *n;
        }
    } else if (StartsWith(upper, "HOUR")) {
        auto n = rest.size() == 4 ? std::optional<int>(0) : Number(rest.substr(4));
        if (n) {
            s.FKind = TKind::Hour;
            s.FMinute = *n;
        }
    } else if (StartsWith(upper, "DAY")) {
        if (ParseTime(rest.substr(3), s.FHour, s.FMinute)) s.FKind = TKind::Day;
    } else {
        for (size_t d = 0; d < kWeekdays.size(); ++d) {
            std::string_view name = kWeekdays[d];
            if (!StartsWith(upper, name)) continue;
            if (ParseTime(rest.substr(name.size()), s.FHour, s.FMinute)) {
                s.FKind = TKind::Weekday;
                s.FWeekday = static_cast<int>(d) + 1;
            }
            // The first matching weekday name ends the search, even when its time fails to parse.
            break;
        }
    }
    return s;
}

bool TSchedule::IsDue(const TDateTime& now) const {
    switch (FKind) {
        case TKind::Never: return false;
        case TKind::Minute: return now.Second == FSecond;
        // Hour, day and weekday schedules fall due only at second 0 of their minute. "FRIDAY17:00"
        // is due when DayOfTheWeek() is 5 and the time is 17:00:00.
        case TKind::Hour: return now.Second == 0 && now.Minute == FMinute;
        case TKind::Day: return now.Second == 0 && now.Hour == FHour && now.Minute == FMinute;
        case TKind::Weekday:
            return now.Second == 0 && now.DayOfTheWeek() == FWeekday && now.Hour == FHour && now.Minute == FMinute;
    }
    return false;
}

}  // namespace nv
