#pragma once
// The task, domain and morning brief commands reach the server through two thin wrappers: the
// pairing token (only to a listener of this user), an unreachable server and a missing route told
// as sentences for the user, every other answer handed back for the command to judge. The task
// wrapper also rides out a task file the server holds locked for a moment: it waits as long as the
// server asks, within bounds, and sends once more.

#include <optional>
#include <string>
#include <utility>

#include "frame/http_response.h"

class KivControlHelper;

struct ServerRequest {
    explicit ServerRequest(std::string path, std::string method = "GET", std::optional<std::string> body = std::nullopt,
                           int timeout = 20)
        : path(std::move(path)), method(std::move(method)), body(std::move(body)), timeout(timeout) {}

    // Begins "/api/", possibly with a query.
    std::string path;
    std::string method = "GET";
    std::optional<std::string> body;
    int timeout = 20;
};

inline constexpr const char* kUnreachableServerMessage =
    "Could not reach the glasses server. Check that it is running, then try again.";

// Throws readToken's sentence (nothing sent), the unreachable sentence, or for a 404 the sentence
// naming 6.44.2 ("/api/domains...") or 6.44.0 and the path as given. A first 503 with the code
// "task_file_locked" waits retryAfterSeconds on the helper's clock and sends again: a second such
// answer throws "Tasks file busy, try again"; any other second answer is returned as it is.
HTTPResponse taskRequest(const KivControlHelper& helper, const ServerRequest& request);

// The same without the wait and second send; its 404 sentence always names 6.43.0.
HTTPResponse morningBriefRequest(const KivControlHelper& helper, const ServerRequest& request);

// The non-empty string "message" of the body's "error" object, else the fallback.
std::string taskErrorMessage(const HTTPResponse& answer, const std::string& fallback);
std::string morningBriefErrorMessage(const HTTPResponse& answer, const std::string& fallback);

// The wait a "retry-after" header value asks for: a decimal number (a fraction allowed) clamped to
// 0...10 seconds; 2 when the header is absent or does not read as a number.
double retryAfterSeconds(const std::optional<std::string>& header);
