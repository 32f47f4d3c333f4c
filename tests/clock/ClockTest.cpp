// The clock plug-in: its format tokens, uptime and load on the fixture
// machines, and time, date and Unix time against `date` on this machine.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ScopedLocale.h"
#include "SystemPlugInTest.h"
#include "TimeFormat.h"

namespace {

using nvtest::StartedPlugIn;
using nvtest::SystemRoot;

// The enumerators' values, Time = 0 through Load15 = 7, are passed as sensor indices in every call
// below.
enum Sensor { Time, Date, UnixTime, Uptime, UptimeText, Load1, Load5, Load15 };

StartedPlugIn Clock() { return StartedPlugIn("NV2Gen_Clock.so", nvtest::kClockClsid); }

// Monday 2024-03-04 07:05:09 at UTC+05:30, the 64th day of the year.
std::tm Morning() {
    // tm_year counts from 1900 (124 is 2024), and tm_mon and tm_yday count from 0 (2 is March, 63
    // gives "064" under %j).
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_wday = 1;
    t.tm_yday = 63;
    // 19800 seconds is the +0530 that %z must print.
    t.tm_gmtoff = 5 * 3600 + 30 * 60;
    t.tm_zone = "IST";
    return t;
}

TEST(ClockFormat, FillsEachTokenWithEnglishNamesWhateverTheLocale) {
    // A comma-decimal locale is active so that names and digits are shown to stay English whatever
    // the locale.
    nvtest::ScopedLocale comma(nvtest::kCommaDecimalLocale);
    const std::tm morning = Morning();
    std::tm evening = morning;
    evening.tm_hour = 19;
    // -12600 seconds gives -0330. Hour 19 shows as 07 PM.
    evening.tm_gmtoff = -(3 * 3600 + 30 * 60);
    evening.tm_zone = "NST";
    std::tm midnight = morning;
    // Hour 0 shows as 12 AM in the 12-hour form.
    midnight.tm_hour = 0;
    const struct Case {
        const std::tm* t;
        const char* format;
        const char* text;
    } cases[] = {
        {&morning, "%H:%M:%S", "07:05:09"},
        {&morning, "%Y-%m-%d", "2024-03-04"},
        {&morning, "%A, %e %B %Y", "Monday, 4 March 2024"},
        {&morning, "%a %d %b %y", "Mon 04 Mar 24"},
        {&morning, "day %j", "day 064"},
        {&morning, "%I:%M %p", "07:05 AM"},
        {&evening, "%I:%M %p", "07:05 PM"},
        {&midnight, "%I %p", "12 AM"},
        {&morning, "%Z %z", "IST +0530"},
        {&evening, "%Z %z", "NST -0330"},
        {&morning, "100%% at %H", "100% at 07"},
        {&morning, "%Q stays, so does a last %", "%Q stays, so does a last %"},
        {&morning, "", ""},
    };
    // The format is printed on failure. An unknown %Q and a trailing % are kept as written, and %e
    // does not pad the day.
    for (const Case& c : cases) EXPECT_EQ(clockplug::FormatTime(c.format, *c.t), c.text) << c.format;
}

TEST(ClockFormat, WritesUptimeInDaysAndClockTime) {
    const struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},         {59.99, "00:00:59"},       {3600, "01:00:00"},
                 {86399, "23:59:59"},     {86400, "1 day, 00:00:00"}, {93784.52, "1 day, 02:03:04"},
                 {4012345.67, "46 days, 10:32:25"}, {-5, "00:00:00"}};
    // Fractions are dropped (59.99 gives 00:00:59) and negatives clamp to zero. For example,
    // 93784.52 less 86400 leaves 7384.52, which is 2 h, 3 min and 4 s, so "1 day, 02:03:04".
    for (const Case& c : cases) EXPECT_EQ(clockplug::UptimeText(c.seconds), c.text) << c.seconds;
}

TEST(ClockPlugIn, AnswersUptimeAndLoadOfEachFixtureMachine) {
    const struct Case {
        const char* machine;
        Sensor sensor;
        const char* params;
        double expected;
    } cases[] = {
        {"laptop", Uptime, "", 93785},  // whole seconds by default
        {"laptop", Uptime, "Decimal=-1", 93784.5},
        {"laptop", Load1, "", 0.52},
        {"laptop", Load5, "", 0.41},
        {"laptop", Load15, "Decimal=-1", 0.3},
        {"server", Load1, "Decimal=0", 12},
        {"server", Load15, "", 9.77},
        {"server", Uptime, "Decimal=3", 4012000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " sensor " + std::to_string(c.sensor) + " " + c.params);
        // The root is set before the plug-in starts, so the plug-in reads that fixture machine,
        // and both end with each iteration.
        SystemRoot root(c.machine);
        StartedPlugIn clock = Clock();
        EXPECT_DOUBLE_EQ(clock.Number(c.sensor, c.params), c.expected);
    }
    SystemRoot root("server");
    StartedPlugIn clock = Clock();
    EXPECT_EQ(clock.Text(UptimeText), "46 days, 10:32:25");
}

// Without /proc/loadavg the load sensors still answer S_OK with the text "n/a", and the last error
// names the file.
TEST(ClockPlugIn, AContainerWithoutLoadAveragesAnswersNotAvailableForThem) {
    SystemRoot root("container");
    StartedPlugIn clock = Clock();
    EXPECT_EQ(clock.Text(UptimeText), "01:00:00");
    for (Sensor s : {Load1, Load5, Load15}) {
        const nvtest::PollAnswer a = clock.Poll(s);
        EXPECT_EQ(a.hr, S_OK);
        EXPECT_EQ(a.strValue, "n/a");
    }
    EXPECT_EQ(clock.LastError(), "/proc/loadavg is missing or unreadable");

    // Writing the file and starting a new pass makes the plug-in read it again. Two numbers give
    // Load 5 but leave Load 15 as "n/a".
    root.Write("proc/loadavg", "1.50 1.25\n");  // a garbled file lacks Load 15
    clock.NextPass();
    EXPECT_DOUBLE_EQ(clock.Number(Load5), 1.25);
    EXPECT_EQ(clock.Text(Load15), "n/a");
    root.Write("proc/loadavg", "1.50 1.25 1.00 1/20 300\n");
    clock.NextPass();
    EXPECT_DOUBLE_EQ(clock.Number(Load15), 1);

    // Uptime loses its file the same way and answers "n/a" with its own error.
    root.Remove("proc/uptime");
    clock.NextPass();
    EXPECT_EQ(clock.Text(Uptime), "n/a");
    EXPECT_EQ(clock.LastError(), "/proc/uptime is missing or unreadable");
}

TEST(ClockPlugIn, DescribesTheFormatTokensAndItsDefaults) {
    SystemRoot root("laptop");
    StartedPlugIn clock = Clock();
    const char* name = nullptr;
    const char* value = nullptr;
    const char* description = nullptr;
    ASSERT_EQ(clock->GetDefaultParam(Time, 0, &name, &value, &description), S_OK);
    EXPECT_STREQ(name, "Format");
    EXPECT_STREQ(value, "%H:%M:%S");
    // The Format description must mention every token that FormatTime fills.
    for (const char* token : {"%H", "%I", "%p", "%M", "%S", "%Y", "%y", "%m", "%B", "%b", "%d", "%e", "%A", "%a",
                              "%j", "%Z", "%z", "%%"})
        EXPECT_NE(std::string(description).find(token), std::string::npos) << token;
    ASSERT_EQ(clock->GetDefaultParam(Date, 0, &name, &value, &description), S_OK);
    EXPECT_STREQ(value, "%Y-%m-%d");
    ASSERT_EQ(clock->GetDefaultParam(Load1, 0, &name, &value, &description), S_OK);
    EXPECT_STREQ(name, "Decimal");
    // The load sensors default to Decimal -2.
    EXPECT_STREQ(value, "-2");
    int32_t count = -1;
    ASSERT_EQ(clock->GetDefaultParamCount(UptimeText, &count), S_OK);
    EXPECT_EQ(count, 0);
    // Format has a free-text editor with no choices.
    EXPECT_EQ(clock.Editor(Time, "Format"), (std::pair<int, std::string>{0, ""}));
}

// ---- this machine ----------------------------------------------------------

std::string CommandOutput(const std::string& command) {
    // Trailing newlines are stripped. A failed popen leaves an empty string, which the live test
    // reads as date missing.
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// TZ for the test's process and the `date` it starts.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The previous TZ, and whether there was one, are kept so the destructor can restore it or
        // unset it again.
        if (const char* old = std::getenv("TZ")) previous_ = old, had_ = true;
        setenv("TZ", zone, 1);
        // tzset makes this process pick up the new zone, and the date commands started later
        // inherit TZ through the environment.
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string previous_;
    bool had_ = false;
};

TEST(ClockPlugIn, AgreesWithDateOnThisMachine) {
    SystemRoot root = SystemRoot::Live();
    ScopedTimeZone zone("Asia/Kolkata");  // a half-hour offset shows a wrong zone at once
    StartedPlugIn clock = Clock();
    const char* format = "Format=%Y-%m-%d %H:%M %z %A";
    // Time moves on between the two readings: the answer is the reading of
    // `date` before or the one after (a minute apart at most once).
    const std::string before = CommandOutput("LC_ALL=C date '+%Y-%m-%d %H:%M %z %A'");
    // The plug-in is read between the two date calls, so its answer must equal one of them.
    const std::string ours = clock.Text(Time, format);
    const std::string after = CommandOutput("LC_ALL=C date '+%Y-%m-%d %H:%M %z %A'");
    // The skip comes only after the readings, because an empty before shows that date did not run.
    if (before.empty()) GTEST_SKIP() << "date is not installed";
    EXPECT_TRUE(ours == before || ours == after) << ours << " / " << before;

    // Unix time within two seconds of date's.
    const double dateSeconds = std::atof(CommandOutput("date +%s").c_str());
    // Unix time must agree within two seconds.
    EXPECT_NEAR(clock.Number(UnixTime), dateSeconds, 2.0);

    // Uptime from the live /proc/uptime, within two seconds.
    double uptime = 0;
    if (FILE* f = std::fopen("/proc/uptime", "r")) {
        // The first field of /proc/uptime is the uptime in seconds. If it cannot be read, the
        // value stays 0.
        if (std::fscanf(f, "%lf", &uptime) != 1) uptime = 0;
        std::fclose(f);
    }
    // The plug-in's uptime must match the live value within two seconds.
    EXPECT_NEAR(clock.Number(Uptime, "Decimal=-2"), uptime, 2.0);
}

}  // namespace
