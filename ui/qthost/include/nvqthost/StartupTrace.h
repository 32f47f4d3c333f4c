// The start-up trace of --debug: each step of start-up, once it ends, as one
// line on standard error with its own duration and the time since the
// process started (the kernel's start, so loading the program counts):
//
//     startup: options 3.1 ms (at 41.2 ms)
//
// Switched on once, early in main; while off, every call returns at once
// without reading a clock.
#pragma once

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nvui {

class TStartupTrace {
public:
    // Starts the trace; the process start is read now. Steps before this
    // call are not told.
    static void Enable() {
        State& s = state();
        s.processStart = ProcessStartMs();
        s.lastEnd = NowMs();
        s.enabled = true;
    }
    static bool Enabled() { return state().enabled; }

    // Marks the end of a step that began where the previous one ended.
    static void Mark(const char* step) {
        State& s = state();
        if (!s.enabled) return;
        const double now = NowMs();
        Print(step, now - s.lastEnd, now);
    }

    // A step from its construction to End() or its destruction, whichever
    // comes first.
    class TStep {
    public:
        explicit TStep(const char* name) : name_(name) {
            if (state().enabled) begin_ = NowMs();
        }
        ~TStep() { End(); }
        void End() {
            if (begin_ < 0) return;
            const double now = NowMs();
            Print(name_, now - begin_, now);
            begin_ = -1;
        }
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;

    private:
        const char* name_;
        double begin_ = -1;
    };

    // Milliseconds since boot, on the clock the kernel dates processes with.
    static double NowMs() {
        timespec ts{};
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }

    // The start of this process in milliseconds since boot (field 22 of
    // /proc/self/stat, in clock ticks); now when that cannot be read.
    static double ProcessStartMs() {
        char text[1024];
        std::FILE* file = std::fopen("/proc/self/stat", "r");
        if (!file) return NowMs();
        const size_t length = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        text[length] = '\0';
        // The command name (field 2) is in parentheses and may hold blanks.
        const char* at = std::strrchr(text, ')');
        const long perSecond = sysconf(_SC_CLK_TCK);
        if (!at || perSecond <= 0) return NowMs();
        ++at;
        for (int field = 3; field < 22; ++field) {
            at = std::strchr(at + 1, ' ');
            if (!at) return NowMs();
        }
        char* end = nullptr;
        const unsigned long long ticks = std::strtoull(at + 1, &end, 10);
        if (end == at + 1) return NowMs();
        return double(ticks) * 1e3 / double(perSecond);
    }

private:
    struct State {
        bool enabled = false;
        double processStart = 0;
        double lastEnd = 0;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void Print(const char* step, double ms, double now) {
        State& s = state();
        s.lastEnd = now;
        std::fprintf(stderr, "startup: %s %.1f ms (at %.1f ms)\n", step, ms, now - s.processStart);
    }
};

}  // namespace nvui
