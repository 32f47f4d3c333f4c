/* Basic types of the platform layer: fixed-width integers under the names the
 * binary contract uses, result codes, and the 32-bit handles. C ABI. */
#ifndef NVPLATFORM_NVTYPES_H
#define NVPLATFORM_NVTYPES_H

#include <stdint.h>

#if defined(_WIN32)
#define NV_API __declspec(dllexport)
#else
#define NV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define NV_EXTERN_C extern "C"
#else
#define NV_EXTERN_C
#endif

typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int32_t BOOL;
typedef uint16_t WORD;
typedef uint8_t BYTE;

/* Handles are 32-bit numbers from handle tables, never pointers: the binary
 * contract passes them as 32-bit values. 0 is never a valid handle. */
typedef uint32_t HWND;
typedef uint32_t HDC;
typedef uint32_t HGDIOBJ;
typedef uint32_t HKEY;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define REGDB_E_READREGDB ((HRESULT)0x80040150)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9)
#define SELFREG_E_CLASS ((HRESULT)0x80040201)

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define TRUE 1
#define FALSE 0

#ifdef __cplusplus
extern "C" {
#endif
/* Version of the platform layer as major << 16 | minor; plug-ins built
 * against a newer layer can check it at run time. */
NV_API uint32_t NvPlatformVersion(void);
#ifdef __cplusplus
}
#endif

#endif
