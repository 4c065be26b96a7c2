// Address parsing through libcurl's URL interface, opened at run time like the transfer itself.

#include "http/url_parts.h"

#include <memory>

#include "platform/curl_library.h"

namespace {

// Owns one curl URL handle for the length of a call. Copying is deleted because two owners would
// clean up the same handle twice. The function table is held by reference and must outlive this
// object.
struct CurlURLHandle {
    const CurlFunctions& curl;
    CURLU* handle;
    explicit CurlURLHandle(const CurlFunctions& functions) : curl(functions), handle(curl.curl_url()) {}
    ~CurlURLHandle() {
        if (handle) curl.curl_url_cleanup(handle);
    }
    CurlURLHandle(const CurlURLHandle&) = delete;
    CurlURLHandle& operator=(const CurlURLHandle&) = delete;

    bool parse(const std::string& address) {
        // Accepts schemes that curl cannot transfer, since callers want the parts and not a
        // request. A handle that could not be allocated counts as a failed parse, so part() must
        // only follow a successful parse.
        return handle && curl.curl_url_set(handle, CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    }

    // Curl allocates the text, so it is copied and then given back through curl's own free
    // function. A part the address lacks comes back as nothing.
    std::optional<std::string> part(CURLUPart which, unsigned int flags = 0) const {
        char* text = nullptr;
        if (curl.curl_url_get(handle, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string value(text);
        curl.curl_free(text);
        return value;
    }
};

}  // namespace

std::optional<URLParts> parseURL(const std::string& address) {
    const CurlFunctions* curl = curlFunctions();
    if (!curl) return std::nullopt;
    CurlURLHandle url(*curl);
    if (!url.parse(address)) return std::nullopt;
    auto scheme = url.part(CURLUPART_SCHEME);
    if (!scheme) return std::nullopt;
    URLParts parts;
    parts.scheme = *scheme;
    parts.host = url.part(CURLUPART_HOST).value_or("");
    parts.hasUser = url.part(CURLUPART_USER).has_value();
    parts.hasPassword = url.part(CURLUPART_PASSWORD).has_value();
    parts.path = url.part(CURLUPART_PATH).value_or("/");
    return parts;
}

std::optional<std::string> fileURLPath(const std::string& address) {
    const CurlFunctions* curl = curlFunctions();
    if (!curl) return std::nullopt;
    CurlURLHandle url(*curl);
    // A missing scheme compares unequal to "file" and is refused as well.
    if (!url.parse(address) || url.part(CURLUPART_SCHEME) != "file") return std::nullopt;
    // "file://otherhost/x" names a file on another machine.
    auto host = url.part(CURLUPART_HOST);
    if (host && !host->empty() && *host != "localhost") return std::nullopt;
    // Decoded here, unlike in parseURL: "/a%20b" becomes "/a b".
    auto path = url.part(CURLUPART_PATH, CURLU_URLDECODE);
    if (!path || path->empty() || path->find('\0') != std::string::npos) return std::nullopt;
    return path;
}
