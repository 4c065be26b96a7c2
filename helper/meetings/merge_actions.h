#pragma once
// The merges the server's engine carried out, each recorded as a merge action: the recent list
// ("meeting-actions") and one action ("meeting-action"), as flat rows.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/environment.h"

class KivControlHelper;

// Fourteen members always, `direction` and `diagnostics` only when meaningful; nothing without a
// non-empty string `id`.
std::optional<nlohmann::json> mergeActionProjection(const nlohmann::json& action);
// "a_" and 16 lower-case hexadecimal digits.
bool validMergeActionID(const std::string& id);

void emitMeetingActions(const KivControlHelper& helper, const Arguments& args);
void emitMeetingAction(const KivControlHelper& helper, const Arguments& args);
