// The per-user list of installed plug-ins that the editor reads:
// HKCU\software\The Norvane Project\CertifiedPlugins\<General|Visual|NMLX>\{clsid}
// with the plug-in's name as default value and "RequiredCoreVersion" (32-bit).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nv::tools {

enum class PluginKind { General, Visual, NMLX };

const char* kindName(PluginKind kind);
// Registry key of the kind's list, below HKEY_CURRENT_USER.
std::string kindKeyPath(PluginKind kind);
inline constexpr PluginKind kAllKinds[] = {PluginKind::General, PluginKind::Visual, PluginKind::NMLX};

struct PluginEntry {
    PluginKind kind = PluginKind::General;
    std::string clsid;  // the subkey name as stored
    std::string name;
    std::optional<uint32_t> requiredCoreVersion;
};

// Every entry of the three lists, kind by kind, in registry order.
std::vector<PluginEntry> readPluginList();

// Writes (or replaces) one entry; false when the registry cannot be written.
bool writePluginEntry(const PluginEntry& entry);

// Deletes one entry; false when it could not be deleted.
bool deletePluginEntry(PluginKind kind, const std::string& clsid);

}  // namespace nv::tools
