/* The COM runtime: GUIDs, IUnknown, IClassFactory, creation of in-process
 * servers by class identifier through HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32.
 * Every function answers an HRESULT and never throws. */
#ifndef NVPLATFORM_COM_H
#define NVPLATFORM_COM_H

#include "nvtypes.h"

#ifdef __cplusplus
#include <cstring>
#endif

typedef struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;

typedef GUID IID;
typedef GUID CLSID;

#ifdef __cplusplus
#define REFGUID const GUID&
#define REFIID const IID&
#define REFCLSID const CLSID&
inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
#else
#define REFGUID const GUID*
#define REFIID const IID*
#define REFCLSID const CLSID*
#endif

/* Length of the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" plus zero. */
#define NV_GUID_STRING_LENGTH 39

#ifdef __cplusplus

// Declares the interface identifier of an interface type, found by nv_uuidof<T>().
template <typename T> struct NvInterfaceId;
#define NV_DECLARE_IID(Interface, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
    template <> struct NvInterfaceId<Interface> {                            \
        static constexpr GUID value{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}; \
    }
template <typename T> constexpr const GUID& nv_uuidof() { return NvInterfaceId<T>::value; }

// The root of every interface. No virtual destructor and no data: the vtable
// holds exactly these three slots, then the interface's own methods.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};
NV_DECLARE_IID(IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
NV_DECLARE_IID(IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

extern "C" {
#endif

/* Writes the registry form of guid (38 chars + zero, upper-case hexadecimal)
 * into buffer; answers the number of chars written including the zero, or 0
 * when guid or buffer is NULL or the buffer is too small. */
NV_API int StringFromGUID2(const GUID* guid, char* buffer, int bufferLength);
/* Parses "{8-4-4-4-12}" hexadecimal (either case), nothing before or after.
 * E_INVALIDARG on anything else (NULL text included), E_POINTER when guid is
 * NULL; *guid is zeroed on failure. */
NV_API HRESULT CLSIDFromString(const char* text, GUID* guid);

/* Creates an object of class clsid and asks it for riid. *object is cleared
 * on entry. REGDB_E_CLASSNOTREG when the class has no InprocServer32 entry
 * (or an empty one), CO_E_DLLNOTFOUND when the library cannot be loaded (see
 * NvComLastLoadError), CO_E_ERRORINDLL when it lacks DllGetClassObject,
 * CLASS_E_CLASSNOTAVAILABLE when the library does not serve clsid,
 * E_NOINTERFACE when the object lacks riid, E_POINTER / E_INVALIDARG for NULL
 * arguments; other failures of the server are passed through. */
NV_API HRESULT CoCreateInstance(const CLSID* clsid, IUnknown* outer, DWORD context,
                                const IID* riid, void** object);
/* The class factory (or other riid) of clsid's server; the same codes as
 * CoCreateInstance. Libraries are loaded once per registered path. */
NV_API HRESULT CoGetClassObject(const CLSID* clsid, DWORD context, const IID* riid, void** object);
/* Unloads every loaded server library whose DllCanUnloadNow answers S_OK
 * (a library without that export stays loaded). */
NV_API void CoFreeUnusedLibraries(void);
/* Why the last failed load of this thread failed (the loader's message or
 * the missing export); "" when none failed. Valid until the next COM call of
 * the same thread. */
NV_API const char* NvComLastLoadError(void);
/* Initialisation is a no-op kept for callers written against the usual pairing. */
NV_API HRESULT CoInitialize(void* reserved);
NV_API void CoUninitialize(void);

#define CLSCTX_INPROC_SERVER 0x1u
#define CLSCTX_ALL 0x17u

/* Signatures of the four exports of an in-process server. */
typedef HRESULT (*NvDllGetClassObjectFn)(const CLSID* clsid, const IID* riid, void** object);
typedef HRESULT (*NvDllCanUnloadNowFn)(void);
typedef HRESULT (*NvDllRegisterServerFn)(void);
typedef HRESULT (*NvDllUnregisterServerFn)(void);
/* Export of libraries built with the plug-in frame: the CLSID the library serves. */
typedef HRESULT (*NvGetServerClassIdFn)(CLSID* clsid);

#ifdef __cplusplus
}
#endif

#endif
