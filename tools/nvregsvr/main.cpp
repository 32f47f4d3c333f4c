// nvregsvr [/u] LIBRARY.so: registers (or unregisters) an in-process server by
// calling its DllRegisterServer (or DllUnregisterServer).
#include <cstdio>
#include <cstring>
#include <string>

#include "ServerLibrary.h"

namespace {

void printUsage(FILE* out) {
    std::fputs("usage: nvregsvr [/u] LIBRARY.so\n"
               "  Calls DllRegisterServer of LIBRARY, or DllUnregisterServer with /u (also -u).\n"
               "exit codes: 0 done, 1 wrong arguments, 2 library cannot be loaded,\n"
               "            3 export missing, 4 the call failed (its result is printed in hexadecimal)\n",
               out);
}

// Matches only when the text after the leading '/' or '-' equals name exactly and in the same
// case, so "-u" and "/u" match "u" but "/uu" and "/U" do not; main therefore tests "u" and "U"
// separately.
bool isOption(const char* arg, const char* name) {
    return (arg[0] == '/' || arg[0] == '-') && std::strcmp(arg + 1, name) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    std::string library;
    // Arguments are read in order, so a help or version option returns at once even when arguments
    // before it were valid.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (isOption(arg, "u") || isOption(arg, "U")) {
            unregister = true;
        } else if (isOption(arg, "h") || isOption(arg, "?") || std::strcmp(arg, "--help") == 0) {
            printUsage(stdout);
            return nv::tools::kExitOk;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::puts("nvregsvr " NV_PROGRAM_VERSION);
            return nv::tools::kExitOk;
        } else if (library.empty() && arg[0] != '-' && !(arg[0] == '/' && std::strlen(arg) <= 2)) {
            // Only the first argument that is not an option becomes the library. A path such as
            // "/usr/lib/x.so" qualifies, but "/x" (two characters) is taken for an unknown option.
            library = arg;
        } else {
            // A second library name, or any unrecognised option, ends the run here with the usage
            // exit code.
            std::fprintf(stderr, "nvregsvr: unexpected argument \"%s\"\n", arg);
            printUsage(stderr);
            return nv::tools::kExitUsage;
        }
    }
    if (library.empty()) {
        printUsage(stderr);
        return nv::tools::kExitUsage;
    }
    // The exit code of the registration call becomes the program's exit code.
    return nv::tools::runServerRegistration("nvregsvr", nv::tools::absolutePath(library), unregister);
}
