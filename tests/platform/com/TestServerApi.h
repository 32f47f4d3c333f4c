// The contract between the COM runtime tests and their test server library.
#pragma once

#include <nvplatform/com.h>

// {5E1A8F20-7C3B-4D61-9A0E-2B4C6D8E0F11}: the class the test server serves.
inline constexpr CLSID CLSID_TestServer{0x5E1A8F20, 0x7C3B, 0x4D61, {0x9A, 0x0E, 0x2B, 0x4C, 0x6D, 0x8E, 0x0F, 0x11}};
#define TEST_SERVER_CLSID_TEXT "{5E1A8F20-7C3B-4D61-9A0E-2B4C6D8E0F11}"

struct ITestPing : IUnknown {
    // Answers 42 and the number of live objects of the server.
    virtual HRESULT Ping(int32_t* answer, int32_t* liveObjects) = 0;
    // Throws inside the frame's guard; answers through GetLastError.
    virtual HRESULT ThrowInside(const char* message) = 0;
    virtual HRESULT GetLastError(const char** message) = 0;
};
NV_DECLARE_IID(ITestPing, 0x9B3C1D52, 0x1E2F, 0x4A3B, 0x8C, 0x4D, 0x5E, 0x6F, 0x70, 0x81, 0x92, 0xA3);
