#pragma once
// Requests to services outside this machine (the pet gallery, the update feed and its archive):
// https only, no proxy, bounded in time and size. Under a test home the tests' own certificate
// authority replaces the system's, so a local HTTPS fake can stand in for the real services.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/http_response.h"
#include "http/http_transfer.h"

class KivControlHelper;

struct OutsideFetch {
    std::string url;
    // The request's time-out; the wait for the whole answer ends two seconds later.
    int timeoutSeconds = 6;
    std::vector<std::pair<std::string, std::string>> headers;
    std::int64_t maximumBytes = 0;
    // Whether redirects to https are followed; otherwise a redirect is the answer.
    bool followsRedirects = false;
};

// The transfer for an outside https address: https only (also for redirects), the test authority
// applied when honoured, idle limit the time-out and hard limit two seconds more.
HTTPTransferRequest outsideTransferRequest(const KivControlHelper& helper, const std::string& url, int timeoutSeconds,
                                           std::vector<std::pair<std::string, std::string>> headers,
                                           bool followsRedirects);

// The answer (status and bytes) of a GET, or nothing when the address is not https, the transfer
// failed or timed out, or the body was larger than `maximumBytes` (announced or received).
std::optional<HTTPResponse> fetchOutsideHTTPS(const KivControlHelper& helper, const OutsideFetch& fetch);

// The pet gallery's catalog address: the test override under a test home, else the built-in one.
std::string openPetsCatalogAddress(const KivControlHelper& helper);
