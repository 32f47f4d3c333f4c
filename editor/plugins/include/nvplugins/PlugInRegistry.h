// The per-user lists of installed plug-ins and the core-version gate, shared
// by the general, visual and NMLX plug-in lists.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nvplatform/com.h>

namespace nv {

class IMessageSink;

enum class TPlugInKind { General, Visual, NMLX };

// The core version this host offers, and the lowest one a plug-in may require.
inline constexpr uint16_t CoreVersion = 850;
inline constexpr uint16_t OldestSupportedCoreVersion = 300;

// "\software\The Norvane Project\CertifiedPlugins\General" and its siblings.
std::string PlugInListKey(TPlugInKind kind);
// "General", "Visual" or "NMLX", as the refusal messages name the kind.
const char* PlugInKindName(TPlugInKind kind);

// Progress while a list loads: plug-in name, position, number of entries.
using TProgressCallback = std::function<void(const std::string& name, int index, int count)>;

// The warning text refusing a plug-in that requires `required`; nothing when
// the plug-in passes the gate (300 <= required <= 850).
std::optional<std::string> VersionRefusal(TPlugInKind kind, const std::string& name, uint16_t required);

// Walks the kind's registry list in registry order: reads each entry's name
// and required core version, reports progress, shows a warning through
// `messages` for each refused plug-in and calls `add` with the class
// identifier of each accepted one. A missing key loads nothing. An entry that
// fails (reading it, its class identifier or `add`) does not stop the walk:
// at its end one EPlugInLoadError names every entry that failed.
void LoadPlugInList(TPlugInKind kind, IMessageSink* messages, const TProgressCallback& progress,
                    const std::function<void(const GUID&)>& add);

// Calls `add` for every entry of the kind's list whose name equals `name`
// (ignoring case) and that passes the gate; true when at least one was added.
bool LoadPlugInsByName(TPlugInKind kind, const std::string& name, IMessageSink* messages,
                       const std::function<void(const GUID&)>& add);

}  // namespace nv
