// Server module of NV2Gen_CPUinfo: the library's one class, its identity in
// the registry, and the registration of the library's type library.
#include <string>

#include <nv2/PlugInFrame.h>
#include <nvplatform/registry.h>

#include "CPUinfo.h"

namespace {

// The type library describes the library only (no type descriptions): its
// name, identifier, version 1.0, locale 0x0409 and help text.
constexpr const char* kTypeLibId = "{BB31BA5C-9773-4337-B530-4BC6F3F0E714}";
constexpr const char* kTypeLibVersion = "1.0";
constexpr const char* kTypeLibHelp = "NV2Gen_CPUinfo Library";
constexpr const char* kTypeLibLocale = "409";

bool WriteKey(const std::string& path, const char* valueName, const std::string& value) {
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), &key, nullptr) != ERROR_SUCCESS) return false;
    const LONG set = RegSetValueExA(key, valueName, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>(value.size() + 1));
    return RegCloseKey(key) == ERROR_SUCCESS && set == ERROR_SUCCESS;
}

// TypeLib\{libid}\1.0 with the help text, the file per locale, flags and the
// help folder; the class names its type library beside InprocServer32.
HRESULT RegisterTypeLibrary() {
    const std::string path = nv::frame::thisLibraryPath();
    if (path.empty()) return SELFREG_E_CLASS;
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    const std::string base = std::string("TypeLib\\") + kTypeLibId + "\\" + kTypeLibVersion;
    const std::string classKey = "CLSID\\" + nv::frame::clsidText(nv::frame::serverIdentity().clsid);
    const bool ok = WriteKey(base, nullptr, kTypeLibHelp) &&
                    WriteKey(base + "\\" + kTypeLibLocale + "\\win32", nullptr, path) &&
                    WriteKey(base + "\\FLAGS", nullptr, "0") && WriteKey(base + "\\HELPDIR", nullptr, folder) &&
                    WriteKey(classKey + "\\TypeLib", nullptr, kTypeLibId) &&
                    WriteKey(classKey + "\\Version", nullptr, kTypeLibVersion);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterTypeLibrary() {
    const LONG r = RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string("TypeLib\\") + kTypeLibId).c_str());
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

NV_PLUGIN_SERVER_EX(cpuinfo::TNV2GEN_CPUinfo, "{BC0ED0ED-4443-4FD6-8A7C-BCA72B8A58C9}", "NV2GEN_CPUinfo",
                    "NV2 General Plugin - CPU Info", "NV2Gen_CPUinfo", RegisterTypeLibrary, UnregisterTypeLibrary);
