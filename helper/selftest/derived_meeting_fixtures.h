#pragma once
// The merged meeting record whose row both the capture-count checks and the derived-row checks read.

#include <nlohmann/json.hpp>

// Two captures merged into one "blended" record, immutable, with the action that made it.
nlohmann::json selfTestMergedMeetingRecord();
