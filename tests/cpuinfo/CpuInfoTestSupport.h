// A CPU plug-in object created by class identifier from a test registry, a
// manual timer clock, and the answers of its calls as plain values.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>

#include "ManualClock.h"
#include "ServerModule.h"

namespace nvtest {

// What a poll wrote; fields the plug-in left alone keep these marks.
struct PollAnswer {
    HRESULT hr = E_UNEXPECTED;
    std::string name = "(untouched)";
    uint8_t kind = 0xEE;
    std::string strValue = "(untouched)";
    double numValue = -12345.0;
};

inline PollAnswer Poll(INV2GenPlug* plug, int32_t index, const char* params = "") {
    PollAnswer answer;
    const char* name = "(untouched)";
    const char* strValue = "(untouched)";
    answer.hr = plug->Poll(index, params, &name, &answer.kind, &strValue, &answer.numValue);
    answer.name = name ? name : "(null)";
    answer.strValue = strValue ? strValue : "(null)";
    return answer;
}

inline std::string LastErrorOf(INV2GenPlug* plug) {
    const char* message = nullptr;
    EXPECT_EQ(plug->GetLastError(&message), S_OK);
    return message ? message : "(null)";
}

class CpuInfoTest : public testing::Test {
protected:
    nv::ComPtr<INV2GenPlug> Create() {
        HRESULT hr = E_FAIL;
        auto plug = nv::createInstance<INV2GenPlug>(kCpuInfoClsid, &hr);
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
    // One second of the timer: the plug-in measures once.
    void Tick() { clock.advance(1000); }

    ManualClock clock;
    RegisteredServer server{kCpuInfoFile};
};

}  // namespace nvtest
