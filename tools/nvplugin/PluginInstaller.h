// The commands of nvplugin: install a plug-in library into the per-user list,
// remove an entry, list the entries. Each prints its messages and answers an
// exit code of nv::tools::ExitCode.
#pragma once

#include <string>

namespace nv::tools {

int installPlugin(const std::string& libraryPath);
// target: a class identifier in registry form, or a plug-in name (any case).
int removePlugin(const std::string& target);
int listPlugins();

}  // namespace nv::tools
