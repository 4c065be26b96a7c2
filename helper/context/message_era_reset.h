#pragma once
// "reset-message-era": the next glasses message is numbered 1 again. The server's own reset route
// is preferred; a server without it is asked to archive today's messages, and then the helper
// writes the one era file the server reads.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

class KivControlHelper;

// The sentence for a reset through the server, by the number of live sessions it archived.
std::string resetMessageEraMessage(std::int64_t archived);

// The era record of an instant: {"era": "era-yyyyMMddHHmmss" (UTC), "startedAt": milliseconds
// since 1970, "v": 1}.
nlohmann::json messageEraRecord(std::chrono::system_clock::time_point now);

void resetMessageEra(const KivControlHelper& helper);
