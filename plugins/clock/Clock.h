// TClock: the clock general plug-in: local time and date in a format of the
// user's, Unix time, the time since boot (/proc/uptime) and the load
// averages (/proc/loadavg).
#pragma once

#include <nvsysread/SystemPlugIn.h>

namespace clockplug {

class TClock final : public nvsys::TSystemPlugIn {
public:
    TClock();

protected:
    nvsys::TReading Read(int32_t sensor, const nvsys::TParams& params) override;

private:
    std::optional<double> Uptime();
};

}  // namespace clockplug
