#pragma once
// What every chat command does with the server: one request with the pairing token (which first
// probes the server's health), and its answer turned into one reply. The mapping from answer to
// reply is a function of its own in each command, so that every row of its table can be checked
// without a server, the missing answer included.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/http_response.h"

class KivControlHelper;

// A reply with `ok` true: what the server said is told by `details.state`, not by `ok`.
struct SessionChatReply {
    std::string message;
    nlohmann::json details;
};

// Gets the token (throwing "Server stopped" or "Unauthorized"), then makes the one request;
// nothing when no answer came within `timeoutSeconds`.
std::optional<HTTPResponse> sessionChatRequest(const KivControlHelper& helper, const std::string& path,
                                               const std::string& method, const std::optional<std::string>& body,
                                               double timeoutSeconds);

// The answer's body when it is a JSON object; nullptr for no answer or any other body.
const nlohmann::json* sessionChatAnswerObject(const std::optional<HTTPResponse>& answer);

// Throws "Server stopped" when no answer came, "Unauthorized" for 401 and 403.
void requireAuthorizedAnswer(const std::optional<HTTPResponse>& answer);

// A body member of the answer as text, "" when it is absent or no text.
std::string sessionChatAnswerText(const nlohmann::json* body, const char* key);

void writeSessionChatReply(const KivControlHelper& helper, const SessionChatReply& reply);
