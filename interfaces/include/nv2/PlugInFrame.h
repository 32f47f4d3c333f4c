// The plug-in library frame: everything generic an in-process plug-in server
// needs, header-only.
//
// Usage, in one source file of the plug-in library:
//
//     #include <nv2/PlugInFrame.h>
//     #include <nv2/NV2VISInterface.h>
//
//     // Lists the interfaces in the order QueryInterface answers them;
//     // IUnknown is answered by the first one.
//     class TGraph final : public nv::frame::ComObject<INV2VisEditorSupport, INV2AutoUpdate, INV2VisPlug> {
//     public:
//         HRESULT GetName(const char** name) override {
//             return nv::frame::guard(FLastError, [&] { *name = "Graph"; });
//         }
//         ...  // every method of every listed interface
//     private:
//         nv::frame::LastError FLastError;
//     };
//
//     NV_PLUGIN_SERVER(TGraph, "{06F41C22-D432-4328-9999-E224502C30A4}",
//                      "Graph", "Graph Plugin For NV2", "NV2Vis_Graph");
//
// NV_PLUGIN_SERVER must appear exactly once per library (outside any
// namespace). It defines the exports DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer, DllUnregisterServer and NvGetServerClassId. The class
// text is checked at compile time. The library's class needs a default
// constructor; each creation request makes a new object.
//
// Rules the frame keeps for you, and the ones you keep yourself:
// - Reference counts are atomic; an object deletes itself at its last Release.
// - DllCanUnloadNow answers S_OK only when no object is alive, no LockServer
//   lock is held and nobody holds the class factory.
// - No exception may leave a method: wrap each body in nv::frame::guard, which
//   answers E_FAIL for any exception (the host counts only E_FAIL as failure
//   for most calls) and, given a LastError, keeps the message for GetLastError.
// - Out texts must stay valid until the next call into the same object: point
//   them at constants or at members of the object.
// - Build the library with hidden visibility (CMake: CXX_VISIBILITY_PRESET
//   hidden) so only the exports are public.
// - Registration (DllRegisterServer) writes under HKEY_CLASSES_ROOT:
//   CLSID\{clsid} = description; CLSID\{clsid}\InprocServer32 = full path of
//   the library, ThreadingModel = Apartment; CLSID\{clsid}\ProgID and the key
//   <library>.<class> with its CLSID subkey. NV_PLUGIN_SERVER_EX adds hooks
//   that run after registering and before unregistering.
#pragma once

#include <atomic>
#include <exception>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nvplatform/ComPtr.hpp>
#include <nvplatform/com.h>

#include "frame/GuidLiteral.h"
#include "frame/ServerRegistration.h"
#include "frame/Guard.h"

#pragma GCC visibility push(hidden)

namespace nv::frame {

// Live objects, factory references and LockServer locks of this library.
struct ServerState {
    std::atomic<long> objects{0};
    std::atomic<long> locks{0};
    std::atomic<long> factoryRefs{0};
};

// Defined once per library by NV_PLUGIN_SERVER.
ServerState& serverState() noexcept;
const ServerIdentity& serverIdentity() noexcept;
IClassFactory& serverFactory() noexcept;
HRESULT createServerObject(REFIID riid, void** object) noexcept;

// Base of a plug-in class implementing Interfaces... on one object with one
// atomic reference count. Created with a count of 1 (for the creator).
template <typename... Interfaces>
class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "a plug-in class implements at least one interface");
    static_assert((std::is_base_of_v<IUnknown, Interfaces> && ...), "every interface derives from IUnknown");

public:
    ComObject() noexcept { serverState().objects.fetch_add(1); }
    virtual ~ComObject() { serverState().objects.fetch_sub(1); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid == nv_uuidof<IUnknown>()) {
            *object = identity();
        } else {
            // In listed order; the first match answers.
            (void)((riid == nv_uuidof<Interfaces>() ? (*object = static_cast<Interfaces*>(this), true) : false) ||
                   ...);
        }
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return refs_.fetch_add(1) + 1; }
    ULONG Release() override {
        ULONG left = refs_.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

    // The object's IUnknown: the same pointer for every interface it is reached by.
    IUnknown* identity() noexcept { return static_cast<IUnknown*>(static_cast<First*>(this)); }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    std::atomic<ULONG> refs_{1};
};

// Makes a new object of T and answers riid of it; the creator's reference is
// dropped, so a refused interface frees the object again.
template <typename T>
HRESULT createObject(REFIID riid, void** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    T* created = nullptr;
    try {
        created = new T();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    HRESULT hr = created->QueryInterface(riid, object);
    created->Release();
    return hr;
}

// The one class factory of a library. Its storage is static; holding a
// reference keeps the library loaded.
class ClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid != nv_uuidof<IUnknown>() && riid != nv_uuidof<IClassFactory>()) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(serverState().factoryRefs.fetch_add(1) + 1); }
    ULONG Release() override {
        long left = serverState().factoryRefs.fetch_sub(1) - 1;
        return left > 0 ? static_cast<ULONG>(left) : 0;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return createServerObject(riid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        auto& locks = serverState().locks;
        if (lock) {
            locks.fetch_add(1);
        } else {
            // An unbalanced unlock must not make the library look unloadable early.
            long held = locks.load();
            while (held > 0 && !locks.compare_exchange_weak(held, held - 1)) {
            }
        }
        return S_OK;
    }
};

// Bodies of the exports, used by NV_PLUGIN_SERVER.
inline HRESULT getClassObject(const CLSID* clsid, const IID* riid, void** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!clsid || !riid) return E_INVALIDARG;
    if (*clsid != serverIdentity().clsid) return CLASS_E_CLASSNOTAVAILABLE;
    return serverFactory().QueryInterface(*riid, object);
}

inline HRESULT canUnloadNow() noexcept {
    const ServerState& s = serverState();
    return s.objects.load() == 0 && s.locks.load() == 0 && s.factoryRefs.load() == 0 ? S_OK : S_FALSE;
}

// Path of the library this frame is compiled into.
inline std::string thisLibraryPath() {
    return libraryPathOf(reinterpret_cast<const void*>(&serverState));
}

using ServerHook = HRESULT (*)();

inline HRESULT registerThisServer(ServerHook afterRegister) noexcept {
    HRESULT hr;
    try {
        hr = registerServer(serverIdentity(), thisLibraryPath());
    } catch (...) {
        hr = SELFREG_E_CLASS;
    }
    if (SUCCEEDED(hr) && afterRegister) hr = guard([&] { return afterRegister(); });
    return hr;
}

inline HRESULT unregisterThisServer(ServerHook beforeUnregister) noexcept {
    HRESULT hookResult = S_OK;
    if (beforeUnregister) hookResult = guard([&] { return beforeUnregister(); });
    HRESULT hr = unregisterServer(serverIdentity());
    return FAILED(hr) ? hr : hookResult;
}

}  // namespace nv::frame

#pragma GCC visibility pop

// Declares the library's one class and defines the server exports. Hooks are
// `HRESULT hook()` functions or nullptr.
#define NV_PLUGIN_SERVER_EX(ClassType, clsidText, classNameText, descriptionText, libraryNameText,   \
                            afterRegisterHook, beforeUnregisterHook)                                 \
    namespace nv::frame {                                                                           \
    __attribute__((visibility("hidden"))) ServerState& serverState() noexcept {                       \
        static ServerState state;                                                                    \
        return state;                                                                                \
    }                                                                                                \
    __attribute__((visibility("hidden"))) const ServerIdentity& serverIdentity() noexcept {           \
        static constexpr ServerIdentity identity{::nv::frame::guidLiteral(clsidText), classNameText,  \
                                                 descriptionText, libraryNameText};                  \
        return identity;                                                                             \
    }                                                                                                \
    __attribute__((visibility("hidden"))) IClassFactory& serverFactory() noexcept {                   \
        static ClassFactory factory;                                                                 \
        return factory;                                                                              \
    }                                                                                                \
    __attribute__((visibility("hidden"))) HRESULT createServerObject(REFIID riid, void** object) noexcept { \
        return createObject<ClassType>(riid, object);                                                \
    }                                                                                                \
    }                                                                                                \
    extern "C" NV_API HRESULT DllGetClassObject(const CLSID* clsid, const IID* riid, void** object) { \
        return ::nv::frame::getClassObject(clsid, riid, object);                                     \
    }                                                                                                \
    extern "C" NV_API HRESULT DllCanUnloadNow(void) { return ::nv::frame::canUnloadNow(); }          \
    extern "C" NV_API HRESULT DllRegisterServer(void) {                                              \
        return ::nv::frame::registerThisServer(afterRegisterHook);                                   \
    }                                                                                                \
    extern "C" NV_API HRESULT DllUnregisterServer(void) {                                            \
        return ::nv::frame::unregisterThisServer(beforeUnregisterHook);                              \
    }                                                                                                \
    extern "C" NV_API HRESULT NvGetServerClassId(CLSID* clsid) {                                     \
        if (!clsid) return E_POINTER;                                                                \
        *clsid = ::nv::frame::serverIdentity().clsid;                                                \
        return S_OK;                                                                                 \
    }                                                                                                \
    static_assert(true, "")

#define NV_PLUGIN_SERVER(ClassType, clsidText, classNameText, descriptionText, libraryNameText) \
    NV_PLUGIN_SERVER_EX(ClassType, clsidText, classNameText, descriptionText, libraryNameText, nullptr, nullptr)
