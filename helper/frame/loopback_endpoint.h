#pragma once
// Where the local server listens and the time-out rules its callers share: the plain client and
// the size-capped download both reach it only over plain HTTP on 127.0.0.1.

#include <optional>
#include <string>

namespace loopback {

constexpr int defaultPort = 3141;
// The server's HTTPS port; never accepted as a test port, so tests cannot land on it.
constexpr int httpsPort = 3143;
constexpr double minimumRequestTimeout = 0.1;
// How much longer than its request time-out a call waits before it gives up on the transfer.
constexpr double extraWait = 2;

// Whether the path is "/" followed by URL text (no spaces, controls, non-ASCII or stray "%"), so
// nothing malformed is ever sent.
bool isRequestPath(const std::string& path);

// "http://127.0.0.1:<port><path>", or nothing when the path is not a request path.
std::optional<std::string> url(int port, const std::string& path);

}  // namespace loopback
