/*
 * Serves traffic counters, rates, link state and addresses of network interfaces. Counters and
 * link state come from files below /sys/class/net, read through Files(). Addresses come from
 * getifaddrs on the live system only and are cached in addresses_ for about one pass. Read
 * dispatches on the sensor: Address and Link need one named interface, while the traffic sensors
 * also accept Total, which ReadTotal sums over every interface but loopback. Rates come from
 * Rates().Sample under a key made of counter and interface. path_ is rebuilt before each file read
 * and carries nothing between calls.
 */
#include "Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <algorithm>

#include <nv2/NV2PlugInTypes.h>
#include <nvsysread/Numbers.h>
#include <nvsysread/Root.h>

namespace network {

namespace {

using nvsys::TParamSpec;
using nvsys::TReading;

// Each value is the position of the same-named sensor in kSpec, and IsDownload and IsRate test
// these values, so the order must match.
enum TSensorIndex : int32_t { kDownloadRate, kUploadRate, kReceived, kSent, kAddress, kLink };

constexpr const char* kInterfaceName = "Interface";
constexpr const char* kTotal = "Total";
constexpr const char* kNetFolder = "/sys/class/net";

// Traffic sensors default to Total. Address and Link get their default from DefaultValue instead
// of the empty one in kOneInterface.
const TParamSpec kTrafficInterface{
    kInterfaceName, kTotal, "Network interface: one of this machine's, or Total for all of them but loopback"};
const TParamSpec kOneInterface{kInterfaceName, "", "Network interface: one of this machine's"};
const TParamSpec kRateUnit{nvsys::kUnitName, "KiB/s",
                           "Unit of the rate: B/s, KiB/s, MiB/s (1 KiB = 1024 bytes), bit/s, Kbit/s, Mbit/s "
                           "(1 Kbit = 1000 bits)"};
const TParamSpec kByteUnit{nvsys::kUnitName, "MiB", "Unit of the amount: Bytes, KiB, MiB or GiB (1 KiB = 1024 bytes)"};
const TParamSpec kDecimal{nvsys::kDecimalName, "0", nvsys::kDecimalDescription};

const nvsys::TPlugInSpec kSpec{
    "Network",
    100,
    470,
    "https://updates.norvane.example/plugins/NV2Gen_Network.upd",
    {{"Programmed By", "VorlettEd developers"},
     {"Created", "2025"},
     {"Source", "/sys/class/net/*/statistics and the kernel's interface addresses"},
     {"Notes", "Rates are the change between two polls, per second; Total leaves out loopback"}},
    {
        {"Download Rate", 0, {kTrafficInterface, kRateUnit, kDecimal}},
        {"Upload Rate", 0, {kTrafficInterface, kRateUnit, kDecimal}},
        {"Received", 0, {kTrafficInterface, kByteUnit, kDecimal}},
        {"Sent", 0, {kTrafficInterface, kByteUnit, kDecimal}},
        {"Address", 1, {kOneInterface}},
        {"Link", 1, {kOneInterface}},
    }};

bool IsDownload(int32_t sensor) { return sensor == kDownloadRate || sensor == kReceived; }
bool IsRate(int32_t sensor) { return sensor == kDownloadRate || sensor == kUploadRate; }

// A name that can only name an entry of /sys/class/net: nothing that climbs
// out of it or reaches below it.
bool PlausibleInterface(std::string_view name) {
    // For example, "eth0" passes, while "", ".." and "eth0/../x" are refused before any path is
    // built from the name.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string MissingInterface(std::string_view name) {
    return "No network interface \"" + std::string(name) + "\" (" + kNetFolder + "/" + std::string(name) +
           " is missing)";
}

// The address to show for each interface: IPv4 first, then a global IPv6,
// then a link-local one.
std::map<std::string, std::string> ReadAddresses() {
    // best holds, for each interface, the rank and text of its highest-ranked address so far. A
    // new entry starts at rank 0, so the first address of a known family always wins, and a later
    // one replaces it only with a strictly higher rank.
    std::map<std::string, std::pair<int, std::string>> best;
    ifaddrs* list = nullptr;
    // When the list cannot be read, no interface has an address.
    if (getifaddrs(&list) != 0) return {};
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_name) continue;
        char text[INET6_ADDRSTRLEN] = {};
        int rank;
        if (a->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            rank = 3;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
            // Ranks are 3 for IPv4, 2 for any IPv6 that is not link-local and 1 for link-local
            // IPv6. An interface with both an IPv4 and a link-local IPv6 address therefore shows
            // the IPv4 one.
            rank = IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) ? 1 : 2;
        } else {
            continue;
        }
        auto& held = best[a->ifa_name];
        if (rank > held.first) held = {rank, text};
    }
    // The texts were already copied into best, so nothing kept refers to the freed list.
    freeifaddrs(list);
    std::map<std::string, std::string> out;
    for (auto& [name, entry] : best) out.emplace(name, std::move(entry.second));
    return out;
}

}  // namespace

TNetwork::TNetwork() : TSystemPlugIn(kSpec) {}

const std::vector<std::string>* TNetwork::Interfaces() { return Files().ListFolders(kNetFolder); }

bool TNetwork::IsLoopback(const std::string& name) {
    std::string type;
    path_.assign(kNetFolder).append("/").append(name).append("/type");
    // The type file holds the interface's hardware type, which is compared with the kernel's
    // loopback type. The name "lo" decides only when that file cannot be read.
    if (Files().ReadLine(path_, type).Present()) return nvsys::ParseUnsigned(type) == ARPHRD_LOOPBACK;
    return name == "lo";
}

std::string TNetwork::DefaultValue(int32_t sensor, const TParamSpec& param) {
    if ((sensor != kAddress && sensor != kLink) || !nv::SameTextAscii(param.Name, kInterfaceName))
        return TSystemPlugIn::DefaultValue(sensor, param);
    // Address and Link show the first interface that is up and not
    // loopback, else the first that is not loopback.
    const auto* names = Interfaces();
    // Without /sys/class/net the default is "lo", and the same happens below when every interface
    // is loopback.
    if (!names) return "lo";
    std::string first;
    for (const std::string& name : *names) {
        if (IsLoopback(name)) continue;
        std::string state;
        path_.assign(kNetFolder).append("/").append(name).append("/operstate");
        // The first interface that is up wins at once. The first non-loopback one seen is kept in
        // case none is up.
        if (Files().ReadLine(path_, state).Present() && state == "up") return name;
        if (first.empty()) first = name;
    }
    return first.empty() ? "lo" : first;
}

std::string TNetwork::PickList(int32_t sensor, std::string_view param) {
    if (nv::SameTextAscii(param, nvsys::kUnitName))
        return IsRate(sensor) ? nvsys::kRateUnitChoices : nvsys::kByteUnitChoices;
    if (!nv::SameTextAscii(param, kInterfaceName)) return {};
    // The list is separated by "|". Traffic sensors start it with Total, e.g. "Total|eth0|lo",
    // while Address and Link list only interfaces. Loopback stays listed even though Total leaves
    // it out.
    std::string list = sensor == kAddress || sensor == kLink ? "" : kTotal;
    if (const auto* names = Interfaces())
        for (const std::string& name : *names) list.append(list.empty() ? "" : "|").append(name);
    return list;
}

std::optional<TNetwork::TCounter> TNetwork::ReadCounter(const std::string& name, const char* counter) {
    path_.assign(kNetFolder).append("/").append(name).append("/statistics/").append(counter);
    const auto source = Files().Read(path_);
    if (!source.Present()) return std::nullopt;
    const auto value = nvsys::ParseUnsigned(*source.Text);
    if (!value) return std::nullopt;
    // The time is the one recorded when the file was read, not the current time, so a rate is
    // measured against when each counter was read.
    return TCounter{*value, source.ReadAtMs};
}

TReading TNetwork::Read(int32_t sensor, const nvsys::TParams& params) {
    const std::string_view name = params.Get(kInterfaceName);
    if (sensor == kAddress || sensor == kLink) {
        // Total is matched without regard to case, so "total" is refused here and is taken as
        // Total by the traffic sensors below.
        if (!PlausibleInterface(name) || nv::SameTextAscii(name, kTotal)) return TReading::Missing(MissingInterface(name));
        return sensor == kLink ? ReadLink(std::string(name)) : ReadAddress(std::string(name));
    }
    if (nv::SameTextAscii(name, kTotal)) return ReadTotal(sensor, params);
    if (!PlausibleInterface(name)) return TReading::Missing(MissingInterface(name));
    return ReadTraffic(sensor, std::string(name), params);
}

TReading TNetwork::ReadTraffic(int32_t sensor, const std::string& name, const nvsys::TParams& params) {
    // Download Rate and Received both read rx_bytes. Rates go through Rates().Sample, while
    // amounts are the raw counter.
    const char* counterName = IsDownload(sensor) ? "rx_bytes" : "tx_bytes";
    // The key joins counter and interface, e.g. "rx_bytes|eth0", and is the same key ReadTotal
    // builds for that interface.
    const std::string key = std::string(counterName) + "|" + name;
    const auto counter = ReadCounter(name, counterName);
    if (!counter) {
        // When the interface comes back its counters may have started over.
        Rates().Forget(key);
        return TReading::Missing(MissingInterface(name));
    }
    if (IsRate(sensor))
        return TReading::Of(nvsys::InRateUnit(Rates().Sample(key, counter->Value, counter->ReadAtMs),
                                              RateUnitOf(params, sensor)));
    return TReading::Of(nvsys::InByteUnit(static_cast<double>(counter->Value), ByteUnitOf(params, sensor)));
}

// The sum over every interface but loopback. Rates add up each interface's
// own rate, so an interface that appears with counters already high adds
// nothing for its first pass, and one that goes away takes only its share.
TReading TNetwork::ReadTotal(int32_t sensor, const nvsys::TParams& params) {
    const auto* names = Interfaces();
    if (!names) return TReading::Missing(std::string(kNetFolder) + " is missing");
    const char* counterName = IsDownload(sensor) ? "rx_bytes" : "tx_bytes";
    double sum = 0;
    for (const std::string& name : *names) {
        if (IsLoopback(name)) continue;
        const auto counter = ReadCounter(name, counterName);
        if (!counter) continue;  // an interface without statistics counts nothing
        if (IsRate(sensor))
            sum += Rates().Sample(std::string(counterName) + "|" + name, counter->Value, counter->ReadAtMs);
        else
            sum += static_cast<double>(counter->Value);
    }
    // The sum is converted to the chosen unit once, after every interface has been added.
    if (IsRate(sensor)) return TReading::Of(nvsys::InRateUnit(sum, RateUnitOf(params, sensor)));
    return TReading::Of(nvsys::InByteUnit(sum, ByteUnitOf(params, sensor)));
}

// "up, 1000 Mbit/s", "up" when the driver names no speed, "down", ...
TReading TNetwork::ReadLink(const std::string& name) {
    std::string state;
    path_.assign(kNetFolder).append("/").append(name).append("/operstate");
    if (!Files().ReadLine(path_, state).Present()) return TReading::Missing(MissingInterface(name));
    std::string speed;
    path_.assign(kNetFolder).append("/").append(name).append("/speed");
    // Down links refuse the read of speed, virtual ones answer -1.
    if (state == "up" && Files().ReadLine(path_, speed).Present()) {
        // ParseUnsigned refuses the -1 of virtual links and a 0 is skipped, so either case leaves
        // plain "up". The speed text is appended as it was read.
        const auto mbits = nvsys::ParseUnsigned(speed);
        if (mbits && *mbits > 0) state += ", " + speed + " Mbit/s";
    }
    return TReading::OfText(state);
}

TReading TNetwork::ReadAddress(const std::string& name) {
    const auto* names = Interfaces();
    // binary_search relies on Interfaces() being sorted. An unknown name is reported before the
    // live-system test.
    if (!names || !std::binary_search(names->begin(), names->end(), name))
        return TReading::Missing(MissingInterface(name));
    // Addresses live in the kernel, not in files: only the live system has them.
    if (!nvsys::IsLiveRoot(Files().Root()))
        return TReading::Missing("Addresses are read from the running system only, not below " + Files().Root());
    const uint64_t now = NowMs();
    // The kernel's list is read again once at least 95 percent of a pass interval has passed. With
    // a 1000 ms interval, reads 950 ms apart refresh it. So every Address sensor of one pass
    // shares one read, while slight timer drift still lets the next pass refresh it.
    if (!addressesReadAtMs_ || now - *addressesReadAtMs_ >= nvsys::kPassIntervalMs - nvsys::kPassIntervalMs / 20) {
        addresses_ = ReadAddresses();
        addressesReadAtMs_ = now;
    }
    const auto found = addresses_.find(name);
    // An interface that exists but has no IPv4 or IPv6 address in the cache is reported as
    // missing.
    if (found == addresses_.end()) return TReading::Missing("The network interface \"" + name + "\" has no address");
    return TReading::OfText(found->second);
}

}  // namespace network
