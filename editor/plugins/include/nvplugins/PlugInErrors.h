// Errors of the platform layer as the plug-in hosts raise them. Failures of
// plug-in calls themselves are nv::EDllError (nv2/NV2PlugInTypes.h).
#pragma once

#include <string>

#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/com.h>

namespace nv {

// A COM call of the platform failed (class not registered, library not
// loadable, interface not supported, a malformed class identifier).
class EComError : public Exception {
public:
    EComError(HRESULT code, const std::string& message) : Exception(message), FCode(code) {}
    const char* kindName() const noexcept override { return "EComError"; }
    HRESULT Code() const { return FCode; }

private:
    HRESULT FCode;
};

// A registry value could not be read as the host needs it.
class ERegistryError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "ERegistryError"; }
};

// Some plug-ins of a list could not be loaded; the message names each of
// them with its reason. The others of the list are loaded.
class EPlugInLoadError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EPlugInLoadError"; }
};

// HRESULT returned by the GUID conversion for text that is no class identifier.
inline constexpr HRESULT CO_E_CLASSSTRING_HR = static_cast<HRESULT>(0x800401F3);

// The user-facing text of a COM failure code: what failed in words, then the
// code, e.g. "Class not registered (0x80040154)".
std::string ComErrorText(HRESULT code);

// Raises EComError for a failed creation of clsid.
[[noreturn]] void RaiseComError(HRESULT code, const GUID& clsid);

// The class identifier in text; EComError "Invalid class string" when it is none.
GUID StringToGUID(const std::string& text);

}  // namespace nv
