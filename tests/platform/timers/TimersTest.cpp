// Timers driven by a manual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nvplatform/gdi.h>
#include <nvplatform/timers.h>

namespace {

// now is the time the driver reports. wake and wakeCalls record the last wakeAt request and how
// many there were. The start at 1000 is why the first due time is 1010.
struct ManualClock {
    uint64_t now = 1000;
    uint64_t wake = 0;
    int wakeCalls = 0;
};

// What the callbacks saw, and what they are asked to do.
struct Record {
    HWND window;
    uintptr_t id;
    DWORD message;
    DWORD time;
};
// These are globals because the timer callback is a plain function with no user pointer.
std::vector<Record> fired;
std::vector<std::pair<HWND, uintptr_t>> killOnFire;  // KillTimer these from the next callback

void recordTimer(HWND window, DWORD message, uintptr_t id, DWORD time) {
    fired.push_back({window, id, message, time});
    // Killing timers from inside a callback is how the tests reach KillTimer during a firing
    // round.
    for (auto [w, i] : killOnFire)
        KillTimer(w, i);
    // The list is cleared so that each entry acts in one callback only.
    killOnFire.clear();
}

class Timers : public testing::Test {
protected:
    void SetUp() override {
        fired.clear();
        killOnFire.clear();
        // Both driver functions get userData back and cast it to the fixture's clock.
        driver_.nowMs = [](void* user) { return static_cast<ManualClock*>(user)->now; };
        driver_.wakeAt = [](void* user, uint64_t due) {
            auto* c = static_cast<ManualClock*>(user);
            c->wake = due;
            ++c->wakeCalls;
        };
        driver_.userData = &clock_;
        NvSetTimerDriver(&driver_);
    }
    void TearDown() override {
        // Every timer started through start() is killed here so none carries into the next test,
        // and then the driver is removed.
        for (uintptr_t id : started_)
            KillTimer(0, id);
        NvSetTimerDriver(nullptr);
    }
    uintptr_t start(DWORD elapse) {
        // Window 0 with id 0 asks for a new thread timer with a fresh id.
        const uintptr_t id = SetTimer(0, 0, elapse, recordTimer);
        started_.push_back(id);
        return id;
    }
    void advanceTo(uint64_t t) {
        clock_.now = t;
        // The clock is moved first, then every timer due by that time runs.
        NvTimersFire();
    }
    std::vector<uintptr_t> firedIds() const {
        std::vector<uintptr_t> ids;
        for (const Record& r : fired)
            ids.push_back(r.id);
        return ids;
    }

    ManualClock clock_;
    NvTimerDriver driver_{};
    std::vector<uintptr_t> started_;
};

}  // namespace

TEST_F(Timers, FireInDueOrderAndAskToBeWokenAtTheNextDueTime) {
    const uintptr_t slow = start(30), fast = start(10), middle = start(20);
    EXPECT_NE(slow, 0u);
    EXPECT_NE(fast, slow);
    EXPECT_NE(middle, fast);
    // The wake request is for the earliest due time, 1000 + 10.
    EXPECT_EQ(clock_.wake, 1010u);
    EXPECT_EQ(GetTickCount(), 1000u);

    advanceTo(1009);
    EXPECT_TRUE(fired.empty());
    // At 1030 all three are due: fast (1010), middle (1020) and slow (1030) fire in that order,
    // each reporting time 1030.
    advanceTo(1030);
    EXPECT_EQ(firedIds(), (std::vector<uintptr_t>{fast, middle, slow}));
    EXPECT_EQ(fired[0].message, WM_TIMER);
    EXPECT_EQ(fired[0].window, 0u);
    EXPECT_EQ(fired[0].time, 1030u);
    // Each fired once however late, and counts its next interval from now.
    EXPECT_EQ(clock_.wake, 1040u);
    fired.clear();
    // At 1040 only fast is due; middle is next due at 1050 and slow at 1060.
    advanceTo(1040);
    EXPECT_EQ(firedIds(), (std::vector<uintptr_t>{fast}));
}

TEST_F(Timers, RestartBeginsAFreshInterval) {
    const uintptr_t id = start(10);
    // The clock moves without firing, so the restart at 1008 puts the next due time at 1018.
    clock_.now = 1008;
    EXPECT_EQ(SetTimer(0, id, 10, recordTimer), id) << "a running thread timer keeps its id";
    advanceTo(1010);
    EXPECT_TRUE(fired.empty());
    advanceTo(1018);
    EXPECT_EQ(firedIds(), (std::vector<uintptr_t>{id}));
    // An id that names no running timer gets a fresh one.
    const uintptr_t fresh = SetTimer(0, 987654, 5, recordTimer);
    // The fresh timer is recorded so TearDown kills it.
    started_.push_back(fresh);
    EXPECT_NE(fresh, 0u);
    EXPECT_NE(fresh, id);
}

TEST_F(Timers, CallbacksMayKillTimersThatAreDueInTheSameRound) {
    const uintptr_t first = start(10), second = start(20);
    // At 1020 both timers are due. first fires earlier and its callback kills second before
    // second's turn.
    killOnFire = {{0, second}};
    advanceTo(1020);
    EXPECT_EQ(firedIds(), (std::vector<uintptr_t>{first}));
    EXPECT_FALSE(KillTimer(0, second)) << "already killed";
    // A timer killing itself fires no more.
    fired.clear();
    // first is next due at 1030 and kills itself in that callback, so nothing fires by 1100.
    killOnFire = {{0, first}};
    advanceTo(1030);
    advanceTo(1100);
    EXPECT_EQ(firedIds(), (std::vector<uintptr_t>{first}));
    EXPECT_EQ(clock_.wake, UINT64_MAX) << "nothing left to wake for";
}

TEST_F(Timers, WithoutADriverTimersAreKeptButNeverFire) {
    // This removes the driver that SetUp installed.
    NvSetTimerDriver(nullptr);
    const uintptr_t id = start(1);
    ASSERT_NE(id, 0u);
    clock_.now = 5000;
    NvTimersFire();
    EXPECT_TRUE(fired.empty());
    // Installing a driver starts the interval on its clock.
    NvSetTimerDriver(&driver_);
    // The interval starts on the new driver's clock, at 5000 + 1.
    EXPECT_EQ(clock_.wake, 5001u);
    advanceTo(5001);
    EXPECT_EQ(firedIds(), (std::vector<uintptr_t>{id}));
}

TEST_F(Timers, WindowTimersAreNamedByWindowAndIdAndDieWithTheirWindow) {
    uint32_t pixels[4] = {};
    HWND a = NvCreateWindow(pixels, 2, 2, 8), b = NvCreateWindow(pixels, 2, 2, 8);
    // Window timers keep the id they are given, and the same id on two windows names two separate
    // timers.
    EXPECT_EQ(SetTimer(a, 7, 10, recordTimer), 7u);
    EXPECT_EQ(SetTimer(b, 7, 15, recordTimer), 7u);
    // a is due at 1010 and b at 1015; both fire at 1015, a first.
    advanceTo(1015);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].window, a);
    EXPECT_EQ(fired[1].window, b);
    fired.clear();
    // Destroying a removes its timer, so only b fires by 1100 and KillTimer for a answers false.
    NvDestroyWindow(a);
    advanceTo(1100);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].window, b);
    EXPECT_FALSE(KillTimer(a, 7));
    EXPECT_TRUE(KillTimer(b, 7));
    NvDestroyWindow(b);
}

TEST_F(Timers, RefusedTimers) {
    EXPECT_EQ(SetTimer(0, 0, 10, nullptr), 0u) << "no callback";
    // This handle was not made by NvCreateWindow.
    EXPECT_EQ(SetTimer(0x10000001u, 1, 10, recordTimer), 0u) << "not a window";
    EXPECT_FALSE(KillTimer(0, 424242));
    // An elapse of 0 is taken as 1, so the timer is due at 1001.
    const uintptr_t zero = start(0);
    advanceTo(1001);
    EXPECT_EQ(firedIds(), (std::vector<uintptr_t>{zero})) << "an elapse of 0 counts as 1";
}
