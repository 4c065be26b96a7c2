#pragma once
// The merges the server's engine carried out, each recorded as a merge action: the recent list
// ("meeting-actions") and one action ("meeting-action") as flat rows; a failed one queued again
// ("meeting-action-retry"); and the undo of one or all of them in two steps, a dry run whose
// preview hash the apply must present ("meeting-action-revert", "meeting-actions-revert-all").

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/command_arguments.h"

class KivControlHelper;

// Fourteen members always, `direction` and `diagnostics` only when meaningful; nothing without a
// non-empty string `id`.
std::optional<nlohmann::json> mergeActionProjection(const nlohmann::json& action);
// "a_" and 16 lower-case hexadecimal digits.
bool validMergeActionID(const std::string& id);
// 64 lower-case hexadecimal digits.
bool validPreviewHash(const std::string& hash);
std::string retryQueuedMessage(const std::string& direction);
// {dryRun: true} when "--dry-run" is given anywhere, else {previewHash} of a valid --preview-hash.
nlohmann::json revertPayload(const CommandArguments& args);

void emitMeetingActions(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingAction(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingActionRetry(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingActionRevert(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingActionsRevertAll(const KivControlHelper& helper, const CommandArguments& args);
