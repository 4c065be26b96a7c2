// Opens libcurl on first use, binds its functions and runs its one-time global set-up.

#include "platform/curl_library.h"

#include <mutex>

#include "platform/dynamic_library.h"

namespace {

struct LoadedCurl {
    DynamicLibrary library{"libcurl.so.4", "libcurl.4.dylib"};
    CurlFunctions functions;
    bool ready = false;

    LoadedCurl() {
        bool bound = library.loaded();
#define KIV_CURL_BIND(name) bound = bound && library.bind(functions.name, #name);
        KIV_CURL_FUNCTIONS(KIV_CURL_BIND)
#undef KIV_CURL_BIND
        // Global set-up is not thread-safe in every curl release; call_once below serialises it.
        ready = bound && functions.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
};

}  // namespace

const CurlFunctions* curlFunctions() {
    static std::once_flag once;
    static const LoadedCurl* loaded = nullptr;
    // Never freed: curl stays open for the life of the process, like a linked library.
    std::call_once(once, [] { loaded = new LoadedCurl(); });
    return loaded->ready ? &loaded->functions : nullptr;
}
