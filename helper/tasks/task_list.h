#pragma once
// "tasks": the server's open tasks for the Tasks section, most urgent first, each reduced to twelve
// keys; rows sharing an id merged into one; with the server's next task and its recent runs.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_arguments.h"

class KivControlHelper;

// True for the boolean true or a number other than zero; false for anything else or no member.
bool taskFlag(const nlohmann::json& row, const std::string& key);

// The twelve keys of a task row, and "text", "source", "checked", "agentState", "stage" and
// "doneWhen" as the server row holds them when it has them; nothing when the server row has no
// non-empty string "id".
std::optional<nlohmann::json> taskRowProjection(const nlohmann::json& serverRow);

// The open rows in urgency order: one row per id at its first position with its last values, a
// "missed" or "failed" from any occurrence kept, "done" rows left out; then failed, missed,
// today or carried, running, scheduled, the rest, stable within a rank.
std::vector<nlohmann::json> filterTaskRows(const std::vector<nlohmann::json>& serverRows);

// --limit (default 30, clamped to 1...50); GET /api/tasks, then /api/tasks/next and
// /api/tasks/runs?limit=6, whose failures only leave "next" null and "runs" empty.
void emitTasks(const KivControlHelper& helper, const CommandArguments& args);
