/*
 * An in-memory INV2GenPlug whose every query is answered from constants: Poll always yields the
 * name Value, kind 0, an empty string and 42, and the info and parameter lists are empty. The
 * reference count is the object's only state. NewTrivialGenPlug hands out each object already
 * holding one reference, which the caller's last Release frees.
 */
#include "TrivialGenPlug.h"

#include <atomic>

namespace nvbench {

namespace {

// Answers every poll at once with a fixed number.
class TrivialGenPlug final : public INV2GenPlug {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        // Both interface IDs return the same pointer; any other ID clears the out-pointer and
        // fails.
        if (riid == nv_uuidof<IUnknown>() || riid == nv_uuidof<INV2GenPlug>()) {
            *object = static_cast<INV2GenPlug*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        // The count is copied into a local first, so the return value does not read the deleted
        // object.
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetName(const char** name) override {
        *name = "Trivial";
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
    // The info count is 0, so every index fails.
    HRESULT GetInfo(int32_t, const char**, const char**) override { return E_FAIL; }
    HRESULT GetSensorCount(int32_t* c) override {
        *c = 1;
        return S_OK;
    }
    HRESULT GetSensor(int32_t, const char** name, uint8_t* kind) override {
        *name = "Value";
        *kind = 0;
        return S_OK;
    }
    HRESULT Poll(int32_t, const char*, const char** name, uint8_t* kind, const char** str, double* num) override {
        *name = "Value";
        *kind = 0;
        *str = "";
        *num = 42.0;
        return S_OK;
    }
    HRESULT Init() override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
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

private:
    // Starts at 1 so the creator owns the first reference without an AddRef; the benches take it
    // over with ComPtr::attach.
    std::atomic<ULONG> refs_{1};
};

}  // namespace

INV2GenPlug* NewTrivialGenPlug() { return new TrivialGenPlug; }

}  // namespace nvbench
