#pragma once
// The local server over loopback HTTP: one request with its deadlines, and media bytes with a cap.

#include <cstdint>
#include <optional>
#include <string>

#include "frame/environment.h"
#include "frame/http_response.h"

class KivControlHelper;

// The server's HTTP port: 3141, or KIV_CONTROL_TEST_API_PORT under an honoured test home.
int loopbackAPIPort(const Environment& environment);

// One request to the local server; nothing when it could not be made or answered in time. The
// pairing token is sent only to a listener that belongs to this user.
std::optional<HTTPResponse> localServerRequest(const KivControlHelper& helper, const std::string& path,
                                               const HTTPRequestOptions& options);

// A GET of media bytes (audio, thumbnails, previews) with the token, at most `maximumBytes`.
std::optional<HTTPResponse> boundedMediaRequest(const KivControlHelper& helper, const std::string& path,
                                                const std::string& token, int timeout, std::int64_t maximumBytes);
