// nvplugin install LIBRARY.so | remove {CLSID}|NAME | list
// Installs plug-in libraries into the per-user list of plug-ins the editor loads.
#include <cstdio>
#include <cstring>
#include <string>

#include "PluginInstaller.h"
#include "ServerLibrary.h"

namespace {

// The output stream is a parameter, so help goes to standard output and the usage after a mistake
// goes to standard error; the codes listed are the ExitCode values.
void printUsage(FILE* out) {
    std::fputs("usage: nvplugin install LIBRARY.so   register the server and add its plug-in to the list\n"
               "       nvplugin remove {CLSID}|NAME  take a plug-in off the list and unregister its server\n"
               "       nvplugin list                 one line per plug-in: kind, class id, name, required version\n"
               "exit codes: 0 done, 1 wrong arguments, 2 library cannot be loaded, 3 export missing,\n"
               "            4 registration failed, 5 not a plug-in, 6 no such plug-in, 7 registry not writable\n",
               out);
}

}  // namespace

int main(int argc, char** argv) {
    // A missing command becomes an empty string, which none of the checks below accept, so it
    // reaches the "missing" message.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(stdout);
        return nv::tools::kExitOk;
    }
    if (command == "--version") {
        std::puts("nvplugin " NV_PROGRAM_VERSION);
        return nv::tools::kExitOk;
    }
    // Each command takes an exact number of arguments, one for install and remove and none for
    // list; any other count falls through to the "wrong number" message.
    if (command == "install" && argc == 3) return nv::tools::installPlugin(argv[2]);
    if (command == "remove" && argc == 3) return nv::tools::removePlugin(argv[2]);
    if (command == "list" && argc == 2) return nv::tools::listPlugins();
    if (command.empty())
        std::fputs("nvplugin: a command is missing\n", stderr);
    else if (command != "install" && command != "remove" && command != "list")
        std::fprintf(stderr, "nvplugin: unknown command \"%s\"\n", command.c_str());
    else
        std::fprintf(stderr, "nvplugin: wrong number of arguments for \"%s\"\n", command.c_str());
    // Every command line that is not accepted ends with the usage text on standard error and
    // kExitUsage (1).
    printUsage(stderr);
    return nv::tools::kExitUsage;
}
