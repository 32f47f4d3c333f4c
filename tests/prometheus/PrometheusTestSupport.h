// The Prometheus plug-in created by class identifier from a test registry,
// and polling until its network thread has brought an answer.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>

#include "CpuInfoTestSupport.h"
#include "ServerModule.h"

namespace nvtest {

inline constexpr GUID kPrometheusClsid{0xE5A5EBC0, 0xE48D, 0x44FB, {0xBE, 0xE1, 0xAC, 0xA3, 0x11, 0xD5, 0x42, 0xB9}};
inline constexpr const char* kPrometheusFile = "NV2Gen_Prometheus.so";

enum PrometheusSensor : int32_t { kValueSensor = 0, kLabelSensor = 1, kSeriesSensor = 2, kUpSensor = 3 };

inline bool IsNotAvailable(const PollAnswer& answer) {
    return answer.hr == S_OK && answer.kind == 1 && answer.strValue == "n/a";
}

// Polls every few milliseconds until done(answer) or the limit; answers the
// last poll. The limit only matters when the test fails.
template <typename Done>
PollAnswer PollUntil(INV2GenPlug* plug, int32_t index, const std::string& params, Done done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    PollAnswer answer = Poll(plug, index, params.c_str());
    while (!done(answer) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        answer = Poll(plug, index, params.c_str());
    }
    return answer;
}

// The first answer that is not "waiting for the first answer".
inline PollAnswer FirstAnswer(INV2GenPlug* plug, int32_t index, const std::string& params) {
    return PollUntil(plug, index, params, [&](const PollAnswer& answer) {
        if (index == kUpSensor ? answer.numValue != 0 : !IsNotAvailable(answer)) return true;
        return LastErrorOf(plug).find("waiting for the first answer") == std::string::npos;
    });
}

// Whether the library's network thread runs in this process.
bool NetworkThreadRunning();

// Points XDG_CONFIG_HOME at `folder` while it lives (the plug-in reads it
// when its first object starts) and makes the credentials folder in it.
class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const std::filesystem::path& folder);
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;
    // Writes the credentials file `name` with `text` and the file mode.
    std::string WriteCredentials(const std::string& name, const std::string& text, unsigned mode) const;

private:
    std::filesystem::path folder_;
    std::string previous_;
    bool hadPrevious_ = false;
};

class PrometheusTest : public testing::Test {
protected:
    nv::ComPtr<INV2GenPlug> Create() {
        HRESULT hr = E_FAIL;
        auto plug = nv::createInstance<INV2GenPlug>(kPrometheusClsid, &hr);
        EXPECT_EQ(hr, S_OK);
        return plug;
    }
    nv::ComPtr<INV2GenPlug> CreateStarted() {
        auto plug = Create();
        if (plug) {
            EXPECT_EQ(plug->Init(), S_OK);
        }
        return plug;
    }

    RegisteredServer server{kPrometheusFile};
};

}  // namespace nvtest
