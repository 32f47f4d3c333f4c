/*
 * Reads the per-kind list of certified plug-ins under HKEY_CURRENT_USER. Each subkey name is a
 * plug-in's class identifier string, its default value is the display name, and
 * RequiredCoreVersion holds the core version it needs. LoadPlugInList walks every entry, reports
 * progress, warns through the message sink about version-refused plug-ins and passes the GUID of
 * each accepted one to `add`. LoadPlugInsByName does the same only for entries whose name matches,
 * and returns whether any was added.
 */
#include "nvplugins/PlugInRegistry.h"

#include <exception>
#include <vector>

#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/Registry.hpp>

#include "nvplugins/MessageSink.h"
#include "nvplugins/PlugInErrors.h"

namespace nv {

namespace {

const char* const kRequiredCoreVersion = "RequiredCoreVersion";

// The stored integer's low 16 bits are the version; a missing value or one of
// another type is a registry error, as reading an integer value raises.
uint16_t ReadRequiredCoreVersion(const RegistryKey& key) {
    if (!key.hasValue(kRequiredCoreVersion))
        throw ERegistryError(std::string("Failed to get data for '") + kRequiredCoreVersion + "'");
    auto value = key.readDword(kRequiredCoreVersion);
    if (!value) throw ERegistryError(std::string("Invalid data type for '") + kRequiredCoreVersion + "'");
    // Only the low word is kept; for example, a stored 0x00010003 yields version 3.
    return static_cast<uint16_t>(*value & 0xFFFFu);
}

// "General PlugIn: CPU Info ({...}) was not loaded" and the reason.
std::string NotLoadedText(TPlugInKind kind, const std::string& name, const std::string& keyName,
                          const std::exception& reason) {
    std::string text = std::string(PlugInKindName(kind)) + " PlugIn: ";
    // A plug-in without a stored name is identified by its key name alone.
    text += name.empty() ? keyName : name + " (" + keyName + ")";
    return text + " was not loaded\r\n" + reason.what();
}

}  // namespace

std::string PlugInListKey(TPlugInKind kind) {
    // The path has no root key; callers open it under HKEY_CURRENT_USER.
    return std::string("\\software\\The Norvane Project\\CertifiedPlugins\\") + PlugInKindName(kind);
}

const char* PlugInKindName(TPlugInKind kind) {
    switch (kind) {
        case TPlugInKind::General: return "General";
        case TPlugInKind::Visual: return "Visual";
        case TPlugInKind::NMLX: return "NMLX";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

std::optional<std::string> VersionRefusal(TPlugInKind kind, const std::string& name, uint16_t required) {
    const char* head = nullptr;
    // A plug-in needing a newer core than this one is refused as "Core outdated", and one below
    // the oldest supported version as "PlugIn outdated". Anything in between gives no refusal.
    if (required > CoreVersion)
        head = "Core outdated\r\n";
    else if (required < OldestSupportedCoreVersion)
        head = "PlugIn outdated\r\n";
    if (!head) return std::nullopt;
    return std::string(head) + PlugInKindName(kind) + " PlugIn: " + name + "\r\nrequires: " +
           std::to_string(required) + "\r\ncurrent: " + std::to_string(CoreVersion);
}

void LoadPlugInList(TPlugInKind kind, IMessageSink* messages, const TProgressCallback& progress,
                    const std::function<void(const GUID&)>& add) {
    std::vector<std::string> subKeys;
    {
        // The list key is opened in its own block so it is closed before the entries are opened.
        RegistryKey list = RegistryKey::open(HKEY_CURRENT_USER, PlugInListKey(kind));
        // A missing list key means nothing is installed of this kind; that is not an error.
        if (!list) return;
        subKeys = list.subKeyNames();
    }
    // One plug-in that cannot be loaded must not hide the others listed after
    // it: each failure is noted by name and told once the walk is over.
    std::string failures;
    const int count = static_cast<int>(subKeys.size());
    // The index is 1-based so progress reports i-1 before an entry and i after it. For example,
    // with 3 entries the first reports (0,3) then (1,3).
    for (int i = 1; i <= count; ++i) {
        const std::string& keyName = subKeys[static_cast<size_t>(i - 1)];
        std::string name;
        try {
            uint16_t required = 0;
            {
                RegistryKey entry = RegistryKey::open(HKEY_CURRENT_USER, PlugInListKey(kind) + "\\" + keyName);
                // When the entry cannot be opened, the name stays empty and required stays 0, and
                // VersionRefusal decides on that 0.
                if (entry) {
                    name = entry.readString("").value_or("");
                    required = ReadRequiredCoreVersion(entry);
                }
            }
            // Progress is reported before the entry is checked, so the shown name is the one being
            // processed.
            if (progress) progress(name, i - 1, count);
            if (auto refusal = VersionRefusal(kind, name, required)) {
                if (messages) messages->Warning(*refusal);
            } else {
                // StringToGUID throws for a key name that is not a class identifier; the catch
                // below records that like any other failure.
                add(StringToGUID(keyName));
            }
        } catch (const std::exception& e) {
            // Failures are separated by a blank line in the one combined message.
            if (!failures.empty()) failures += "\r\n\r\n";
            failures += NotLoadedText(kind, name, keyName, e);
        }
        // The after-entry progress also runs for failed entries, so the count always reaches
        // `count`.
        if (progress) progress(name, i, count);
    }
    // Thrown only after every entry has been tried, so the accepted plug-ins are already added.
    if (!failures.empty()) throw EPlugInLoadError(failures);
}

bool LoadPlugInsByName(TPlugInKind kind, const std::string& name, IMessageSink* messages,
                       const std::function<void(const GUID&)>& add) {
    std::vector<std::string> subKeys;
    {
        RegistryKey list = RegistryKey::open(HKEY_CURRENT_USER, PlugInListKey(kind));
        if (!list) return false;
        subKeys = list.subKeyNames();
    }
    bool added = false;
    // Unlike LoadPlugInList, a registry error or bad class string here propagates and ends the
    // walk.
    for (const std::string& keyName : subKeys) {
        uint16_t required = 0;
        std::string storedName;
        {
            RegistryKey entry = RegistryKey::open(HKEY_CURRENT_USER, PlugInListKey(kind) + "\\" + keyName);
            if (!entry) continue;
            storedName = entry.readString("").value_or("");
            // Names are compared case-insensitively over ASCII. The version is read only for
            // matching entries, so other entries' bad values do not matter.
            if (!SameTextAscii(storedName, name)) continue;
            required = ReadRequiredCoreVersion(entry);
        }
        if (auto refusal = VersionRefusal(kind, storedName, required)) {
            if (messages) messages->Warning(*refusal);
            continue;
        }
        // Every matching entry that passes the version check is added, not just the first.
        add(StringToGUID(keyName));
        added = true;
    }
    return added;
}

}  // namespace nv
