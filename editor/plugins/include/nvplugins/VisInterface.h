// A visual plug-in object reached through the newest interface version it
// accepts (4, 3, 2, 1), or none (version 0): every call through version 0 fails.
#pragma once

#include <cstdint>
#include <type_traits>

#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>

namespace nv {

class TVisInterface {
public:
    TVisInterface() = default;
    explicit TVisInterface(ComPtr<INV2VisPlug> v1) : FVersion(v1 ? 1 : 0), FV1(std::move(v1)) {}
    explicit TVisInterface(ComPtr<INV2VisPlug2> v2) : FVersion(v2 ? 2 : 0), FV2(std::move(v2)) {}
    explicit TVisInterface(ComPtr<INV2VisPlug3> v3) : FVersion(v3 ? 3 : 0), FV3(std::move(v3)) {}
    explicit TVisInterface(ComPtr<INV2VisPlug4> v4) : FVersion(v4 ? 4 : 0), FV4(std::move(v4)) {}

    // Creates objects of class clsid, a new one per attempt, and casts to
    // version 4, 3, 2, 1; only a refused cast moves on. EComError when an
    // object cannot be created; version 0 when every cast is refused.
    static TVisInterface Negotiate(const GUID& clsid);

    uint8_t Version() const { return FVersion; }
    INV2VisPlug* V1() const { return FV1.get(); }
    INV2VisPlug2* V2() const { return FV2.get(); }
    INV2VisPlug3* V3() const { return FV3.get(); }
    INV2VisPlug4* V4() const { return FV4.get(); }
    void Release() { *this = TVisInterface(); }

    // Calls `call` with the interface in use (a generic lambda taking auto&);
    // E_FAIL for version 0 and for an exception thrown inside the plug-in.
    template <typename Call>
    HRESULT Invoke(Call&& call) const noexcept {
        try {
            switch (FVersion) {
                case 1: return call(*FV1.get());
                case 2: return call(*FV2.get());
                case 3: return call(*FV3.get());
                case 4: return call(*FV4.get());
                default: return E_FAIL;
            }
        } catch (...) {
            return E_FAIL;
        }
    }

private:
    uint8_t FVersion = 0;
    ComPtr<INV2VisPlug> FV1;
    ComPtr<INV2VisPlug2> FV2;
    ComPtr<INV2VisPlug3> FV3;
    ComPtr<INV2VisPlug4> FV4;
};

// True for the interface types that have NotifyOnEvent (versions 3 and 4).
template <typename I>
inline constexpr bool HasNotifyOnEvent =
    std::is_same_v<std::decay_t<I>, INV2VisPlug3> || std::is_same_v<std::decay_t<I>, INV2VisPlug4>;
// True for version 4, whose Paint and SetResult hand back host commands.
template <typename I>
inline constexpr bool IsVisPlug4 = std::is_same_v<std::decay_t<I>, INV2VisPlug4>;

}  // namespace nv
