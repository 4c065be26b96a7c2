#pragma once
// Where the local server listens and the time-out rules its callers share: the plain client and
// the size-capped download both reach it only over plain HTTP on 127.0.0.1.

#include <cstddef>
#include <optional>
#include <string>

namespace loopback {

constexpr int defaultPort = 3141;
// The server's HTTPS port; never accepted as a test port, so tests cannot land on it.
constexpr int httpsPort = 3143;
constexpr double minimumRequestTimeout = 0.1;
// How much longer than its request time-out a call waits before it gives up on the transfer.
constexpr double extraWait = 2;
// The longest answer body a request collects whole. The server's documents are a few KiB; a
// stream is read event by event elsewhere, and media downloads keep caps of their own.
constexpr std::size_t maximumResponseBodyBytes = 4 * 1024 * 1024;
// The most pieces (chunks, or reads of an unchunked body) such a body may come in: enough for the
// whole bound in 64-byte pieces, while the work of reading it stays bounded too.
constexpr std::size_t maximumResponseBodyPieces = 64 * 1024;

// Whether the path is "/" followed by URL text (no spaces, controls, non-ASCII or stray "%"), so
// nothing malformed is ever sent.
bool isRequestPath(const std::string& path);

// The path with every byte outside ASCII written as "%" and two upper-case hexadecimal digits: a
// route that carries the user's text in any script reaches the server as escaped UTF-8, which the
// server decodes back into the same text.
std::string withNonASCIIEscaped(const std::string& path);

// "http://127.0.0.1:<port><path>", or nothing when the path is not a request path.
std::optional<std::string> url(int port, const std::string& path);

}  // namespace loopback
