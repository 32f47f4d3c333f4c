// An NMLX plug-in written the way the SDK's README tells a third party to.
#include <nv2/NV2NMLXInterface.h>
#include <nv2/PlugInFrame.h>

namespace {

// QueryInterface, AddRef and Release are not written here, so they come from ComObject; only the
// twelve NMLX methods are overridden.
class TConsumer final : public nv::frame::ComObject<INV2NMLXPlug2> {
public:
    HRESULT GetName(const char** name) override {
        // Each getter writes its out-parameter inside guard, which is handed FLastError, the text
        // that GetLastError later returns.
        return nv::frame::guard(FLastError, [&] { *name = "Consumer Tags"; });
    }
    HRESULT GetVersion(uint16_t* version) override {
        return nv::frame::guard(FLastError, [&] { *version = 1; });
    }
    HRESULT GetRequiredCoreVersion(uint16_t* version) override {
        return nv::frame::guard(FLastError, [&] { *version = 500; });
    }
    HRESULT SetParentHandle(HWND) override { return S_OK; }
    HRESULT GetLastError(const char** message) override {
        *message = FLastError.c_str();
        return S_OK;
    }
    HRESULT GetInfoCount(int32_t* count) override {
        return nv::frame::guard(FLastError, [&] { *count = 0; });
    }
    // GetInfoCount reports 0, so every index is out of bounds: the message is stored and E_FAIL is
    // returned.
    HRESULT GetInfo(int32_t, const char**, const char**) override {
        FLastError.set("Index out of bounds");
        return E_FAIL;
    }
    HRESULT Init() override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    // The reserved slots hold their places, so GetTagName stays at slot 13 of the contract.
    HRESULT ReservedSlot10() override { return E_NOTIMPL; }
    HRESULT GetTagName(const char** tag) override {
        return nv::frame::guard(FLastError, [&] { *tag = "consumer"; });
    }
    HRESULT ReservedSlot12() override { return E_NOTIMPL; }

private:
    nv::frame::LastError FLastError;
};

}  // namespace

NV_PLUGIN_SERVER(TConsumer, "{A0B1C2D3-E4F5-4607-8819-2A3B4C5D6E7F}", "Consumer", "Consumer NMLX plug-in",
                 "ConsumerPlugin");
