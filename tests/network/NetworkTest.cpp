// The network plug-in on the fixture machines (counters, rates over two
// passes, counters going backwards, interfaces going away and returning, pick
// lists) and on this one.
#include <cstdio>
#include <fstream>

#include "SystemPlugInTest.h"

namespace {

using nvtest::StartedPlugIn;
using nvtest::SystemRoot;

// The enum order gives the sensor index passed to Poll: DownloadRate is 0 and Link is 5.
// SCOPED_TRACE prints that number.
enum Sensor { DownloadRate, UploadRate, Received, Sent, Address, Link };
// One MiB is 1048576 bytes, used to turn byte rates into MiB.
constexpr double MiB = 1024.0 * 1024.0;

// Each caller builds its own plug-in instance, so the samples one test takes never reach another.
StartedPlugIn Network() { return StartedPlugIn("NV2Gen_Network.so", nvtest::kNetworkClsid); }

// This gives a path relative to the fixture root, e.g. ("wlp2s0", "rx_bytes") gives
// "sys/class/net/wlp2s0/statistics/rx_bytes", for SystemRoot::Write.
std::string Counter(const char* interface, const char* counter) {
    return std::string("sys/class/net/") + interface + "/statistics/" + counter;
}

TEST(NetworkPlugIn, AnswersTheCountersOfEachFixtureMachine) {
    // Sent without an Interface means Total, which is the sum of every non-loopback transmit
    // counter of the server fixture.
    const double serverSent =  // every interface of the server but loopback
        92233445566.0 + 4120334455.0 + 9912233445566.0 + 6612233445566.0 + 16524466891132.0 + 5567.0 + 11223344.0 +
        66778899.0;
    // params are key=value pairs separated by "|". A negative Decimal gives that many places, e.g.
    // 3184223310 / 1073741824 = 2.96552 GiB is shown as 2.966 with Decimal=-3.
    const struct Case {
        const char* machine;
        Sensor sensor;
        const char* params;
        double expected;
    } cases[] = {
        {"laptop", Received, "Interface=wlp2s0|Unit=Bytes", 3184223310.0},
        {"laptop", Received, "Interface=WLP2S0|Unit=Bytes", 3184223310.0},  // not a name of this machine
        {"laptop", Sent, "Interface=wlp2s0|Unit=KiB|Decimal=-1", 392693},
        {"laptop", Received, "Interface=Total|Unit=GiB|Decimal=-3", 2.966},  // loopback left out
        {"laptop", Received, "Unit=Bytes", 3184223310.0},                     // Total by default
        {"laptop", Received, "Interface=lo|Unit=Bytes", 48213377},
        {"laptop", DownloadRate, "", 0},  // the first poll of a rate
        {"server", Sent, "Unit=Bytes", serverSent},
        {"server", Received, "Interface=ens1f0|Unit=GiB|Decimal=-2", 8207.03},
    };
    // Each case gets a new fixture root and plug-in, so no sample carries over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " sensor " + std::to_string(c.sensor) + " " + c.params);
        SystemRoot root(c.machine);
        StartedPlugIn net = Network();
        const nvtest::PollAnswer a = net.Poll(c.sensor, c.params);
        // Names are matched exactly, so the uppercase name answers the text "n/a" and its numeric
        // checks are skipped.
        if (std::string(c.params).find("WLP2S0") != std::string::npos) {
            EXPECT_EQ(a.strValue, "n/a");  // interface names are exact
            continue;
        }
        // A kind of 0 is a numeric answer; on failure the plug-in's last error is printed.
        EXPECT_EQ(a.kind, 0) << net.LastError();
        EXPECT_DOUBLE_EQ(a.numValue, c.expected);
    }
}

TEST(NetworkPlugIn, RatesAreTheChangeBetweenTwoPassesPerSecond) {
    SystemRoot root("laptop");
    StartedPlugIn net = Network();
    const std::string rx = Counter("wlp2s0", "rx_bytes");
    const char* kib = "Interface=wlp2s0|Unit=KiB/s";
    // A rate needs an earlier sample, so the first poll answers 0.
    EXPECT_EQ(net.Number(DownloadRate, kib), 0);  // the first poll

    // 3 MiB more over a default pass of one second gives 3145728 B/s, which is 3072 KiB/s. In
    // Mbit/s that is 3145728 × 8 / 1000000 = 25.165824, shown as 25.166.
    root.Write(rx, std::to_string(3184223310ull + 3 * 1048576) + "\n");
    net.NextPass();
    EXPECT_DOUBLE_EQ(net.Number(DownloadRate, kib), 3072);
    // Other sensors of the same pass see the same sample, in their own units.
    EXPECT_DOUBLE_EQ(net.Number(DownloadRate, "Interface=wlp2s0|Unit=Mbit/s|Decimal=-3"), 25.166);
    EXPECT_DOUBLE_EQ(net.Number(DownloadRate, "Interface=wlp2s0|Unit=bit/s"), 3 * MiB * 8);
    EXPECT_DOUBLE_EQ(net.Number(DownloadRate, kib), 3072);
    // Upload had no sample before this pass, so it still answers 0 even though download already
    // has a rate.
    EXPECT_DOUBLE_EQ(net.Number(UploadRate, "Interface=wlp2s0"), 0);  // its first poll

    // Two seconds later, 2 MiB more: 1 MiB a second.
    root.Write(rx, std::to_string(3184223310ull + 5 * 1048576) + "\n");
    // 2 MiB more over 2000 ms is 1 MiB/s, which is 1048576 B/s.
    net.NextPass(2000);
    EXPECT_DOUBLE_EQ(net.Number(DownloadRate, "Interface=wlp2s0|Unit=MiB/s"), 1);
    EXPECT_DOUBLE_EQ(net.Number(DownloadRate, "Interface=wlp2s0|Unit=B/s"), MiB);
}

TEST(NetworkPlugIn, ACounterThatWentBackwardsAnswersZeroNeverANegativeRate) {
    SystemRoot root("laptop");
    StartedPlugIn net = Network();
    const std::string tx = Counter("wlp2s0", "tx_bytes");
    const char* bytes = "Interface=wlp2s0|Unit=B/s";
    // This first poll only records the sample the next pass compares against.
    net.Poll(UploadRate, bytes);
    // The counter falls from the fixture's value to 1000; the negative change is answered as 0.
    root.Write(tx, "1000\n");  // the driver was reloaded
    net.NextPass();
    EXPECT_EQ(net.Number(UploadRate, bytes), 0);
    // The total also counts no negative part for this interface.
    EXPECT_EQ(net.Number(UploadRate, "Unit=B/s"), 0);  // nor in the total
    root.Write(tx, "1500\n");
    // From 1000 to 1500 in one second gives 500 B/s. The other interfaces are unchanged, so the
    // total is 500 too.
    net.NextPass();
    EXPECT_EQ(net.Number(UploadRate, bytes), 500);
    EXPECT_EQ(net.Number(UploadRate, "Unit=B/s"), 500);
}

TEST(NetworkPlugIn, AnInterfaceThatGoesAwayIsNotAvailableUntilItReturns) {
    SystemRoot root("laptop");
    StartedPlugIn net = Network();
    const char* wifi = "Interface=wlp2s0|Unit=B/s";
    // Both the interface rate and the total are sampled once before the folder goes away.
    net.Poll(DownloadRate, wifi);
    net.Poll(DownloadRate, "Unit=B/s");
    root.Remove("sys/class/net/wlp2s0");
    net.NextPass();
    // Every per-interface sensor but Address still returns S_OK, with kind 1 and the text "n/a"
    // rather than an error code.
    for (Sensor s : {DownloadRate, UploadRate, Received, Sent, Link}) {
        const nvtest::PollAnswer a = net.Poll(s, wifi);
        EXPECT_EQ(a.hr, S_OK);
        EXPECT_EQ(a.kind, 1);
        EXPECT_EQ(a.strValue, "n/a") << s;
    }
    EXPECT_EQ(net.LastError(), "No network interface \"wlp2s0\" (/sys/class/net/wlp2s0 is missing)");
    // The total goes on from the remaining interfaces, which did not move, so it answers 0.
    EXPECT_EQ(net.Number(DownloadRate, "Unit=B/s"), 0);  // the total goes on without it

    // It comes back with counters that started over, then moves 4000 bytes.
    root.Restore("laptop", "sys/class/net/wlp2s0");
    // The first pass after the return counts as a first sample and answers 0. It is not 100 less
    // the value from before the interface went away.
    root.Write(Counter("wlp2s0", "rx_bytes"), "100\n");
    net.NextPass();
    EXPECT_EQ(net.Number(DownloadRate, wifi), 0);
    EXPECT_EQ(net.Number(Received, "Interface=wlp2s0|Unit=Bytes"), 100);
    root.Write(Counter("wlp2s0", "rx_bytes"), "4100\n");
    net.NextPass();
    // From 100 to 4100 in one second gives 4000 B/s, and the total shows 4000 as well, so the
    // returned interface counts again.
    EXPECT_EQ(net.Number(DownloadRate, wifi), 4000);
    EXPECT_EQ(net.Number(DownloadRate, "Unit=B/s"), 4000);
}

TEST(NetworkPlugIn, TheTotalRateIgnoresAnInterfaceThatAppearsWithHighCounters) {
    SystemRoot root("laptop");
    StartedPlugIn net = Network();
    net.Poll(DownloadRate, "Unit=B/s");
    // wwan0 appears between passes with a huge counter. It has no earlier sample, so only wlp2s0's
    // 1000 bytes count in the total.
    root.Write("sys/class/net/wwan0/type", "1\n");
    root.Write(Counter("wwan0", "rx_bytes"), "900000000000\n");
    root.Write(Counter("wlp2s0", "rx_bytes"), "3184224310\n");  // 1000 more
    net.NextPass();
    EXPECT_EQ(net.Number(DownloadRate, "Unit=B/s"), 1000);
    root.Write(Counter("wwan0", "rx_bytes"), "900000000500\n");
    net.NextPass();
    // On the next pass wwan0's 500 bytes count and wlp2s0 did not move, so the total is 500.
    EXPECT_EQ(net.Number(DownloadRate, "Unit=B/s"), 500);
}

// The Link text is the state, followed by ", N Mbit/s" when the driver names a speed.
TEST(NetworkPlugIn, TellsTheLinkStateAndSpeed) {
    const struct Case {
        const char* machine;
        const char* interface;
        const char* link;
    } cases[] = {
        {"laptop", "wlp2s0", "up"},  // a wireless driver names no speed
        {"laptop", "enp0s31f6", "down"},
        {"laptop", "lo", "unknown"},
        {"server", "eno1", "up, 10000 Mbit/s"},
        {"server", "bond0", "up, 50000 Mbit/s"},
        {"server", "docker0", "down"},
    };
    for (const Case& c : cases) {
        SystemRoot root(c.machine);
        StartedPlugIn net = Network();
        EXPECT_EQ(net.Text(Link, (std::string("Interface=") + c.interface).c_str()), c.link) << c.interface;
    }
    SystemRoot root("laptop");
    StartedPlugIn net = Network();
    // Without an Interface, the first interface that is up answers, here wlp2s0.
    EXPECT_EQ(net.Text(Link), "up");  // the first interface that is up
}

TEST(NetworkPlugIn, NamesThatLeaveTheInterfaceFolderAreNotInterfaces) {
    SystemRoot root("laptop");
    // If a name were joined into the path, "Interface=.." would read
    // "sys/class/net/../statistics/rx_bytes", which is this planted file. An answer of "n/a" shows
    // it is not read.
    root.Write("sys/class/statistics/rx_bytes", "5\n");
    StartedPlugIn net = Network();
    for (const char* name : {"..", ".", "../net/wlp2s0", "wlp2s0/statistics"}) {
        const std::string params = std::string("Interface=") + name + "|Unit=Bytes";
        EXPECT_EQ(net.Text(Received, params.c_str()), "n/a") << name;
        EXPECT_EQ(net.Text(Link, params.c_str()), "n/a") << name;
    }
}

TEST(NetworkPlugIn, OffersThisMachinesInterfacesAndTheUnitsOfEachSensor) {
    SystemRoot root("server");
    StartedPlugIn net = Network();
    // The choices come back as a list separated by "|". Editor answers kind 1 with these choices,
    // or kind 0 and an empty list where there is no pick list.
    const std::string interfaces = "bond0|docker0|eno1|eno2|ens1f0|ens1f1|lo|veth3f2a1b0|veth9c0d4e1";
    using Editor = std::pair<int, std::string>;
    EXPECT_EQ(net.Editor(DownloadRate, "Interface"), Editor(1, "Total|" + interfaces));
    // The parameter name is matched regardless of case.
    EXPECT_EQ(net.Editor(Sent, "INTERFACE"), Editor(1, "Total|" + interfaces));
    // Address takes one interface only, so Total is not offered.
    EXPECT_EQ(net.Editor(Address, "Interface"), Editor(1, interfaces));  // one interface only
    EXPECT_EQ(net.Editor(UploadRate, "Unit"), Editor(1, "B/s|KiB/s|MiB/s|bit/s|Kbit/s|Mbit/s"));
    EXPECT_EQ(net.Editor(Received, "Unit"), Editor(1, "Bytes|KiB|MiB|GiB"));
    EXPECT_EQ(net.Editor(Received, "Decimal"), Editor(0, ""));

    const char* name = nullptr;
    const char* value = nullptr;
    const char* description = nullptr;
    // GetDefaultParam takes the sensor, the index of the parameter and three out pointers for its
    // name, value and description.
    ASSERT_EQ(net->GetDefaultParam(Address, 0, &name, &value, &description), S_OK);
    EXPECT_STREQ(name, "Interface");
    EXPECT_STREQ(value, "bond0");  // the first that is up and not loopback
    ASSERT_EQ(net->GetDefaultParam(DownloadRate, 0, &name, &value, &description), S_OK);
    EXPECT_STREQ(value, "Total");
    ASSERT_EQ(net->GetDefaultParam(DownloadRate, 1, &name, &value, &description), S_OK);
    EXPECT_STREQ(name, "Unit");
    EXPECT_STREQ(value, "KiB/s");
    // DownloadRate has defaults at index 0 and 1; asking for index 3 gives E_FAIL.
    EXPECT_EQ(net->GetDefaultParam(DownloadRate, 3, &name, &value, &description), E_FAIL);
}

TEST(NetworkPlugIn, AContainerWithoutSysHasNoInterfaces) {
    SystemRoot root("container");
    StartedPlugIn net = Network();
    // Without /sys/class/net every interface sensor answers "n/a", and only Total is left in the
    // pick list.
    EXPECT_EQ(net.Text(DownloadRate), "n/a");
    EXPECT_EQ(net.LastError(), "/sys/class/net is missing");
    EXPECT_EQ(net.Text(Address), "n/a");
    EXPECT_EQ(net.Editor(DownloadRate, "Interface"), (std::pair<int, std::string>{1, "Total"}));
}

TEST(NetworkPlugIn, AddressesComeFromTheRunningSystemOnly) {
    SystemRoot root("laptop");
    StartedPlugIn net = Network();
    // A fixture root has no addresses to give, so Address answers "n/a" and says why in LastError.
    EXPECT_EQ(net.Text(Address, "Interface=wlp2s0"), "n/a");
    EXPECT_NE(net.LastError().find("running system only"), std::string::npos) << net.LastError();
}

// ---- this machine ----------------------------------------------------------

uint64_t ReadCounterFile(const std::string& interface, const char* counter) {
    // This reads the live /sys, not the fixture. A missing file leaves the value at 0.
    std::ifstream in("/sys/class/net/" + interface + "/statistics/" + counter);
    uint64_t value = 0;
    in >> value;
    return value;
}

// This runs the command through the shell and gathers its stdout, then trims trailing newlines and
// spaces. If popen fails, the result is empty.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

TEST(NetworkPlugIn, AgreesWithTheStatisticsFilesAndIpOnThisMachine) {
    // The live root lets the plug-in read this machine's real /sys.
    SystemRoot root = SystemRoot::Live();
    StartedPlugIn net = Network();
    const auto interfaces = std::filesystem::directory_iterator("/sys/class/net");
    int checked = 0;
    for (const auto& entry : interfaces) {
        const std::string name = entry.path().filename();
        const std::string params = "Interface=" + name + "|Unit=Bytes";
        // Traffic goes on between the readings: the answer lies between a
        // reading before and one after.
        const uint64_t before = ReadCounterFile(name, "rx_bytes");
        const double received = net.Number(Received, params.c_str());
        // A new pass makes the next poll read the counter file again instead of reusing this
        // pass's sample.
        net.NextPass();  // so the next poll reads the file again
        const uint64_t after = ReadCounterFile(name, "rx_bytes");
        EXPECT_GE(received, static_cast<double>(before)) << name;
        EXPECT_LE(received, static_cast<double>(after)) << name;

        std::string state;
        std::ifstream("/sys/class/net/" + name + "/operstate") >> state;
        // Only the prefix is compared, since the Link text may add a speed after the state, e.g.
        // "up, 1000 Mbit/s" against "up".
        EXPECT_EQ(net.Text(Link, params.c_str()).substr(0, state.size()), state) << name;

        // The pipeline takes the first IPv4 address of the interface without its prefix length. An
        // interface with no IPv4 address gives an empty string and its Address check is skipped.
        const std::string ipv4 = CommandOutput("ip -o -4 addr show dev " + name +
                                               " 2>/dev/null | awk '{print $4}' | cut -d/ -f1 | head -n1");
        if (!ipv4.empty()) {
            EXPECT_EQ(net.Text(Address, params.c_str()), ipv4) << name;
        }
        ++checked;
    }
    // The loop must have checked at least one interface for the test to count.
    EXPECT_GT(checked, 0);
}

}  // namespace
