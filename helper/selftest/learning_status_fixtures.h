#pragma once
// The context status payloads that the learning, doctor-line and activity-signal checks share:
// one from a server with both learning and graph blocks, one from a server older than both.

#include <nlohmann/json.hpp>

// The graph owner's host name in the full payload.
inline constexpr const char* kSelfTestGraphOwnerHost = "studio-mac";

// Learning block with needs-you items (five), a queue dump ("count", "to_review") and no reward
// flag, and a graph block with counts, owner fields and a free lock.
nlohmann::json selfTestLearningStatusPayload();

// Only {"memory": {"available": true}}.
nlohmann::json selfTestOlderServerStatusPayload();
