/*
 * Implements a reference-counted version-1 visual plug-in object that takes every interface call
 * and draws nothing. Lifecycle, drawing and configuration calls succeed. Count and version queries
 * write zero, indexed queries fail with E_FAIL, and Setup answers E_NOTIMPL.
 * MakePlaceholderVisPlug hands the object's initial reference to a ComPtr, and the last Release
 * deletes it. Text answers point into strings the object owns, so they stay valid only while it
 * lives.
 */
#include "PlaceholderVisPlug.h"

#include <atomic>

namespace nv::detail {

namespace {

class TPlaceholderVisPlug final : public INV2VisPlug {
public:
    explicit TPlaceholderVisPlug(std::string name) : name_(std::move(name)) {}

    // Only the IUnknown and INV2VisPlug identifiers resolve, both to the same pointer. Any other
    // identifier returns E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The out pointer is cleared before the identifier check, so a failed query never leaves a
        // stale pointer for the caller.
        if (riid != nv_uuidof<IUnknown>() && riid != nv_uuidof<INV2VisPlug>()) return E_NOINTERFACE;
        *object = static_cast<INV2VisPlug*>(this);
        // The returned pointer is a new reference that the caller must release.
        AddRef();
        return S_OK;
    }
    // fetch_add returns the old count, so adding one gives the new count. For example, the first
    // AddRef after creation returns 2.
    ULONG AddRef() override { return refs_.fetch_add(1) + 1; }
    ULONG Release() override {
        // fetch_sub returns the old count; from 1 it gives 0 and the object deletes itself. Only
        // the local `left` is read after the delete.
        const ULONG left = refs_.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

    // The pointer aims into name_ and is valid only while this object is alive.
    HRESULT GetName(const char** name) override { return Text(name, name_); }
    HRESULT GetVersion(uint16_t* version) override { return Zero(version); }
    HRESULT GetRequiredCoreVersion(uint16_t* version) override { return Zero(version); }
    // Always reports an empty last-error text.
    HRESULT GetLastError(const char** message) override { return Text(message, empty_); }
    HRESULT GetInfoCount(int32_t* count) override { return Zero(count); }
    // The info count is zero, so any index fails.
    HRESULT GetInfo(int32_t, const char**, const char**) override { return E_FAIL; }
    HRESULT SetDC(HDC) override { return S_OK; }
    HRESULT SetDimensions(int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT SetConfigString(const char*) override { return S_OK; }
    HRESULT Paint() override { return S_OK; }
    HRESULT SetResult(uint8_t, const char*, double) override { return S_OK; }
    HRESULT Init(HDC) override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    HRESULT Setup() override { return E_NOTIMPL; }
    HRESULT GetDefaultParamCount(int32_t* count) override { return Zero(count); }
    HRESULT GetDefaultParam(int32_t, const char**, const char**, const char**) override { return E_FAIL; }
    HRESULT GetOptionalParamCount(int32_t* count) override { return Zero(count); }
    HRESULT GetOptionalParam(int32_t, const char**, const char**, const char**) override { return E_FAIL; }

private:
    // The destructor is private so the object can only be destroyed through Release.
    ~TPlaceholderVisPlug() = default;

    static HRESULT Text(const char** out, const std::string& text) {
        if (!out) return E_POINTER;
        *out = text.c_str();
        return S_OK;
    }
    template <typename T>
    static HRESULT Zero(T* out) {
        if (!out) return E_POINTER;
        *out = 0;
        return S_OK;
    }

    // Starts at 1 for the reference handed out by MakePlaceholderVisPlug.
    std::atomic<ULONG> refs_{1};
    const std::string name_;
    const std::string empty_;
};

}  // namespace

ComPtr<INV2VisPlug> MakePlaceholderVisPlug(const std::string& name) {
    return ComPtr<INV2VisPlug>::attach(new TPlaceholderVisPlug(name));
}

}  // namespace nv::detail
