#pragma once
// The helper's authorized call to the local server, shared by the meeting, voice, fence and search
// commands: the pairing token after a health probe, one request, and the answer's JSON object or
// the user's sentence for what went wrong.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/http_response.h"

class KivControlHelper;

// The pairing token, after "/api/health" answered 200 and the kernel says the listener on the API
// port is this user's. Throws "Server stopped" otherwise, and "Unauthorized" when the token
// cannot be read.
std::string speakerReviewToken(const KivControlHelper& helper);

// One call with the pairing token after a health probe, for the commands that read the status
// themselves. Throws "Server stopped" (probe failed, no answer) and "Unauthorized" (unreadable
// token, 401, 403); every other answer is returned whatever its status.
HTTPResponse authorizedMeetingRequest(const KivControlHelper& helper, const std::string& path,
                                      const std::string& method = "GET",
                                      const std::optional<std::string>& body = std::nullopt, int timeout = 20);

// What a refusing answer says, as a reply or an error shows it: the body's `message`, else its
// `error`, through the server text gate (`pairing/server_text_redaction.h`), else
// "Request failed (<status>)".
std::string serverRefusalSentence(const KivControlHelper& helper, const HTTPResponse& answer);

// The object of a 200 answer. Throws "Server stopped" (no answer, or a 200 without an object),
// "Unauthorized" (401, 403, or an unreadable token), else `serverRefusalSentence`.
nlohmann::json speakerReviewBody(const KivControlHelper& helper, const std::string& path,
                                 const std::string& method = "GET",
                                 const std::optional<std::string>& body = std::nullopt, int timeout = 20);
