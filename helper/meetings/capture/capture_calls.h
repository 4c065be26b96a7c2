#pragma once
// The server calls behind capture recovery and stranded save, and the wait for the server's one
// recovery slot. A capture id is checked before it reaches a route; the waits read the server's
// list every 2 seconds on the helper's clock, so tests run 20-minute waits in no time.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class KivControlHelper;

// Every slot wait's time limit, in seconds.
inline constexpr double kOrphanSlotWaitSeconds = 1200;
// The pause between two reads of the list while a wait goes on.
inline constexpr double kOrphanSlotPollSeconds = 2;

// 3 to 96 ASCII letters, digits, ":", "_" or "-", the whole id.
bool validCaptureID(std::string_view id);

// "/api/meeting/orphans/<id>/recover". Throws "Invalid capture id".
std::string orphanSessionPath(const std::string& id);

struct CaptureCallResult {
    int status = 0;
    // The answer's object; empty when it carried none.
    nlohmann::json body = nlohmann::json::object();
};

// POST {} to the capture's recover route (token first, then the id rule), 30 seconds. Throws
// "Server stopped", "Unauthorized", "Invalid capture id"; every other status is returned.
CaptureCallResult postOrphanRecover(const KivControlHelper& helper, const std::string& sessionId);
// POST {"sessionId":…} to /api/meeting/save (the id rule first, then the token), 180 seconds.
CaptureCallResult postMeetingSave(const KivControlHelper& helper, const std::string& sessionId);

// Reads the list until the slot is free (with an id: that capture is no longer recovering;
// without: nothing is), writing `label` as progress before each pause; returns the last list read.
// Throws a list error, or "Timed out waiting for a recovery slot." once the limit has passed,
// tested before each look at a list.
nlohmann::json waitForOrphanSlot(const KivControlHelper& helper, const std::optional<std::string>& sessionId,
                                 double timeout, const std::string& label);
