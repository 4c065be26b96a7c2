#include "tasks/task_list.h"

#include <algorithm>
#include <map>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "tasks/task_requests.h"
#include "text/decimal_integer.h"

namespace {

using nlohmann::json;

constexpr std::int64_t kTaskListDefaultLimit = 30;
constexpr std::int64_t kTaskListLongestLimit = 50;

int taskListLimit(const CommandArguments& args) {
    const auto value = args.option("--limit");
    const std::int64_t limit = value ? signedDecimalInteger(*value).value_or(kTaskListDefaultLimit) : kTaskListDefaultLimit;
    return static_cast<int>(std::clamp<std::int64_t>(limit, 1, kTaskListLongestLimit));
}

json stringOrEmpty(const json& row, const char* key) { return stringMember(&row, key).value_or(""); }

int taskRank(const json& row) {
    if (row["failed"] == true) return 0;
    if (row["missed"] == true) return 1;
    const std::string column = row["column"];
    if (column == "today" || column == "carried") return 2;
    if (column == "running") return 3;
    if (column == "scheduled") return 4;
    return 5;
}

std::vector<json> serverTaskRows(const json& body) {
    const json* tasks = anyMember(&body, "tasks");
    if (tasks == nullptr || !tasks->is_array()) return {};
    if (!std::all_of(tasks->begin(), tasks->end(), [](const json& row) { return row.is_object(); })) return {};
    return std::vector<json>(tasks->begin(), tasks->end());
}

// The member of a 200 object answer of an optional route; nothing when the route failed in any way.
std::optional<json> optionalTaskMember(const KivControlHelper& helper, const std::string& path, const char* key) {
    try {
        const HTTPResponse answer = taskRequest(helper, ServerRequest(path));
        if (answer.status != 200 || !answer.body) return std::nullopt;
        const json* member = anyMember(&*answer.body, key);
        if (member == nullptr) return std::nullopt;
        return std::optional<json>(std::in_place, *member);
    } catch (const HelperError&) {
        return std::nullopt;
    }
}

}  // namespace

bool taskFlag(const json& row, const std::string& key) {
    const json* value = anyMember(&row, key);
    if (value == nullptr) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    return false;
}

std::optional<json> taskRowProjection(const json& serverRow) {
    const auto id = stringMember(&serverRow, "id");
    if (!id || id->empty()) return std::nullopt;
    const json* runAt = anyMember(&serverRow, "runAt");
    json row{{"id", *id},
             {"ref", stringOrEmpty(serverRow, "ref")},
             {"domain", stringOrEmpty(serverRow, "domain")},
             {"title", stringOrEmpty(serverRow, "title")},
             {"column", stringOrEmpty(serverRow, "column")},
             {"section", stringOrEmpty(serverRow, "section")},
             {"due", receivedMember(&serverRow, "due")},
             {"missed", receivedMember(&serverRow, "missed")},
             {"failed", receivedMember(&serverRow, "failed")},
             {"late", receivedMember(&serverRow, "late")},
             {"carriedOver", receivedMember(&serverRow, "carriedOver")},
             {"runAt", runAt != nullptr && runAt->is_string() ? *runAt : json(nullptr)}};
    // What the Tasks section shows and edits of one task, passed on as the server holds it.
    for (const char* key : {"text", "source", "checked", "agentState", "stage", "doneWhen"})
        if (const json* value = anyMember(&serverRow, key)) row[key] = *value;
    return row;
}

std::vector<json> filterTaskRows(const std::vector<json>& serverRows) {
    struct Merged {
        json row;
        bool missed = false;
        bool failed = false;
    };
    std::vector<std::string> order;
    std::map<std::string, Merged> byId;
    for (const json& serverRow : serverRows) {
        auto row = taskRowProjection(serverRow);
        if (!row) continue;
        const std::string id = (*row)["id"];
        auto [entry, added] = byId.try_emplace(id);
        if (added) order.push_back(id);
        entry->second.row = std::move(*row);
        entry->second.missed = entry->second.missed || taskFlag(serverRow, "missed");
        entry->second.failed = entry->second.failed || taskFlag(serverRow, "failed");
    }
    std::vector<json> open;
    for (const std::string& id : order) {
        Merged& merged = byId[id];
        if (merged.missed) merged.row["missed"] = true;
        if (merged.failed) merged.row["failed"] = true;
        if (merged.row["column"] != "done") open.push_back(std::move(merged.row));
    }
    std::stable_sort(open.begin(), open.end(), [](const json& a, const json& b) { return taskRank(a) < taskRank(b); });
    return open;
}

void emitTasks(const KivControlHelper& helper, const CommandArguments& args) {
    const int limit = taskListLimit(args);
    const HTTPResponse answer = taskRequest(helper, ServerRequest("/api/tasks"));
    if (answer.status != 200 || !answer.body) {
        throw HelperError(taskErrorMessage(answer, httpStatusSentence("The server could not read tasks", answer)));
    }
    std::vector<json> rows = filterTaskRows(serverTaskRows(*answer.body));
    if (rows.size() > static_cast<std::size_t>(limit)) rows.resize(limit);
    const json next = optionalTaskMember(helper, "/api/tasks/next", "task").value_or(nullptr);
    const json runs = optionalTaskMember(helper, "/api/tasks/runs?limit=6", "runs").value_or(json::array());
    const bool ready = !rows.empty();
    const std::size_t count = rows.size();
    helper.emit(true, ready ? "Tasks ready" : "No open tasks",
                json{{"state", ready ? "ready" : "empty"},
                     {"tasks", std::move(rows)},
                     {"count", count},
                     {"gate", receivedMember(&*answer.body, "gate")},
                     {"workBadge", receivedMember(&*answer.body, "workBadge")},
                     {"next", next},
                     {"runs", runs}});
}
