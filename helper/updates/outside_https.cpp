// Outside https requests built on the bounded transfer, with the test home's overrides.

#include "updates/outside_https.h"

#include "http/bounded_media_request_delegate.h"
#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"
#include "http/url_parts.h"
#include "updates/update_addresses.h"

namespace {

// Performs bounded https requests to outside services and picks the gallery's catalog address. A
// fetch checks the scheme, fills in a transfer request, runs it through a size-capped delegate and
// reduces every kind of failure to an empty result. Overrides from the environment count only
// under an honoured test home, and an empty one counts as unset.
std::optional<std::string> testOverride(const KivControlHelper& helper, const char* variable) {
    if (!honouredTestHome(helper.environment())) return std::nullopt;
    auto value = environmentValue(helper.environment(), variable);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

bool isHTTPSAddress(const std::string& url) {
    auto parts = parseURL(url);
    return parts && parts->scheme == "https";
}

}  // namespace

HTTPTransferRequest outsideTransferRequest(const KivControlHelper& helper, const std::string& url, int timeoutSeconds,
                                           std::vector<std::pair<std::string, std::string>> headers,
                                           bool followsRedirects) {
    HTTPTransferRequest request;
    request.url = url;
    request.headers = std::move(headers);
    request.idleSeconds = timeoutSeconds;
    // The idle limit alone would let a slow but steady sender go on without end. With a time-out
    // of 6 the whole transfer stops after 8 seconds.
    request.limitSeconds = timeoutSeconds + 2;
    request.httpsOnly = true;
    request.followsRedirects = followsRedirects;
    request.certificateAuthorityFile =
        testOverride(helper, update_addresses::testCertificateAuthorityVariable);
    return request;
}

std::optional<HTTPResponse> fetchOutsideHTTPS(const KivControlHelper& helper, const OutsideFetch& fetch) {
    if (!isHTTPSAddress(fetch.url)) return std::nullopt;
    auto request = outsideTransferRequest(helper, fetch.url, fetch.timeoutSeconds, fetch.headers, fetch.followsRedirects);
    BoundedMediaRequestDelegate delegate(fetch.maximumBytes);
    auto end = performHTTPTransfer(request, delegate);
    // These two ends give up at once; a failed transfer still goes through the delegate, which is
    // told of the failure before its response is read.
    if (end == HTTPTransferEnd::notSent || end == HTTPTransferEnd::gaveUp) return std::nullopt;
    delegate.finish(end == HTTPTransferEnd::failed);
    auto response = delegate.response();
    // The delegate reports a body over the cap as 413; here it is no answer at all.
    if (!response || !response->data) return std::nullopt;
    return response;
}

std::string openPetsCatalogAddress(const KivControlHelper& helper) {
    // The gallery host is derived from this address, so an override here also changes which
    // thumbnail addresses are accepted.
    return testOverride(helper, update_addresses::testCatalogURLVariable).value_or(update_addresses::openPetsCatalogURL);
}
