// An in-process general plug-in for the variable manager tests: counts its
// polls, answers the poll count as the value, fails on demand; the kind and
// texts of a sensor can be set.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplugins/NV2GenPlugTypes.h>

namespace polltest {

// A test double that the variable manager tests drive through its public fields: they read the
// poll and terminate counts, turn on failure, and set per-index answers.
class FakeGenPlug final : public INV2GenPlug {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        // Only IUnknown and INV2GenPlug are answered, both with the same pointer and a new
        // reference. Any other interface gets nullptr and E_NOINTERFACE.
        if (riid == nv_uuidof<IUnknown>() || riid == nv_uuidof<INV2GenPlug>()) {
            *object = static_cast<INV2GenPlug*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        ULONG left = --refs;
        // The object deletes itself when the count reaches zero. Because refs starts at 1, the
        // creator holds the first reference.
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetName(const char** name) override {
        *name = "Fake";
        return S_OK;
    }
    HRESULT GetVersion(uint16_t* v) override {
        *v = 1;
        return S_OK;
    }
    HRESULT GetRequiredCoreVersion(uint16_t* v) override {
        *v = 400;
        return S_OK;
    }
    HRESULT SetParentHandle(HWND) override { return S_OK; }
    HRESULT GetLastError(const char** m) override {
        *m = "No error";
        return S_OK;
    }
    HRESULT GetInfoCount(int32_t* c) override {
        *c = 0;
        return S_OK;
    }
    HRESULT GetInfo(int32_t, const char**, const char**) override { return E_FAIL; }
    HRESULT GetSensorCount(int32_t* c) override {
        *c = 1;
        return S_OK;
    }
    HRESULT GetSensor(int32_t, const char** name, uint8_t* kind) override {
        *name = "Counter";
        *kind = 0;
        return S_OK;
    }
    HRESULT Poll(int32_t index, const char* params, const char** name, uint8_t* kind, const char** str,
                 double* num) override {
        // The count, index and params are recorded before the failure check, so failing polls are
        // counted too.
        ++polls;
        lastIndex = index;
        // Null params are stored as an empty string.
        lastParams = params ? params : "";
        if (fail) return E_FAIL;
        auto answer = answers.find(index);
        *name = answer == answers.end() ? "Counter" : answer->second.name.c_str();
        *kind = answer == answers.end() ? 0 : answer->second.kind;
        *str = answer == answers.end() ? "" : answer->second.str.c_str();
        *num = polls;
        return S_OK;
    }
    HRESULT Init() override { return S_OK; }
    HRESULT Terminate() override {
        ++terminates;
        return S_OK;
    }
    HRESULT Setup() override { return E_NOTIMPL; }
    HRESULT GetDefaultParamCount(int32_t, int32_t* c) override {
        *c = 0;
        return S_OK;
    }
    HRESULT GetDefaultParam(int32_t, int32_t, const char**, const char**, const char**) override { return E_FAIL; }
    HRESULT GetOptionalParamCount(int32_t, int32_t* c) override {
        *c = 0;
        return S_OK;
    }
    HRESULT GetOptionalParam(int32_t, int32_t, const char**, const char**, const char**) override { return E_FAIL; }

    std::atomic<ULONG> refs{1};
    // Unlike refs, the counters and the flag are plain fields without atomic access.
    int polls = 0;
    int terminates = 0;
    bool fail = false;
    int32_t lastIndex = -1;
    std::string lastParams;
    struct Answer {
        uint8_t kind;
        std::string name;
        std::string str;
    };
    std::map<int32_t, Answer> answers;  // by sensor index; others answer "Counter"
};

inline const GUID kFakeClsid{0x0F0F0001, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

// Loads a new fake into `list` and answers it (the caller shares a reference).
inline nv::ComPtr<FakeGenPlug> LoadFake(nv::TGenPlugInList& list, const GUID& clsid = kFakeClsid) {
    // attach takes over the starting reference of 1, which the returned pointer then holds.
    auto fake = nv::ComPtr<FakeGenPlug>::attach(new FakeGenPlug);
    list.Add(std::make_unique<nv::TGenPlugIn>(clsid, nv::ComPtr<IUnknown>::share(fake.get()), 0));
    return fake;
}

}  // namespace polltest
