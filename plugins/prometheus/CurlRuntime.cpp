#include "CurlRuntime.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>

namespace prometheus {

void InitCurlRuntime() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Pinned first: curl_global_cleanup is never called, so nothing it
        // set up may be unmapped under a later user.
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(&curl_easy_init), &info) != 0 && info.dli_fname)
            (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

}  // namespace prometheus
