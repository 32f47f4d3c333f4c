#include "PluginInstaller.h"

#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include <nv2/NV2GenInterface.h>
#include <nv2/NV2NMLXInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/Registry.hpp>

#include "PluginList.h"
#include "ServerLibrary.h"

namespace nv::tools {

namespace {

constexpr const char* kTool = "nvplugin";
// The range of required core versions the editor accepts.
constexpr uint32_t kLowestAcceptedCore = 300;
constexpr uint32_t kCoreVersion = 850;

std::string canonicalPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string serverPathOf(const std::string& clsid) {
    RegistryKey key = RegistryKey::open(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32");
    return key ? key.readString("").value_or("") : std::string();
}

// Every HKCR CLSID entry whose InprocServer32 names the file at path.
std::vector<std::string> classesRegisteredFor(const std::string& libraryPath) {
    std::vector<std::string> found;
    const std::string wanted = canonicalPath(libraryPath);
    RegistryKey classes = RegistryKey::open(HKEY_CLASSES_ROOT, "CLSID");
    if (!classes) return found;
    for (const std::string& name : classes.subKeyNames()) {
        std::string path = serverPathOf(name);
        if (!path.empty() && canonicalPath(path) == wanted) found.push_back(name);
    }
    return found;
}

// The classes a freshly registered library serves: from the frame's export,
// else every HKCR CLSID entry whose InprocServer32 names this file.
std::vector<CLSID> classesServedBy(const ServerLibrary& library) {
    if (auto fn = reinterpret_cast<NvGetServerClassIdFn>(library.symbol("NvGetServerClassId"))) {
        CLSID clsid{};
        HRESULT hr = E_FAIL;
        try {
            hr = fn(&clsid);
        } catch (...) {
            hr = E_UNEXPECTED;  // plug-in code throwing is its failure; the registry tells instead
        }
        if (SUCCEEDED(hr)) return {clsid};
    }
    std::vector<CLSID> found;
    for (const std::string& name : classesRegisteredFor(library.path()))
        if (auto clsid = guidFromString(name)) found.push_back(*clsid);
    return found;
}

struct Description {
    PluginKind kind = PluginKind::General;
    std::string interfaceName;
    std::string name;
    uint16_t requiredCoreVersion = 0;
};

// Asks a plug-in object its name and required core version through its main
// interface I; a message in *error on failure.
template <typename I>
bool describe(const ComPtr<I>& plugin, Description& d, std::string& error) {
    auto lastError = [&]() -> std::string {
        const char* text = nullptr;
        if (SUCCEEDED(plugin->GetLastError(&text)) && text) return text;
        return "Could not retrieve last error message";
    };
    const char* name = nullptr;
    HRESULT hr = plugin->GetName(&name);
    if (FAILED(hr)) {
        error = "GetName failed: " + describeResult(hr) + " [" + lastError() + "]";
        return false;
    }
    if (!name) {
        error = "the plug-in gave no name: GetName answered " + describeResult(hr) + " without a text";
        return false;
    }
    d.name = name;  // copied at once: the text belongs to the plug-in
    if (d.name.empty()) {
        error = "the plug-in answered an empty name";
        return false;
    }
    uint16_t required = 0;
    hr = plugin->GetRequiredCoreVersion(&required);
    if (FAILED(hr)) {
        error = "GetRequiredCoreVersion failed: " + describeResult(hr) + " [" + lastError() + "]";
        return false;
    }
    d.requiredCoreVersion = required;
    return true;
}

// Finds the object's main interface (general; visual 4 to 1; NMLX 2 to 1)
// and describes the plug-in through it.
bool describeObject(const ComPtr<IUnknown>& object, Description& d, std::string& error) {
    if (auto gen = object.as<INV2GenPlug>()) {
        d.kind = PluginKind::General;
        d.interfaceName = "INV2GenPlug";
        return describe(gen, d, error);
    }
    auto visual = [&](auto plugin, const char* interfaceName) {
        d.kind = PluginKind::Visual;
        d.interfaceName = interfaceName;
        bool ok = describe(plugin, d, error);
        plugin->Terminate();  // the describing object of a visual plug-in ends with Terminate
        return ok;
    };
    if (auto v4 = object.as<INV2VisPlug4>()) return visual(v4, "INV2VisPlug4");
    if (auto v3 = object.as<INV2VisPlug3>()) return visual(v3, "INV2VisPlug3");
    if (auto v2 = object.as<INV2VisPlug2>()) return visual(v2, "INV2VisPlug2");
    if (auto v1 = object.as<INV2VisPlug>()) return visual(v1, "INV2VisPlug");
    if (auto n2 = object.as<INV2NMLXPlug2>()) {
        d.kind = PluginKind::NMLX;
        d.interfaceName = "INV2NMLXPlug2";
        return describe(n2, d, error);
    }
    if (auto n1 = object.as<INV2NMLXPlug>()) {
        d.kind = PluginKind::NMLX;
        d.interfaceName = "INV2NMLXPlug";
        return describe(n1, d, error);
    }
    error = "the object implements no plug-in interface (general, visual or NMLX)";
    return false;
}

// Creates and describes the class; a message in *error on failure.
bool describeClass(const CLSID& clsid, Description& d, std::string& error) {
    HRESULT hr = E_FAIL;
    auto object = createInstance<IUnknown>(clsid, &hr);
    if (!object) {
        error = "cannot create the object: " + describeResult(hr);
        if (const char* why = NvComLastLoadError(); why && *why) error += std::string(": ") + why;
        return false;
    }
    try {
        return describeObject(object, d, error);
    } catch (const std::exception& e) {
        error = std::string("the plug-in threw an exception: ") + e.what();
    } catch (...) {
        error = "the plug-in threw an exception";
    }
    return false;
}

// Whether another installed plug-in is served by the library at path.
bool libraryServesAnotherPlugin(const std::string& path, const std::string& clsid) {
    const std::string wanted = canonicalPath(path);
    for (const PluginEntry& e : readPluginList()) {
        if (sameText(e.clsid, clsid)) continue;
        std::string other = serverPathOf(e.clsid);
        if (!other.empty() && canonicalPath(other) == wanted) return true;
    }
    return false;
}

// Deletes HKCR\CLSID\{clsid} and the ProgID that names this class.
void removeClassEntries(const std::string& clsid) {
    RegistryKey progIdKey = RegistryKey::open(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\ProgID");
    std::string progId = progIdKey ? progIdKey.readString("").value_or("") : std::string();
    progIdKey.close();
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str());
    if (!progId.empty()) {
        RegistryKey owner = RegistryKey::open(HKEY_CLASSES_ROOT, progId + "\\CLSID");
        std::string ownerClsid = owner ? owner.readString("").value_or("") : std::string();
        owner.close();
        if (sameText(ownerClsid, clsid)) RegDeleteTreeA(HKEY_CLASSES_ROOT, progId.c_str());
    }
}

// Takes the class registration of a removed plug-in out of HKCR: through the
// library's own DllUnregisterServer when it still loads and serves no other
// installed plug-in, else only this class's entries by hand.
void unregisterClass(const std::string& clsid) {
    const std::string path = serverPathOf(clsid);
    if (!path.empty() && libraryServesAnotherPlugin(path, clsid)) {
        std::printf("%s: %s also serves other installed plug-ins; removing only the entries of %s\n", kTool,
                    path.c_str(), clsid.c_str());
    } else if (!path.empty()) {
        ServerLibrary library;
        HRESULT hr = S_OK;
        if (library.load(path) && library.callExport("DllUnregisterServer", &hr) && SUCCEEDED(hr)) {
            std::printf("%s: unregistered the server %s\n", kTool, path.c_str());
            return;
        }
        std::fprintf(stderr, "%s: warning: could not unregister through %s (%s); removing its class entries\n",
                     kTool, path.c_str(),
                     library.error().empty() ? "DllUnregisterServer missing or failed" : library.error().c_str());
    }
    removeClassEntries(clsid);
}

// Takes back the classes that a failed install registered: the library's own
// DllUnregisterServer when it had registered nothing before, then by hand
// whatever entries of this file it added and left. Classes registered before
// the install stay.
void rollBackRegistration(const std::string& path, const std::vector<std::string>& before) {
    auto wasThere = [&](const std::string& clsid) {
        for (const std::string& b : before)
            if (sameText(b, clsid)) return true;
        return false;
    };
    CoFreeUnusedLibraries();
    if (before.empty()) runServerRegistration(kTool, path, true, true);
    for (const std::string& clsid : classesRegisteredFor(path))
        if (!wasThere(clsid)) removeClassEntries(clsid);
}

}  // namespace

int installPlugin(const std::string& libraryPath) {
    const std::string path = absolutePath(libraryPath);
    const std::vector<std::string> before = classesRegisteredFor(path);
    int rc = runServerRegistration(kTool, path, false, true);
    if (rc == kExitCallFailed) rollBackRegistration(path, before);  // it may have registered part
    if (rc != kExitOk) return rc;

    std::vector<PluginEntry> entries;
    {
        ServerLibrary library;  // held so the class lookup can ask the library itself
        if (!library.load(path)) {
            std::fprintf(stderr, "%s: cannot load %s: %s\n", kTool, path.c_str(), library.error().c_str());
            rollBackRegistration(path, before);
            return kExitCannotLoad;
        }
        const std::vector<CLSID> classes = classesServedBy(library);
        if (classes.empty()) {
            std::fprintf(stderr, "%s: %s registered no class under HKEY_CLASSES_ROOT\\CLSID with its own path\n",
                         kTool, path.c_str());
            return kExitNotAPlugin;
        }
        for (const CLSID& clsid : classes) {
            Description d;
            std::string error;
            if (!describeClass(clsid, d, error)) {
                std::fprintf(stderr, "%s: %s, class %s: %s\n", kTool, path.c_str(), guidToString(clsid).c_str(),
                             error.c_str());
                rollBackRegistration(path, before);  // leave nothing half installed
                return kExitNotAPlugin;
            }
            entries.push_back({d.kind, guidToString(clsid), d.name, d.requiredCoreVersion});
        }
    }
    CoFreeUnusedLibraries();

    // The list is written and saved whole before anything is reported as
    // installed; a list that cannot be saved takes the install back.
    for (size_t i = 0; i < entries.size(); ++i) {
        const PluginEntry& e = entries[i];
        if (writePluginEntry(e)) continue;
        std::fprintf(stderr,
                     "%s: cannot save HKEY_CURRENT_USER%s\\%s: the plug-in list could not be written (see the "
                     "registry file named above); nothing was installed\n",
                     kTool, kindKeyPath(e.kind).c_str(), e.clsid.c_str());
        for (size_t k = 0; k < i; ++k) deletePluginEntry(entries[k].kind, entries[k].clsid);
        rollBackRegistration(path, before);
        return kExitRegistry;
    }
    for (const PluginEntry& e : entries) {
        std::printf("%s: installed %s plug-in \"%s\" %s (requires core version %u)\n", kTool, kindName(e.kind),
                    e.name.c_str(), e.clsid.c_str(), static_cast<unsigned>(*e.requiredCoreVersion));
        if (*e.requiredCoreVersion < kLowestAcceptedCore || *e.requiredCoreVersion > kCoreVersion)
            std::fprintf(stderr,
                         "%s: warning: the editor loads plug-ins that require core version %u to %u; \"%s\" will "
                         "not be loaded\n",
                         kTool, static_cast<unsigned>(kLowestAcceptedCore), static_cast<unsigned>(kCoreVersion),
                         e.name.c_str());
    }
    return kExitOk;
}

int removePlugin(const std::string& target) {
    const std::optional<GUID> clsid = guidFromString(target);
    std::vector<PluginEntry> matches;
    for (const PluginEntry& e : readPluginList()) {
        bool match = clsid ? sameText(e.clsid, guidToString(*clsid)) : sameText(e.name, target);
        if (match) matches.push_back(e);
    }
    if (matches.empty()) {
        std::fprintf(stderr, "%s: no installed plug-in has the %s \"%s\"\n", kTool, clsid ? "class id" : "name",
                     target.c_str());
        return kExitNotFound;
    }
    int rc = kExitOk;
    for (const PluginEntry& e : matches) {
        if (!deletePluginEntry(e.kind, e.clsid)) {
            std::fprintf(stderr, "%s: cannot delete HKEY_CURRENT_USER%s\\%s\n", kTool, kindKeyPath(e.kind).c_str(),
                         e.clsid.c_str());
            rc = kExitRegistry;
            continue;
        }
        std::printf("%s: removed %s plug-in \"%s\" %s\n", kTool, kindName(e.kind), e.name.c_str(), e.clsid.c_str());
        unregisterClass(e.clsid);
    }
    return rc;
}

int listPlugins() {
    const std::vector<PluginEntry> entries = readPluginList();
    if (entries.empty()) std::fprintf(stderr, "%s: no plug-ins are installed\n", kTool);
    for (const PluginEntry& e : entries) {
        std::string required = e.requiredCoreVersion ? std::to_string(*e.requiredCoreVersion & 0xFFFF) : "?";
        std::printf("%s\t%s\t%s\t%s\n", kindName(e.kind), e.clsid.c_str(), e.name.c_str(), required.c_str());
    }
    return kExitOk;
}

}  // namespace nv::tools
