// TNetwork: the network general plug-in. Counters come from
// /sys/class/net/<interface>/statistics (read once per pass), rates from the
// change between two passes, addresses from the kernel's interface list.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <nvsysread/SystemPlugIn.h>

namespace network {

class TNetwork final : public nvsys::TSystemPlugIn {
public:
    TNetwork();
    std::string DefaultValue(int32_t sensor, const nvsys::TParamSpec& param) override;

protected:
    nvsys::TReading Read(int32_t sensor, const nvsys::TParams& params) override;
    std::string PickList(int32_t sensor, std::string_view param) override;
    void Started() override { addressesReadAtMs_.reset(); }

private:
    struct TCounter {
        uint64_t Value = 0;
        uint64_t ReadAtMs = 0;
    };
    // The interfaces of this machine, sorted; null when /sys/class/net is missing.
    const std::vector<std::string>* Interfaces();
    bool IsLoopback(const std::string& name);
    std::optional<TCounter> ReadCounter(const std::string& name, const char* counter);
    nvsys::TReading ReadTraffic(int32_t sensor, const std::string& name, const nvsys::TParams& params);
    nvsys::TReading ReadTotal(int32_t sensor, const nvsys::TParams& params);
    nvsys::TReading ReadLink(const std::string& name);
    nvsys::TReading ReadAddress(const std::string& name);

    std::string path_;  // reused for source paths
    std::map<std::string, std::string> addresses_;  // interface -> its address, per pass
    std::optional<uint64_t> addressesReadAtMs_;
};

}  // namespace network
