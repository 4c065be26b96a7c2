#pragma once
// The "status" reply: the helper's whole picture of the local server as one map whose keys are
// the application's field names. Every key is always present; null stands for what cannot be known.

#include <nlohmann/json.hpp>

class KivControlHelper;
struct StatusInputs;

// Reads the runtime records, launchd, the listeners and the server's health, maintenance and
// context status, and merges the runtime, meeting, coding-tool and learning groups into one map.
// Only reads (the Cursor probe and needs-you caches aside) and never throws.
nlohmann::json statusDetails(const KivControlHelper& helper);
// The same from inputs the caller gathered (gatherStatusInputs), so that it can read more of the
// same moment than the map says (the Doctor, whose ownership row names another user's program).
nlohmann::json statusDetailsOf(const KivControlHelper& helper, const StatusInputs& inputs);
