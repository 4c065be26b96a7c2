/*
 * Builds two fixed server status payloads from scratch on each call, so a check may change its
 * copy without affecting another.
 */
#include "selftest/learning_status_fixtures.h"

nlohmann::json selfTestLearningStatusPayload() {
    // Four "attribution" items and one "low_confidence" make five, matching the needs-you "count"
    // below; change both together.
    nlohmann::json items = nlohmann::json::array();
    for (const char* gate : {"attribution", "attribution", "attribution", "attribution", "low_confidence"}) {
        items.push_back({{"gate", gate}});
    }
    // The totals 999, 120 and 5 all differ, so reading the wrong counter gives a visibly wrong
    // number.
    return {{"learning",
             {{"available", true},
              {"state", "ready"},
              {"count", 999},
              {"to_review", {{"patterns", 1}, {"task_proposals", 120}}},
              {"needs_you", {{"count", 5}, {"limit", 7}, {"items", items}}},
              {"last_ts", "2026-08-31"}}},
            {"graph",
             {{"available", true},
              {"state", "ready"},
              {"entities", 40359},
              {"relationships", 88369},
              {"index_state", "fresh"},
              {"queue_pending", 56},
              {"owner_host", kSelfTestGraphOwnerHost},
              {"is_owner", true},
              {"replica", false},
              {"processor_state", "none"},
              {"lock_state", "free"}}}};
}

nlohmann::json selfTestOlderServerStatusPayload() { return {{"memory", {{"available", true}}}}; }
