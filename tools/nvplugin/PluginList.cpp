/*
 * Reads and writes the per-user plug-in lists below HKEY_CURRENT_USER, one key per plug-in kind
 * whose subkeys are class ids. readPluginList walks the kinds in kAllKinds order and gathers every
 * subkey as an entry. writePluginEntry and deletePluginEntry each touch one subkey and flush it at
 * once, so a save that fails is reported to the caller instead of being lost later.
 */
#include "PluginList.h"

#include <nvplatform/Registry.hpp>

namespace nv::tools {

const char* kindName(PluginKind kind) {
    switch (kind) {
        case PluginKind::General: return "General";
        case PluginKind::Visual: return "Visual";
        case PluginKind::NMLX: return "NMLX";
    }
    // "?" is reached only for a value outside the three enumerators, such as one cast from an
    // integer.
    return "?";
}

std::string kindKeyPath(PluginKind kind) {
    // The kind name is the last part of the path, so a change to the text kindName returns also
    // moves the key each list lives under.
    return std::string("\\software\\The Norvane Project\\CertifiedPlugins\\") + kindName(kind);
}

std::vector<PluginEntry> readPluginList() {
    std::vector<PluginEntry> entries;
    for (PluginKind kind : kAllKinds) {
        RegistryKey list = RegistryKey::open(HKEY_CURRENT_USER, kindKeyPath(kind));
        if (!list) continue;
        for (const std::string& clsid : list.subKeyNames()) {
            RegistryKey key = RegistryKey::open(list.handle(), clsid);
            PluginEntry entry;
            entry.kind = kind;
            entry.clsid = clsid;
            // The name is the key's default value; a missing one becomes an empty string.
            entry.name = key.readString("").value_or("");
            // requiredCoreVersion stays empty when the DWORD value is missing, and
            // writePluginEntry then writes no such value.
            entry.requiredCoreVersion = key.readDword("RequiredCoreVersion");
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

bool writePluginEntry(const PluginEntry& entry) {
    RegistryKey key = RegistryKey::create(HKEY_CURRENT_USER, kindKeyPath(entry.kind) + "\\" + entry.clsid);
    if (!key) return false;
    bool ok = key.writeString("", entry.name);
    // ok is put after the write, so the DWORD is written even when the name write failed, and that
    // earlier failure is still kept.
    if (entry.requiredCoreVersion) ok = key.writeDword("RequiredCoreVersion", *entry.requiredCoreVersion) && ok;
    // Written to the file now: a hive that cannot be saved is a failure here,
    // not a silent loss when the key closes.
    return RegFlushKey(key.handle()) == ERROR_SUCCESS && ok;
}

bool deletePluginEntry(PluginKind kind, const std::string& clsid) {
    RegistryKey list = RegistryKey::open(HKEY_CURRENT_USER, kindKeyPath(kind));
    // The checks short-circuit: with no list key, or a delete that fails, the answer is false and
    // no flush happens.
    return list && list.deleteTree(clsid) && RegFlushKey(list.handle()) == ERROR_SUCCESS;
}

}  // namespace nv::tools
