// libcurl's process-wide set-up, done once before the first transfer.
#pragma once

namespace prometheus {

// Initialises libcurl and keeps it (with its TLS libraries) loaded for the
// rest of the process, even after this plug-in library is unloaded: libcurl
// lets a name resolution still running when a transfer is dropped finish on
// a detached thread of its own, which must never find its code unmapped.
void InitCurlRuntime();

}  // namespace prometheus
