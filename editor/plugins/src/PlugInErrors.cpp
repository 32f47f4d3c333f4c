/*
 * Turns COM result codes into readable error text and exceptions. ComErrorWords maps known codes
 * to phrases, and ComErrorText appends the hexadecimal code. RaiseComError adds the class
 * identifier, plus the loader's reason when the DLL could not be loaded, and throws EComError.
 * StringToGUID throws the same exception type for an unparsable class string.
 */
#include "nvplugins/PlugInErrors.h"

#include <cstdio>

#include <nvplatform/ComPtr.hpp>

namespace nv {

namespace {

const char* ComErrorWords(HRESULT code) {
    switch (code) {
        case REGDB_E_CLASSNOTREG: return "Class not registered";
        case REGDB_E_READREGDB: return "Could not read the registry";
        case E_NOINTERFACE: return "Interface not supported";
        case CLASS_E_CLASSNOTAVAILABLE: return "ClassFactory cannot supply requested class";
        case CLASS_E_NOAGGREGATION: return "Class does not support aggregation";
        case CO_E_DLLNOTFOUND: return "DLL could not be loaded";
        case CO_E_ERRORINDLL: return "Error in the DLL";
        case CO_E_CLASSSTRING_HR: return "Invalid class string";
        case E_OUTOFMEMORY: return "Out of memory";
        case E_POINTER: return "Invalid pointer";
        case E_INVALIDARG: return "The parameter is incorrect";
        case E_NOTIMPL: return "Not implemented";
        case E_UNEXPECTED: return "Unexpected failure";
        case E_FAIL: return "Unspecified error";
        // Codes not listed are split by the FAILED macro into an unknown failure or no failure.
        default: return FAILED(code) ? "The call failed with a code this editor does not know" : "No failure";
    }
}

}  // namespace

std::string ComErrorText(HRESULT code) {
    char buffer[16];
    // Casting to unsigned prints a failure code as eight hex digits, for example E_FAIL as
    // 0x80004005. The 16-byte buffer holds those eleven characters with the terminator.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(code));
    return std::string(ComErrorWords(code)) + " (" + buffer + ")";
}

void RaiseComError(HRESULT code, const GUID& clsid) {
    std::string text = ComErrorText(code) + " for the class " + guidToString(clsid);
    if (code == CO_E_DLLNOTFOUND) {
        // The loader's own reason helps more than the bare code.
        const char* why = NvComLastLoadError();
        // The reason is appended only when the loader reports non-empty text.
        if (why && *why) text += ": " + std::string(why);
    }
    throw EComError(code, text);
}

GUID StringToGUID(const std::string& text) {
    auto guid = guidFromString(text);
    // The failing text is quoted in the message so the bad entry can be found.
    if (!guid) throw EComError(CO_E_CLASSSTRING_HR, ComErrorText(CO_E_CLASSSTRING_HR) + ": " + text);
    return *guid;
}

}  // namespace nv
